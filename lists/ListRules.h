#pragma once

#include "core/AppContext.h"

// What the two editions do differently in the list windows: Current is Velmora's, Earlier is Dursen's (no
// recomputation, no checks, unrounded shares).
enum class ListRules { Current, Earlier };

// The rules of the edition that runs.
inline ListRules EditionListRules()
{
    return Features().listChecks ? ListRules::Current : ListRules::Earlier;
}
