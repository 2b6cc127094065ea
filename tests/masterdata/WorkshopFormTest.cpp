/*
 * Drives the workshop form as a clerk would, with key presses and typed text, then checks the
 * message texts, the form's state and the rows left in Kar_Spec. The fixture puts three rows in
 * the table before each test, and the tests rely on their order and on their Kar_ID values 1 to 3.
 * An answer to a question has to be queued before the key or call that raises it, because the
 * question is asked inside that call. Texts gather in the message double until shown() takes them,
 * so each check sees just what came since the last one. Later tests close the form on its own,
 * through PrepareToClose and through the main window.
 */
#include "controls/VGrid.h"
#include "core/CloseGuard.h"
#include "core/Edition.h"
#include "core/frmMain.h"
#include "masterdata/frmKar_Spec.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// The expected texts are compared whole, so the runs of blanks and the leading full stops are part
// of them. When several fields are missing, the form joins their texts in box order and ends each
// one with "\r\n".
const QString MissingCode = u"                  کد کارگاه را وارد کنيد               "_s;
const QString MissingName = u"       نام کارگاه را وارد کنيد                 "_s;
const QString MissingMang = u"       نام کارفرما را وارد کنيد!               "_s;
const QString MissingAdrs = u"       آدرس کارگاه را وارد کنيد!            "_s;
const QString NewNotice = u".مشخصات كارگاه جديد ثبت شد "_s;
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString CancelQuestion = u"آيا عمليات لغو شود؟"_s;
const QString DeleteQuestion = u"آيا مشخصات كارگاه مذكور حذف شود؟"_s;
const QString DeleteRefused = u".شما مجاز به انجام عمل حذف نميباشيد"_s;

using enum frmKar_Spec::Box;
} // namespace

class WorkshopForm : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The first two rows share a code and differ in Kar_pym, which is what the duplicate and
        // delete tests need. Inserted first, the rows get Kar_ID 1, 2 and 3, and later queries
        // name these numbers.
        exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate) VALUES "
             u"('0000000123', '000', 'نساجي البرز', 'رضا كريمي', 'تهران', '23'), "
             u"('0000000123', '007', 'نساجي البرز', 'رضا كريمي', 'تهران', '23'), "
             u"('0000004567', '000', 'صنايع پارس', 'علي نوري', 'قزوين', '20')"_s);
    }
    void TearDown() override
    {
        // The form may already be gone after a close. The QPointer is null then, and deleting null
        // does nothing.
        delete form.data();
        WindowTest::TearDown();
    }

    // Overwrites the fixture's pointer without deleting the form it held, so a test that calls
    // this in a loop must delete the old form first.
    frmKar_Spec* open()
    {
        form = new frmKar_Spec;
        activate(form);
        return form;
    }
    // Taking the texts also empties the list. A test can therefore call this just to discard
    // messages it does not check.
    QStringList shown() { return messages.takeTexts(); }
    // Types a new workshop's boxes in the order the clerk meets them.
    void typeWorkshop(const QString& code, const QString& pym, const QString& name)
    {
        // The focus must be in the code box at the start. Return moves from box to box, and the
        // focus ends in the address box, so the rate keeps its default. An empty pym still takes
        // its Return, or the name would land in the wrong box.
        type(code);
        press(Qt::Key_Return);
        type(pym);
        press(Qt::Key_Return);
        type(name);
        press(Qt::Key_Return);
        type(u"مهدي احمدي"_s);
        press(Qt::Key_Return);
        type(u"كرج"_s);
    }

    QPointer<frmKar_Spec> form;
};

