#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QSharedDataPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <vector>

// A query's whole result, read at once: fields by position or by name (any case), and a current row.
//
// Invariants: a grid holds results of a hundred thousand rows, so the cells live in one byte buffer (text as
// UTF-8, numbers as their eight bytes) and a QString or QVariant is made only for a cell that is asked for.
// Every row's cells are contiguous; a row that is replaced gets fresh cells at the end and the old ones are left.
class Recordset
{
public:
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };

    Recordset();
    Recordset(QStringList fieldNames, QVector<QVariant> values);
    // Open with no rows yet: the loader appends cells row by row.
    explicit Recordset(QStringList fieldNames);
    Recordset(const Recordset& other);
    Recordset& operator=(const Recordset& other);
    Recordset(Recordset&& other) noexcept;
    Recordset& operator=(Recordset&& other) noexcept;
    ~Recordset();

    bool isOpen() const;
    void Close();

    int RecordCount() const;
    int FieldCount() const;
    QString FieldName(int field) const;
    const QStringList& FieldNames() const;
    int FieldIndex(const QString& name) const;

    bool Eof() const { return m_row >= RecordCount(); }
    bool Bof() const { return m_row < 0 || RecordCount() == 0; }
    void MoveFirst() { m_row = 0; }
    void MoveLast() { m_row = RecordCount() - 1; }
    void MoveNext()
    {
        if (m_row < RecordCount())
            ++m_row;
    }
    void MovePrevious()
    {
        if (m_row >= 0)
            --m_row;
    }
    int AbsolutePosition() const { return m_row; }
    void setAbsolutePosition(int row) { m_row = row; }

    // Current row; an unknown field or a position off the rows gives an invalid value.
    QVariant Fields(int field) const { return value(m_row, field); }
    QVariant Fields(const QString& name) const { return value(m_row, FieldIndex(name)); }

    QVariant value(int row, int field) const;
    // Null for an unknown field or a position off the rows.
    Kind kind(int row, int field) const;
    // A text or blob cell's bytes as stored; empty for other kinds.
    QByteArrayView bytes(int row, int field) const;
    qint64 integer(int row, int field) const;
    double real(int row, int field) const;
    // Bytes the cells take, text and numbers alike.
    qsizetype dataSize() const;

    // The loader's side: cells in field order, a row complete after FieldCount() of them.
    void appendNull();
    void appendInteger(qint64 number);
    void appendReal(double number);
    void appendText(const char* utf8, qsizetype size);
    void appendBlob(const char* data, qsizetype size);
    void appendValue(const QVariant& value);
    // A whole row at once, the loader's fast way: each field's kind, bytes and size.
    void appendRow(const Kind* kinds, const char* const* data, const qsizetype* sizes);
    // Gives back memory that growing the buffers left over.
    void squeeze();
    // No rows, the fields kept: a reader handing rows over a batch at a time refills the same memory.
    void clearRows();

    // A grid's in-place changes: the rows come from `from` (same fields), where a fresh read put them.
    void replaceRow(int row, const Recordset& from, int fromRow);
    void appendRow(const Recordset& from, int fromRow);
    void removeRow(int row);
    // One cell from `from`: written over in place where it takes as many bytes (a number over a number), else the row
    // is written again.
    void replaceValue(int row, int field, const Recordset& from, int fromRow, int fromField);

private:
    struct Data;
    struct Cell
    {
        const char* data = nullptr;
        qsizetype size = 0;
        Kind kind = Kind::Null;
    };
    Cell cellAt(int row, int field) const;
    template <typename Number> Number number(int row, int field, Kind kind) const;
    void append(Kind kind, const char* data, qsizetype size);
    void copyRow(const Recordset& from, int fromRow);

    QSharedDataPointer<Data> d;
    int m_row = 0;
};

// Takes a result a batch of rows at a time as it is read (StepRecordset); false ends the read there.
using RowBatches = std::function<bool(const Recordset& batch)>;
