#pragma once

#include <QString>

// The defined size of a code column the lookups read, since the database reports none; 0 for a column
// without one, so that nothing is padded to a size nobody fixed.
int DefinedSize(const QString& table, const QString& column);
