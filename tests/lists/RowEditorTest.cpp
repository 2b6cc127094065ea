/*
 * Drives the row editor by key presses and checks both what its boxes show and what ends up in
 * Kar_Work and Kar_Mon. A test typically stores people and rows, calls openRows, opens the editor
 * from the browser with F2, F3 or F6, types into the boxes and then presses a key that saves,
 * cancels or deletes. An answer has to be queued with messages.answer before the step that raises
 * its question. takeTexts hands over the messages gathered since the last call, so one left
 * untaken would show up in a later check. The steps of a test share one database and one pair of
 * windows, and therefore build on each other.
 */
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "core/AppContext.h"
#include "core/mdlMain.h"
#include "lists/PremiumComputation.h"
#include "tests/support/ListWindowsFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;
using P = PremiumComputation;

namespace {
// Messages are compared as whole strings, so the leading full stop, the space at the end of
// NewNotice and the exact Arabic letter forms all count.
const QString NewNotice = u".ريزكاركرد جديد ثبت شد "_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString OnThisList = u"اين شخص قبلا در ليست اين ماه درج شده"_s;
const QString RowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;
const QString DeleteQuestion = u"آيا ريزكاكرد ماهانه بيمه شده مذكور حذف شود؟"_s;
// The checks read these columns as one text joined with '|', so a change in their order means
// changing the expected strings too. The CAST makes the marriage allowance come back as a plain
// whole number.
const QString RowSql =
    u"SELECT Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, "
    u"Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, Wor_JobName, Wor_INC, CAST(Wor_SPOUSE AS INTEGER), "
    u"Wor_INC_DD, WOR_PYM FROM Kar_Work WHERE ID = ? AND Per_ID = ?"_s;
} // namespace

class RowEditor : public ListWindows
{
protected:
    // A new row's person, typed into the person box.
    void choosePerson(const QString& bim)
    {
        // type() names no target, so the box must have the focus first. The focus stays there
        // afterwards, which means that the checks made on leaving the box have not run yet when
        // this returns. To replace an earlier person, select the box's text before typing.
        editorWindow->scboWork()->textBox()->setFocus();
        type(bim);
    }
};

