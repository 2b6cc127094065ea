#pragma once

#include "lists/ListKey.h"

class ClsRunSql;

enum class CopyOutcome {
    Copied,
    NothingToCopy, // the earlier list has no rows: nothing written, the list not marked
    TargetHasRows, // the list got rows meanwhile: refused, so no two rows ever share a number
    Failed,        // a statement failed and the data layer has said so; nothing of the copy remains
};

// Copies every row of the earlier list into the list, with their numbers, persons and amounts, in one
// transaction on the runner's connection. The copied rows take the list's own contract row, the list is marked
// as having rows and its header is rewritten from them, each as the edition does it.
CopyOutcome CopyListRows(ClsRunSql& run, ListKey target, ListKey source);
