/*
 * Exercises the wage window of one employee by typing, pasting and pressing function keys as a
 * clerk would, then compares the messages, the boxes and the Bim_Wage rows. The fixture gives
 * three employees two, one and no wage rows, and the tests count on those numbers. Tests open the
 * window for an employee, enter a new row or an edit, fill the boxes in the order year, month,
 * wage, benefits, and save. Reading the messages also clears them, so each check sees what came
 * since the last one.
 */
#include "controls/VGrid.h"
#include "core/CloseGuard.h"
#include "masterdata/frmPay.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString NewNotice = u".مشخصات دستمزد و مزاياي مستمر جديد ثبت شد "_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString DeleteQuestion = u"آيا دستمزد و مزاياي مستمر مذكور حذف شود؟"_s;
const QString DeleteNotice = u".دستمزد و مزاياي مستمر مذكور حذف شد"_s;
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString MonthMessage = u"لطفا رقم ماه را صحيح وارد کنيد\r\n01\r\n02\r\n...\r\n09\r\n10\r\n11\r\n12"_s;
const QString NotStored = u".اطلاعات ثبت نشد ،لطفا از فرم خارج شويد و اطلاعات را مجددا ثبت نماييد"_s;
const QString MissingYear = u".سال را وارد کنيد"_s;
const QString MissingMonth = u".ماه را وارد کنيد"_s;
// An employee has one wage row for a year and month; a second one is refused with this text, in a
// new row and in an edit alike.
const QString DuplicatePeriod = u".دستمزد و مزاياي مستمر اين سال و ماه قبلا ثبت شده است"_s;

using enum frmPay::Box;
} // namespace

class WageForm : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        exec(
            u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName, Per_FName) VALUES "
            u"(1, '1000000001', 'احمدي', 'علي'), (2, '1000000002', 'كريمي', 'رضا'), (3, '1000000003', 'نوري', 'مريم')"_s);
        // Employee 1 has periods 03/01 and 03/02, employee 2 has 02/12 and employee 3 none, which
        // serves the empty grid test.
        exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES "
             u"(1, '03', '01', 100000, 5000), (1, '03', '02', 110000, 5000), (2, '02', '12', 90000, 0)"_s);
    }
    void TearDown() override
    {
        delete form.data();
        WindowTest::TearDown();
    }

    frmPay* open(const QString& perId)
    {
        form = new frmPay;
        // The employee is handed over before the window is activated, so that its first load
        // already finds him.
        form->hand({perId});
        activate(form);
        return form;
    }
    QStringList shown() { return messages.takeTexts(); }
    QStringList wages(int perId)
    {
        // Ordered by year and month, so the expected lists can be written in period order whatever
        // order the rows were stored in.
        return rows(u"SELECT Per_YY, Per_MM, Per_Wage, Per_RMaz FROM Bim_Wage WHERE Per_ID = ? ORDER BY 1, 2"_s,
                    {perId});
    }
    QStringList boxes() const
    {
        return {form->txt(Year)->text(), form->txt(Month)->text(), form->txt(Wage)->text(), form->txt(RMaz)->text()};
    }
    // A wage row typed from the year box on, Enter between the boxes as the clerk moves on.
    void typeRow(const QStringList& values)
    {
        // The focus must be in the year box at the start. No Enter follows the last value, so the
        // focus stays in that box, and an empty value leaves its box untouched.
        for (int i = 0; i < values.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Return);
            type(values[i]);
        }
    }

    QPointer<frmPay> form;
};

TEST_F(WageForm, NewRowsAreStoredForTheEmployeeWithAPaddedPeriod)
{
    open(u"1"_s);
    EXPECT_EQ(form->SaveType, QString());
    press(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), form->txt(Year));
    // One-digit periods are padded: year 4 and month 3 are stored as 04 and 03.
    typeRow({u"4"_s, u"3"_s, u"120000"_s, u"7000"_s});
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(wages(1), (QStringList{u"03|01|100000|5000"_s, u"03|02|110000|5000"_s, u"04|03|120000|7000"_s}));
    EXPECT_EQ(wages(2), QStringList{u"02|12|90000|0"_s});
    // Ready for the next month.
    EXPECT_TRUE(form->isEntryState());
    // A saved new row leads straight to the next one: the mode stays N, the boxes are emptied and
    // the focus returns to the year.
    EXPECT_EQ(form->SaveType, u"N"_s);
    EXPECT_EQ(boxes(), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_EQ(QApplication::focusWidget(), form->txt(Year));
    // The count in the tooltip has gone from 2 to 3, so the grid has taken in the new row.
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 3"_s);
}

