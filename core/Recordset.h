#pragma once

#include <QHash>
#include <QStringList>
#include <QVariant>
#include <QVector>

// A query's whole result, read at once: fields by position or by name (any case), and a current row.
class Recordset
{
public:
    Recordset() = default;
    Recordset(QStringList fieldNames, QVector<QVariant> values);

    bool isOpen() const { return m_open; }
    void Close();

    int RecordCount() const { return m_rowCount; }
    int FieldCount() const { return int(m_names.size()); }
    QString FieldName(int field) const { return m_names.value(field); }
    const QStringList& FieldNames() const { return m_names; }
    int FieldIndex(const QString& name) const;

    bool Eof() const { return m_row >= m_rowCount; }
    bool Bof() const { return m_row < 0 || m_rowCount == 0; }
    void MoveFirst() { m_row = 0; }
    void MoveLast() { m_row = m_rowCount - 1; }
    void MoveNext() { if (m_row < m_rowCount) ++m_row; }
    void MovePrevious() { if (m_row >= 0) --m_row; }
    int AbsolutePosition() const { return m_row; }
    void setAbsolutePosition(int row) { m_row = row; }

    // Current row; an unknown field or a position off the rows gives an invalid value.
    QVariant Fields(int field) const { return value(m_row, field); }
    QVariant Fields(const QString& name) const { return value(m_row, FieldIndex(name)); }

    QVariant value(int row, int field) const;

private:
    bool m_open = false;
    QStringList m_names;
    QHash<QString, int> m_index;
    QVector<QVariant> m_values;
    int m_rowCount = 0;
    int m_row = 0;
};
