#pragma once

#include <QByteArray>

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

SupportXmlFile MakeSupportXml(ClsRunSql& run, double listId);
