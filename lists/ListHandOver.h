#pragma once

#include "core/ListKey.h"

#include <QString>

// What a window opened for one list is handed: the list's key, and for the earlier-list picker the kind of copy
// ("Mon" or "Work"). The window reads the rest of the list through the key, never from the opener's grid.
struct ListHandOver
{
    ListKey ID;
    QString strFormType;

    bool operator==(const ListHandOver&) const = default;
};
