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

// A file as it reaches the office damaged: each changes the bytes of a file written above.
namespace Damage {
void cutShort(const QString& path, int bytes);     // the last bytes lost on the way
void setCount(const QString& path, quint32 count); // the header's count of records
void setRecordLength(const QString& path, quint16 length);
void renameField(const QString& path, const QByteArray& from, const QByteArray& to);
void setFieldType(const QString& path, const QByteArray& field, char type);
void garbage(const QString& path); // bytes of no table
void empty(const QString& path);
void unreadable(const QString& path); // a name the clerk cannot read as a file
quint32 count(const QString& path);
} // namespace Damage
