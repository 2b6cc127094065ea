/*
 * Sorts a VGrid by mouse clicks on its headings and checks the order shown, the sort mark and the
 * current row. The right button sorts ascending, other buttons descending. An order stays in force
 * while records are replaced, added or removed through the grid's RecordsetModel, and a reload
 * drops it. Clicks are sent as real mouse events to the heading's viewport, and the order is read
 * back with column().
 */
#include "controls/VGrid.h"
#include "controls/mdlSearch.h"
#include "core/RecordsetModel.h"
#include "tests/support/ControlsFixture.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Code and Amount hold the same digits, once as text and once as numbers, so a difference in their
// order comes from the type alone. The stored order 10, 9, 100 agrees with none of the sorted
// orders, so a click that did nothing would be noticed.
Recordset sample()
{
    return Recordset({u"Name"_s, u"Code"_s, u"Amount"_s},
                     {u"تجربي"_s, u"10"_s, 10, u"پرستاري"_s, u"9"_s, 9, u"بازرگاني"_s, u"100"_s, 100});
}

QStringList column(const VGrid& grid, int col)
{
    QStringList values;
    for (int row = 1; row < grid.Rows(); ++row)
        values << grid.TextMatrix(row, col);
    return values;
}

// The position is counted in the heading's viewport, scrolling included, which is also where the
// click is sent.
QPoint headerCentre(VGrid& grid, int col)
{
    QHeaderView* header = grid.horizontalHeader();
    return QPoint(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
}

void clickHeader(VGrid& grid, int col, Qt::MouseButton button)
{
    QTest::mouseClick(grid.horizontalHeader()->viewport(), button, {}, headerCentre(grid, col));
}
} // namespace

class GridSort : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        // The host exists only after the base SetUp and owns the grid as its parent. The grid is
        // added before the host is shown, so it becomes visible together with it.
        grid = new VGrid(host.get());
        grid->setGeometry(0, 0, 480, 280);
        grid->reload(sample());
        showHost();
    }
    VGrid* grid = nullptr;
};

