#pragma once

#include "platform/DbfTable.h"

#include <QString>
#include <QVariant>

// One dBASE table and its current record, as the list file writer and the imports use it. A closed object
// answers without touching any file: counts -1, texts "-1", Bof and Eof true, isOpen false, and a value read or
// written comes back as true. A failed read or write of a value gives an invalid QVariant.
// The table is closed when the object is released and before another is opened.
class clsDbfRecordset
{
public:
    clsDbfRecordset() = default;
    ~clsDbfRecordset() { dbfClose(); }
    clsDbfRecordset(const clsDbfRecordset&) = delete;
    clsDbfRecordset& operator=(const clsDbfRecordset&) = delete;

    QString DbfFilename() const { return m_fileName; }
    // Opened for writing where the file allows it, else for reading; only for reading when asked, so a file
    // that is only read is never changed.
    bool OpenDbf(const QString& sDBFFileName, bool readOnly = false);
    // Only read, and only a table every record of which can be read (DbfTable::openWhole).
    bool OpenDbfWhole(const QString& sDBFFileName);

    qint32 getRecordCount() const;
    qint16 getFieldCount() const;
    // The name's whole slot, NUL padding included.
    QString getFieldName(qint16 nFieldIndex) const;
    QString getFieldType(qint16 nFieldIndex) const;
    qint16 getFieldLen(qint16 nFieldIndex) const;
    qint16 getFieldDecLen(qint16 nFieldIndex) const;

    void move(qint16 where);
    void moveFirst();
    void moveLast();
    void moveNext();
    bool Bof() const;
    bool Eof() const; // EOF is the C library's macro
    bool isOpen() const { return m_table.isOpen(); }
    // The current record carries the deletion mark; such records are still read, the caller decides.
    bool isDeleted() const { return m_table.isDeleted(); }

    QVariant getFieldValue(qint16 nFieldIndex) const;
    QVariant setFieldValue(qint16 nFieldIndex, const QVariant& oValue);
    // The same encoded straight into the record; false when the value does not fit, and the field keeps what it
    // held.
    bool setField(qint16 nFieldIndex, const QVariant& oValue);
    void addnew();
    // False when the record could not be written (or nothing is open).
    bool Update();
    // False when changes could not be written.
    bool dbfClose();

    // Why the last open, write or close failed.
    QString errorString() const { return m_table.errorString(); }
    const DbfProblem& problem() const { return m_table.problem(); }
    // The current record's number, counting from 1.
    qint64 recordNumber() const { return m_table.position() + 1; }
    // The date stamped into the table when it is changed; today unless set.
    void setToday(QDate today) { m_table.setToday(today); }

private:
    bool hasField(qint16 index) const { return isOpen() && index >= 0 && index < m_table.fieldCount(); }

    DbfTable m_table;
    QString m_fileName;
};
