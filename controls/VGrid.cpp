/*
 * Shows a whole Recordset as a table: RecordsetModel holds the records, GridSortModel orders them,
 * and the view draws the sorted result. Callers count grid rows from 1 with the header as row 0,
 * while the models count from 0, so cell() does the shift for lookups by grid row and the row
 * getters add 1 back. The event filter notes where the mouse was last released, and SortGrid
 * depends on that note. A sort changes only the order of display, so sourceRow() and gridRow()
 * translate between grid rows and recordset rows.
 */
#include "controls/VGrid.h"

#include "controls/GridSortModel.h"
#include "controls/mdlSearch.h"
#include "core/RecordsetModel.h"
#include "core/Twips.h"

#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QMouseEvent>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {
const QString RecordCountTip = u" تعداد ركوردها : "_s;
} // namespace

VGrid::VGrid(QWidget* parent)
    : QTableView(parent)
    , m_records(new RecordsetModel(this))
    , m_sort(new GridSortModel(this))
{
    m_sort->setSourceModel(m_records);
    setModel(m_sort);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    // The header does not react to clicks itself; sorting starts from the mouse release seen in
    // eventFilter().
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Mouse events of the header and of the table are delivered to their viewports, so the filter
    // has to sit there.
    horizontalHeader()->viewport()->installEventFilter(this);
    viewport()->installEventFilter(this);
    connect(m_sort, &QAbstractItemModel::modelReset, this, &VGrid::showCount);
    connect(m_sort, &QAbstractItemModel::rowsInserted, this, &VGrid::showCount);
    connect(m_sort, &QAbstractItemModel::rowsRemoved, this, &VGrid::showCount);
    showCount();
}

void VGrid::reload(Recordset recordset)
{
    // The old sort and its icons go before the new records arrive, so an earlier choice of column
    // is not applied to another recordset.
    m_sort->sort(-1);
    m_sort->clearSortIcons();
    m_records->reload(std::move(recordset));
}

void VGrid::setFailed()
{
    m_sort->sort(-1);
    m_sort->clearSortIcons();
    m_records->setFailed();
}

void VGrid::setHeaders(const QStringList& headers)
{
    m_records->setHeaders(headers);
}

int VGrid::Rows() const
{
    // The header counts as a row, so a grid without records answers 1.
    return m_sort->rowCount() + 1;
}

int VGrid::Cols() const
{
    return m_sort->columnCount();
}

int VGrid::Row() const
{
    const QModelIndex current = currentIndex();
    // 0 means that no row is current, which is also the number of the header row.
    return current.isValid() ? current.row() + 1 : 0;
}

int VGrid::sourceRow(int row) const
{
    // Row 0 or a row past the end gives an invalid index here, which becomes -1.
    const QModelIndex index = m_sort->mapToSource(cell(row, 0));
    return index.isValid() ? index.row() : -1;
}

int VGrid::gridRow(int source) const
{
    const QModelIndex index = m_sort->mapFromSource(m_records->index(source, 0));
    return index.isValid() ? index.row() + 1 : 0;
}

void VGrid::setRow(int row)
{
    selectRowCells(row, Cols() - 1);
}

QString VGrid::TextMatrix(int row, int column) const
{
    if (row == 0)
        return m_sort->headerData(column, Qt::Horizontal).toString();
    // A cell outside the grid has no data and reads as an empty string.
    return cell(row, column).data().toString();
}

int VGrid::ColWidth(int column) const
{
    return isColumnHidden(column) ? 0 : Twips(columnWidth(column));
}

void VGrid::setColWidth(int column, int twips)
{
    setColumnHidden(column, twips <= 0);
    if (twips > 0)
        setColumnWidth(column, Px(twips));
}

// Columns only grow here: one already wide enough keeps its width, and a hidden one stays hidden.
void VGrid::widenToValues()
{
    for (int column = 0; column < Cols(); ++column) {
        if (isColumnHidden(column) || columnWidth(column) == 0)
            continue;
        const int needed = valuesWidth(column);
        if (needed > columnWidth(column))
            setColumnWidth(column, needed);
    }
}

