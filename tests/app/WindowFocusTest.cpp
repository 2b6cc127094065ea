#include "app/VelmoraEdition.h"
#include "controls/FrmGridSearch.h"
#include "controls/VGrid.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "earlier/EarlierEdition.h"
#include "lists/frmList_Mon.h"
#include "masterdata/RecordForm.h"
#include "tests/support/EarlierFixture.h"
#include "tests/support/InMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
struct Way
{
    QString name;                   // the window's class, then how it was shown
    std::function<QWidget*()> show; // shows the window as the clerk does and gives it back
};
} // namespace

// Every window of both programs, shown from its menu or its opener's key as the clerk does, and shown again while
// another is in front.
class WindowFocus : public EarlierFixture
{
protected:
    void SetUp() override
    {
        if (earlier())
            EarlierFixture::SetUp();
        else
            WindowTest::SetUp();
        m_savedToday = TodayShamsi;
        TodayShamsi = u"1403/07/15"_s;
    }
    void TearDown() override
    {
        main.reset();
        TodayShamsi = m_savedToday;
        WindowTest::TearDown();
    }

    // Velmora on its working database, or Dursen on the old-structure one.
    virtual bool earlier() const { return false; }

    void start()
    {
        // A list of this year with one row, so that a new list asks about copying from it.
        lists().workshop({.id = 1, .code = u"0000000123"_s, .pym = u"000"_s, .name = u"نساجي"_s});
        lists().person({.id = 1, .bim = u"0011111111"_s, .lname = u"احمدي"_s, .fname = u"علي"_s});
        lists().person({.id = 2, .bim = u"0022222222"_s, .lname = u"كريمي"_s, .fname = u"رضا"_s});
        lists().list({.id = 10, .karId = 1, .yy = earlier() ? u"1403"_s : u"03"_s, .mm = u"06"_s, .seq = u"01"_s});
        lists().row({.listId = 10, .perId = 1, .radif = 1, .amounts = {.days = 30}});
        main = std::make_unique<frmMain>(earlier() ? EarlierEdition() : VelmoraEdition());
        main->setLayoutDirection(Qt::RightToLeft);
        main->resize(1366, 768);
        main->show();
        ASSERT_TRUE(WaitUntilActive(main.get()));
    }

    QWidget* active() const { return ActiveChild(*main); }
    QWidget* fromMenu(const QString& menuName) { return FromMenu(*main, menuName); }
    RecordForm* form(const QString& menuName) { return qobject_cast<RecordForm*>(fromMenu(menuName)); }
    // A key of the window that the menu shows, its current row the given one.
    QWidget* keyIn(const QString& menuName, Qt::Key key, int row = 1)
    {
        RecordForm* window = form(menuName);
        if (!window)
            return nullptr;
        window->grid()->setRow(row);
        press(key);
        return active();
    }

    // The keys go to the window's first input, its grid, or (an editor in view without a grid) the window itself.
    static void expectTakesTheKeys(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(WaitUntilActive(window));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no focus";
        const QList<QWidget*> inside = window->findChildren<QWidget*>();
        const bool hasInput = std::any_of(inside.begin(), inside.end(), [window](QWidget* w) {
            return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window);
        });
        // A window without inputs (the about window) keeps the keys on its frame.
        EXPECT_TRUE(focus == window || window->isAncestorOf(focus) || (!hasInput && focus == window->parentWidget()))
            << focus->metaObject()->className();
        if (auto* record = qobject_cast<RecordForm*>(window)) {
            if (record->isEntryState()) {
                EXPECT_NE(qobject_cast<QLineEdit*>(focus), nullptr) << focus->metaObject()->className();
            } else if (record->grid()->isVisible()) {
                EXPECT_EQ(focus, record->grid()) << focus->metaObject()->className();
            }
        }
        if (auto* search = qobject_cast<FrmGridSearch*>(window)) {
            EXPECT_EQ(focus, search->Text1);
        }
    }

    // Each window shown from its menu or its opener's key, then each again while another is in front.
    void walkEveryWindow();

    std::unique_ptr<frmMain> main;

private:
    QString m_savedToday;
};

