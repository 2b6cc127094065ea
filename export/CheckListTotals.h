#pragma once

#include "core/ListKey.h"

class ClsRunSql;

// Before a list leaves as list files, its header must carry what its rows add up to. Each pair compares what
// the two files will carry: whole rials, a missing value as 0. Every difference is reported at once in one
// lettered report; a list without rows (or without its header) cannot be checked. True when nothing differs.
// The earlier edition checks what its own files carry, in its own words.
bool CheckListTotals(ClsRunSql& run, ListKey list);
