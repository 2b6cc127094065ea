#pragma once

// What the grid search dialog asks of its host window. While the host is in its entry state a match only
// selects the grid row: the clerk's typing is never overwritten by the found record.
class GridSearchHost
{
public:
    virtual ~GridSearchHost() = default;
    virtual bool isEditing() const = 0;
    // The last column a match selects, of a grid with that many columns; by default the last one.
    virtual int searchSelectionEnd(int columns) const { return columns - 1; }
};