// Tries the arithmetic on small numbers first, then saves one full row and follows its amounts
// into the list's header.
TEST_F(RowEditor, NewRowsFollowThePremiumTableAndSaveWithTheHeaderTotals)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    openRows(ListA);
    ASSERT_NE(openEditor(Qt::Key_F2), nullptr);
    EXPECT_EQ(editorWindow->lblDsc(0)->text(), u"نساجي البرز"_s);
    choosePerson(u"0010000001"_s);
    EXPECT_EQ(editorWindow->lblDsc(8)->text(), u"احمدي"_s);
    EXPECT_EQ(editorWindow->lblDsc(10)->text(), u"مرد"_s);
    EXPECT_EQ(editorWindow->lblDsc(18)->text(), u"بافنده"_s);

    struct Case
    {
        const char* days;
        const char* wage;
        const char* base;
        const char* monthly;
        const char* share;
    };
    // The share is 7 percent of the subject amount, shown as a whole number: 15 days at 70 give
    // 1050 and 73.5, shown as 74, while 31 days at 3225 give 99975 and 6998.25, shown as 6998. An
    // empty wage counts as zero, so in the last two cases the seniority base alone is multiplied
    // by the days, fraction included: 18 * 12.5 = 225.
    const Case table[] = {{"15", "70", "", "1050", "74"},      {"1", "50", "", "50", "4"},
                          {"10", "123", "", "1230", "86"},     {"31", "3225", "", "99975", "6998"},
                          {"30", "", "1000", "30000", "2100"}, {"18", "", "12.5", "225", "16"}};
    for (const Case& c : table) {
        SCOPED_TRACE(c.days);
        // The boxes still hold the previous case, so all three are typed again, an empty string
        // clearing its box. The amounts are read right after the typing, with no save in between.
        retype(P::Days, QString::fromLatin1(c.days));
        retype(P::Wage, QString::fromLatin1(c.wage));
        retype(P::SeniorityBase, QString::fromLatin1(c.base));
        EXPECT_EQ(box(P::MonthlyWage), QString::fromLatin1(c.monthly));
        EXPECT_EQ(box(P::Subject), QString::fromLatin1(c.monthly));
        EXPECT_EQ(box(P::InsuredShare), QString::fromLatin1(c.share));
    }

    // A month of realistic pay: wage, seniority base, benefits, marriage allowance.
    retype(P::Days, u"30"_s);
    // The monthly wage is (2500000 + 35000) * 30 = 76050000. Benefits and marriage allowance add
    // 8000000 + 5000000 = 13000000, which makes 89050000, and 7 percent of that is 6233500.
    retype(P::Wage, u"2500000"_s);
    retype(P::SeniorityBase, u"35000"_s);
    retype(P::Benefits, u"8000000"_s);
    retype(P::Marriage, u"5000000"_s);
    retype(P::OtherBenefits, u"0"_s);
    retype(P::StartDate, u"14030105"_s);
    EXPECT_EQ(box(P::StartDate), u"1403/01/05"_s);
    EXPECT_EQ(box(P::MonthlyWage), u"76050000"_s);
    EXPECT_EQ(editorWindow->lblDsc(19)->text(), u"13000000"_s);
    EXPECT_EQ(box(P::Subject), u"89050000"_s);
    EXPECT_EQ(box(P::Total), u"89050000"_s);
    EXPECT_EQ(box(P::InsuredShare), u"6233500"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{NewNotice});
    // The date is stored as eight bare digits although the box shows slashes. The seniority base
    // is stored both per day, 35000, and for the month, 35000 * 30 = 1050000. The empty field is
    // the leave date, which was not typed.
    EXPECT_EQ(rows(RowSql, {ListA, 1}),
              QStringList{u"1|30|2500000|76050000|13000000|0|89050000|89050000|6233500|14030105||000123|بافنده|35000|"
                          u"5000000|1050000|001"_s});
    // With a single row the header's sums equal that row's amounts. The other two premiums are
    // taken from the subject amount 89050000: 20 percent is 17810000 and 3 percent is 2671500.
    EXPECT_EQ(
        rows(
            u"SELECT Mon_Bimeh, Mon_TMash, Mon_TMaz, Mon_BimK, Mon_BimF, Mon_BimB, CAST(Mon_SPOUSE AS INTEGER), Mon_DSK_INC, "
            u"Mon_LType, Mon_INC FROM Kar_Mon WHERE ID = 10"_s),
        QStringList{u"1|89050000|13000000|6233500|17810000|2671500|5000000|1050000|1|1050000"_s});
    // The window stays for the next person, cleared.
    EXPECT_EQ(editorWindow->SaveType, u"N"_s);
    EXPECT_TRUE(editorWindow->isEntryState());
    EXPECT_EQ(editorWindow->scboWork()->Text(), QString());
    EXPECT_EQ(box(P::Days), QString());
}

// The days are typed before the person so that the focus is still in the person box when F5 comes.
// The check made on leaving the box has not run then, so the save has to find the duplicate
// itself.
TEST_F(RowEditor, APersonAlreadyOnTheListIsRefusedAtSaveWithoutLeavingTheBox)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    row(ListA, 1, 1, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0});
    openRows(ListA);
    openEditor(Qt::Key_F2);
    retype(P::Days, u"10"_s);
    choosePerson(u"0010000001"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{OnThisList});
    EXPECT_EQ(listRows(ListA), QStringList{u"1|1"_s});
    EXPECT_TRUE(editorWindow->isEntryState());
}

