/*
 * Checks the window that lists a month's rows: what it shows, how it deletes and how it catches up
 * after the editor or another window has written to the database. The tests fill list A, open the
 * browser on it, act by keys and header clicks, and compare the grid's cells with the stored rows.
 * The browser refreshes when it becomes the active window again, so a test that changes data
 * elsewhere calls activate(browser) before it looks at the grid. Sort order and current row belong
 * to the clerk and have to survive such a refresh.
 */
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "core/ShowHanded.h"
#include "lists/PremiumComputation.h"
#include "tests/support/ListWindowsFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// The texts are compared whole, with their spacing and letter forms. The editor asks its delete
// question in other words, so this constant fits the browser only.
const QString DeleteQuestion = u"آيا ريزكاكرد ماهانه بيمه شده مذكور حذف شود؟"_s;
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString NewNotice = u".ريزكاركرد جديد ثبت شد "_s;
// These numbers serve both as cell columns and as header sections to click, so a column moved in
// the grid has to be changed here.
enum Column { ColRadif = 1, ColBim = 2, ColLName = 3, ColDays = 5 };

QStringList column(VGrid* grid, int col)
{
    QStringList cells;
    // Row 0 is the heading, so the data starts at 1 and an empty list gives no cells.
    for (int row = 1; row < grid->Rows(); ++row)
        cells << grid->TextMatrix(row, col);
    return cells;
}
} // namespace

class RowsBrowser : public ListWindows
{
protected:
    // Five people on list A, stored from the last row to the first.
    void fiveRows()
    {
        // Storing them backwards keeps the order of insertion from passing for the order of row
        // numbers. The amounts grow with the number: row 3 has a wage of 300, a monthly wage of
        // 9000 and, with 10 + 5 added, totals of 9015.
        for (int i = 5; i >= 1; --i) {
            person(i, u"0010000%1"_s.arg(i, 3, 10, QChar(u'0')), u"خانواده%1"_s.arg(i), u"نام%1"_s.arg(i));
            row(ListA, i, i, {30, 100 * i, 3000 * i, 10, 5, 3000 * i + 15, 3000 * i + 15, 0, 0, 0});
        }
    }
    QStringList header(int listId)
    {
        return rows(u"SELECT Mon_Bimeh, Mon_TMash, Mon_TMaz, Mon_BimK, Mon_BimF, Mon_BimB FROM Kar_Mon WHERE ID = ?"_s,
                    {listId});
    }
    bool enabled(int index) { return browser->button(index)->isEnabled(); }
    // The clerk's left click on a header sorts the grid by that column, descending.
    void sortDescending(int col)
    {
        QHeaderView* header = browser->grid()->horizontalHeader();
        // Mouse events for a header go to its viewport, so the point is reckoned in viewport
        // coordinates.
        const QPoint centre(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
    }
    QString current(int col) { return browser->grid()->TextMatrix(browser->grid()->Row(), col); }
    // F3 on the current row, the days typed, F5; back in the browser.
    void editDays(const QString& days)
    {
        openEditor(Qt::Key_F3);
        retype(PremiumComputation::Days, days);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice});
        activate(browser);
    }
    // F2, a person and the days and wage typed, F5; the editor stays for the next row.
    void addRow(const QString& bim, const QString& days)
    {
        // Unlike editDays, this leaves the editor in front; the caller has to activate the browser
        // before checking the grid.
        openEditor(Qt::Key_F2);
        editorWindow->scboWork()->textBox()->setFocus();
        type(bim);
        retype(PremiumComputation::Days, days);
        retype(PremiumComputation::Wage, u"100"_s);
        press(Qt::Key_F5);
        EXPECT_EQ(messages.takeTexts(), QStringList{NewNotice});
    }
};

