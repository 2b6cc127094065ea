/*
 * Checks the program's message box at two levels. One fixture queues a reply in a scripted
 * service, calls FarMsgBox() and looks at the buttons, icon, text and language that were asked
 * for. The other puts the widget service into the context, so that the same call opens a modal
 * window and blocks; the clicks and keys therefore come from a timer started before the call. The
 * remaining tests cover the isolation of left-to-right runs in Persian texts and the plain box.
 */
#include "core/PubMessageClass.h"
#include "core/frmMsgWin.h"
#include "platform/WidgetMessageService.h"
#include "tests/support/TestContext.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace Qt::StringLiterals;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;
using Reply = MessageService::Answer;

using enum frmMsgWin::Button;

// Answers given through the message service, as every window's test gives them.
class ProgramBox : public TestContext
{
protected:
    PubMessageClass box;
};

TEST_F(ProgramBox, ButtonCodeChoosesButtonsAndIcon)
{
    struct Case
    {
        qint32 code;
        Buttons buttons;
        Icon icon;
    };
    // Codes 0 to 3 choose the buttons under the question icon. 33 is 32 + 1, the exclamation icon
    // with yes and no, but 66 is 64 + 2 and offers only OK, without an icon. Codes that fit no
    // known combination, such as 12, 16, 70001 and the negative ones, fall back to OK with the
    // question icon.
    const Case cases[] = {
        {0, Buttons::Ok, Icon::Question},
        {1, Buttons::YesNo, Icon::Question},
        {2, Buttons::YesNoCancel, Icon::Question},
        {3, Buttons::None, Icon::Question},
        {4, Buttons::Ok, Icon::Stop},
        {8, Buttons::Ok, Icon::Information},
        {16, Buttons::Ok, Icon::Question},
        {33, Buttons::YesNo, Icon::Exclamation},
        {12, Buttons::Ok, Icon::Question},
        {66, Buttons::Ok, Icon::None},
        {-1, Buttons::Ok, Icon::Question},
        {-4, Buttons::Ok, Icon::Question},
        {70001, Buttons::Ok, Icon::Question},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The reply has to be queued first, because FarMsgBox() returns only with an answer.
        messages.answer(Reply::Ok);
        box.FarMsgBox(u"پيام"_s, c.code, 0);
        const auto shown = messages.take();
        // Fatal on purpose, since the checks after it read the first element.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, MessageService::Kind::Program);
        EXPECT_EQ(shown[0].text, u"پيام"_s);
        EXPECT_EQ(shown[0].buttons, c.buttons);
        EXPECT_EQ(shown[0].icon, c.icon);
    }
}

TEST_F(ProgramBox, ReturnsOnlyAnswersItsButtonsOfferAndKeepsTheLast)
{
    struct Case
    {
        qint32 code;
        Reply reply;
        quint8 expected;
    };
    // OK, yes, no and cancel return 1 to 4. A reply the box does not offer returns 0, such as
    // cancel to a yes-no box. Code 3 shows no buttons and still accepts yes.
    const Case cases[] = {
        {0, Reply::Ok, 1},     {1, Reply::Yes, 2}, {1, Reply::No, 3},  {2, Reply::Cancel, 4}, {0, Reply::Yes, 0},
        {1, Reply::Cancel, 0}, {1, Reply::Ok, 0},  {3, Reply::Yes, 2}, {2, Reply::None, 0},
    };
    QSignalSpy answered(&box, &PubMessageClass::AnswerOfMessage);
    quint8 last = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        messages.answer(c.reply);
        EXPECT_EQ(box.FarMsgBox(u"?"_s, c.code), c.expected);
        messages.take();
        // A reply that was turned down leaves Answer() at the last accepted one, so the expected
        // value moves on only when the result is not 0.
        if (c.expected)
            last = c.expected;
        EXPECT_EQ(box.Answer(), last);
    }
    // The signal goes out for accepted replies only: five of the nine cases expect a result other
    // than 0, and the last of these is the yes to code 3.
    EXPECT_EQ(answered.count(), 5);
    EXPECT_EQ(answered.last().at(0).value<quint8>(), 2);
}

TEST_F(ProgramBox, LanguageIsPassedOnAndRemembered)
{
    messages.answer(Reply::Yes);
    // The third argument is the language; it must reach the service and also stay in MsgLanguage
    // after the call.
    EXPECT_EQ(box.FarMsgBox(u"Save?"_s, 1, 1), 2);
    EXPECT_EQ(messages.take().at(0).language, 1);
    EXPECT_EQ(box.MsgLanguage, 1);
}