// Person 1 stands on list B and person 2 on list A, the one being edited. Another list of the
// month only leads to a question, while the same list is a refusal without a choice.
TEST_F(RowEditor, LeavingThePersonBoxLooksAtTheMonthsOtherLists)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    person(2, u"0010000002"_s, u"رضايي"_s, u"مريم"_s, u"000123"_s);
    row(ListB, 1, 1, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0});
    row(ListA, 2, 1, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0});
    exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (2, '00', '01', 500, 40)"_s);
    openRows(ListA);
    openEditor(Qt::Key_F2);
    SearchCombo* person = editorWindow->scboWork();

    choosePerson(u"0010000001"_s);
    // The question comes up while the events of leaving the box are handled, so the answer is
    // queued before the focus moves. After No the focus must be back in the person box, not in the
    // days.
    messages.answer(Answer::No);
    editorWindow->txt(P::Days)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.takeTexts(), QStringList{u" اين شخص قبلا در ليست شماره 02اين کارگاه درج شده. مجددا درج شود؟"_s});
    EXPECT_EQ(QApplication::focusWidget(), person->textBox());
    EXPECT_EQ(editorWindow->lblDsc(16)->text(), u"2"_s);

    person->textBox()->selectAll();
    type(u"0010000002"_s);
    // Wage and job are filled in as soon as the number is typed, before the box is left. That is
    // why the refusal below has to take them out again.
    EXPECT_EQ(box(P::Wage), u"500"_s);
    EXPECT_EQ(editorWindow->scbojOB()->Text(), u"000123"_s);
    editorWindow->txt(P::Days)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.takeTexts(), QStringList{OnThisList});
    EXPECT_EQ(person->Text(), QString());
    // Nothing the refused person brought stays for the next one.
    for (const QLabel* label : {editorWindow->lblDsc(8), editorWindow->lblDsc(18)})
        EXPECT_EQ(label->text(), QString());
    EXPECT_EQ(box(P::Wage), QString());
    EXPECT_EQ(box(P::Benefits), QString());
    EXPECT_EQ(editorWindow->scbojOB()->Text(), QString());
}

// Return pads a short number with zeros on the left to ten digits: 12340001 becomes 0012340001 and
// is found, 55 becomes 0000000055 and is not.
TEST_F(RowEditor, ANumberTypedWithoutItsZerosFindsThePersonAndAMissIsSaidAndKept)
{
    person(1, u"0012340001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    openRows(ListA);
    openEditor(Qt::Key_F2);
    SearchCombo* person = editorWindow->scboWork();

    choosePerson(u"12340001"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(messages.takeTexts(), QStringList());
    EXPECT_EQ(person->Text(), u"0012340001"_s);
    EXPECT_EQ(editorWindow->lblDsc(8)->text(), u"احمدي"_s);

    person->textBox()->setFocus();
    person->textBox()->selectAll();
    type(u"55"_s);
    press(Qt::Key_Return);
    // After a miss the padded number stays for the clerk to correct, but the name of the person
    // found before has to go, or it would stand beside a number that is not theirs.
    EXPECT_EQ(messages.takeTexts(), QStringList{u".شماره بيمه شده يافت نشد"_s});
    EXPECT_EQ(person->Text(), u"0000000055"_s);
    EXPECT_EQ(editorWindow->lblDsc(8)->text(), QString());
}

// The list is moved to month 01 of year 00. The wage of 99/12 wins: 99/11 is older, and 00/02 lies
// after the list's month. Comparing the two-digit years as plain text would put 99 after 00 and
// miss the right one.
TEST_F(RowEditor, TheWagePrefillTakesTheNewestWageAcrossTheCentury)
{
    exec(u"UPDATE Kar_Mon SET Mon_YY = '00', Mon_MM = '01' WHERE ID = 10"_s);
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES "
         u"(1, '99', '11', 600, 10), (1, '99', '12', 700, 20), (1, '00', '02', 900, 30)"_s);
    openRows(ListA);
    openEditor(Qt::Key_F2);
    choosePerson(u"0010000001"_s);
    EXPECT_EQ(box(P::Wage), u"700"_s);
    EXPECT_EQ(box(P::Benefits), u"20"_s);
}

// The stored total of 35000 differs from the subject amount of 30000, whereas a newly computed row
// has both equal. Opening must show the stored figure and not count a recalculation as a change by
// the clerk.
TEST_F(RowEditor, AStoredRowWithTotalAboveTheSubjectAmountOpensAndClosesWithoutAQuestion)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    row(ListA, 1, 1, {30, 1000, 30000, 0, 0, 30000, 35000, 2100, 0, 0});
    exec(u"UPDATE Kar_Work SET Wor_SDate = '14030105', Wor_JobCod = '000123', Wor_JobName = 'بافنده'"_s);
    const QStringList before = rows(RowSql, {ListA, 1});
    openRows(ListA);
    openEditor(Qt::Key_F3);
    EXPECT_EQ(box(P::Total), u"35000"_s);
    EXPECT_EQ(box(P::StartDate), u"1403/01/05"_s);
    EXPECT_EQ(editorWindow->lblDsc(10)->text(), u"مرد"_s);
    EXPECT_FALSE(editorWindow->scboWork()->isEnabled());
    EXPECT_FALSE(editorWindow->button(5)->isEnabled());
    // Button 5 follows the difference from the loaded row, not the mere fact of typing: one digit
    // enables it, and taking the digit back disables it again. With nothing changed, F12 raises no
    // question.
    retype(P::LeaveDate, u"1"_s);
    EXPECT_TRUE(editorWindow->button(5)->isEnabled());
    press(Qt::Key_Backspace);
    EXPECT_FALSE(editorWindow->button(5)->isEnabled());
    press(Qt::Key_F12);
    EXPECT_EQ(messages.takeTexts(), QStringList());
    EXPECT_EQ(rows(RowSql, {ListA, 1}), before);
}

