/*
 * Drives the list header window frmKar_Mon the way a clerk does, with keys typed into focused
 * boxes, and checks what the boxes, the messages and the Kar_Mon table hold afterwards. A test
 * first stores lists and rows, then opens the window with a list key and a mode (N, I, E or V),
 * types, and saves with F5 or backs out with Escape or F12. Answers to questions have to be queued
 * before the key that raises them. Each call of shown() is compared with only the messages that
 * came since the previous call, so leaving one out shifts the next comparison.
 */
#include "core/clsConnection.h"
#include "core/ErrorRows.h"
#include "controls/SearchCombo.h"
#include "core/ShowHanded.h"
#include "lists/frmKar_Mon.h"
#include "tests/lists/ListWindowTest.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// The messages are compared as whole strings, so spacing, line breaks and the place of the full
// stop are part of what the tests hold fixed.
const QString MonthMessage = u"لطفا رقم ماه را صحيح وارد کنيد\r\n01\r\n02\r\n...\r\n09\r\n10\r\n11\r\n12"_s;
const QString TotalMessage =
    u".جمع دستمزد و مزاياي مشمول نمي تواند از جمع دستمزد و مزاياي مشمول و غيرمشمول بزرگتر باشد"_s;
const QString DuplicateSeq = u"شماره ليست ( يا رديف پيمان) تکراري است"_s;
const QString NewNotice = u".ليست ماهانه جديد ثبت شد "_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString CancelQuestion = u"آيا عمليات لغو شود؟"_s;
const QString DeleteQuestion = u"آيا ليست ماهانه مذكور حذف شود؟"_s;
const QString RowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;

using enum frmKar_Mon::Box;
} // namespace

// Adds to the window fixture what is special to the header: opening it by key and mode, and
// replacing the text of a box by its index.
class ListHeaderForm : public ListWindowTest
{
protected:
    // An empty id stands for no list. The wait matters because key presses reach a box only once
    // the window is active; a timeout is recorded as a failure but does not stop the test.
    frmKar_Mon* open(const QString& id, const QString& mode)
    {
        form = ShowHanded<frmKar_Mon>(nullptr, {ListKey::fromText(id), mode});
        EXPECT_TRUE(WaitUntilActive(form));
        return form;
    }
    QString box(int index) const { return form->txt(index)->text(); }
    // Replaces the whole content of a box by keyboard, so the form's own handling of typed text
    // runs. Moving the focus here also leaves the box used before, which sets off that box's
    // check.
    void retype(int index, const QString& text)
    {
        // Selecting everything lets the first typed character replace the old text. An empty text
        // types nothing and so would leave the old value standing, hence the Delete key.
        form->txt(index)->setFocus();
        form->txt(index)->selectAll();
        if (text.isEmpty())
            press(Qt::Key_Delete);
        else
            type(text);
    }
    // The workshop, contract row and period as the clerk types them, from the first box on.
    void typeWorkshopAndPeriod(const QString& code, const QString& pym, const QString& yy, const QString& mm)
    {
        // The texts go to whichever box has the focus, and Return moves on to the next, so
        // starting anywhere but the first box would fill the wrong ones. A failed ASSERT leaves
        // only this helper, and the calling test runs on.
        ASSERT_EQ(QApplication::focusWidget(), form->scboMon()->textBox());
        for (const QString& text : {code, pym, yy, mm}) {
            type(text);
            press(Qt::Key_Return);
        }
    }
    // The order is subject total, insured share, employer's share, unemployment share; the
    // expected lists in the tests rely on it.
    QStringList shares() const { return {box(Subject), box(InsuredShare), box(EmployerShare), box(Unemployment)}; }

    // A QPointer, because the window may delete itself on closing; it then reads as null instead
    // of dangling.
    QPointer<frmKar_Mon> form;
};

