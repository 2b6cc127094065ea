#pragma once

#include <QPointer>
#include <QString>

class SearchCombo;

namespace mdlSearch {

// Shared by every lookup box: at most one pop-up list is open, and it reaches its box only through this.
extern bool PopupOpening;
extern QPointer<SearchCombo> ActiveSearchCombo;

// The grid header's sort and its picture (VGrid::SortGrid).
enum SortOrder { Ascending = 1, Descending = 2 };

// A search text as the comparison sees it: no blanks, no tatweel, the Arabic kaf for the Persian one.
QString SearchKey(const QString& text);
// The same folding applied to a column inside a statement, so both sides of a comparison match.
QString SearchKeySql(const QString& column);

} // namespace mdlSearch
