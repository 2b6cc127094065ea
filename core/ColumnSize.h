#pragma once

#include <QString>
#include <span>

// The defined size of a code column the lookups read, since the database reports none; 0 for a column
// without one, so that nothing is padded to a size nobody fixed.
int DefinedSize(const QString& table, const QString& column);

struct ColumnWidth
{
    const char16_t* name;
    int width;
};
// The identity row's text columns in their stored order, with the widths the employee window allows; the
// personnel number closes the row. The photo and its size follow them in the table.
std::span<const ColumnWidth> SupportColumns();
// The width of one of them; 0 for a name that is not one.
int SupportWidth(const QString& column);