// The shares are 7, 20 and 3 percent of the subject total, rounded half up: 500 + 250 = 750 gives
// 52.5, 150 and 22.5, shown as 53, 150 and 23.
TEST_F(ListHeaderForm, TheSubjectTotalAndTheRoundedSharesFollowTheTypedBoxes)
{
    open({}, u"N"_s);
    retype(MonthlyWages, u"500"_s);
    retype(Benefits, u"250"_s);
    EXPECT_EQ(shares(), (QStringList{u"750"_s, u"53"_s, u"150"_s, u"23"_s}));
    // An emptied box counts as zero in the sum, so 101 alone gives 7.07, 20.2 and 3.03, shown as
    // 7, 20 and 3.
    retype(Benefits, {});
    retype(MonthlyWages, u"101"_s);
    EXPECT_EQ(shares(), (QStringList{u"101"_s, u"7"_s, u"20"_s, u"3"_s}));
    // A typed subject total replaces the sum; a typed share holds until its source changes.
    retype(Subject, u"1000"_s);
    // The order counts: typing the subject total recomputes all three shares, so the employer's
    // share has to be typed after it to survive.
    retype(EmployerShare, u"1"_s);
    EXPECT_EQ(shares(), (QStringList{u"1000"_s, u"70"_s, u"1"_s, u"30"_s}));
}

// Once a list has rows, the insured share is the sum of the rows' own shares, here 4 + 4 = 8, and
// not 7 percent of 100. The other two shares still follow the subject total.
TEST_F(ListHeaderForm, AListWithRowsShowsTheRowsInsuredShare)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    row(10, 1, 50, 4);
    row(10, 2, 50, 4);
    open(u"10"_s, u"E"_s);
    retype(MonthlyWages, u"100"_s);
    EXPECT_EQ(shares(), (QStringList{u"100"_s, u"8"_s, u"20"_s, u"3"_s}));
    // The clerk is told that saving rows replaces these totals.
    auto* note = form->findChild<QLabel*>(u"lblFromRows"_s);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(u"ريز کارکرد"_s));
}

// Leaving the month box with Return either pads a valid month to two digits or refuses it, empties
// the box and keeps the focus there. The same moment of leaving also checks the overall total
// against the subject total.
TEST_F(ListHeaderForm, TheMonthIsCheckedWhenABoxIsLeft)
{
    struct Case
    {
        const char* typed;
        const char* kept;
        bool refused;
    };
    // 13 and 00 lie just outside the range 01 to 12, 12 is its upper end, and 5 shows the padding
    // to 05.
    const Case cases[] = {{"13", "", true}, {"00", "", true}, {"5", "05", false}, {"12", "12", false}};
    open({}, u"N"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        retype(Month, QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(shown(), c.refused ? QStringList{MonthMessage} : QStringList());
        EXPECT_EQ(box(Month), QString::fromLatin1(c.kept));
        if (c.refused) {
            EXPECT_EQ(QApplication::focusWidget(), form->txt(Month));
        }
    }
    // The overall total includes the subject amounts, so 99 against 100 is refused. Equal amounts
    // pass, as the saves with 10 and 10 in other tests show.
    retype(Subject, u"100"_s);
    retype(Total, u"99"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{TotalMessage});
    EXPECT_EQ(QApplication::focusWidget(), form->txt(Total));
}

// Follows a new header from the first box to the stored row. The number is proposed once workshop,
// contract row and period are known: 01 and 02 are taken for this row, so 03 comes up, while the
// 05 of the other contract row has no effect.
TEST_F(ListHeaderForm, ANewHeaderGetsTheNextNumberAndIsSaved)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"02"_s);
    list(12, 2, u"03"_s, u"07"_s, u"05"_s); // the other contract row counts apart
    open(u"10"_s, u"N"_s);
    EXPECT_EQ(form->subject().ID.text(), u"10"_s);
    typeWorkshopAndPeriod(u"123"_s, u"000"_s, u"3"_s, u"7"_s);
    EXPECT_EQ(form->lblDsc[0]->text(), u"نساجي البرز"_s);
    EXPECT_EQ(form->lblDsc[1]->text(), u"رضا كريمي"_s);
    EXPECT_EQ(form->lblDsc[2]->text(), u"تهران"_s);
    EXPECT_EQ((QStringList{box(Year), box(Month), box(Seq)}), (QStringList{u"03"_s, u"07"_s, u"03"_s}));
    EXPECT_FALSE(form->stbPanel[0]->isVisible()); // a new list has no hints
    EXPECT_FALSE(form->lblFromRows->isVisible()); // nor rows to take its totals from
    for (const auto& [index, text] :
         {std::pair{Persons, u"2"_s}, {Days, u"60"_s}, {MonthlyWages, u"500"_s}, {Total, u"900"_s}}) {
        retype(index, text);
    }
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    // The three lists stored above have the ids 10 to 12, so a greater id picks out just the saved
    // one. From 500 come the shares 35, 100 and 15, and the boxes left empty are stored as 0.
    EXPECT_EQ(rows(u"SELECT Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, "
                   u"Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, Mon_BimB, Mon_BimH, Mon_INC, Mon_SPOUSE, "
                   u"Mon_DSK_INC FROM Kar_Mon WHERE ID > 12"_s),
              QStringList{u"1|000|03|07|03|2|60|0|500|0|500|900|35|100|15|0|0|0|0"_s});
    // Ready for the next header, and nothing for Edit or Delete to act on, before or after a Cancel.
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(box(MonthlyWages), QString());
    EXPECT_EQ(form->SaveType, u"N"_s);
    answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{CancelQuestion});
    EXPECT_FALSE(form->button(3)->isEnabled());
    // If either key still acted on list 10, a question would appear or the count below would
    // differ from the three stored lists plus the new one.
    press(Qt::Key_F4);
    press(Qt::Key_F3);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Mon"_s), QStringList{u"4"_s});
}