// The short code "98" must come back from the table as ten digits, "0000000098", the empty pym as
// "000" and the untouched rate as "0".
TEST_F(WorkshopForm, NewWorkshopIsStoredPaddedWithDefaults)
{
    open();
    press(Qt::Key_F2);
    ASSERT_EQ(QApplication::focusWidget(), form->txt(Code));
    typeWorkshop(u"98"_s, QString(), u"كارگاه نو"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(
        rows(u"SELECT Kar_Code, Kar_pym, Kar_Name, Kar_Rate FROM Kar_Spec WHERE Kar_Name = ?"_s, {u"كارگاه نو"_s}),
        QStringList{u"0000000098|000|كارگاه نو|0"_s});
    // Ready for the next one: still in entry, boxes empty, the new row counted.
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(form->txt(Code)->text(), QString());
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 4"_s);
}

TEST_F(WorkshopForm, CodeLeftWithTheFocusIsPaddedAndCheckedAsStored)
{
    open();
    press(Qt::Key_F2);
    type(u"123"_s);
    press(Qt::Key_F5); // the focus is still in the code box
    // The code is absent from the missing fields although its box never lost the focus, so Save
    // must take in the box being typed in. Pressing Return afterwards shows the padded form, "123"
    // becoming "0000000123".
    EXPECT_EQ(shown(), (QStringList{MissingName + u"\r\n"_s + MissingMang + u"\r\n"_s + MissingAdrs + u"\r\n"_s}));
    press(Qt::Key_Return);
    EXPECT_EQ(form->txt(Code)->text(), u"0000000123"_s);
}

TEST_F(WorkshopForm, MissingFieldsAreGatheredInOneMessage)
{
    open();
    press(Qt::Key_F2);
    // An empty code does not hold the focus: Return goes on to the pym box, and the gap is
    // reported only at Save.
    press(Qt::Key_Return);
    type(u"7"_s);
    press(Qt::Key_Return);
    type(u"   "_s); // blanks are not a name
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{MissingCode + u"\r\n"_s + MissingName + u"\r\n"_s + MissingMang + u"\r\n"_s +
                                   MissingAdrs + u"\r\n"_s});
    // The refused save keeps what was typed, already padded from "7" to "007", and the rate shows
    // its default though nobody visited it.
    EXPECT_EQ(form->txt(Pym)->text(), u"007"_s);
    EXPECT_EQ(form->txt(Rate)->text(), u"0"_s);
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Spec"_s), QStringList{u"3"_s});
}

// All three cases use "123", which pads to the code of the first two seeded rows. Without a pym
// the code itself is refused; "7" becomes "007", which exists; "8" becomes "008", which is free
// and is saved.
TEST_F(WorkshopForm, DuplicateCodeAndContractRowAreRefused)
{
    struct Case
    {
        const char* name;
        QString code, pym, refusal;
    };
    const Case cases[] = {
        {"code without contract", u"123"_s, QString(), u"شماره کارگاه تکراري است"_s},
        {"same contract row", u"123"_s, u"7"_s, u"رديف پيمان تکراري است"_s},
        {"new contract row", u"123"_s, u"8"_s, NewNotice},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        press(Qt::Key_F2);
        // FAIL() returns from the whole test, not just from this round, and the trace names the
        // case that stopped it.
        if (!form->isEntryState())
            FAIL();
        // Emptying the boxes and setting the focus gives each case the same start, whatever the
        // round before left in the form.
        form->ClearInputs();
        form->txt(Code)->setFocus();
        typeWorkshop(c.code, c.pym, u"نام"_s);
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{c.refusal});
        form->ClearInputs();
    }
    // Only "008" has joined the two seeded rows, so neither refused attempt wrote anything.
    EXPECT_EQ(rows(u"SELECT Kar_pym FROM Kar_Spec WHERE Kar_Code = '0000000123' ORDER BY Kar_pym"_s),
              (QStringList{u"000"_s, u"007"_s, u"008"_s}));
}

TEST_F(WorkshopForm, EditKeepsTheKeyAndCancelRestoresTheRow)
{
    open();
    form->grid()->setRow(3);
    press(Qt::Key_F3);
    EXPECT_FALSE(form->txt(Code)->isEnabled());
    EXPECT_FALSE(form->txt(Pym)->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->txt(Name));
    // Button 5 is Save. It stays off until the text really changes, so entering edit mode alone
    // leaves nothing to save.
    EXPECT_FALSE(form->button(5)->isEnabled());
    form->txt(Name)->selectAll();
    type(u"صنايع نو"_s);
    EXPECT_TRUE(form->button(5)->isEnabled());

    // The same Escape is tried with both answers: No stays in the edit, and Yes leaves it and puts
    // the stored name back in the box.
    messages.answer(Answer::No);
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{CancelQuestion});
    EXPECT_TRUE(form->isEntryState());
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(), QStringList{CancelQuestion});
    EXPECT_FALSE(form->isEntryState());
    EXPECT_EQ(form->txt(Name)->text(), u"صنايع پارس"_s);

    press(Qt::Key_F3);
    form->txt(Name)->selectAll();
    type(u"صنايع نو"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u".تغييرات ثبت شد"_s});
    EXPECT_FALSE(form->isEntryState());
    // Looking the row up by Kar_ID proves that the edit changed the existing row and left its code
    // and pym alone.
    EXPECT_EQ(rows(u"SELECT Kar_Code, Kar_pym, Kar_Name FROM Kar_Spec WHERE Kar_ID = 3"_s),
              QStringList{u"0000004567|000|صنايع نو"_s});
}

