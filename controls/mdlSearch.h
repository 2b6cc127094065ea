#pragma once

#include <QPointer>
#include <QString>

class SearchCombo;
class VGrid;

namespace mdlSearch {

// Shared by every lookup box: at most one pop-up list is open, and it reaches its box only through this.
extern bool PopupOpening;
extern QPointer<SearchCombo> ActiveSearchCombo;

enum SortOrder { Ascending = 1, Descending = 2 };

// Acts only when the mouse was last released over the header row.
void SortGrid(VGrid& grid, int order, int column);
void SetSortIcon(VGrid& grid, int order, int row, int column);

// A search text as the comparison sees it: no blanks, no tatweel, the Arabic kaf for the Persian one.
QString SearchKey(const QString& text);
// The same folding applied to a column inside a statement, so both sides of a comparison match.
QString SearchKeySql(const QString& column);

} // namespace mdlSearch
