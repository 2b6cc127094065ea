/*
 * Drives real line edits in an active window by typing, pasting and moving the focus, then checks
 * the text left in the box, the hint or message shown and where the focus went. The window fixture
 * installs the input behaviour and points the application context at scripted messages, so a
 * refusal can be read back as text. A test sets a rule on an input, acts on it and takes the
 * recorded messages, because tear-down fails on one left over. The two key filters and the form
 * font are tested without that fixture.
 */
#include "core/FormFont.h"
#include "core/FormHelpers.h"
#include "core/InputBehaviour.h"
#include "core/AppContext.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestContext.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// Stands in for the national-code box, which keeps its own font.
class melli : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
};

namespace {

// A window of three inputs, shown and active, as a clerk would have it in front of them.
class InputWindow : public ::testing::Test
{
protected:
    // Leaves the focus on the first input, which the window tests take as their starting point. If
    // the window does not become active, the fatal assertion ends the set-up and googletest skips
    // the test body but still runs TearDown().
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (auto*& input : inputs) {
            input = new QLineEdit(&window);
            layout->addWidget(input);
        }
        // The buddy link ties the caption to the first input. The messages expected further down
        // quote this caption without its colon, so a change of the text here has to be made there
        // too.
        auto* caption = new QLabel(u"دستمزد روزانه:"_s, &window);
        caption->setBuddy(inputs[0]);
        layout->addWidget(caption);
        InputBehaviour::install(window);
        context.messages = &messages;
        AppContext::install(&context);
        window.show();
        // Qt gives the keyboard focus only within the active window; without it hasFocus() is
        // false for the inputs and focused() returns -1.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focus(0);
    }

    // Moves the focus as the Tab key would, a reason for which QLineEdit selects its whole text.
    // Pending events are handled before returning, so that queued work has run when the test
    // looks. The index is not checked and must be 0, 1 or 2.
    void focus(int index)
    {
        inputs[index]->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Returns the index of the input that has the focus, or -1 when none has it, so a lost focus
    // shows up as a failed comparison.
    int focused() const
    {
        for (int i = 0; i < 3; ++i) {
            if (inputs[i]->hasFocus())
                return i;
        }
        return -1;
    }

    // A message the test has not taken fails it here, so an unexpected refusal cannot pass
    // unnoticed. The context pointer is cleared before the fixture's members are destroyed;
    // otherwise it would outlive the object it points to.
    void TearDown() override
    {
        EXPECT_TRUE(messages.empty());
        AppContext::install(nullptr);
    }

    QWidget window;
    // Owned by the window, their parent, which deletes them; the fixture only keeps the addresses.
    QLineEdit* inputs[3] = {};
    AppContext context;
    ScriptedMessages messages;
};

} // namespace

