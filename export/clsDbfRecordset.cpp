/*
 * Wraps one DbfTable so that callers work by field index on its current record. Opening closes the
 * earlier table, the move calls choose a record, the value calls read or fill it, and Update
 * writes it. The value calls and the getters for counts and fields test for an open table first
 * and give a fixed answer when there is none.
 */
#include "export/clsDbfRecordset.h"

#include "export/DbfValue.h"

using namespace Qt::StringLiterals;

namespace {
const QString ClosedText = u"-1"_s;
}

bool clsDbfRecordset::OpenDbf(const QString& sDBFFileName, bool readOnly)
{
    dbfClose();
    // A true result does not promise a writable table: the second open is for reading only.
    const bool opened = readOnly
                            ? m_table.open(sDBFFileName)
                            : m_table.open(sDBFFileName, DbfTable::Access::ReadWrite) || m_table.open(sDBFFileName);
    if (!opened)
        return false;
    m_fileName = sDBFFileName;
    return true;
}

bool clsDbfRecordset::OpenDbfWhole(const QString& sDBFFileName)
{
    dbfClose();
    if (!m_table.openWhole(sDBFFileName))
        return false;
    m_fileName = sDBFFileName;
    return true;
}

qint32 clsDbfRecordset::getRecordCount() const
{
    return isOpen() ? qint32(m_table.recordCount()) : -1;
}

qint16 clsDbfRecordset::getFieldCount() const
{
    return isOpen() ? qint16(m_table.fieldCount()) : -1;
}

QString clsDbfRecordset::getFieldName(qint16 nFieldIndex) const
{
    if (!isOpen())
        return ClosedText;
    // A bad index gives an empty text, which a caller can tell from the "-1" of a closed table.
    return hasField(nFieldIndex) ? QString::fromLatin1(m_table.field(nFieldIndex).storedName) : QString();
}

QString clsDbfRecordset::getFieldType(qint16 nFieldIndex) const
{
    if (!isOpen())
        return ClosedText;
    return hasField(nFieldIndex) ? QString(QLatin1Char(m_table.field(nFieldIndex).type)) : QString();
}

qint16 clsDbfRecordset::getFieldLen(qint16 nFieldIndex) const
{
    // hasField is false for a closed table too, so -1 stands for both cases.
    return hasField(nFieldIndex) ? qint16(m_table.field(nFieldIndex).length) : -1;
}

qint16 clsDbfRecordset::getFieldDecLen(qint16 nFieldIndex) const
{
    return hasField(nFieldIndex) ? qint16(m_table.field(nFieldIndex).decimals) : -1;
}

void clsDbfRecordset::move(qint16 where)
{
    // The argument is a distance, not a record number: from position 4, move(-2) asks for position
    // 2.
    if (isOpen())
        m_table.moveTo(m_table.position() + where);
}

void clsDbfRecordset::moveFirst()
{
    if (isOpen())
        m_table.moveFirst();
}

void clsDbfRecordset::moveLast()
{
    if (isOpen())
        m_table.moveLast();
}

void clsDbfRecordset::moveNext()
{
    if (isOpen())
        m_table.moveNext();
}

bool clsDbfRecordset::Bof() const
{
    return !isOpen() || m_table.isBof();
}

bool clsDbfRecordset::Eof() const
{
    return !isOpen() || m_table.isEof();
}

QVariant clsDbfRecordset::getFieldValue(qint16 nFieldIndex) const
{
    if (!isOpen())
        return true;
    if (!hasField(nFieldIndex) || !m_table.hasRecord())
        return {};
    // Bytes that do not decode give the same invalid QVariant as a bad index or a missing record.
    return DbfValue::decode(m_table.field(nFieldIndex), m_table.fieldBytes(nFieldIndex)).value_or(QVariant());
}

QVariant clsDbfRecordset::setFieldValue(qint16 nFieldIndex, const QVariant& oValue)
{
    if (!isOpen())
        return true;
    return setField(nFieldIndex, oValue) ? oValue : QVariant();
}

bool clsDbfRecordset::setField(qint16 nFieldIndex, const QVariant& oValue)
{
    if (!isOpen())
        return true;
    // The tests come first because && stops at the first false: fieldToFill is reached only with a
    // valid index and a current record.
    return hasField(nFieldIndex) && m_table.hasRecord() &&
           DbfValue::encodeInto(m_table.field(nFieldIndex), oValue, m_table.fieldToFill(nFieldIndex));
}

void clsDbfRecordset::addnew()
{
    if (isOpen())
        m_table.addNew();
}

bool clsDbfRecordset::Update()
{
    return isOpen() && m_table.update();
}

bool clsDbfRecordset::dbfClose()
{
    return m_table.close();
}