TEST_F(WageForm, OnlyDigitsReachTheBoxes)
{
    open(u"1"_s);
    press(Qt::Key_F2);
    // Keys that change nothing do not turn Save on, not even in a new row.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Backspace, Qt::Key_A, Qt::Key_Minus})
        press(key);
    // Button 5 is Save. A letter, a minus and moves between empty boxes leave it off.
    EXPECT_FALSE(form->button(5)->isEnabled());
    for (int box : {Year, Month, Wage, RMaz}) {
        SCOPED_TRACE(box);
        form->txt(box)->setFocus();
        // The letter and the minus are dropped and the Persian digit two arrives as a plain 2, so
        // 12 is what must stand after the space and the Backspace.
        type(u"1a-۲ "_s);
        press(Qt::Key_Backspace);
        EXPECT_EQ(form->txt(box)->text(), u"12"_s);
        // Delete and typing over the selection still edit the box.
        form->txt(box)->selectAll();
        type(u"7"_s);
        // The cursor goes in front of the 7, since Delete removes the character after it.
        press(Qt::Key_Left);
        press(Qt::Key_Delete);
        EXPECT_EQ(form->txt(box)->text(), QString());
    }
}

// A paste goes into the box whole or not at all: the clerk is told which box refused it, and nothing else changes.
TEST_F(WageForm, PastedValuesGoInWholeOrAreRefusedNamingTheBox)
{
    const auto refused = [](const QString& box) { return u"متن چسبانده شده در «%1» نويسه نادرست دارد"_s.arg(box); };
    const auto tooLong = [](const QString& box) { return u"متن چسبانده شده در «%1» جا نمي گيرد"_s.arg(box); };
    const auto paste = [this](int box, const QString& text) {
        form->txt(box)->setFocus();
        // With the whole value selected, an accepted paste replaces it, while a refused one must
        // leave even the selected text in place.
        form->txt(box)->selectAll();
        QGuiApplication::clipboard()->setText(text);
        press(Qt::Key_V, Qt::ControlModifier);
    };
    open(u"1"_s);
    press(Qt::Key_F2);
    typeRow({u"4"_s, u"3"_s, u"120000"_s, u"7000"_s});
    // A wrong character and a lack of room have different messages. 1403 is all digits but does
    // not fit the year box. The thirteen-digit wage is reported as too long and not as wrongly
    // written, since grouping commas are accepted.
    const struct
    {
        const char* name;
        int box;
        QString pasted;
        QString message;
    } cases[] = {
        {"wage with a decimal point", Wage, u"150000.75"_s, refused(u"دستمزد روزانه"_s)},
        {"negative wage", Wage, u"-150000"_s, refused(u"دستمزد روزانه"_s)},
        {"amount with its unit", RMaz, u"7000 ريال"_s, refused(u"جمع مزاياي مستمر"_s)},
        {"four-digit year", Year, u"1403"_s, tooLong(u"سال"_s)},
        {"month with a tab", Month, u"05\t"_s, refused(u"ماه"_s)},
        {"wage longer than the box", Wage, u"1,234,567,890,123"_s, tooLong(u"دستمزد روزانه"_s)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paste(c.box, c.pasted);
        EXPECT_EQ(shown(), QStringList{c.message});
        // All four boxes are compared, so a refused paste that touched a neighbouring box would
        // show up as well.
        EXPECT_EQ(boxes(), (QStringList{u"04"_s, u"03"_s, u"120000"_s, u"7000"_s}));
    }
    // Grouped thousands in Persian digits are the number the clerk sees.
    paste(Wage, u"\u06F1\u06F5\u06F0,\u06F0\u06F0\u06F0"_s);
    EXPECT_EQ(shown(), QStringList());
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(wages(1), (QStringList{u"03|01|100000|5000"_s, u"03|02|110000|5000"_s, u"04|03|150000|7000"_s}));
}

TEST_F(WageForm, MonthIsPaddedAndOutOfRangeMonthsAreRefused)
{
    struct Case
    {
        const char* name;
        QString typed;
        // What the box holds after Enter: the padded month, or nothing when it was refused.
        QString kept;
        bool refused;
    };
    const Case cases[] = {
        {"one digit", u"1"_s, u"01"_s, false},     {"twelve", u"12"_s, u"12"_s, false},
        {"thirteen", u"13"_s, QString(), true},    {"zero", u"0"_s, QString(), true},
        {"double zero", u"00"_s, QString(), true},
    };
    open(u"1"_s);
    press(Qt::Key_F2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->txt(Month)->setFocus();
        // One window serves all the cases, so the month kept by the case before is cleared first.
        form->txt(Month)->clear();
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(shown(), c.refused ? QStringList{MonthMessage} : QStringList());
        EXPECT_EQ(form->txt(Month)->text(), c.kept);
        // A refused month holds the focus in its box; an accepted one lets Enter move on.
        EXPECT_EQ(QApplication::focusWidget() == form->txt(Month), c.refused);
    }
}

TEST_F(WageForm, EarlierEditionChecksTheMonthOnlyWhenSaving)
{
    // The edition is set before the window is created, so the window works under it from the
    // start.
    m_context.features = EditionFeatures::Earlier();
    open(u"1"_s);
    press(Qt::Key_F2);
    typeRow({u"04"_s, u"13"_s, u"100"_s, u"5"_s});
    // Month 13 was left with Enter and nothing was said; in this edition the check waits for the
    // save.
    EXPECT_TRUE(shown().isEmpty());
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{MonthMessage});
    EXPECT_EQ(wages(1).size(), 2);
}