// A typed contract row is padded to three digits before the lookup, so 7 finds 007. A miss keeps
// the padded text in the box, which lets the clerk see what was searched for.
TEST_F(ListHeaderForm, AContractRowTypedWithoutItsZerosIsFoundAndAMissIsSaidAndKept)
{
    open(u""_s, u"N"_s);
    typeWorkshopAndPeriod(u"123"_s, u"7"_s, u"3"_s, u"7"_s);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_EQ(form->SCpym()->Text(), u"007"_s);
    EXPECT_EQ(form->lblDsc[2]->text(), u"كرج"_s);

    form->SCpym()->textBox()->setFocus();
    form->SCpym()->textBox()->selectAll();
    type(u"5"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{u".رديف پيمان يافت نشد"_s});
    EXPECT_EQ(form->SCpym()->Text(), u"005"_s);
}

TEST_F(ListHeaderForm, ATypedNumberIsStoredInTwoDigitsAndCheckedAsANumber)
{
    list(10, 1, u"03"_s, u"07"_s, u"05"_s);
    list(11, 1, u"03"_s, u"07"_s, u"10"_s);
    open({}, u"N"_s);
    typeWorkshopAndPeriod(u"123"_s, u"000"_s, u"03"_s, u"07"_s);
    EXPECT_EQ(box(Seq), u"11"_s);
    // 5 is already taken as 05. Compared as typed text the two would differ and a second list with
    // the same number would be stored.
    retype(Seq, u"5"_s);
    for (const auto& [index, text] :
         {std::pair{Persons, u"1"_s}, {Days, u"30"_s}, {MonthlyWages, u"10"_s}, {Total, u"10"_s}}) {
        retype(index, text);
    }
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{DuplicateSeq});
    EXPECT_EQ(box(Seq), QString());
    EXPECT_EQ(QApplication::focusWidget(), form->txt(Seq));
    // Typed straight away, without selecting a box first: the refused save has emptied the number
    // box and put the focus in it.
    type(u"6"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Mon_Seq FROM Kar_Mon ORDER BY ID"_s), (QStringList{u"05"_s, u"10"_s, u"06"_s}));
}

TEST_F(ListHeaderForm, ADuplicateIsRefusedInModesIAndEButNotAgainstTheListItself)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"02"_s);
    open(u"10"_s, u"I"_s);
    EXPECT_EQ((QStringList{form->scboMon()->Text(), form->SCpym()->Text(), box(Year), box(Seq)}),
              (QStringList{u"0000000123"_s, u"000"_s, u"03"_s, u"01"_s}));
    retype(Persons, u"3"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{DuplicateSeq});
    retype(Seq, u"03"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    // The list it started from can be neither edited nor deleted from here.
    EXPECT_EQ(form->SaveType, u"I"_s);
    answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{CancelQuestion});
    EXPECT_EQ(box(Seq), u"01"_s);
    EXPECT_FALSE(form->button(2)->isEnabled());
    EXPECT_FALSE(form->button(3)->isEnabled());

    delete form.data();
    open(u"11"_s, u"E"_s);
    // 1 is read as 01, the number of list 10, and is refused; 2 is read as 02, which is list 11's
    // own number, and passes.
    retype(Seq, u"1"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{DuplicateSeq});
    retype(Seq, u"2"_s);
    retype(Persons, u"9"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_EQ(rows(u"SELECT Mon_Seq, Mon_Bimeh FROM Kar_Mon WHERE ID = 11"_s), QStringList{u"02|9"_s});
}