TEST_F(RowsBrowser, ShowsTheRowsAndHeaderOfItsOwnListAndGoesOverToAnother)
{
    fiveRows();
    openRows(ListA);
    EXPECT_EQ(column(browser->grid(), 1), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(column(browser->grid(), 2).constFirst(), u"0010000001"_s);
    EXPECT_EQ(browser->lblKarName->text(), u"نساجي البرز"_s);
    EXPECT_EQ(browser->lblSeq->text(), u"01"_s);
    EXPECT_EQ(browser->txtMng->text(), u"رضا كريمي"_s);
    for (int index : {1, 2, 3, 8, 9, 14, 16})
        EXPECT_TRUE(enabled(index)) << index;
    press(Qt::Key_F7);
    // The list's header has no premiums yet, and its report says so.
    EXPECT_EQ(messages.takeTexts(), QStringList{u"ريز کارکرد وارد نشده"_s});
    ASSERT_EQ(printing.printed.size(), 1);
    EXPECT_EQ(printing.printed[0].kind, ScriptedPrinting::Kind::Preview);

    // List B got no rows, so only the heading remains. The buttons disabled below go with that,
    // and F3 has no row to open an editor on.
    browser = ShowHanded<frmList_Work>(nullptr, {ListKey(ListB)});
    EXPECT_EQ(browser->grid()->Rows(), 1);
    EXPECT_EQ(browser->lblSeq->text(), u"02"_s);
    EXPECT_EQ(browser->lblYY->text(), u"03"_s);
    for (int index : {2, 3, 8, 9})
        EXPECT_FALSE(enabled(index)) << index;
    for (int index : {1, 14, 16})
        EXPECT_TRUE(enabled(index)) << index;
    press(Qt::Key_F3);
    EXPECT_EQ(browser->editor(), nullptr);
}

// Person 4 moves from row 4 to row 3 while the browser is in the background. Keeping the row
// number would leave the cursor on person 5.
TEST_F(RowsBrowser, ComingBackKeepsTheCurrentRowByItsPerson)
{
    fiveRows();
    openRows(ListA);
    selectRow(4);
    // Another window removes row 2 and renumbers the list meanwhile.
    exec(u"DELETE FROM Kar_Work WHERE Per_ID = 2"_s);
    exec(u"UPDATE Kar_Work SET Wor_Radif = Wor_Radif - 1 WHERE Wor_Radif > 2"_s);
    QWidget other;
    // The browser has to lose the activation first, or activating it would not count as a return.
    activate(&other);
    activate(browser);
    EXPECT_EQ(browser->grid()->Rows(), 5);
    EXPECT_EQ(browser->grid()->Row(), 3);
    EXPECT_EQ(browser->grid()->TextMatrix(browser->grid()->Row(), 2), u"0010000004"_s);
}

TEST_F(RowsBrowser, DeletingRow3Of5RenumbersAndRewritesTheHeader)
{
    fiveRows();
    // The 777 is a marker in a header column that the rewrite has to leave alone.
    exec(u"UPDATE Kar_Mon SET Mon_BimH = 777 WHERE ID = 10"_s);
    openRows(ListA);
    selectRow(3);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{DeleteQuestion, u". ريزكاكرد ماهانه بيمه شده با نام نام3 خانواده3 حذف شد"_s}));
    EXPECT_EQ(listRows(ListA), (QStringList{u"1|1"_s, u"2|2"_s, u"3|4"_s, u"4|5"_s}));
    EXPECT_EQ(column(browser->grid(), 1), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    // S = 36060: BimF 7212, BimB 1081.8 -> 1082; TMaz = RMaz + TotE of four rows.
    EXPECT_EQ(header(ListA), QStringList{u"4|36060|60|0|7212|1082"_s});
    EXPECT_EQ(rows(u"SELECT Mon_BimH FROM Kar_Mon WHERE ID = 10"_s), QStringList{u"777"_s});
}

// The header update fails after the clerk has said yes. The second message must not claim a
// deletion, and both the table and the grid keep all five rows under their old numbers.
TEST_F(RowsBrowser, AFailingHeaderRewriteLeavesTheRowInPlace)
{
    fiveRows();
    refuse(u"NoTotals"_s, u"BEFORE UPDATE OF Mon_TMash ON Kar_Mon"_s, u"refused"_s);
    openRows(ListA);
    selectRow(3);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown.constFirst(), DeleteQuestion);
    EXPECT_FALSE(shown.constLast().contains(u"حذف شد"_s));
    EXPECT_EQ(listRows(ListA), (QStringList{u"1|1"_s, u"2|2"_s, u"3|3"_s, u"4|4"_s, u"5|5"_s}));
    EXPECT_EQ(browser->grid()->Rows(), 6);
}

