#include "controls/VGrid.h"
#include "core/ShowHanded.h"
#include "tests/lists/ListWindowsFixture.h"

#include <QAction>
#include <QLabel>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString DeleteQuestion = u"آيا ريزكاكرد ماهانه بيمه شده مذكور حذف شود؟"_s;

QStringList column(VGrid* grid, int col)
{
    QStringList cells;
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

TEST_F(RowsBrowser, ComingBackKeepsTheCurrentRowByItsPerson)
{
    fiveRows();
    openRows(ListA);
    selectRow(4);
    // Another window removes row 2 and renumbers the list meanwhile.
    exec(u"DELETE FROM Kar_Work WHERE Per_ID = 2"_s);
    exec(u"UPDATE Kar_Work SET Wor_Radif = Wor_Radif - 1 WHERE Wor_Radif > 2"_s);
    QWidget other;
    activate(&other);
    activate(browser);
    EXPECT_EQ(browser->grid()->Rows(), 5);
    EXPECT_EQ(browser->grid()->Row(), 3);
    EXPECT_EQ(browser->grid()->TextMatrix(browser->grid()->Row(), 2), u"0010000004"_s);
}

TEST_F(RowsBrowser, DeletingRow3Of5RenumbersAndRewritesTheHeader)
{
    fiveRows();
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