TEST_F(ListHeaderForm, SavingAListDeletedMeanwhileFailsAndSaysSo)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    open(u"10"_s, u"E"_s);
    retype(Persons, u"4"_s);
    // The row disappears behind the open window, as when another clerk deletes it. The save must
    // report this and must not insert the list anew, which the count of 0 confirms.
    exec(u"DELETE FROM Kar_Mon WHERE ID = 10"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{RowGone});
    EXPECT_FALSE(form->isEntryState()) << "the list is gone: nothing is left to save";
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Mon"_s), QStringList{u"0"_s});
}

// An edit is stored only while the row still is as the form loaded it. After a refusal the form
// shows the current row and stays open for entry, so the second save starts from the new values
// and goes through.
TEST_F(ListHeaderForm, AListChangedMeanwhileIsShownAsItStandsAndTheChangeTypedAgainIsSaved)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    open(u"10"_s, u"E"_s);
    retype(Persons, u"4"_s);
    exec(u"UPDATE Kar_Mon SET Mon_Bimeh = 7 WHERE ID = 10"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{clsConnection::ErrorRowMessage(ErrorRow::NotStored)});
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(box(Persons), u"7"_s) << "the other clerk's number";
    retype(Persons, u"4"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{EditNotice});
    EXPECT_EQ(rows(u"SELECT Mon_Bimeh FROM Kar_Mon WHERE ID = 10"_s), QStringList{u"4"_s});
}

// A save with gaps names all the missing boxes in a single message, in a fixed order, and turns
// the empty amounts into zeros.
TEST_F(ListHeaderForm, MissingBoxesAreGatheredAndEmptyAmountsBecomeZero)
{
    open({}, u"N"_s);
    type(u"4567"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(),
              QStringList{u"        سال وارد نشده      \r\n       ماه را وارد کنيد          \r\n"
                          u"       شماره ليست را وارد کنيد         \r\n       تعداد نفرات را وارد کنيد      \r\n"
                          u"      جمع روزهاي کارکرد را وارد کنيد     \r\n"
                          u"      جمع دستمزد ماهانه  را وارد کنيد       \r\n"
                          u"       جمع کل دستمزد و مزاياي ماهانه مشول و غير مشمول را وارد کنيد      \r\n"
                          u"       رديف پيمان نادرست است           \r\n"_s});
    EXPECT_EQ(shares(), (QStringList{u"0"_s, u"0"_s, u"0"_s, u"0"_s}));
    // A workshop row without an employer's name is still a workshop row.
    press(Qt::Key_Return);
    type(u"000"_s);
    EXPECT_EQ(form->lblDsc[1]->text(), QString());
    // The index is listed with each text because the boxes are filled directly here, the number
    // included, and not by moving on with Return.
    for (const auto& [index, text] : {std::pair{Year, u"03"_s},
                                      {Month, u"01"_s},
                                      {Seq, u"01"_s},
                                      {Persons, u"1"_s},
                                      {Days, u"30"_s},
                                      {MonthlyWages, u"10"_s},
                                      {Total, u"10"_s}}) {
        retype(index, text);
    }
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Mon_Kar_ID FROM Kar_Mon"_s), QStringList{u"3"_s});
}