TEST_F(RowEditor, AnEditClosesAfterItsSaveOrCancelAndADeleteClosesTheEditor)
{
    for (int i = 1; i <= 3; ++i) {
        person(i, u"001000000%1"_s.arg(i), u"خانواده%1"_s.arg(i), u"نام%1"_s.arg(i), u"000123"_s);
        row(ListA, i, i, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0});
    }
    // A window waiting for its deferred deletion still exists, so those events are delivered
    // first; only then does the null pointer show that the editor is really gone.
    const auto closed = [this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editorWindow.isNull();
    };
    openRows(ListA);
    selectRow(2);
    openEditor(Qt::Key_F3);
    retype(P::Days, u"20"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice});
    EXPECT_TRUE(closed());
    // The save stores the recomputed monthly wage along with the days: 20 * 100 = 2000 in place of
    // 3000.
    EXPECT_EQ(rows(u"SELECT Wor_Days, Wor_TotW FROM Kar_Work WHERE Per_ID = 2"_s), QStringList{u"20|2000"_s});

    selectRow(1);
    openEditor(Qt::Key_F3);
    retype(P::Days, u"11"_s);
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(messages.takeTexts(), QStringList{u"آيا عمليات لغو شود؟"_s});
    EXPECT_TRUE(closed());
    // The 11 typed before the cancel must not have reached the row.
    EXPECT_EQ(rows(u"SELECT Wor_Days FROM Kar_Work WHERE Per_ID = 1"_s), QStringList{u"30"_s});

    // A new row's cancel keeps the window, in the browse state.
    openEditor(Qt::Key_F2);
    retype(P::Days, u"11"_s);
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_FALSE(closed());
    EXPECT_FALSE(editorWindow->isEntryState());
    editorWindow->close();
    EXPECT_TRUE(closed());

    selectRow(1);
    // F6 opens the editor on the current row, and F4 inside it deletes that row after a question.
    // The question is worded differently from the browser's own.
    ASSERT_NE(openEditor(Qt::Key_F6), nullptr);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.takeTexts(), (QStringList{u"آيا ريز كاركرد بيمه شده مذكور حذف شود؟"_s,
                                                 u". ريزكاركرد بيمه شده با نام نام1 خانواده1 حذف شد"_s}));
    EXPECT_TRUE(closed());
    // Each entry is the row number and then the person. Persons 2 and 3 move up to close the gap.
    EXPECT_EQ(listRows(ListA), (QStringList{u"1|2"_s, u"2|3"_s}));
    activate(browser);
    // Two rows remain, and the heading counts as one more.
    EXPECT_EQ(browser->grid()->Rows(), 3);
}

