#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "core/Edition.h"
#include "core/frmMain.h"
#include "lists/frmKar_Mon.h"
#include "lists/frmKar_Work.h"
#include "lists/frmListKar_Mon.h"
#include "lists/frmList_Mon.h"
#include "lists/frmList_Work.h"
#include "masterdata/frmKar_Spec.h"
#include "tests/lists/ListWindowTest.h"
#include "tests/support/InMainWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <memory>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString NewNotice = u".ليست ماهانه جديد ثبت شد "_s;
} // namespace

// The list windows inside the main window, as the program shows them, driven by
// the clerk's keys.
class ListsInMain : public ListWindowTest
{
protected:
    void SetUp() override
    {
        ListWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openMain(Edition::Velmora());
    }
    // The main window of the edition with the list and workshop windows plugged in.
    void openMain(Edition edition)
    {
        main.reset();
        edition.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
        edition.registerWindow(u"mnuKar_Spec"_s, [] { return new frmKar_Spec; });
        main = std::make_unique<frmMain>(edition);
        main->resize(1366, 768);
        main->show();
        ASSERT_TRUE(WaitUntilActive(main.get()));
    }
    void TearDown() override
    {
        main.reset();
        ListWindowTest::TearDown();
    }

    QWidget* active() const { return ActiveChild(*main); }
    QWidget* fromMenu(const QString& menuName) { return FromMenu(*main, menuName); }
    void bringUp(QWidget* window)
    {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
        QCoreApplication::processEvents();
    }
    frmList_Mon* browser()
    {
        auto* shown = qobject_cast<frmList_Mon*>(fromMenu(u"mnuKar_Work"_s));
        EXPECT_NE(shown, nullptr);
        return shown;
    }
    void selectList(frmList_Mon* lists, const QString& id)
    {
        for (int row = 1; row <= lists->recordCount(); ++row) {
            if (lists->grid()->TextMatrix(row, 0) == id)
                lists->grid()->setRow(row);
        }
        ASSERT_EQ(lists->currentList().text(), id);
    }

    // A new list in the header editor as the clerk types it: workshop, contract
    // row, period, then the totals.
    void typeNewList(frmKar_Mon* header, const QString& mm)
    {
        ASSERT_EQ(QApplication::focusWidget(), header->scboMon()->textBox());
        for (const QString& text : {u"123"_s, u"000"_s, u"03"_s, mm}) {
            type(text);
            press(Qt::Key_Return);
        }
        for (const auto& [index, text] : {std::pair{4, u"1"_s}, {5, u"30"_s}, {7, u"100"_s}, {10, u"100"_s}}) {
            header->txt(index)->setFocus();
            type(text);
        }
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{NewNotice});
    }

    std::unique_ptr<frmMain> main;
};

// The row editor opened from the rows browser, with the workshop window clicked
// in between: closing the editor goes back to the rows browser, so the next F2
// makes a new row, not a new list.
TEST_F(ListsInMain, ClosingTheRowEditorReturnsToTheRowsBrowserThatOpenedIt)
{
    list(10, 1, u"03"_s, u"02"_s, u"01"_s);
    row(10, 1, 100, 7);
    QWidget* workshops = fromMenu(u"mnuKar_Spec"_s);
    frmList_Mon* lists = browser();
    ASSERT_NE(lists, nullptr);
    selectList(lists, u"10"_s);
    press(Qt::Key_F8);
    auto* rows = qobject_cast<frmList_Work*>(active());
    ASSERT_NE(rows, nullptr);
    press(Qt::Key_F3);
    auto* editor = qobject_cast<frmKar_Work*>(active());
    ASSERT_NE(editor, nullptr);
    bringUp(workshops);
    bringUp(editor);
    press(Qt::Key_F12);
    EXPECT_EQ(active(), rows);
    press(Qt::Key_F2);
    editor = qobject_cast<frmKar_Work*>(active());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->SaveType, u"N"_s);
}