// The filters rewrite the key through a reference, so each one gets its own copy, and 0 means that
// the key is dropped. DigitsOnly passes the control keys 8 and 13 (Backspace and Enter) while
// DigitsStrict drops them. Persian 0x06F7 and Arabic 0x0663 come out as '7' and '3'.
TEST(FormHelpers, DigitFiltersKeepDigitsAndFoldPersianOnes)
{
    const struct
    {
        int key;
        int digitsOnly;
        int strict;
    } cases[] = {
        {'7', '7', '7'}, {'.', 0, 0}, {'-', 0, 0},        {' ', 0, 0},        {'a', 0, 0},    {0x0628, 0, 0},
        {8, 8, 0},       {13, 13, 0}, {0x06F7, '7', '7'}, {0x0663, '3', '3'}, {0x06CC, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        int digitsOnly = c.key;
        DigitsOnlyKeyPress(digitsOnly);
        EXPECT_EQ(digitsOnly, c.digitsOnly);
        int strict = c.key;
        DigitsStrictKeyPress(strict);
        EXPECT_EQ(strict, c.strict);
    }
}

// The characters go in one after the other through the installed behaviour. In the first case the
// letters, point, space and sign drop out and the two non-ASCII digits are folded, which leaves
// "123". KeyFilter::Any drops nothing here but still folds: Farsi yeh U+06CC becomes U+064A and
// Persian digits become ASCII ones.
TEST_F(InputWindow, TypedKeysPassTheInputsFilter)
{
    const struct
    {
        KeyFilter keys;
        QString before;
        QString typed; // "\b" is Backspace
        QString after;
    } cases[] = {
        {KeyFilter::DigitsOnly, u""_s, u"1a\u06F2.\u0663 -b"_s, u"123"_s},
        {KeyFilter::DigitsOnly, u"12"_s, u"\b"_s, u"1"_s},
        {KeyFilter::DigitsStrict, u"12"_s, u"\b"_s, u"12"_s},
        {KeyFilter::DigitsStrict, u""_s, u"\u06F4x5-"_s, u"45"_s},
        {KeyFilter::Any, u""_s, u"\u0639\u0644\u06CC \u06F1\u06F2a"_s, u"\u0639\u0644\u064A 12a"_s},
        {KeyFilter::Any, u"ab"_s, u"\b"_s, u"a"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        InputBehaviour::setRule(*inputs[0], {c.keys, 0});
        inputs[0]->setText(c.before);
        TypeText(inputs[0], c.typed);
        EXPECT_EQ(inputs[0]->text(), c.after);
    }
}

// A paste goes in whole, as the clerk meant it, or not at all: then the box keeps its text and says why.
TEST_F(InputWindow, PasteIsJudgedAsAWhole)
{
    const QString Refused = u"متن چسبانده شده در «دستمزد روزانه» نويسه نادرست دارد"_s;
    const QString TooLong = u"متن چسبانده شده در «دستمزد روزانه» جا نمي گيرد"_s;
    // Thousands separators are removed only where they split the number into groups of three:
    // "150,000" becomes "150000", but "15,0000" is refused. A decimal separator is refused too,
    // not cut off with the digits behind it.
    const struct
    {
        const char* name;
        KeyFilter keys;
        int maxLength;
        QString clipboard;
        QString after; // empty: refused, and the box keeps "7"
        // Chooses which of the two refusals is expected; it is read only when the text above is
        // empty.
        bool tooLong = false;
        // Characters a paste may hold besides those the key filter lets through, such as the
        // slashes of a date.
        QString pastedAlso = {};
    } cases[] = {
        {"amount with thousands separators", KeyFilter::DigitsStrict, 12, u"150,000"_s, u"150000"_s},
        {"Persian amount with the Arabic separator", KeyFilter::DigitsStrict, 12,
         u"\u06F1\u06F5\u06F0\u066C\u06F0\u06F0\u06F0"_s, u"150000"_s},
        {"amount with a decimal point", KeyFilter::DigitsStrict, 12, u"150000.75"_s, {}},
        {"amount with the Persian decimal separator", KeyFilter::DigitsStrict, 12, u"150000\u066B75"_s, {}},
        {"negative amount", KeyFilter::DigitsStrict, 12, u"-150000"_s, {}},
        {"separators out of their places", KeyFilter::DigitsStrict, 12, u"15,0000"_s, {}},
        {"amount longer than the box", KeyFilter::DigitsStrict, 12, u"1,234,567,890,123"_s, {}, true},
        {"four-digit year in the two-digit box", KeyFilter::DigitsStrict, 2, u"1403"_s, {}, true},
        {"two-digit year in Persian digits", KeyFilter::DigitsStrict, 2, u"\u06F0\u06F3"_s, u"03"_s},
        {"insurance number with a tab", KeyFilter::DigitsOnly, 10, u"0012345678\t"_s, {}},
        {"national code with a line break", KeyFilter::DigitsOnly, 10, u"00123\r\n45679"_s, {}},
        {"code with a letter", KeyFilter::DigitsOnly, 10, u"12a4"_s, {}},
        {"clean code", KeyFilter::DigitsOnly, 10, u"0012345679"_s, u"0012345679"_s},
        {"mobile number with a control character", KeyFilter::Any, 11, u"0912\u0001345678"_s, {}},
        {"name with a tab", KeyFilter::Any, 40, u"\u0639\u0644\u06CC\t"_s, {}},
        {"name with Farsi yeh", KeyFilter::Any, 40, u"\u0639\u0644\u06CC"_s, u"\u0639\u0644\u064A"_s},
        {"name longer than the box", KeyFilter::Any, 4, u"\u0639\u0644\u06CC\u0639\u0644"_s, {}, true},
        {"date with dots", KeyFilter::DigitsOnly, 10, u"1403.01.02"_s, {}, false, u"/"_s},
        {"date with a sign", KeyFilter::DigitsOnly, 10, u"-1403/01/02"_s, {}, false, u"/"_s},
        {"date as the box shows it", KeyFilter::DigitsOnly, 10, u"1361/01/30"_s, u"1361/01/30"_s, false, u"/"_s},
    };
    // Characters are judged before the length: the insurance number with its tab has 11 characters
    // for a box of 10, yet the message expected is the one about a wrong character.
    // "1,234,567,890,123" is too long even without its commas, 13 digits for 12 places.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rule, extra characters and length are set anew for each case, so that none depends on
        // the case before it.
        InputBehaviour::setRule(*inputs[0], {c.keys, 0});
        InputBehaviour::allowInPaste(*inputs[0], c.pastedAlso);
        inputs[0]->setMaxLength(c.maxLength);
        inputs[0]->setText(u"7"_s);
        // With the 7 selected, an accepted paste replaces it and has the full length to itself; a
        // refused one must leave it standing.
        inputs[0]->selectAll();
        QGuiApplication::clipboard()->setText(c.clipboard);
        QTest::keyClick(inputs[0], Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(inputs[0]->text(), c.after.isEmpty() ? u"7"_s : c.after);
        EXPECT_EQ(messages.takeTexts(), c.after.isEmpty() ? QStringList{c.tooLong ? TooLong : Refused} : QStringList());
    }
    // A paste that bypasses the keys is judged all the same.
    InputBehaviour::setRule(*inputs[0], {KeyFilter::DigitsOnly, 0});
    InputBehaviour::allowInPaste(*inputs[0], {});
    inputs[0]->setMaxLength(10);
    inputs[0]->setText(u"9"_s);
    // Nothing is selected and the cursor is at the end, so an accepted paste is added to the 9:
    // Persian 5 and 6 give "956" with the cursor at 3. The text with an x in it is refused whole;
    // its digits are not picked out.
    inputs[0]->end(false);
    QGuiApplication::clipboard()->setText(u"\u06F5x6"_s);
    inputs[0]->paste();
    EXPECT_EQ(inputs[0]->text(), u"9"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{Refused});
    QGuiApplication::clipboard()->setText(u"\u06F5\u06F6"_s);
    inputs[0]->paste();
    EXPECT_EQ(inputs[0]->text(), u"956"_s);
    EXPECT_EQ(inputs[0]->cursorPosition(), 3);
}

// A key past the box's length is not dropped without a word: the box says why, and a selection is typed over.
TEST_F(InputWindow, KeyPastTheLengthIsRefusedWithAHint)
{
    InputBehaviour::setRule(*inputs[0], {KeyFilter::DigitsOnly, 0});
    inputs[0]->setMaxLength(4);
    // The spaces around the tip must be trimmed: the expected hint has the caption and the limit
    // on its first line and the bare tip on its second.
    inputs[0]->setToolTip(u"  كد 4 رقمي  "_s);
    inputs[0]->clear();
    TypeText(inputs[0], u"12345"_s);
    EXPECT_EQ(inputs[0]->text(), u"1234"_s);
    EXPECT_EQ(QToolTip::text(), u"«دستمزد روزانه» بيش از 4 نويسه نمي گيرد\nكد 4 رقمي"_s);
    QToolTip::hideText();
    // Backspace makes room by leaving "123", so the Persian 9 fits and is stored as an ASCII
    // digit.
    TypeText(inputs[0], u"\b۹"_s);
    EXPECT_EQ(inputs[0]->text(), u"1239"_s);
    // A full box still takes a key that replaces a selection: the 8 takes the place of the 1 and
    // the length stays 4.
    inputs[0]->setSelection(0, 1);
    TypeText(inputs[0], u"8"_s);
    EXPECT_EQ(inputs[0]->text(), u"8239"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{});
}

TEST_F(InputWindow, EnterAndDownMoveOnAndUpMovesBack)
{
    // DigitsStrictKeyPress() turns Enter (13) into 0, yet the keypad Enter sent from this input
    // must still move the focus on.
    InputBehaviour::setRule(*inputs[1], {KeyFilter::DigitsStrict, 0});
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The steps build on each other, each starting where the last one left the focus, so their
        // order matters.
        int focusedAfter;
    } steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 1}, {Qt::Key_Down, Qt::NoModifier, 2},
        {Qt::Key_Up, Qt::NoModifier, 1},     {Qt::Key_Up, Qt::NoModifier, 0},
        {Qt::Key_Left, Qt::NoModifier, 0},   {Qt::Key_Enter, Qt::ShiftModifier, 1},
        {Qt::Key_Right, Qt::NoModifier, 1},  {Qt::Key_Enter, Qt::KeypadModifier, 2},
    };
    for (const auto& step : steps) {
        // QTest::toString() returns a new char array that the caller must free with delete[],
        // hence the array form of unique_ptr.
        const std::unique_ptr<char[]> keyName(QTest::toString(step.key));
        SCOPED_TRACE(keyName.get());
        QTest::keyClick(QApplication::focusWidget(), step.key, step.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(focused(), step.focusedAfter);
    }
}