TEST_F(WageForm, SaveWithTheFocusInTheMonthBoxPadsAndChecksItFirst)
{
    open(u"1"_s);
    press(Qt::Key_F2);
    // Typing stops in the wage box, so the benefits are entered by a separate Enter and value
    // below.
    typeRow({u"04"_s, u"9"_s, u"100"_s});
    press(Qt::Key_Return);
    type(u"5"_s);
    form->txt(Month)->setFocus();
    // Writing the text directly leaves the focus in the box, so the check made on leaving has not
    // run and the save has to make it.
    form->txt(Month)->setText(u"13"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{MonthMessage});
    EXPECT_EQ(form->txt(Month)->text(), QString());
    // The refusal emptied the month and kept the focus there, so 5 is typed into it and saved as
    // 05.
    type(u"5"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(wages(1).last(), u"04|05|100|5"_s);
}

TEST_F(WageForm, MissingFieldsAndATakenPeriodAreRefused)
{
    struct Case
    {
        const char* name;
        QStringList typed;
        // A list of messages, not of lines: a missing year and month are reported together in one
        // message of two lines.
        QStringList refusal;
    };
    const Case cases[] = {
        {"no period", {QString(), QString(), u"100"_s, u"0"_s}, {MissingYear + u"\r\n"_s + MissingMonth + u"\r\n"_s}},
        {"no month", {u"04"_s, QString(), u"100"_s, u"0"_s}, {MissingMonth + u"\r\n"_s}},
        {"no wage", {u"04"_s, u"01"_s, QString(), u"0"_s}, {NotStored}},
        {"no benefits", {u"04"_s, u"01"_s, u"100"_s, QString()}, {NotStored}},
        {"period taken", {u"03"_s, u"02"_s, u"100"_s, u"0"_s}, {DuplicatePeriod}},
    };
    open(u"1"_s);
    press(Qt::Key_F2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused save keeps the typing, so the boxes are emptied before the next case.
        form->ClearInputs();
        form->txt(Year)->setFocus();
        typeRow(c.typed);
        // Leaving the last box before saving keeps the month check on a focused box out of this
        // test.
        form->txt(Year)->setFocus();
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), c.refusal);
        EXPECT_TRUE(form->isEntryState());
    }
    EXPECT_EQ(wages(1), (QStringList{u"03|01|100000|5000"_s, u"03|02|110000|5000"_s}));
}