// The editor holds row 3 while the browser deletes row 1, which gives person 3 the number 2. The
// save no longer finds the row under the number it was loaded with, and it must say so instead of
// writing the 20 days to some other row.
TEST_F(RowEditor, AStaleEditAfterADeleteInTheBrowserChangesNoRow)
{
    for (int i = 1; i <= 3; ++i) {
        person(i, u"001000000%1"_s.arg(i), u"خانواده%1"_s.arg(i), u"نام%1"_s.arg(i), u"000123"_s);
        row(ListA, i, i, {30, 100, 3000, 0, 0, 3000, 3000, 210, 0, 0});
    }
    openRows(ListA);
    selectRow(3);
    openEditor(Qt::Key_F3);
    selectRow(1);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.takeTexts().size(), 2);
    activate(editorWindow);
    retype(P::Days, u"20"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{RowGone});
    // Both remaining rows keep their 30 days; only their numbers have changed, through the delete.
    EXPECT_EQ(rows(u"SELECT Per_ID, Wor_Radif, Wor_Days FROM Kar_Work ORDER BY Per_ID"_s),
              (QStringList{u"2|1|30"_s, u"3|2|30"_s}));
}

// The refusal hits the header update, which comes with the new row's save. Row and header have to
// stand or fall together, so the list stays empty and Mon_LType stays unset. The typed wage
// remains in the box, so the clerk can try again.
TEST_F(RowEditor, AFailingHeaderRewriteRollsTheNewRowBack)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    refuse(u"NoTotals"_s, u"BEFORE UPDATE OF Mon_TMash ON Kar_Mon"_s, u"refused"_s);
    openRows(ListA);
    openEditor(Qt::Key_F2);
    choosePerson(u"0010000001"_s);
    retype(P::Days, u"10"_s);
    retype(P::Wage, u"100"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_EQ(listRows(ListA), QStringList());
    EXPECT_EQ(rows(u"SELECT Mon_LType FROM Kar_Mon WHERE ID = 10"_s), QStringList{QString()});
    EXPECT_EQ(box(P::Wage), u"100"_s);
}

// Days are checked when the box is left, dates already during the typing, and the save checks the
// start date once more.
TEST_F(RowEditor, DaysAndDatesAreCheckedAsTheClerkTypesAndLeaves)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    openRows(ListA);
    openEditor(Qt::Key_F2);
    choosePerson(u"0010000001"_s);
    // The limits are 1 and 31. An accepted value keeps the form it was typed in, so 04 is not
    // shortened to 4; a refused one is cleared from the box.
    const std::pair<const char*, bool> days[] = {{"4", true},  {"04", true},  {"31", true},
                                                 {"0", false}, {"00", false}, {"32", false}};
    for (const auto& [typed, accepted] : days) {
        SCOPED_TRACE(typed);
        retype(P::Days, QString::fromLatin1(typed));
        editorWindow->txt(P::Wage)->setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.takeTexts(), accepted ? QStringList() : QStringList{P::daysMessage()});
        EXPECT_EQ(box(P::Days), accepted ? QString::fromLatin1(typed) : QString());
    }
    retype(P::Days, u"30"_s);
    retype(P::Wage, u"100"_s);
    // Four digits are enough to refuse a year, and six to refuse a month such as 13. The refused
    // year leaves the box empty.
    retype(P::StartDate, u"1103"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{P::dateMessage(P::DateProblem::Year)});
    EXPECT_EQ(box(P::StartDate), QString());
    retype(P::StartDate, u"140313"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{P::dateMessage(P::DateProblem::Month)});
    // Month 12 of the Persian calendar has at most 30 days. Unlike the refused year, this text
    // stays in the box, without slashes, and the next retype replaces it.
    retype(P::StartDate, u"14031231"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList{P::dateMessage(P::DateProblem::Day)});
    EXPECT_EQ(box(P::StartDate), u"14031231"_s);
    retype(P::StartDate, u"14030105"_s);
    EXPECT_EQ(box(P::StartDate), u"1403/01/05"_s);
    // A shown date taken back with Backspace is never stored as half a date.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_F5);
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.constFirst().contains(u"تاريخ آغاز بکار را بصورت صحيح وارد کنيد"_s));
    EXPECT_EQ(listRows(ListA), QStringList());
}