TEST_F(WorkshopForm, SavesChangeTheirRowInPlaceKeepingTheClerksOrderAndRow)
{
    open();
    VGrid* grid = form->grid();
    const auto names = [grid] {
        QStringList shown;
        // Row 0 holds no workshop, so the names start at row 1.
        for (int row = 1; row < grid->Rows(); ++row)
            shown << grid->TextMatrix(row, 3);
        return shown;
    };
    // In descending order صنايع پارس comes last, in row 3. Renamed to ياس نو it belongs first, so
    // the save has to move the row and take the selection along to row 1.
    grid->sortRows(3, Qt::DescendingOrder);
    grid->setRow(3);
    ASSERT_EQ(form->txt(Name)->text(), u"صنايع پارس"_s);

    press(Qt::Key_F3);
    form->txt(Name)->selectAll();
    type(u"ياس نو"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u".تغييرات ثبت شد"_s});
    // The edited workshop moved to its place in the clerk's order, and it is still the one on show.
    EXPECT_EQ(names(), (QStringList{u"ياس نو"_s, u"نساجي البرز"_s, u"نساجي البرز"_s}));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(form->txt(Name)->text(), u"ياس نو"_s);

    press(Qt::Key_F2);
    typeWorkshop(u"8910"_s, u"000"_s, u"آهن"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(names(), (QStringList{u"ياس نو"_s, u"نساجي البرز"_s, u"نساجي البرز"_s, u"آهن"_s}));
    // Saving a new workshop leaves the form in entry, so Escape has to end that before a row can
    // be picked and deleted. The texts are then thrown away, so that the count below covers the
    // delete alone.
    messages.answer(Answer::Yes);
    press(Qt::Key_Escape);
    shown();

    grid->setRow(2);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    // The question and the notice of the deletion.
    EXPECT_EQ(shown().size(), 2);
    EXPECT_EQ(names(), (QStringList{u"ياس نو"_s, u"نساجي البرز"_s, u"آهن"_s}));
    EXPECT_EQ(grid->toolTip(), u" تعداد ركوردها : 3"_s);
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Spec"_s), QStringList{u"3"_s});
}

TEST_F(WorkshopForm, KeysOfDisabledButtonsAndWithModifiersDoNothing)
{
    open();
    press(Qt::Key_F2, Qt::ShiftModifier);
    EXPECT_FALSE(form->isEntryState());
    press(Qt::Key_F2);
    ASSERT_TRUE(form->isEntryState());
    press(Qt::Key_F3);
    press(Qt::Key_F4);
    press(Qt::Key_F5); // nothing typed: Save is still off
    EXPECT_TRUE(shown().isEmpty());
    // Still "N", so F3 did not turn the new entry into an edit.
    EXPECT_EQ(form->SaveType, u"N"_s);
}

TEST_F(WorkshopForm, DeleteRefusedForAWorkshopWithListsAllowedOtherwise)
{
    // The list belongs to Kar_ID 1 alone. Row 2 has the same code but its own Kar_ID, so it can be
    // deleted: the check goes by row and not by code.
    lists().list({.karId = 1, .yy = u"03"_s, .mm = u"07"_s, .seq = u"01"_s, .disk = 0});
    open();
    form->grid()->setRow(1);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    // The refusal comes after the clerk has said Yes, not in place of the question.
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, DeleteRefused}));

    form->grid()->setRow(2);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, u". كارگاه با نام "_s
                                                    u"نساجي البرز"_s
                                                    u" حذف شد"_s}));
    EXPECT_EQ(rows(u"SELECT Kar_pym FROM Kar_Spec WHERE Kar_Code = '0000000123'"_s), QStringList{u"000"_s});
    EXPECT_EQ(form->grid()->toolTip(), u" تعداد ركوردها : 2"_s);
}

