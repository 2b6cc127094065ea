#include "controls/mdlSearch.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"

using namespace Qt::StringLiterals;

namespace mdlSearch {

bool PopupOpening = false;
QPointer<SearchCombo> ActiveSearchCombo;

namespace {
const QChar PersianKaf(0x06A9);
const QChar ArabicKaf(0x0643);
const QChar Tatweel(0x0640);
} // namespace

void SortGrid(VGrid& grid, int order, int column)
{
    if (grid.MouseRow() != 0)
        return;
    const int row = grid.Row();
    grid.clearSortIcons();
    grid.sortRows(column, order == Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    SetSortIcon(grid, order, row, column);
}

void SetSortIcon(VGrid& grid, int order, int row, int column)
{
    grid.showSortIcon(column, order == Descending ? Descending : Ascending);
    grid.selectRowCells(row, grid.Cols() - 1);
}

QString SearchKey(const QString& text)
{
    QString key = text.trimmed();
    key.remove(u' ');
    key.remove(Tatweel);
    key.replace(PersianKaf, ArabicKaf);
    return key;
}

QString SearchKeySql(const QString& column)
{
    return u"REPLACE(REPLACE(REPLACE("_s + column + u",'ـ',''),' ',''),'ک','ك')"_s;
}

} // namespace mdlSearch