// Laying out the text of every cell the view's own hint looks at (its first thousand rows) is what a load of
// thousands of rows would spend its time on. The same rows are ranked by their characters' advances, which shaping
// changes little, and only the widest few values are laid out as the grid draws them.
int VGrid::valuesWidth(int column) const
{
    const Recordset& records = m_records->recordset();
    const int precision = verticalHeader()->resizeContentsPrecision();
    // A positive precision caps the rows measured: with 1000, a recordset of 5000 is judged by its
    // first 1000 records, in recordset order. Zero or less measures them all.
    const int rows = precision > 0 ? qMin(records.RecordCount(), precision) : records.RecordCount();
    const QFontMetrics metrics(font());
    // Caches the advance of each character below U+0800, which includes the basic Arabic letters.
    // 0 means not measured yet, so the advance is stored plus one; a mark of zero width is kept as
    // 1 and is not measured again.
    std::array<int, 0x800> advances{};
    const auto estimate = [&](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            if (c.unicode() >= advances.size()) {
                width += metrics.horizontalAdvance(c);
                continue;
            }
            int& advance = advances[c.unicode()];
            if (advance == 0)
                advance = metrics.horizontalAdvance(c) + 1;
            width += advance - 1;
        }
        return width;
    };
    constexpr int Candidates = 16;
    QVector<std::pair<int, int>> widest; // estimate and source row, widest first
    for (int row = 0; row < rows; ++row) {
        const int width = estimate(records.value(row, column).toString());
        // Once the list is full, a value must be wider than the narrowest one kept; on a tie the
        // earlier row stays.
        if (widest.size() == Candidates && width <= widest.constLast().first)
            continue;
        // Finds the first entry narrower than this width, which keeps the list in descending
        // order. With 90, 70, 70, 40 in the list, another 70 goes in just before the 40.
        const auto at = std::upper_bound(widest.begin(), widest.end(), width,
                                         [](int w, const std::pair<int, int>& entry) { return w > entry.first; });
        widest.insert(at, {width, row});
        if (widest.size() > Candidates)
            widest.removeLast();
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int hint = 0;
    for (const auto& [estimated, row] : std::as_const(widest)) {
        Q_UNUSED(estimated);
        // The delegate needs an index of the view's own model, so the recordset row is mapped
        // through the sort; a row without a place there is skipped.
        const QModelIndex index = m_sort->mapFromSource(m_records->index(row, column));
        if (index.isValid())
            hint = qMax(hint, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // One more pixel for the grid line. Without values the hint stays 0 and the header alone
    // decides the width.
    if (hint > 0 && showGrid())
        ++hint;
    return qMax(hint, horizontalHeader()->sectionSizeHint(column));
}

int VGrid::TopRow() const
{
    // The row at the upper edge of the viewport; an empty grid has none and answers 0.
    const int top = rowAt(0);
    return top < 0 ? 0 : top + 1;
}

void VGrid::setTopRow(int row)
{
    // The view scrolls only to a cell it shows: the first column may be a hidden key.
    int column = 0;
    // Stops at the last column even if that is hidden too, so the index stays within the grid.
    while (column < Cols() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = cell(row, column);
    if (index.isValid())
        scrollTo(index, QAbstractItemView::PositionAtTop);
}

void VGrid::selectRowCells(int row, int lastColumn)
{
    const QModelIndex first = cell(row, 0);
    if (!first.isValid())
        return;
    // NoUpdate moves the current cell without selecting anything. The range is then selected
    // through the selection model, so with lastColumn 1 just columns 0 and 1 are marked and not
    // the full row.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // A valid first cell proves there is at least one column, so the upper bound here cannot fall
    // below 0.
    const QModelIndex last = cell(row, qBound(0, lastColumn, Cols() - 1));
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void VGrid::SortGrid(int order, int column)
{
    if (MouseRow() != 0)
        return;
    // The row number is taken before sorting, so the selection keeps its place and not its record:
    // if row 3 was current, row 3 is selected afterwards, whichever record it now shows. With no
    // current row this is 0 and nothing is selected.
    const int row = Row();
    clearSortIcons();
    sortRows(column, order == mdlSearch::Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    SetSortIcon(order, row, column);
}

void VGrid::SetSortIcon(int order, int row, int column)
{
    showSortIcon(column, order == mdlSearch::Descending ? mdlSearch::Descending : mdlSearch::Ascending);
    selectRowCells(row, Cols() - 1);
}

void VGrid::sortRows(int column, Qt::SortOrder order)
{
    m_sort->sort(column, order);
}

void VGrid::showSortIcon(int column, int order)
{
    m_sort->showSortIcon(column, order);
}

void VGrid::clearSortIcons()
{
    m_sort->clearSortIcons();
}

int VGrid::sortIcon(int column) const
{
    return m_sort->sortIcon(column);
}

bool VGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QTableView::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    if (watched == horizontalHeader()->viewport()) {
        // Must be set before SortGrid(), which does nothing unless the mouse row is 0.
        m_mouseRow = 0;
        // Beyond the last column this is -1, and no sort is made.
        m_mouseCol = horizontalHeader()->logicalIndexAt(pos);
        // The clerk sorts ascending with the right button, descending with any other.
        if (m_headerSort && m_mouseCol >= 0)
            SortGrid(mouse->button() == Qt::RightButton ? mdlSearch::Ascending : mdlSearch::Descending, m_mouseCol);
    } else if (watched == viewport()) {
        const int row = rowAt(pos.y());
        // A release below the last row stays -1; adding 1 to it would make it look like the header
        // row.
        m_mouseRow = row < 0 ? -1 : row + 1;
        m_mouseCol = columnAt(pos.x());
    } else {
        return QTableView::eventFilter(watched, event);
    }
    // Row and column are already stored, so a handler can read MouseRow() and MouseCol().
    // Returning false lets the watched widget handle the release as well.
    Q_EMIT MouseUp(mouse->button(), mouse->modifiers(), pos);
    return false;
}

QModelIndex VGrid::cell(int row, int column) const
{
    // Row 0 asks for model row -1 and so yields an invalid index, which callers must test for or
    // treat as empty.
    return m_sort->index(row - 1, column);
}

void VGrid::showCount()
{
    setToolTip(RecordCountTip + QString::number(m_sort->rowCount()));
}
