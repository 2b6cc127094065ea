/*
 * Drives a small workshop window with key presses to check what the record frame does around it:
 * starting in a mode, turning Save on, asking before typing is lost, deleting, reloading and
 * keeping the current row. The fixture seeds two workshops; a test hands the window a subject,
 * shows it, then compares messages, boxes and table rows. The window supplies the SQL and query
 * parameters while its base class runs the keys and modes. A subject has to be handed over before
 * the window is activated, or before applyOpener() when it is already on show.
 */
#include "controls/FrmGridSearch.h"
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/frmComboSearch.h"
#include "masterdata/RecordForm.h"
#include "masterdata/frmKar_Spec.h"
#include "masterdata/frmPay.h"
#include "tests/support/WindowTest.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
const QString Saved = u"saved"_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;

// Box numbers name the inputs, Column numbers the fields of the SELECT. They differ by one because
// Kar_ID has a column but no box: Name is box 1 and column 2.
enum Box { Code = 0, Name = 1, Rate = 2, Twice = 3, City = 4 };
enum Column { ColID = 0, ColCode = 1, ColName = 2, ColRate = 3 };

// An editor of one workshop row without a grid, opened for the Kar_ID its opener hands it, with a box computed
// from the rate.
struct EditorSubject
{
    QString ID;
    // Empty leaves the window browsing the loaded row; otherwise the letter is passed to
    // startIn().
    QString Mode;

    bool operator==(const EditorSubject&) const = default;
};

class WorkshopEditor : public HandedForm<EditorSubject>
{
public:
    explicit WorkshopEditor(FormDeclaration declaration)
        : HandedForm(std::move(declaration))
    {}
    static FormDeclaration editor()
    {
        FormDeclaration d;
        d.name = u"WorkshopEditor"_s;
        d.widthTwips = 6000;
        d.heightTwips = 4000;
        d.toolbar = StandardToolbar({1, 2, 3, 5, 6, 16});
        // The field order must agree with Column, and the one placeholder is filled by
        // queryParams().
        d.rowQuery = u"SELECT Kar_ID, Kar_Code, Kar_Name, Kar_Rate FROM Kar_Spec WHERE Kar_ID = ?"_s;
        // Twice has no column (-1) and is worked out from Rate: 23 gives 46, and an empty rate
        // gives 0 because toInt() yields 0 for it. Code is locked, which still leaves it open in a
        // new row.
        d.inputs = {
            TextBox(Code, u"code"_s, ColCode, 10).locked(),
            TextBox(Name, u"name"_s, ColName, 30),
            TextBox(Rate, u"rate"_s, ColRate, 2),
            ComputedBox(Twice, u"twice"_s, -1, 4, {Rate},
                        [](const RecordForm& form) { return QString::number(form.value(Rate).toInt() * 2); }),
        };
        d.newNotice = Saved;
        d.deleteQuestion = u"delete?"_s;
        return d;
    }
    // The same row among all workshops, in a grid, with a city lookup.
    static FormDeclaration browser()
    {
        // Building on editor() keeps the boxes and columns the same, so the SQL below that reads
        // cell(ColID) fits both kinds of window.
        FormDeclaration d = editor();
        d.name = u"WorkshopBrowser"_s;
        d.rowQuery.clear();
        d.gridQuery = u"SELECT Kar_ID, Kar_Code, Kar_Name, Kar_Rate FROM Kar_Spec ORDER BY 1"_s;
        d.inputs += LookupBox(City, u"city"_s, -1, {u"City"_s, u"Code"_s, u"\"Desc\""_s, {}, 2, 4});
        return d;
    }

protected:
    QVariantList queryParams() const override
    {
        // The grid query has no placeholder, so the handed ID must not be passed along with it.
        return declaration().rowQuery.isEmpty() ? QVariantList() : QVariantList{subject().ID};
    }
    void loadHanded() override
    {
        reload();
        if (!subject().Mode.isEmpty())
            startIn(subject().Mode);
    }
    bool insertRecord() override
    {
        // Kar_ID is left to the database, which continues after the seeded rows: with 1 and 2
        // present the new workshop gets 3.
        return runner().IDU(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Rate) VALUES (?, '000', ?, ?)"_s,
                            {value(Code), value(Name), value(Rate)});
    }
    bool updateRecord() override
    {
        // The key comes from the loaded row and not from the subject, whose ID is empty in the
        // browser. Kar_Code is not written because its box is locked during an edit.
        return runner().IDUOneRow(u"UPDATE Kar_Spec SET Kar_Name = ?, Kar_Rate = ? WHERE Kar_ID = ?"_s,
                                  {value(Name), value(Rate), cell(ColID)});
    }
    bool deleteCurrent() override
    {
        return runner().IDUOneRow(u"DELETE FROM Kar_Spec WHERE Kar_ID = ?"_s, {cell(ColID)});
    }
    // The name is that of the deleted row, so it is read while that row is still loaded.
    QString deleteNotice() const override { return u"deleted "_s + cell(ColName); }
};
} // namespace

