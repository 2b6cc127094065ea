#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class clsDbfRecordset;

// Fields of an input table found by name, never by position, so a file reads alike whatever the order of its
// fields, the letter case of their names or the blanks and NUL bytes that pad them. The table is neither opened,
// closed nor moved here.

// The field's name up to its first NUL, blanks kept; empty past the last field.
QString Ret_FldName(const clsDbfRecordset& oDBFRs, qint16 FldIdx);
// The first field whose upper-cased, trimmed name equals the upper-cased request (the request is not trimmed);
// -1 when there is none or nothing is open.
qint16 Ret_FldIdx(const clsDbfRecordset& oDBFRs, const QString& FldNAme);
// The current record's value: a character field's bytes as stored, padding included (their code page is the
// caller's to know), a numeric field's number as ASCII text. A missing field reads "0" for FldType "N", else
// empty. Nothing when the table layer cannot read the value: the caller's operation fails.
std::optional<QByteArray> Ret_FldVal(const clsDbfRecordset& oDBFRs, const QString& FldNAme, const QString& FldType);
// The same for a field already found (index from Ret_FldIdx, -1 for a missing one), for readers that look each
// name up once per table instead of once per record.
std::optional<QByteArray> FieldValueAt(const clsDbfRecordset& oDBFRs, qint16 index, const QString& FldType);