TEST_F(ListHeaderForm, ClosingAsksOnlyAfterAChangeAndHintsShowTheRows)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    // Gives the list a complete header that agrees with its two rows: the insured share is 4 + 4 =
    // 8, and 20 and 3 percent of 100 are 20 and 3.
    exec(u"UPDATE Kar_Mon SET Mon_Bimeh = 2, Mon_Tdd = 60, Mon_TRooz = 0, Mon_TMah = 100, Mon_TMaz = 0, "
         u"Mon_TMash = 100, Mon_TTotl = 100, Mon_BimK = 8, Mon_BimF = 20, Mon_BimB = 3, Mon_BimH = 0, "
         u"Mon_INC = 0, Mon_SPOUSE = 0, Mon_DSK_INC = 0 WHERE ID = 10"_s);
    row(10, 1, 50, 4);
    row(10, 2, 50, 4);
    open(u"10"_s, u"E"_s);
    EXPECT_EQ(shares(), (QStringList{u"100"_s, u"8"_s, u"20"_s, u"3"_s}));
    EXPECT_FALSE(form->button(5)->isEnabled());
    // The hint belongs to the focused box: for the persons it gives the count found in the rows,
    // here 2, and for the list number there is none, so the panel disappears.
    form->txt(Persons)->setFocus();
    EXPECT_TRUE(form->stbPanel[0]->isVisible());
    EXPECT_EQ(form->stbPanel[0]->text().trimmed(), u"2"_s);
    EXPECT_EQ(form->stbPanel[1]->text(), u"       تعداد نفرات     در ريز عملكرد بيمه شدگان    "_s);
    form->txt(Seq)->setFocus();
    EXPECT_FALSE(form->stbPanel[0]->isVisible());
    press(Qt::Key_F12);
    EXPECT_EQ(shown(), QStringList());
    EXPECT_TRUE(form.isNull() || !form->isVisible());

    open(u"10"_s, u"E"_s);
    retype(Persons, u"3"_s);
    // Cancel has to abandon the closing itself, not just the saving, so the window must still be
    // visible afterwards.
    answer(Answer::Cancel);
    press(Qt::Key_F12);
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    EXPECT_TRUE(form->isVisible());
}

// In mode V the list is read again whenever the window becomes active, so changes made elsewhere
// show up. A new header must not do this, or the old list would return to its empty boxes.
TEST_F(ListHeaderForm, ViewReloadsOnActivationAndANewHeaderNeverLoadsAList)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    open(u"10"_s, u"V"_s);
    EXPECT_FALSE(form->txt(Persons)->isEnabled());
    EXPECT_TRUE(form->button(2)->isEnabled());
    exec(u"UPDATE Kar_Mon SET Mon_Bimeh = 7 WHERE ID = 10"_s);
    // A second window is needed only to take the activation away and give it back, which is what
    // triggers the reload.
    auto* other = new QWidget;
    activate(other);
    activate(form);
    EXPECT_EQ(box(Persons), u"7"_s);

    // Shown again for a new header, it lets go of the list.
    open({}, u"N"_s);
    EXPECT_EQ(box(Persons), QString());
    answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{CancelQuestion});
    activate(other);
    activate(form);
    EXPECT_EQ(box(Persons), QString());
    EXPECT_FALSE(form->button(3)->isEnabled());
    delete other;

    // Deleted here, the list stays in sight with nothing left to act on.
    open(u"10"_s, u"V"_s);
    answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, u". ليست ماهانه كارگاه نساجي البرز حذف شد"_s}));
    EXPECT_EQ(box(Persons), u"7"_s);
    EXPECT_FALSE(form->button(2)->isEnabled());
    EXPECT_FALSE(form->button(3)->isEnabled());
}

// In this edition the contract row is free text, the year has four digits, and neither the month
// nor the amounts are checked or computed.
TEST_F(ListHeaderForm, TheEarlierEditionTypesTheContractRowAndChecksNothing)
{
    // The features have to be set before the window opens, since they decide which boxes exist at
    // all.
    m_context.features = EditionFeatures::Earlier();
    open({}, u"N"_s);
    EXPECT_EQ(form->SCpym(), nullptr);
    EXPECT_EQ(form->txt(Seniority), nullptr);
    EXPECT_EQ(form->txt(Year)->maxLength(), 4);
    type(u"4567"_s);
    press(Qt::Key_Return);
    type(u"پيمان 9"_s);
    EXPECT_EQ(form->lblDsc[2]->text(), u"قزوين"_s);
    retype(Year, u"1403"_s);
    retype(Month, u"13"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList());
    // The text stays in the box as typed, but only its leading number reaches the table: 5a00 is
    // stored as 5. The subject total stays empty on screen and is stored as 0.
    retype(MonthlyWages, u"5a00"_s);
    EXPECT_EQ(box(MonthlyWages), u"5a00"_s);
    EXPECT_EQ(box(Subject), QString());
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_TMah, Mon_TMash, Mon_INC FROM Kar_Mon"_s),
              QStringList{u"3|پيمان 9|1403|13|01|5|0|"_s});
}