// The real window, answered by clicks and keys as the clerk answers it.
class MessageWindow : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        // Follows the base set-up, so that the widget service takes the place of the service in
        // the context and FarMsgBox() opens a real window.
        InstallProgramBox(widgets);
        m_context.messages = &widgets;
    }

    // Acts on the window once it is up; a window the action left open is closed unanswered and noted.
    quint8 ask(const QString& prompt, qint32 code, qint32 language, const std::function<void(frmMsgWin&)>& act)
    {
        // The flag outlives the call, so it is cleared here and tells only about the latest box.
        leftOpen = false;
        // FarMsgBox() blocks until the box closes, so the action is scheduled beforehand and runs
        // inside the box's own event loop. It is captured by value because, if no box came up, the
        // timer could fire after ask() has returned.
        QTimer::singleShot(0, [this, act] {
            auto* window = qobject_cast<frmMsgWin*>(QApplication::activeModalWidget());
            if (!window) {
                ADD_FAILURE() << "no message window";
                return;
            }
            window->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(window));
            act(*window);
            // An answered window is already hidden. One that is still visible would block the test
            // for good, so it is closed with result 0.
            if (window->isVisible()) {
                leftOpen = true;
                window->done(0);
            }
        });
        return box.FarMsgBox(prompt, code, language);
    }

    // Sends a key to the window. Keys from 0x0600 to 0x06ff are Arabic-script letters and need
    // events built by hand, press and release, with the letter as their text.
    static void release(frmMsgWin& window, int key)
    {
        // A box without buttons has no child to take the key, so the window itself is the
        // fallback.
        QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
        if (key < 0x0600 || key > 0x06ff) {
            QTest::keyClick(target, Qt::Key(key));
            return;
        }
        // A letter of a Persian layout, which the test helper cannot spell.
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, QString(QChar(key)));
            QApplication::sendEvent(target, &event);
        }
    }

    WidgetMessageService widgets;
    PubMessageClass box;
    bool leftOpen = false;
};

TEST_F(MessageWindow, ClickingAShownButtonAnswersWithIt)
{
    struct Case
    {
        qint32 code;
        int button;
        quint8 expected;
    };
    const Case cases[] = {{0, OkButton, 1}, {1, YesButton, 2},    {1, NoButton, 3}, {2, YesButton, 2},
                          {2, NoButton, 3}, {2, CancelButton, 4}, {33, NoButton, 3}};
    for (const Case& c : cases) {
        // Puts code and button into one number for the trace: code 33 shows as 330 plus the
        // button's value.
        SCOPED_TRACE(c.code * 10 + c.button);
        const quint8 answer = ask(u"آيا"_s, c.code, 0, [&](frmMsgWin& window) {
            QTest::mouseClick(window.MsgButton(c.button), Qt::LeftButton);
        });
        EXPECT_EQ(answer, c.expected);
        EXPECT_FALSE(leftOpen);
    }
}