TEST_F(GridSort, RightButtonSortsAscendingOtherButtonsDescendingTextAsPersianNumbersByValue)
{
    struct Case
    {
        const char* name;
        int column;
        Qt::MouseButton button;
        QStringList expected;
    };
    // As text "100" comes before "9", because the first characters decide; as numbers 9 comes
    // before 10.
    const QList<Case> cases = {
        {"text ascending", 0, Qt::RightButton, {u"بازرگاني"_s, u"پرستاري"_s, u"تجربي"_s}},
        {"text descending", 0, Qt::LeftButton, {u"تجربي"_s, u"پرستاري"_s, u"بازرگاني"_s}},
        {"digits stored as text", 1, Qt::RightButton, {u"10"_s, u"100"_s, u"9"_s}},
        {"numbers ascending", 2, Qt::RightButton, {u"9"_s, u"10"_s, u"100"_s}},
        {"numbers descending", 2, Qt::MiddleButton, {u"100"_s, u"10"_s, u"9"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection belongs to the row number and not to the record: whichever record the sort
        // puts in row 2 is then the current one. Grid row 2 is model row 1.
        grid->setRow(2);
        clickHeader(*grid, c.column, c.button);
        EXPECT_EQ(column(*grid, c.column), c.expected);
        EXPECT_EQ(grid->sortIcon(c.column), c.button == Qt::RightButton ? mdlSearch::Ascending : mdlSearch::Descending);
        // The row number stays current and selected across every column.
        EXPECT_EQ(grid->Row(), 2);
        EXPECT_EQ(grid->selectionModel()->selectedIndexes().size(), 3);
        for (const QModelIndex& index : grid->selectionModel()->selectedIndexes())
            EXPECT_EQ(index.row(), 1);
    }
}

TEST_F(GridSort, OnlyTheLastSortedColumnIsMarkedAndAReleaseOverARowSortsNothing)
{
    clickHeader(*grid, 0, Qt::RightButton);
    clickHeader(*grid, 2, Qt::LeftButton);
    // A value of 0 means that the column carries no mark.
    EXPECT_EQ(grid->sortIcon(0), 0);
    EXPECT_EQ(grid->sortIcon(2), mdlSearch::Descending);

    const QStringList before = column(*grid, 2);
    // The click lands on a data cell in the grid's own viewport, with the button that would sort
    // ascending on a heading.
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(column(*grid, 2), before);
    EXPECT_EQ(grid->sortIcon(2), mdlSearch::Descending);
}

TEST_F(GridSort, RowsChangedInPlaceTakeTheirPlaceInTheOrder)
{
    clickHeader(*grid, 1, Qt::RightButton);
    ASSERT_EQ(column(*grid, 1), (QStringList{u"10"_s, u"100"_s, u"9"_s}));
    const QStringList fields = {u"Name"_s, u"Code"_s, u"Amount"_s};
    RecordsetModel* records = grid->recordsetModel();
    // Record numbers follow the stored order, not the order shown: record 1 is the one with code
    // 9, which the grid shows last. Its new code 05 moves it to the top.
    records->replaceRecord(1, Recordset(fields, {u"پرستاري"_s, u"05"_s, 5}));
    EXPECT_EQ(column(*grid, 1), (QStringList{u"05"_s, u"10"_s, u"100"_s}));
    // A text that is not all digits: the column is compared as Persian text from here on.
    records->appendRecord(Recordset(fields, {u"حسابدار"_s, u"ب12"_s, 7}));
    records->appendRecord(Recordset(fields, {u"راننده"_s, u"0"_s, 1}));
    EXPECT_EQ(column(*grid, 1), (QStringList{u"0"_s, u"05"_s, u"10"_s, u"100"_s, u"ب12"_s}));
    // Stored record 0 is the one with code 10, though the grid shows code 0 first.
    records->removeRecord(0);
    EXPECT_EQ(column(*grid, 1), (QStringList{u"0"_s, u"05"_s, u"100"_s, u"ب12"_s}));
    // Three records, two added and one removed leave four.
    EXPECT_EQ(grid->toolTip(), u" تعداد ركوردها : 4"_s);
}

// Rows equal in the clicked column keep the order the grid showed them in, whichever way it sorts; a column of mixed
// numbers, digits and nulls sorts the same after another column's sort as from the stored order.
TEST_F(GridSort, EqualRowsKeepThePreviousOrderInBothDirections)
{
    const QStringList fields = {u"Name"_s, u"Code"_s, u"Amount"_s};
    // The codes are 2, 1, 2, 1, 2 and the amounts 1, null, 1, 3, 2 in stored order, so both
    // columns have equal rows to keep in order.
    grid->reload(Recordset(fields, {u"ب"_s, u"2"_s, 1, u"الف"_s, u"1"_s, QVariant(), u"پ"_s, u"2"_s, 1, u"ت"_s, u"1"_s,
                                    3, u"ث"_s, u"2"_s, 2}));
    clickHeader(*grid, 0, Qt::RightButton);
    ASSERT_EQ(column(*grid, 0), (QStringList{u"الف"_s, u"ب"_s, u"پ"_s, u"ت"_s, u"ث"_s}));
    clickHeader(*grid, 1, Qt::RightButton);
    EXPECT_EQ(column(*grid, 0), (QStringList{u"الف"_s, u"ت"_s, u"ب"_s, u"پ"_s, u"ث"_s}));
    clickHeader(*grid, 0, Qt::LeftButton);
    // Descending order does not turn equal rows around: the three rows with code 2 keep the
    // descending name order of the click before, followed by the two with code 1.
    clickHeader(*grid, 1, Qt::LeftButton);
    EXPECT_EQ(column(*grid, 0), (QStringList{u"ث"_s, u"پ"_s, u"ب"_s, u"ت"_s, u"الف"_s}));
    // Null comes before every number. The two rows with amount 1 stay as last shown, the peh row
    // before the beh row.
    clickHeader(*grid, 2, Qt::RightButton);
    EXPECT_EQ(column(*grid, 0), (QStringList{u"الف"_s, u"پ"_s, u"ب"_s, u"ث"_s, u"ت"_s}));
}

TEST_F(GridSort, ReloadDropsTheOrderAndTheTooltipCountsTheRecords)
{
    clickHeader(*grid, 2, Qt::RightButton);
    EXPECT_EQ(grid->toolTip(), u" تعداد ركوردها : 3"_s);
    grid->reload(sample());
    // This is the stored order again, not the ascending one clicked before the reload.
    EXPECT_EQ(column(*grid, 2), (QStringList{u"10"_s, u"9"_s, u"100"_s}));
    EXPECT_EQ(grid->sortIcon(2), 0);
    grid->reload(Recordset({u"Name"_s}, {}));
    EXPECT_EQ(grid->toolTip(), u" تعداد ركوردها : 0"_s);
    // The grid has a single column by now, and after this call the ascending mark is on column 0.
    grid->SetSortIcon(7, 1, 0);
    EXPECT_EQ(grid->sortIcon(0), mdlSearch::Ascending);
}