TEST_F(WageForm, EditMovesTheRowToAnotherPeriodOnlyWhenItIsFree)
{
    open(u"1"_s);
    // Grid row 0 holds the headings, so row 2 is the second wage row, 03/02.
    form->grid()->setRow(2);
    EXPECT_EQ(boxes(), (QStringList{u"03"_s, u"02"_s, u"110000"_s, u"5000"_s}));
    press(Qt::Key_F3);
    EXPECT_EQ(form->SaveType, u"E"_s);
    ASSERT_EQ(QApplication::focusWidget(), form->txt(Year));
    // Walking the boxes is no change.
    press(Qt::Key_Return);
    press(Qt::Key_Down);
    press(Qt::Key_Up);
    // Enter went from year to month, Down to the wage and Up back to the month, which is where the
    // next typing goes.
    EXPECT_FALSE(form->button(5)->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), form->txt(Month));
    form->txt(Month)->selectAll();
    // Month 01 would move this row onto the period of the employee's other row.
    type(u"01"_s);
    EXPECT_TRUE(form->button(5)->isEnabled());
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{DuplicatePeriod});
    EXPECT_TRUE(form->isEntryState());

    // The refused edit is still open with its typing, so another month can be tried at once; 5 is
    // stored as 05.
    form->txt(Month)->selectAll();
    type(u"5"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_FALSE(form->isEntryState());
    EXPECT_EQ(wages(1), (QStringList{u"03|01|100000|5000"_s, u"03|05|110000|5000"_s}));
    EXPECT_EQ(wages(2), QStringList{u"02|12|90000|0"_s});
}

TEST_F(WageForm, EditOfARowRemovedMeanwhileIsAFailure)
{
    open(u"1"_s);
    form->grid()->setRow(1);
    press(Qt::Key_F3);
    // The row is removed behind the window's back while it is being edited, so the save finds
    // nothing to update.
    exec(u"DELETE FROM Bim_Wage WHERE Per_ID = 1 AND Per_MM = '01'"_s);
    form->txt(Year)->selectAll();
    type(u"05"_s);
    press(Qt::Key_F5);
    ASSERT_EQ(shown().size(), 1); // the frame's notice that the row is gone, not the saved notice
    EXPECT_FALSE(form->isEntryState()) << "the row is gone: nothing is left to save";
    // The window has reloaded and dropped the vanished row, leaving the one for month 02.
    EXPECT_EQ(form->recordCount(), 1);
    EXPECT_EQ(wages(1), QStringList{u"03|02|110000|5000"_s});
}

TEST_F(WageForm, DeleteRemovesOnlyTheShownRow)
{
    open(u"1"_s);
    form->grid()->setRow(1);
    // No comes first: the question is shown without a notice, and the same row is still there for
    // the second F4.
    messages.answer(Answer::No);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), QStringList{DeleteQuestion});
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, DeleteNotice}));
    EXPECT_EQ(wages(1), QStringList{u"03|02|110000|5000"_s});
    EXPECT_EQ(wages(2), QStringList{u"02|12|90000|0"_s});
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 1"_s);
    // After the deletion the boxes move on to the row that is left.
    EXPECT_EQ(boxes(), (QStringList{u"03"_s, u"02"_s, u"110000"_s, u"5000"_s}));
}

TEST_F(WageForm, ShownAgainForAnotherEmployeeItReloadsForThatOne)
{
    open(u"1"_s);
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 2"_s);
    // Handing over another employee while the window is open does not need a new window; the next
    // activation loads his rows.
    form->hand({u"2"_s});
    form->hide();
    // The offscreen platform activates a window shown again only once another one has had the focus.
    QWidget other;
    activate(&other);
    activate(form);
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 1"_s);
    EXPECT_EQ(boxes(), (QStringList{u"02"_s, u"12"_s, u"90000"_s, u"0"_s}));
    press(Qt::Key_F2);
    typeRow({u"03"_s, u"01"_s, u"95000"_s, u"0"_s});
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(wages(2), (QStringList{u"02|12|90000|0"_s, u"03|01|95000|0"_s}));
    // The new row went to employee 2, so the insert follows the current subject and not the first
    // one.
    EXPECT_EQ(wages(1).size(), 2);
}