TEST_F(InputWindow, FocusedInputIsFlatWithItsTextSelectedAndCodesAreFilledWhenLeft)
{
    // The second number of the rule is the length to which a code is filled with leading zeros
    // when the focus leaves the box: "12" becomes "0000000012".
    InputBehaviour::setRule(*inputs[0], {KeyFilter::DigitsOnly, 10});
    inputs[1]->setText(u"abc"_s);
    // The set-up has already given this input the focus, so its frame is gone before anything is
    // typed.
    EXPECT_FALSE(inputs[0]->hasFrame());
    TypeText(inputs[0], u"\u06F1\u06F2"_s);
    QTest::keyClick(inputs[0], Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(inputs[0]->text(), u"0000000012"_s);
    EXPECT_TRUE(inputs[0]->hasFrame());
    EXPECT_FALSE(inputs[1]->hasFrame());
    EXPECT_EQ(inputs[1]->selectedText(), u"abc"_s);

    // An empty code stays empty.
    inputs[0]->clear();
    focus(0);
    focus(2);
    EXPECT_EQ(inputs[0]->text(), u""_s);
}

TEST(FormHelpers, SetFormFontReachesEveryControlButToolbarsAndTheNationalCodeBox)
{
    // The name is padded to 20 characters, while the check below asks for plain "Tahoma", so the
    // padding must be gone by the time the font is set.
    FormFontName = u"Tahoma"_s.leftJustified(20, u' ');
    FormFontSize = 13;
    FormFontBold = true;

    QWidget window;
    // Qt hands a parent's font down to its children, so setting the form font on the window itself
    // would reach the toolbar and the national-code box as well.
    const QFont windowFont = window.font();
    auto* grid = new QTableWidget(2, 2, &window);
    auto* toolbar = new QToolBar(&window);
    auto* lookup = new QWidget(&window);
    // Nested one level deeper, to show that the font also reaches controls inside a child widget.
    auto* lookupText = new QLineEdit(lookup);
    auto* nationalCode = new melli(&window);
    auto* nationalCodeBox = new QLineEdit(nationalCode);
    auto* input = new QLineEdit(&window);
    SetFormFont(window);

    auto isFormFont = [](const QWidget* control) {
        const QFont font = control->font();
        return font.family() == u"Tahoma"_s && font.pointSize() == 13 && font.bold();
    };
    // The casts give the list a single element type, which the compiler could not deduce from
    // different pointer types.
    for (const QWidget* control : {static_cast<QWidget*>(grid), static_cast<QWidget*>(grid->horizontalHeader()),
                                   static_cast<QWidget*>(grid->verticalHeader()), lookup,
                                   static_cast<QWidget*>(lookupText), static_cast<QWidget*>(input)}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_TRUE(isFormFont(control));
    }
    for (const QWidget* control : {static_cast<QWidget*>(toolbar), static_cast<QWidget*>(nationalCode),
                                   static_cast<QWidget*>(nationalCodeBox), &window}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_FALSE(isFormFont(control));
    }
    EXPECT_EQ(window.font(), windowFont);
}

#include "FormHelpersTest.moc"
