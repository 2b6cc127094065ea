#pragma once

#include "lists/ListKey.h"

class ClsRunSql;

// The row operations both list windows share. Each runs on the runner's connection inside the caller's
// transaction; the caller then rewrites the header (UpdateListTotals) before it commits.

// The number a new row of the list gets: one above the highest, 1 for an empty list; 0 when the query fails.
double NextRowNumber(ClsRunSql& run, ListKey list);

enum class RowOutcome {
    Done,
    NotFound, // no row of this list holds that person under that number any more: nothing changed
    Failed,   // a statement failed and the data layer has said so
};

// Deletes the row of the list that holds the person under the row number it was loaded with, then numbers the
// list's rows 1 to n again. A stale window therefore never deletes another person's row.
RowOutcome DeleteListRow(ClsRunSql& run, ListKey list, double perId, double radif);

// Numbers the list's rows 1 to n in the order of their numbers (rows that share a number keep the order in which
// they were stored), so neither a gap nor a repeated number is left.
bool RenumberListRows(ClsRunSql& run, ListKey list);

// The clerk's delete of a row, in one transaction on the runner's connection: the row, the renumbering and the
// header's totals (RewriteListHeader). A row that is gone is reported and nothing changes.
bool RemoveListRow(ClsRunSql& run, ListKey list, double perId, double radif);
