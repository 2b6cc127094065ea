#pragma once

#include "lists/ListStore.h"

class ClsRunSql;

// The list as the two list files take it: its header and its rows in the list store's file order. False when a
// query failed (the runner has shown why) or the list has no header row.
struct ListFileSource
{
    ListHeader header;
    std::vector<ListRow> rows;
};
bool readListFileSource(ClsRunSql& runner, ListKey list, ListFileSource& into);