void WindowFocus::walkEveryWindow()
{
    start();
    ASSERT_FALSE(HasFatalFailure());
    int employee = 0;
    QList<Way> ways = {
        {u"frmKar_Spec"_s, [&] { return fromMenu(u"mnuKar_Spec"_s); }},
        {u"frmBim_Spec"_s, [&] { return fromMenu(u"mnuBim_Spec"_s); }},
        // Shown again, for the other employee.
        {u"frmPay"_s,
         [&] {
             RecordForm* people = form(u"mnuBim_Spec"_s);
             people->grid()->setRow(1 + employee++ % 2);
             people->button(11)->trigger();
             QCoreApplication::processEvents();
             return active();
         }},
        {u"frmList_Mon"_s, [&] { return fromMenu(u"mnuKar_Work"_s); }},
        {u"frmKar_Mon E"_s, [&] { return keyIn(u"mnuKar_Work"_s, Qt::Key_F3); }},
        {u"frmKar_Mon V"_s, [&] { return keyIn(u"mnuKar_Work"_s, Qt::Key_F6); }},
        {u"frmKar_Mon N"_s,
         [&] {
             messages.answer(Answer::No);
             return keyIn(u"mnuKar_Work"_s, Qt::Key_F2);
         }},
        {u"frmListKar_Mon"_s,
         [&] {
             messages.answer(Answer::Yes);
             return keyIn(u"mnuKar_Work"_s, Qt::Key_F2);
         }},
        {u"frmList_Work"_s, [&] { return keyIn(u"mnuKar_Work"_s, Qt::Key_F8); }},
        {u"frmKar_Work"_s,
         [&] {
             keyIn(u"mnuKar_Work"_s, Qt::Key_F8);
             press(Qt::Key_F3);
             return active();
         }},
        {u"frmDiskette"_s,
         [&] {
             form(u"mnuKar_Work"_s)->button(12)->trigger();
             QCoreApplication::processEvents();
             return active();
         }},
        {u"FrmGridSearch"_s,
         [&] {
             RecordForm* lists = form(u"mnuKar_Work"_s);
             press(Qt::Key_F11);
             return static_cast<QWidget*>(lists->MyGridSearch);
         }},
    };
    if (earlier()) {
        ways += {u"frmprint"_s, [&] { return keyIn(u"mnuKar_Work"_s, Qt::Key_F7); }};
    } else {
        const std::pair<QString, QString> menus[] = {
            {u"frmHelp"_s, u"mnuHelp"_s},  {u"frmImport"_s, u"mnuImport"_s}, {u"frmConvert"_s, u"mnuConvert"_s},
            {u"FrmAbout"_s, u"mnu_abt"_s}, {u"frmConv2"_s, u"mnuconv2"_s},   {u"frmConv1403"_s, u"mnuConv1403"_s},
        };
        for (const auto& [name, menu] : menus)
            ways += {name, [&, menu] { return fromMenu(menu); }};
    }
    for (const bool again : {false, true}) {
        for (const Way& way : std::as_const(ways)) {
            SCOPED_TRACE((way.name + (again ? u" again"_s : QString())).toStdString());
            QWidget* window = way.show();
            messages.takeTexts();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(QString::fromLatin1(window->metaObject()->className()), way.name.section(u' ', 0, 0));
            expectTakesTheKeys(window);
            // A window of its own goes before the next one is shown, and the desktop hands the main window back.
            if (window->isWindow()) {
                window->close();
                activate(main.get());
            }
        }
    }
    // The wage window, shown again for the other employee while the clerk typed in it, takes F2 at once.
    auto* pay = qobject_cast<RecordForm*>(ways[2].show());
    ASSERT_NE(pay, nullptr);
    press(Qt::Key_F2);
    type(u"03"_s);
    ASSERT_TRUE(pay->isEntryState());
    messages.answer(Answer::No);
    ways[2].show();
    messages.takeTexts();
    expectTakesTheKeys(pay);
    press(Qt::Key_F2);
    EXPECT_TRUE(pay->isEntryState());
    main.reset();
    messages.takeTexts();
}

class EarlierWindowFocus : public WindowFocus
{
protected:
    bool earlier() const override { return true; }
};

TEST_F(WindowFocus, EveryWindowShownOrShownAgainTakesTheKeys)
{
    walkEveryWindow();
}

TEST_F(EarlierWindowFocus, EveryWindowShownOrShownAgainTakesTheKeys)
{
    walkEveryWindow();
}