// A paste the box would change is refused whole, naming the box; Persian digits go in as the clerk reads them.
TEST_F(RowEditor, PastesGoInWholeOrAreRefusedNamingTheBox)
{
    person(1, u"0010000001"_s, u"احمدي"_s, u"علي"_s, u"000123"_s);
    openRows(ListA);
    ASSERT_NE(openEditor(Qt::Key_F2), nullptr);
    choosePerson(u"0010000001"_s);
    retype(P::Days, u"15"_s);
    retype(P::Wage, u"70"_s);
    // The old text is selected first, so an accepted paste replaces it. A refused one must leave
    // that text as it was.
    const auto paste = [this](int index, const QString& text) {
        QLineEdit* input = editorWindow->txt(index);
        input->setFocus();
        input->selectAll();
        QGuiApplication::clipboard()->setText(text);
        press(Qt::Key_V, Qt::ControlModifier);
    };
    // The second case pastes the digits the days box already holds, so there only the message
    // tells a refusal from an accepted paste.
    const struct
    {
        const char* name;
        int box;
        QString pasted;
        QString message;
    } cases[] = {
        {"wage with a decimal point", P::Wage, u"70.5"_s, u"متن چسبانده شده در «دستمزد روزانه» نويسه نادرست دارد"_s},
        {"days with a line break", P::Days, u"15\n"_s, u"متن چسبانده شده در «روزهاي كاركرد» نويسه نادرست دارد"_s},
        {"wage longer than the box", P::Wage, u"123456789"_s, u"متن چسبانده شده در «دستمزد روزانه» جا نمي گيرد"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paste(c.box, c.pasted);
        EXPECT_EQ(messages.takeTexts(), QStringList{c.message});
        EXPECT_EQ(box(P::Days), u"15"_s);
        EXPECT_EQ(box(P::Wage), u"70"_s);
    }
    // The two characters are the Persian digits 8 and 0. They arrive as 80 and the amounts follow
    // at once: 15 * 80 = 1200.
    paste(P::Wage, u"\u06F8\u06F0"_s);
    EXPECT_EQ(messages.takeTexts(), QStringList());
    EXPECT_EQ(box(P::Wage), u"80"_s);
    EXPECT_EQ(box(P::MonthlyWage), u"1200"_s);
}

// Runs the editor with the earlier edition's features on its own database, where boxes, rounding,
// date form and header handling differ from the tests above.
TEST_F(RowEditor, TheEarlierEditionKeepsItsOwnTenBoxesAndLeavesTheHeaderAlone)
{
    m_context.features = EditionFeatures::Earlier();
    // The earlier edition keeps its file whichever engine the working database is on.
    GlobalConnection().setProvider(clsConnection::Jet);
    // Provider and database name are set before connecting, and the workshop, list and people are
    // stored only afterwards, so that they land in this database.
    GlobalConnection().setServername(oldDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    lists().workshop({.id = 1, .code = u"0000000123"_s, .name = u"نساجي البرز"_s});
    lists().list({.id = ListA, .karId = 1, .yy = u"03"_s, .mm = u"02"_s, .seq = u"01"_s, .totals = {.subject = 5}});
    // The three sex codes serve the label checks below: 2 and 0 show the word for a woman, and 3
    // shows nothing.
    lists().person({.id = 1, .bim = u"0010000001"_s, .lname = u"احمدي"_s, .fname = u"علي"_s, .sex = 2});
    lists().person({.id = 2, .bim = u"0010000002"_s, .lname = u"رضايي"_s, .fname = u"مريم"_s, .sex = 3});
    lists().person({.id = 3, .bim = u"0010000003"_s, .lname = u"كريمي"_s, .fname = u"زهرا"_s, .sex = 0});
    openRows(ListA);
    EXPECT_EQ(browser->lblKarName, nullptr);
    EXPECT_EQ(browser->grid()->Cols(), 9);
    openEditor(Qt::Key_F2);
    EXPECT_EQ(editorWindow->txt(P::SeniorityBase), nullptr);
    EXPECT_EQ(editorWindow->scbojOB(), nullptr);
    choosePerson(u"0010000001"_s);
    EXPECT_EQ(editorWindow->lblDsc(10)->text(), u"زن"_s);
    retype(P::Days, u"15"_s);
    retype(P::Wage, u"70"_s);
    retype(P::Benefits, u"3"_s);
    EXPECT_EQ(box(P::MonthlyWage), u"1050"_s);
    EXPECT_EQ(box(P::Subject), u"1053"_s);
    // The share keeps its fraction here: 7 percent of 1053 is 73.71, where the other edition would
    // show 74.
    EXPECT_EQ(box(P::InsuredShare), u"73.71"_s);
    retype(P::StartDate, u"1403/1/5"_s);
    press(Qt::Key_F5);
    // This edition's notice is spelled with another form of the letter kaf, so NewNotice would not
    // match it.
    EXPECT_EQ(messages.takeTexts(), QStringList{u".ريزکارکرد جديد ثبت شد "_s});
    EXPECT_EQ(rows(u"SELECT Wor_Radif, Wor_TotW, Wor_RMaz, Wor_TotM, Wor_BimK, Wor_SDate FROM Kar_Work"_s),
              QStringList{u"1|1050|3|1053|73.71|1403/1/5"_s});
    // The subject total is still the 5 the list was set up with, not the 1053 of the new row.
    EXPECT_EQ(rows(u"SELECT Mon_LType, Mon_TMash FROM Kar_Mon"_s), QStringList{u"1|5"_s});

    // Its row editor may put another person on the row; the row is still found by the person it was loaded with.
    editorWindow->close();
    activate(browser);
    EXPECT_TRUE(browser->button(9)->isEnabled());
    press(Qt::Key_F7);
    EXPECT_EQ(browser->findChild<QWidget*>(u"rptList_Mon"_s), nullptr);
    openEditor(Qt::Key_F3);
    // In the other edition the person box is disabled during an edit; here it is open.
    EXPECT_TRUE(editorWindow->scboWork()->isEnabled());
    editorWindow->scboWork()->textBox()->setFocus();
    editorWindow->scboWork()->textBox()->selectAll();
    type(u"0010000003"_s);
    EXPECT_EQ(editorWindow->lblDsc(10)->text(), u"زن"_s);
    editorWindow->scboWork()->textBox()->selectAll();
    type(u"0010000002"_s);
    EXPECT_EQ(editorWindow->lblDsc(10)->text(), QString());
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice});
    // Still one row with number 1, now under person 2: the edit changed the loaded row and added
    // none.
    EXPECT_EQ(rows(u"SELECT Per_ID, Wor_Radif FROM Kar_Work"_s), QStringList{u"2|1"_s});
}