TEST_F(RowsBrowser, ARowTheEditorSavedTakesItsPlaceInTheClerksOrderAndTheCurrentRowStays)
{
    fiveRows();
    person(6, u"0010000006"_s, u"خانواده6"_s, u"نام6"_s, u"000123"_s);
    openRows(ListA);
    sortDescending(ColLName);
    // In descending order the second row is person 4.
    selectRow(2);
    ASSERT_EQ(current(ColBim), u"0010000004"_s);

    editDays(u"20"_s);
    // Read again whole, the rows would stand in the order of their numbers.
    EXPECT_EQ(column(browser->grid(), ColRadif), (QStringList{u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(column(browser->grid(), ColDays), (QStringList{u"30"_s, u"20"_s, u"30"_s, u"30"_s, u"30"_s}));
    EXPECT_EQ(current(ColBim), u"0010000004"_s);

    addRow(u"0010000006"_s, u"12"_s);
    editorWindow->close();
    activate(browser);
    // Row 6 goes to the top, where the descending sort puts it, and not to the end. Person 4 slips
    // from the second line to the third and stays current.
    EXPECT_EQ(column(browser->grid(), ColRadif), (QStringList{u"6"_s, u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    EXPECT_EQ(column(browser->grid(), ColDays).constFirst(), u"12"_s);
    EXPECT_EQ(current(ColBim), u"0010000004"_s);
}

// Taking over only the row the editor saved would hide what others wrote, so each return has to
// show both changes.
TEST_F(RowsBrowser, WhatOthersWroteAroundASaveShowsOnTheReturn)
{
    fiveRows();
    person(6, u"0010000006"_s, u"خانواده6"_s, u"نام6"_s, u"000123"_s);
    openRows(ListA);
    selectRow(4);

    // Another window changes a row while the editor is open...
    openEditor(Qt::Key_F3);
    exec(u"UPDATE Kar_Work SET Wor_Days = 11 WHERE Per_ID = 2"_s);
    retype(PremiumComputation::Days, u"20"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice});
    activate(browser);
    EXPECT_EQ(column(browser->grid(), ColDays), (QStringList{u"30"_s, u"11"_s, u"30"_s, u"20"_s, u"30"_s}));
    EXPECT_EQ(current(ColBim), u"0010000004"_s);

    // ...and after a save, before the clerk comes back.
    addRow(u"0010000006"_s, u"12"_s);
    exec(u"UPDATE Kar_Work SET Wor_Days = 13 WHERE Per_ID = 1"_s);
    activate(browser);
    // The 13 was written after the editor's last save, so it shows only if the return looks at
    // more than that save.
    EXPECT_EQ(column(browser->grid(), ColDays), (QStringList{u"13"_s, u"11"_s, u"30"_s, u"20"_s, u"30"_s, u"12"_s}));
    EXPECT_EQ(current(ColBim), u"0010000004"_s);
}

// The numbers are closed up by their stored order while the lines keep the clerk's: persons 5 and
// 4 become 4 and 3, and the display still runs downwards.
TEST_F(RowsBrowser, ADeleteRenumbersTheRowsShownInTheClerksOrder)
{
    fiveRows();
    openRows(ListA);
    sortDescending(ColLName);
    selectRow(3);
    messages.answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(messages.takeTexts().size(), 2);
    EXPECT_EQ(column(browser->grid(), ColBim),
              (QStringList{u"0010000005"_s, u"0010000004"_s, u"0010000002"_s, u"0010000001"_s}));
    EXPECT_EQ(column(browser->grid(), ColRadif), (QStringList{u"4"_s, u"3"_s, u"2"_s, u"1"_s}));
    // The current line stays the third, which person 2 now takes over from the deleted person 3.
    EXPECT_EQ(current(ColBim), u"0010000002"_s);
}