TEST_F(WageForm, TypingInProgressIsAskedAboutBeforeAnotherEmployeeIsShown)
{
    struct Case
    {
        const char* name;
        Answer answer;
        QString shownAfter;
        // Two seeded rows, plus one when Yes stores the typed row.
        int rowsOfFirst;
    };
    const Case cases[] = {
        {"yes saves for the first employee", Answer::Yes, u"2"_s, 3},
        {"no drops the typing", Answer::No, u"2"_s, 2},
        {"cancel keeps the first employee", Answer::Cancel, u"1"_s, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(u"1"_s);
        press(Qt::Key_F2);
        typeRow({u"05"_s, u"01"_s, u"1"_s, u"2"_s});
        messages.answer(c.answer);
        form->hand({u"2"_s});
        form->applyOpener(); // the window is visible: Qt sends it no show event
        // The save question comes before the saved notice, and the notice follows for Yes alone.
        QStringList expected{SaveQuestion};
        if (c.answer == Answer::Yes)
            expected << NewNotice;
        EXPECT_EQ(shown(), expected);
        EXPECT_EQ(form->subject().Per_ID, c.shownAfter);
        EXPECT_EQ(form->isEntryState(), c.answer == Answer::Cancel);
        EXPECT_EQ(wages(1).size(), c.rowsOfFirst);
        // Employee 2 keeps his single row even after Yes: the typing is saved for the employee it
        // was meant for before the subject changes.
        EXPECT_EQ(wages(2).size(), 1);
        // Removes the row that Yes stored, so the next case starts from two rows again.
        exec(u"DELETE FROM Bim_Wage WHERE Per_YY = '05'"_s);
        // The next open() overwrites the pointer, so the old window is destroyed before that.
        delete form.data();
    }
}

TEST_F(WageForm, EmployeeWithoutWagesShowsAnEmptyGrid)
{
    open(u"3"_s);
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 0"_s);
    EXPECT_EQ(form->grid()->Cols(), 6);
    // The headings are there without any rows, and the first two of the six columns are hidden by
    // a width of 0.
    EXPECT_EQ(form->grid()->TextMatrix(0, 2), u"سال"_s);
    EXPECT_EQ(form->grid()->TextMatrix(0, 5), u"مزاياي مستمر"_s);
    EXPECT_EQ(form->grid()->ColWidth(0), 0);
    EXPECT_EQ(form->grid()->ColWidth(1), 0);
    EXPECT_EQ(boxes(), (QStringList{QString(), QString(), QString(), QString()}));
    EXPECT_TRUE(form->button(1)->isEnabled());
    // Nothing to edit or delete: both would only fail.
    EXPECT_FALSE(form->button(2)->isEnabled());
    EXPECT_FALSE(form->button(3)->isEnabled());
    press(Qt::Key_F4);
    // With Delete off, F4 does not even put its question.
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(WageForm, ToolbarHasItsOwnPositionsAndExitIsTheNineteenth)
{
    open(u"1"_s);
    QList<int> visible;
    for (int index = 1; index <= 19; ++index) {
        // A position may have no button, so the pointer is tested before its visibility.
        if (form->button(index) && form->button(index)->isVisible())
            visible << index;
    }
    EXPECT_EQ(visible, (QList<int>{1, 2, 3, 5, 6, 17, 19}));
    EXPECT_EQ(form->button(19)->text(), u" خروج"_s);
    EXPECT_EQ(form->button(17)->toolTip(), u"(F11)    جستجو"_s);
    EXPECT_EQ(form->button(11)->toolTip(), u"(CTRL+اقدامات    (ا"_s);
    // In sight in the narrow window, not in the toolbar's overflow.
    auto* toolbar = form->findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    // The action can count as visible while its button is pushed into the overflow, so the button
    // itself is looked at.
    EXPECT_TRUE(toolbar->widgetForAction(form->button(19))->isVisible());
    press(Qt::Key_F12);
    // Leaving may destroy the window or hide it; either will do, and the QPointer turns null in
    // the first case.
    EXPECT_TRUE(form.isNull() || !form->isVisible());
}

TEST_F(WageForm, NoToTheSaveQuestionClosesWithoutTurningSaveOff)
{
    open(u"1"_s);
    press(Qt::Key_F2);
    type(u"05"_s);
    messages.answer(Answer::No);
    // True means the window may close: No gives up the typing without storing it.
    EXPECT_TRUE(PrepareToClose({form.data()}));
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    EXPECT_TRUE(form->button(5)->isEnabled());
    EXPECT_EQ(wages(1).size(), 2);
    // The question has been answered already, so closing must not put it a second time, although
    // Save is still on.
    form->close();
    EXPECT_TRUE(shown().isEmpty());
}