class RecordFrame : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Rate) VALUES "
             u"(1, '0000000123', '000', 'نساجي البرز', '23'), (2, '0000004567', '000', 'صنايع پارس', '20')"_s);
    }
    void TearDown() override
    {
        // The pointer is null if the window is already gone, and deleting null does nothing. The
        // window goes before the base class takes down what it runs on.
        delete form.data();
        WindowTest::TearDown();
    }

    WorkshopEditor* open(const QString& id, FormDeclaration declaration = WorkshopEditor::editor())
    {
        form = new WorkshopEditor(std::move(declaration));
        // An empty mode is handed over, so tests that want an entry mode call startIn()
        // themselves.
        form->hand({id, {}});
        activate(form);
        return form;
    }
    QString box(int index) const { return form->value(index); }
    void retype(int index, const QString& text)
    {
        form->txt(index)->setFocus();
        // With the old text selected, the typed keys replace it instead of adding to it.
        form->txt(index)->selectAll();
        type(text);
    }
    QStringList workshops() { return rows(u"SELECT Kar_ID, Kar_Code, Kar_Name FROM Kar_Spec ORDER BY 1"_s); }

    QPointer<WorkshopEditor> form;
};

TEST_F(RecordFrame, ModeIInsertsANewRowFromTheLoadedOne)
{
    open(u"1"_s);
    form->startIn(u"I"_s);
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(box(Name), u"نساجي البرز"_s);
    EXPECT_TRUE(form->txt(Code)->isEnabled());
    retype(Code, u"0000000999"_s);
    retype(Name, u"شعبه دوم"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{Saved});
    EXPECT_EQ(workshops(),
              (QStringList{u"1|0000000123|نساجي البرز"_s, u"2|0000004567|صنايع پارس"_s, u"3|0000000999|شعبه دوم"_s}));
}

TEST_F(RecordFrame, EditorWithoutGridComparesWithTheRowItLoadedAndDeletesIt)
{
    open(u"2"_s);
    form->startIn(u"E"_s);
    EXPECT_FALSE(form->txt(Code)->isEnabled());
    retype(Name, u"صنايع نو"_s);
    EXPECT_TRUE(form->button(Role::Save)->isEnabled());
    // Typing the loaded name back turns Save off again: the boxes are compared with the loaded
    // row, so having typed is not enough.
    retype(Name, u"صنايع پارس"_s);
    EXPECT_FALSE(form->button(Role::Save)->isEnabled());
    retype(Rate, u"21"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice});
    EXPECT_EQ(rows(u"SELECT Kar_Rate FROM Kar_Spec WHERE Kar_ID = 2"_s), QStringList{u"21"_s});

    EXPECT_FALSE(form->isEntryState());
    // The answer is set before the key, because the question is put and answered while the key
    // press is being handled.
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.takeTexts(), (QStringList{u"delete?"_s, u"deleted صنايع پارس"_s}));
    EXPECT_EQ(workshops(), QStringList{u"1|0000000123|نساجي البرز"_s});
    EXPECT_EQ(box(Name), QString());
}

TEST_F(RecordFrame, ComputedBoxFollowsTheProgramsWritesWithoutTurningSaveOn)
{
    open(u"1"_s);
    EXPECT_EQ(box(Twice), u"46"_s);
    form->startIn(u"E"_s);
    EXPECT_FALSE(form->button(Role::Save)->isEnabled());
    retype(Rate, u"4"_s);
    EXPECT_EQ(box(Twice), u"8"_s);
    press(Qt::Key_F2); // New is off while editing
    // Emptying the boxes from the program also reaches the computed box, which falls to 0 with the
    // rate.
    form->ClearInputs();
    EXPECT_EQ(box(Twice), u"0"_s);
    messages.answer(Answer::Yes);
    // Escape, answered with Yes, brings the loaded row back, so the rate is 23 and its double 46
    // again.
    press(Qt::Key_Escape);
    messages.takeTexts();
    EXPECT_EQ(box(Twice), u"46"_s);
    EXPECT_FALSE(form->button(Role::Save)->isEnabled());
}

TEST_F(RecordFrame, ShownAgainWithAnotherKeyItAsksTheSaveQuestionFirst)
{
    open(u"1"_s);
    form->startIn(u"E"_s);
    retype(Name, u"نام تازه"_s);

    messages.answer(Answer::Cancel);
    form->hand({u"2"_s, {}});
    // The window is already visible, so the new subject is applied by hand. Cancel must undo the
    // handover too: the subject goes back to 1 and the typing stays.
    form->applyOpener();
    EXPECT_EQ(messages.takeTexts(), QStringList{SaveQuestion});
    EXPECT_EQ(form->subject().ID, u"1"_s);
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(box(Name), u"نام تازه"_s);

    messages.answer(Answer::No);
    // Workshop 2 is handed over again because the cancelled attempt left 1 as the subject.
    form->hand({u"2"_s, {}});
    form->applyOpener();
    EXPECT_EQ(messages.takeTexts(), QStringList{SaveQuestion});
    EXPECT_EQ(form->subject().ID, u"2"_s);
    EXPECT_FALSE(form->isEntryState());
    EXPECT_EQ(box(Name), u"صنايع پارس"_s);
    EXPECT_EQ(workshops().constFirst(), u"1|0000000123|نساجي البرز"_s);
}

