#pragma once

#include "core/WholeFile.h"
#include "core/ListKey.h"

#include <QByteArray>
#include <QString>

class ClsRunSql;

// The identity file of a list: one record per person of the list who has an identity row, in the list's row
// order, with the identity columns and the photo as Base64 text, in the recordset layout the organization reads
// (a schema section declaring each column, then the rows). Built in memory; the caller writes it whole.
struct SupportXmlFile
{
    enum class Outcome {
        Made,
        SourceFailed, // a query failed; the runner has said why
        WriterFailed, // the XML writer refused; nothing may be written
    };
    Outcome outcome = Outcome::Made;
    QByteArray bytes;
    int rows = 0;
    int blanked = 0; // characters XML cannot carry, written as blanks
};

SupportXmlFile MakeSupportXml(ClsRunSql& run, ListKey listId);

struct SupportXmlResult
{
    enum class Outcome {
        Written,
        SourceFailed,    // a query failed; the runner has said why; the target is as it was
        ProtectedTarget, // the target lies in the data folder
        CannotCreate,    // no file can be made beside the target; it is as it was
        WriteFailed,     // the target is as it was
    };
    Outcome outcome = Outcome::Written;
    QString reason; // what the system said, for a log
    int rows = 0;
    int blanked = 0;
    int error = 0; // the system's error number of a failed write (WholeFile::Result::error)
};

// Writes the identity file of a list whole over target: a refused target before anything is read, then the file
// under a temporary name beside it, synced and renamed, so a failure at any moment leaves the earlier file. It is
// written under the whole-file writer's mark, so a kill is found by WholeFile::interrupted.
SupportXmlResult WriteSupportXml(ClsRunSql& run, ListKey listId, const QString& target, const WholeFile::Guard& guard,
                                 const WholeFile::Hook& hook = {});
