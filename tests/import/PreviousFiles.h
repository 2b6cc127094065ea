#pragma once

#include "platform/DbfTable.h"

#include <QMap>
#include <QString>
#include <QVariant>
#include <vector>

// The previous list program's files, written with our own dBASE layer. A record is its values by field name;
// a missing name leaves the field blank. Persian texts go in as Iran System bytes (Is()).
struct PreviousTable
{
    std::vector<DbfFieldDef> fields;
    std::vector<QMap<QString, QVariant>> records;
    std::vector<int> deleted; // record indexes carrying the deletion mark
};

QByteArray Is(const QString& text);
void WritePreviousTable(const QString& path, const PreviousTable& table);

// Field lists of the five files as the previous program declared them.
std::vector<DbfFieldDef> WorkshopFields();
std::vector<DbfFieldDef> EmployeeFields();
std::vector<DbfFieldDef> WageFields();
std::vector<DbfFieldDef> HeaderFields();
std::vector<DbfFieldDef> RowFields();