TEST_F(RecordFrame, F4InALookupBoxOpensItsListInsteadOfDeleting)
{
    open({}, WorkshopEditor::browser());
    press(Qt::Key_F2);
    SearchCombo* city = form->lookup(City);
    ASSERT_NE(city, nullptr);
    city->textBox()->setFocus();
    press(Qt::Key_F4);
    // No text at all means the delete question was never put.
    EXPECT_EQ(messages.takeTexts(), QStringList());
    ASSERT_NE(city->popup(), nullptr);
    EXPECT_TRUE(city->popup()->isVisible());
    EXPECT_EQ(workshops().size(), 2);
}

TEST_F(RecordFrame, EachWindowKeepsItsOwnSearchColumnAndText)
{
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim) VALUES (1, '1000000001')"_s);
    exec(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES "
         u"(1, '03', '01', 100, 0), (1, '03', '02', 110, 0)"_s);
    QPointer<frmKar_Spec> workshops = new frmKar_Spec;
    QPointer<frmPay> wages = new frmPay;
    wages->hand({u"1"_s});
    // Returns the text the search box held on opening, before writing a new one, so a second visit
    // shows what the first one left.
    const auto search = [this](RecordForm* window, const QString& text) {
        activate(window);
        press(Qt::Key_F11);
        EXPECT_TRUE(WaitUntilActive(window->MyGridSearch));
        const QString before = window->MyGridSearch->Text1->text();
        window->MyGridSearch->Text1->setText(text);
        window->MyGridSearch->close();
        return before;
    };
    EXPECT_EQ(search(workshops, u"البرز"_s), QString());
    EXPECT_EQ(search(wages, u"03"_s), QString());
    // Both windows are alive and were searched in turn; a shared text would show 03 here.
    EXPECT_EQ(search(workshops, u"پارس"_s), u"البرز"_s);
    EXPECT_EQ(search(wages, QString()), u"03"_s);
    delete workshops.data();
    delete wages.data();
}

TEST_F(RecordFrame, WindowAskingForItReloadsOnEveryActivation)
{
    FormDeclaration declaration = WorkshopEditor::browser();
    declaration.reloadOnActivation = true;
    open({}, declaration);
    EXPECT_EQ(form->recordCount(), 2);
    exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('0000000777', '000', 'تازه')"_s);
    // The form must lose the focus to another window first, or activating it would be no new
    // activation.
    QWidget other;
    activate(&other);
    activate(form);
    EXPECT_EQ(form->recordCount(), 3);
    EXPECT_TRUE(form->button(Role::Edit)->isEnabled());
}

// The clerk stays on his row, found by its key, wherever a reload or a header sort puts it.
TEST_F(RecordFrame, TheCurrentRowIsKeptByItsKeyThroughReloadAndSort)
{
    FormDeclaration declaration = WorkshopEditor::browser();
    declaration.reloadOnActivation = true;
    declaration.keyColumn = ColID;
    open({}, declaration);
    // Kar_ID 0 sorts ahead of the others, so the reload pushes workshop 1 from grid row 1 to row
    // 2.
    exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (0, '0000000777', '000', 'آهن')"_s);
    QWidget other;
    activate(&other);
    activate(form);
    EXPECT_EQ(form->grid()->Row(), 2);
    EXPECT_EQ(box(Name), u"نساجي البرز"_s);

    // Names descending put the row on show first.
    QHeaderView* top = form->grid()->horizontalHeader();
    // The click lands five pixels inside the name heading. The order becomes workshops 1, 2, 0,
    // which takes the current row from 2 back to 1.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(top->sectionViewportPosition(ColName) + 5, 5));
    EXPECT_EQ(form->grid()->TextMatrix(3, ColName), u"آهن"_s);
    EXPECT_EQ(form->grid()->Row(), 1);
    EXPECT_EQ(box(Name), u"نساجي البرز"_s);
}

TEST_F(RecordFrame, HandedModeIsWhereTheEditorStartsEachTimeItIsShown)
{
    form = new WorkshopEditor(WorkshopEditor::editor());
    // The mode is handed over with the key here, so open(), which hands an empty one, is not used.
    form->hand({u"1"_s, u"V"_s});
    activate(form);
    EXPECT_EQ(form->SaveType, u"V"_s);
    EXPECT_FALSE(form->isEntryState());
    EXPECT_FALSE(form->txt(Name)->isEnabled());
    EXPECT_EQ(box(Name), u"نساجي البرز"_s);

    form->hand({u"2"_s, u"E"_s});
    // A second handover replaces both key and mode: the view of workshop 1 becomes an edit of
    // workshop 2.
    form->applyOpener();
    EXPECT_EQ(form->SaveType, u"E"_s);
    EXPECT_TRUE(form->isEntryState());
    EXPECT_EQ(box(Name), u"صنايع پارس"_s);
    EXPECT_FALSE(form->txt(Code)->isEnabled());
}