// A box that follows a wait under the hourglass is answered with the pointer; the hourglass comes back after it.
TEST_F(MessageWindow, BoxShownUnderTheHourglassHasThePointer)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Stays -1 if no override cursor is set while the box is up, which then fails the comparison
    // with the arrow.
    int during = -1;
    ask(u"آيا"_s, 0, 0, [&](frmMsgWin& window) {
        during = QGuiApplication::overrideCursor() ? QGuiApplication::overrideCursor()->shape() : -1;
        QTest::mouseClick(window.MsgButton(OkButton), Qt::LeftButton);
    });
    EXPECT_EQ(during, Qt::ArrowCursor);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Takes off the hourglass this test put on. If the box had left a cursor of its own on Qt's
    // stack, the check for null after it would fail.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(MessageWindow, AnswerKeysActOnlyForShownButtons)
{
    struct Case
    {
        const char* what;
        qint32 code, language;
        int key;
        quint8 expected; // 0: the key did nothing and the window stayed
    };
    // For Persian, J, F, O and H are the keys that carry the first letters of the four captions on
    // a Persian keyboard; 0x0628 is the letter on F and answers yes as well. Without buttons (code
    // 3) the keys still answer. Language 7 has no captions of its own here: N gives no, but Y does
    // nothing. Escape does not close the box.
    const Case cases[] = {
        {"Persian OK by J", 0, 0, Qt::Key_J, 1},
        {"Persian OK ignores O", 0, 0, Qt::Key_O, 0},
        {"Persian yes by F", 1, 0, Qt::Key_F, 2},
        {"Persian no by O", 1, 0, Qt::Key_O, 3},
        {"Persian yes-no ignores H", 1, 0, Qt::Key_H, 0},
        {"Persian cancel by H", 2, 0, Qt::Key_H, 4},
        {"Persian yes by its letter", 1, 0, 0x0628, 2},
        {"English OK ignores Y", 0, 1, Qt::Key_Y, 0},
        {"English OK by O", 0, 1, Qt::Key_O, 1},
        {"English yes by Y", 1, 1, Qt::Key_Y, 2},
        {"English no by N", 2, 1, Qt::Key_N, 3},
        {"German yes by J", 1, 2, Qt::Key_J, 2},
        {"French yes by U", 1, 3, Qt::Key_U, 2},
        {"French cancel by C", 2, 3, Qt::Key_C, 4},
        {"no buttons: OK by J", 3, 0, Qt::Key_J, 1},
        {"no buttons: cancel by H", 3, 0, Qt::Key_H, 4},
        {"other language: no by N", 1, 7, Qt::Key_N, 3},
        {"other language: no key for yes", 1, 7, Qt::Key_Y, 0},
        {"escape does not dismiss", 2, 0, Qt::Key_Escape, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const quint8 answer = ask(u"?"_s, c.code, c.language, [&](frmMsgWin& window) { release(window, c.key); });
        EXPECT_EQ(answer, c.expected);
        // A key that gives no answer must also leave the window open, so both results are checked
        // together.
        EXPECT_EQ(leftOpen, c.expected == 0);
    }
}

TEST_F(MessageWindow, EnterAndSpacePressTheButtonThatHasTheFocusFirst)
{
    struct Case
    {
        qint32 code;
        int key;
        quint8 expected;
    };
    // The focus starts on the last button offered: OK alone, no in a yes-no box and cancel in a
    // box of three. Enter and Space therefore give 1, 3 and 4.
    const Case cases[] = {{0, Qt::Key_Return, 1},
                          {1, Qt::Key_Return, 3},
                          {2, Qt::Key_Return, 4},
                          {1, Qt::Key_Space, 3},
                          {2, Qt::Key_Space, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ask(u"?"_s, c.code, 0, [&](frmMsgWin& window) { release(window, c.key); }), c.expected);
    }
}

TEST_F(MessageWindow, NoButtonsLeavesTheFocusOnTheWindow)
{
    // With no button visible the window itself must hold the focus, or it would not receive the
    // answer keys; O then answers no, which is 3.
    ask(u"?"_s, 3, 0, [](frmMsgWin& window) {
        for (int i = OkButton; i <= CancelButton; ++i)
            EXPECT_FALSE(window.MsgButton(i)->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &window);
        QTest::keyClick(&window, Qt::Key_O);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(box.Answer(), 3);
}

TEST_F(MessageWindow, PersianBoxIsRightToLeftWithMirroredButtons)
{
    // The callback only looks and gives no answer, so ask() closes the window afterwards.
    ask(u"آيا اطلاعات حذف شود؟"_s, 2, 0, [](frmMsgWin& window) {
        EXPECT_EQ(window.layoutDirection(), Qt::RightToLeft);
        // No letter is marked (no Persian keyboard types it with Alt), and the frame offers no minimise or maximise.
        EXPECT_EQ(window.MsgButton(OkButton)->text(), u"تاييد "_s);
        EXPECT_EQ(window.MsgButton(YesButton)->text(), u"بله "_s);
        EXPECT_EQ(window.MsgButton(NoButton)->text(), u"خير "_s);
        EXPECT_EQ(window.MsgButton(CancelButton)->text(), u"انصراف "_s);
        EXPECT_TRUE(window.windowFlags() & Qt::CustomizeWindowHint);
        EXPECT_FALSE(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        // Mirrored order: from left to right cancel, no, yes.
        EXPECT_LT(window.MsgButton(CancelButton)->x(), window.MsgButton(NoButton)->x());
        EXPECT_LT(window.MsgButton(NoButton)->x(), window.MsgButton(YesButton)->x());
        EXPECT_TRUE(window.MsgLabel()->alignment() & Qt::AlignRight);
        // The icon stays at the left and the text ends one icon width inside the right edge.
        EXPECT_LT(window.MsgImage()->geometry().right(), window.MsgLabel()->x());
        // QRect::right() is the last column inside the rectangle, x + width - 1, so one is added
        // before it is compared with a width.
        EXPECT_EQ(window.MsgLabel()->geometry().right() + 1, window.width() - 32);
    });
}

TEST_F(MessageWindow, EnglishBoxIsLeftToRightAndLaterUnknownLanguageKeepsItsCaptions)
{
    ask(u"Delete?"_s, 1, 1, [](frmMsgWin& window) {
        EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(window.MsgButton(YesButton)->text(), u"&Yes"_s);
        EXPECT_EQ(window.MsgButton(NoButton)->text(), u"&No "_s);
        EXPECT_LT(window.MsgButton(YesButton)->x(), window.MsgButton(NoButton)->x());
        EXPECT_TRUE(window.MsgLabel()->alignment() & Qt::AlignLeft);
        QTest::keyClick(window.focusWidget(), Qt::Key_N);
    });
    EXPECT_EQ(box.MsgLanguage, 1);
    // Language 9 is unknown, so the box keeps the direction and captions of the English one before
    // it. The two calls must stay in this order and share the same box object.
    ask(u"Delete?"_s, 2, 9, [](frmMsgWin& window) {
        EXPECT_EQ(window.layoutDirection(), Qt::LeftToRight);
        EXPECT_EQ(window.MsgButton(CancelButton)->text(), u"&Cancel"_s);
        EXPECT_EQ(window.MsgButton(YesButton)->text(), u"&Yes"_s);
        QTest::keyClick(window.focusWidget(), Qt::Key_C);
    });
    EXPECT_EQ(box.Answer(), 4);
    EXPECT_FALSE(leftOpen);
}

TEST_F(MessageWindow, WindowGrowsWithTheTextAndCentresItsButtons)
{
    QSize oneLine, threeLines, wide;
    int buttonsLeft = 0, buttonsRight = 0;
    // Builds an action that stores the window's size in the given variable and then presses OK, so
    // the size is read while the window is still up.
    const auto measure = [](QSize& size) {
        return [&size](frmMsgWin& window) {
            size = window.size();
            QTest::mouseClick(window.MsgButton(OkButton), Qt::LeftButton);
        };
    };
    ask(u"پيام"_s, 0, 0, measure(oneLine));
    // The added lines are shorter than the first, so only the height may grow.
    ask(u"پيام\r\nپ\r\nپ"_s, 0, 0, measure(threeLines));
    ask(QString(120, u'ب'), 1, 0, [&](frmMsgWin& window) {
        wide = window.size();
        buttonsLeft = window.MsgButton(NoButton)->x();
        // The space to the right of the rightmost button. In this right-to-left box that is yes,
        // while no stands at the left, so the two margins can be compared.
        buttonsRight = window.width() - window.MsgButton(YesButton)->geometry().right() - 1;
        QTest::mouseClick(window.MsgButton(YesButton), Qt::LeftButton);
    });
    EXPECT_GT(threeLines.height(), oneLine.height());
    EXPECT_EQ(threeLines.width(), oneLine.width());
    EXPECT_GT(wide.width(), oneLine.width());
    // Allows two pixels, since an odd remainder cannot be split evenly.
    EXPECT_LE(std::abs(buttonsLeft - buttonsRight), 2);
}

TEST_F(MessageWindow, WithoutIconTheTextStaysInsideAndOnlyOkIsOffered)
{
    // 64 takes the icon away, and the 2 added to it does not bring the buttons of code 2: only OK
    // is shown, and J presses it.
    ask(QString(80, u'ب'), 64 + 2, 0, [](frmMsgWin& window) {
        EXPECT_FALSE(window.MsgImage()->isVisible());
        EXPECT_TRUE(window.MsgButton(OkButton)->isVisible());
        EXPECT_FALSE(window.MsgButton(CancelButton)->isVisible());
        EXPECT_TRUE(window.rect().contains(window.MsgLabel()->geometry()));
        QTest::keyClick(window.focusWidget(), Qt::Key_J);
    });
    EXPECT_EQ(box.Answer(), 1);
}

TEST_F(MessageWindow, DraggingTheTextMovesTheWindow)
{
    QPoint before, after;
    ask(u"پيام"_s, 0, 0, [&](frmMsgWin& window) {
        before = window.pos();
        // The window moves by the distance between press and release, 35 - 5 = 30 across and 25 -
        // 5 = 20 down. No move event is sent in between, so the shift must happen on release.
        QTest::mousePress(window.MsgLabel(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(window.MsgLabel(), Qt::LeftButton, {}, QPoint(35, 25));
        after = window.pos();
        // A release with no press recorded moves nothing.
        QTest::mouseRelease(window.MsgLabel(), Qt::LeftButton, {}, QPoint(90, 90));
        EXPECT_EQ(window.pos(), after);
        QTest::mouseClick(window.MsgButton(OkButton), Qt::LeftButton);
    });
    EXPECT_EQ(after - before, QPoint(30, 20));
}

// A path or a Latin name keeps its own order inside a Persian line; texts without Persian letters are left alone.
TEST(MessageText, PathsAndLatinNamesAreIsolatedInPersianTexts)
{
    // Unicode's left-to-right isolate and the mark that ends it; text between them is laid out on
    // its own, whatever the direction around it.
    const QString lri(QChar(0x2066));
    const QString pdi(QChar(0x2069));
    struct Case
    {
        QString text;
        QString shown;
    };
    // A path may hold spaces and even Persian words: in the first case it runs to the end of its
    // line, in the second it stops at the closing quote. A closing full stop stays outside, while
    // a trailing slash or backslash stays inside. Numbers such as 1403/07 are not isolated, and a
    // text that already has the marks does not get a second pair.
    const Case cases[] = {
        {u".گزارش در اين فايل نوشته شد\r\n/home/clerk/ليست ماهانه.pdf"_s,
         u".گزارش در اين فايل نوشته شد\r\n"_s + lri + u"/home/clerk/ليست ماهانه.pdf"_s + pdi},
        {u"فايل «/home/clerk/a.dbf» خوانده نشد"_s,
         u"فايل «"_s + lri + u"/home/clerk/a.dbf"_s + pdi + u"» خوانده نشد"_s},
        {u"فايل /home/clerk/my lists/DSKKAR00.DBF ساخته شد."_s,
         u"فايل "_s + lri + u"/home/clerk/my lists/DSKKAR00.DBF"_s + pdi + u" ساخته شد."_s},
        {u"فايلهاي DSKKAR00 و DSKWOR00 (dBASE)."_s,
         u"فايلهاي "_s + lri + u"DSKKAR00"_s + pdi + u" و "_s + lri + u"DSKWOR00 (dBASE)"_s + pdi + u"."_s},
        {u"مسير ~/lists/ و C:\\DATA\\"_s,
         u"مسير "_s + lri + u"~/lists/"_s + pdi + u" و "_s + lri + u"C:\\DATA\\"_s + pdi},
        {u"ليست 12 سال 1403/07"_s, u"ليست 12 سال 1403/07"_s},
        {u"File /home/clerk/a.pdf written."_s, u"File /home/clerk/a.pdf written."_s},
        {u"فايل "_s + lri + u"a.pdf"_s + pdi, u"فايل "_s + lri + u"a.pdf"_s + pdi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(WidgetMessageService::isolatingLeftToRight(c.text), c.shown);
    }
}

// The saved report's notice, as the clerk sees it: the path stands left to right, its leading slash first.
TEST_F(MessageWindow, APathInAPersianBoxReadsLeftToRight)
{
    const QString path = u"/home/clerk/report.pdf"_s;
    ask(u".گزارش در اين فايل نوشته شد\r\n"_s + path, 8, 0, [&path](frmMsgWin& window) {
        const QString shown = window.MsgLabel()->text();
        // The marks must stand directly around the path, so the search is for all three as one
        // string.
        EXPECT_TRUE(shown.contains(QChar(0x2066) + path + QChar(0x2069))) << shown.toStdString();
        QTest::mouseClick(window.MsgButton(OkButton), Qt::LeftButton);
    });
    EXPECT_FALSE(leftOpen);
}

// The plain box is answered too, never minimised or maximised.
TEST_F(MessageWindow, ThePlainBoxHasNoMinimiseOrMaximise)
{
    // Starts empty, so if no box came up the first check on the flags fails.
    Qt::WindowFlags flags;
    // Scheduled before plain() is called, because that call blocks until Return closes the box.
    QTimer::singleShot(0, [&flags] {
        if (QWidget* plain = QApplication::activeModalWidget()) {
            flags = plain->windowFlags();
            QTest::keyClick(plain, Qt::Key_Return);
        }
    });
    widgets.plain(u"پيام"_s);
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}