TEST_F(WorkshopForm, ClosingWithUnsavedInputAsks)
{
    struct Case
    {
        const char* name;
        Answer answer;
        bool closes;
        int storedAfter;
    };
    const Case cases[] = {
        {"yes saves and closes", Answer::Yes, true, 4},
        {"no drops the input", Answer::No, true, 3},
        {"cancel keeps the window", Answer::Cancel, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        press(Qt::Key_F2);
        typeWorkshop(u"55"_s, QString(), u"كارگاه پنجاه و پنج"_s);
        messages.answer(c.answer);
        press(Qt::Key_F12);
        QStringList expected{SaveQuestion};
        if (c.answer == Answer::Yes)
            expected << NewNotice;
        EXPECT_EQ(shown(), expected);
        // A closed form may be deleted or merely hidden, and both count as closed.
        EXPECT_EQ(form.isNull() || !form->isVisible(), c.closes);
        EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Spec"_s), QStringList{QString::number(c.storedAfter)});
        // Removes what the Yes case stored, so that each round counts from the three seeded rows
        // again.
        exec(u"DELETE FROM Kar_Spec WHERE Kar_ID > 3"_s);
        // The Cancel case leaves its window alive, and the next open() would lose the pointer to
        // it.
        delete form.data();
    }
}

TEST_F(WorkshopForm, YesWhoseSaveFailsKeepsTheWindowAndItsInput)
{
    open();
    press(Qt::Key_F2);
    // Two Returns pass the code and pym boxes untouched. The name is the one field filled in, so
    // it is the one absent from the message.
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    type(u"بي كد"_s);
    messages.answer(Answer::Yes);
    form->close();
    EXPECT_EQ(shown(),
              (QStringList{SaveQuestion, MissingCode + u"\r\n"_s + MissingMang + u"\r\n"_s + MissingAdrs + u"\r\n"_s}));
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->txt(Name)->text(), u"بي كد"_s);
}

// No for the first form must not drop its input at once, since Cancel for the second stops the
// whole exit. The answers are used up in the order of the forms in the list.
TEST_F(WorkshopForm, ProgramExitStoppedByALaterCancelKeepsEveryInput)
{
    open();
    press(Qt::Key_F2);
    type(u"11"_s);
    auto* second = new frmKar_Spec;
    QPointer<frmKar_Spec> secondGuard(second);
    activate(second);
    press(Qt::Key_F2);
    type(u"22"_s);

    messages.answer(Answer::No);
    messages.answer(Answer::Cancel);
    EXPECT_FALSE(PrepareToClose({form.data(), second}));
    EXPECT_EQ(shown(), (QStringList{SaveQuestion, SaveQuestion}));
    EXPECT_TRUE(form->button(5)->isEnabled());
    // Padded because the focus left the box when the second form was activated.
    EXPECT_EQ(form->txt(Code)->text(), u"0000000011"_s);
    delete secondGuard.data();
}

TEST_F(WorkshopForm, EarlierEditionSavesWithoutContractRowOrChecks)
{
    // Has to be set before the form is built, since the edition decides whether the pym box
    // exists.
    m_context.features = EditionFeatures::Earlier();
    form = new frmKar_Spec;
    activate(form);
    EXPECT_EQ(form->txt(Pym), nullptr);
    press(Qt::Key_F2);
    // typeWorkshop() would not fit here: with no pym box, one Return leads from the code straight
    // to the name. The save goes through with employer and address empty, and the pym column comes
    // back empty, not "000".
    type(u"31"_s);
    press(Qt::Key_Return);
    type(u"قديمي"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{NewNotice});
    EXPECT_EQ(rows(u"SELECT Kar_Code, Kar_pym, Kar_Name FROM Kar_Spec WHERE Kar_Code = '0000000031'"_s),
              QStringList{u"0000000031||قديمي"_s});
}

TEST_F(WorkshopForm, MainWindowExitStopsAtCancelAndGoesAheadAtNo)
{
    Edition edition = Edition::Velmora();
    edition.registerWindow(u"mnuKar_Spec"_s, [] { return new frmKar_Spec; });
    auto* main = new frmMain(edition);
    QPointer<frmMain> mainGuard(main);
    activate(main);
    main->menuAction(u"mnuKar_Spec"_s)->trigger();
    form = qobject_cast<frmKar_Spec*>(main->mdiArea()->activeSubWindow()->widget());
    ASSERT_FALSE(form.isNull());
    // Choosing the menu item again must not open a second copy of the window.
    main->menuAction(u"mnuKar_Spec"_s)->trigger();
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    press(Qt::Key_F2);
    type(u"44"_s);

    messages.answer(Answer::Cancel);
    EXPECT_FALSE(main->close());
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    EXPECT_TRUE(main->isVisible());
    ASSERT_FALSE(form.isNull());
    // Unpadded, because the cancelled exit never took the focus out of the box.
    EXPECT_EQ(form->txt(Code)->text(), u"44"_s);

    messages.answer(Answer::No);
    EXPECT_TRUE(main->close());
    EXPECT_EQ(shown(), QStringList{SaveQuestion});
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Spec"_s), QStringList{u"3"_s});
    // The form sits inside the main window and is deleted with it. The fixture's QPointer turns
    // null then, so TearDown() does not delete it twice.
    delete mainGuard.data();
}