// The picker opens the header editor and closes behind it: the editor stays in
// front, not the browser that opened the picker.
TEST_F(ListsInMain, AWindowClosedBehindAnotherLeavesTheFrontAsItIs)
{
    list(10, 1, u"03"_s, u"06"_s, u"01"_s);
    frmList_Mon* lists = browser();
    ASSERT_NE(lists, nullptr);
    selectList(lists, u"10"_s);
    answer(Answer::Yes);
    press(Qt::Key_F2);
    EXPECT_EQ(shown().size(), 1);
    auto* picker = qobject_cast<frmListKar_Mon*>(active());
    ASSERT_NE(picker, nullptr);
    picker->grdPer->setFocus();
    press(Qt::Key_Return);
    auto* header = qobject_cast<frmKar_Mon*>(active());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->SaveType, u"I"_s);
}

// Two new lists typed one after the other in the header editor: the browser
// makes each current as it is saved, so F8 opens the rows of the one saved
// last.
TEST_F(ListsInMain, ASavedNewListIsCurrentAndItsRowsOpenOnF8)
{
    list(10, 1, u"03"_s, u"02"_s, u"01"_s);
    frmList_Mon* lists = browser();
    ASSERT_NE(lists, nullptr);
    selectList(lists, u"10"_s);
    answer(Answer::No);
    press(Qt::Key_F2);
    EXPECT_EQ(shown().size(), 1);
    auto* header = qobject_cast<frmKar_Mon*>(active());
    ASSERT_NE(header, nullptr);
    typeNewList(header, u"03"_s);
    typeNewList(header, u"04"_s);
    const QStringList saved = rows(u"SELECT ID FROM Kar_Mon WHERE Mon_MM = '04'"_s);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(lists->currentList().text(), saved.constFirst());

    press(Qt::Key_F12);
    ASSERT_EQ(active(), lists);
    press(Qt::Key_F8);
    auto* rowsBrowser = qobject_cast<frmList_Work*>(active());
    ASSERT_NE(rowsBrowser, nullptr);
    EXPECT_EQ(rowsBrowser->subject().ID.text(), saved.constFirst());
}

// The list number as the clerk typed it: this edition stores it in two digits, the earlier one as typed.
TEST_F(ListsInMain, TheListNumberIsPaddedOnlyInThisEdition)
{
    struct Case
    {
        bool earlier;
        QString year, stored;
    };
    for (const Case& c : {Case{false, u"03"_s, u"05"_s}, Case{true, u"1403"_s, u"5"_s}}) {
        SCOPED_TRACE(c.earlier ? "Dursen" : "Velmora");
        exec(u"DELETE FROM Kar_Mon"_s);
        m_context.features = c.earlier ? EditionFeatures::Earlier() : EditionFeatures();
        openMain(c.earlier ? Edition::Dursen() : Edition::Velmora());
        ASSERT_NE(browser(), nullptr);
        press(Qt::Key_F2);
        auto* header = qobject_cast<frmKar_Mon*>(active());
        ASSERT_NE(header, nullptr);
        ASSERT_EQ(QApplication::focusWidget(), header->scboMon()->textBox());
        // The contract row is looked up in this edition only.
        for (const QString& typed : c.earlier ? QStringList{u"123"_s} : QStringList{u"123"_s, u"000"_s}) {
            type(typed);
            press(Qt::Key_Return);
        }
        for (const auto& [index, text] : {std::pair{1, c.year},
                                          {2, u"07"_s},
                                          {3, u"5"_s},
                                          {4, u"1"_s},
                                          {5, u"30"_s},
                                          {7, u"100"_s},
                                          {9, u"100"_s},
                                          {10, u"100"_s}}) {
            header->txt(index)->setFocus();
            header->txt(index)->selectAll();
            type(text);
        }
        press(Qt::Key_F5);
        EXPECT_EQ(shown(), QStringList{NewNotice});
        EXPECT_EQ(rows(u"SELECT Mon_Seq FROM Kar_Mon"_s), QStringList{c.stored});
    }
}
