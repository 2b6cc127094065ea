#pragma once

#include "export/ListFileFormat.h"

class ClsRunSql;

// The list as the two list files take it: its header row of QKar_Mon and its rows of QKar_Work in ascending
// order of last name as a Persian reader orders them, first name and row number breaking ties. False when a query
// failed (the runner has shown why) or the list has no header row.
struct ListFileSource
{
    ListHeader header;
    std::vector<ListRow> rows;
};
bool readListFileSource(ClsRunSql& runner, double id, ListFileSource& into);
