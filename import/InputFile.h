#pragma once

#include "platform/DbfTable.h"

#include <QString>
#include <QStringList>
#include <optional>

class clsDbfRecordset;

// Why an import refuses an input file, or a record of it. The import keeps nothing of its run then.
struct InputRefusal
{
    enum class Reason {
        Table,      // the table layer cannot read the file whole: see problem
        NoField,    // a key field is not in the file
        FieldType,  // a field read is of a type whose bytes are no text or number
        FieldWidth, // a field read is 0 characters wide
        Value,      // the record's value of the field cannot be read
    };
    Reason reason = Reason::Table;
    QString file; // as the clerk named it
    DbfProblem problem;
    QString field;
    qint64 record = 0; // counting from 1
};

// The fields an import reads of one input file. A key must be in the file; any other that the file lacks reads
// as its default ("0" for a number, else empty), as the previous program's files differ in what they hold.
struct InputFields
{
    QStringList keys;
    QStringList others;
};

// Opens the file, read-only, to be read whole.
std::optional<InputRefusal> OpenInput(clsDbfRecordset& rs, const QString& path);
// Every key is there, and every field read that is there holds text or a number of some width.
std::optional<InputRefusal> CheckFields(const clsDbfRecordset& rs, const InputFields& fields);

// The file and the reason, in Persian, for the lines under a failure notice.
QString RefusalText(const InputRefusal& refusal);
