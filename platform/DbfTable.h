#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QFile>
#include <QString>
#include <span>
#include <vector>

// A field as a new table declares it.
struct DbfFieldDef
{
    QByteArray name; // at most 10 ASCII characters
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// A field as the open table's header describes it.
struct DbfField
{
    QByteArray storedName; // the whole 11-byte slot, padding (NUL or blanks) included
    QByteArray name;       // up to the first NUL, blanks at both ends removed
    char type = 'C';
    int length = 0;
    int decimals = 0;
    int offset = 0; // within the record; byte 0 of a record is its deletion flag
};

// Why a table could not be opened, or could not be read whole.
enum class DbfFault {
    None,
    Missing,         // no such file
    Unreadable,      // the file could not be opened or read (no permission, an input error)
    Empty,           // the file holds no byte
    NotATable,       // no dBASE header: a version byte no writer uses
    HeaderCutShort,  // the file ends inside the header
    BadLengths,      // a header or record length no table can have
    FieldPastRecord, // a field runs past the end of the record
    NoFields,
    // Only where the table is to be read whole:
    RecordLength, // the record length is not 1 + the fields' lengths
    CountNotHeld, // the file holds fewer records than the header counts
    Uncounted,    // the file holds more after the header's records than an end mark
};

struct DbfProblem
{
    DbfFault fault = DbfFault::None;
    QByteArray field;  // the field the fault concerns, where one does
    qint64 stated = 0; // what the header says: its record count or record length
    qint64 found = 0;  // what the file holds: whole records, or the fields' lengths plus the deletion flag
};

// Our dBASE III table layer: one open table and its current record, as raw bytes.
//
// Reading is lenient with what earlier programs wrote: versions 03, 83, 8B, F5 and 30 (whose header carries a
// backlink after the descriptors: the header length is honoured, never assumed), names padded with NUL or blanks,
// no descriptor terminator when the header length says where they end, no end mark, and a record count that
// disagrees with the file size (the records the file really holds count; beyond the header's count an end mark
// ends the table).
// openWhole() is for a file whose every record must arrive: it is only read, and refused unless the record length
// is the fields' and the file holds exactly the header's count of records (with an end mark after them or none).
//
// Writing keeps the file a valid dBASE III table at every close: appended records are written in blocks, and
// close() (also run by the destructor) puts the count, the date of the change (year - 1900, month, day) and the
// 0x1A end mark into the file. Records are never skipped for their deletion flag: the flag is the caller's.
class DbfTable
{
public:
    enum class Access { ReadOnly, ReadWrite };

    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Writes an empty dBASE III table (version 03, no memo, language driver 0) over path.
    static bool create(const QString& path, const std::vector<DbfFieldDef>& fields, QDate today,
                       QString* error = nullptr);

    // Closes any table open before. On success the first record (if any) is current.
    bool open(const QString& path, Access access = Access::ReadOnly);
    // Read-only, and refused with its problem() unless the table can be read whole (see above).
    bool openWhole(const QString& path);
    // False when pending changes could not be written; the table is closed either way.
    bool close();
    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_error; }
    // Why the last open failed; fault None after a successful one.
    const DbfProblem& problem() const { return m_problem; }
    QString fileName() const { return m_file.fileName(); }

    quint8 version() const { return m_version; }
    QDate lastUpdate() const { return m_lastUpdate; }
    int headerLength() const { return m_headerLength; }
    int recordLength() const { return m_recordLength; }
    qint64 recordCount() const { return m_count; }
    int fieldCount() const { return int(m_fields.size()); }
    const DbfField& field(int index) const { return m_fields.at(index); }
    // Index of the field whose trimmed name equals name exactly; -1 when there is none.
    int fieldIndex(QByteArrayView name) const;

    // The date written into the header with the next change; today's date unless set.
    void setToday(QDate today) { m_today = today; }

    void moveFirst() { moveTo(0); }
    void moveLast() { moveTo(m_count - 1); }
    void moveNext() { moveTo(m_position + 1); }
    void movePrevious() { moveTo(m_position - 1); }
    // Positions below 0 land before the first record, positions past the last after it.
    void moveTo(qint64 record);
    qint64 position() const { return m_position; }
    bool isBof() const { return m_count == 0 || m_position < 0; }
    bool isEof() const { return m_count == 0 || m_position >= m_count; }

    // The current record (a new one after addNew); empty views when there is none.
    bool hasRecord() const { return !m_record.isEmpty(); }
    bool isDeleted() const { return hasRecord() && m_record.at(0) == '*'; }
    QByteArrayView recordBytes() const { return m_record; }
    QByteArrayView fieldBytes(int index) const;

    // A blank record becomes current; update() appends it.
    void addNew();
    // Left-aligned and blank-padded; false when the bytes are wider than the field or there is no record.
    bool setFieldBytes(int index, QByteArrayView bytes);
    // The field's bytes in the current record, to be written in place; empty when there is no record.
    std::span<char> fieldToFill(int index);
    void setDeleted(bool deleted);
    // Writes the new or changed current record; false on a read-only table or a failed write.
    bool update();

private:
    bool fail(const QString& message);
    bool failWith(DbfFault fault, const QString& message, const QByteArray& field = {}, qint64 stated = 0,
                  qint64 found = 0);
    bool openFile(const QString& path, Access access, bool whole);
    bool readHeader(bool whole);
    bool checkWhole(qint64 headerCount);
    void countRecords(qint64 headerCount);
    bool loadRecord(qint64 record);
    void makeEditable();
    bool flushAppends();
    qint64 recordOffset(qint64 record) const { return m_headerLength + record * m_recordLength; }

    QFile m_file;
    QString m_error;
    DbfProblem m_problem;
    bool m_writable = false;
    bool m_changed = false;
    quint8 m_version = 0;
    QDate m_lastUpdate;
    QDate m_today;
    int m_headerLength = 0;
    int m_recordLength = 0;
    qint64 m_count = 0;
    std::vector<DbfField> m_fields;

    qint64 m_position = 0;
    bool m_isNew = false;
    // The current record: a view into the block read ahead, or into m_edit once it is new or changed.
    QByteArrayView m_record;
    QByteArray m_edit;

    // Records read ahead, first at m_blockFirst.
    QByteArray m_block;
    qint64 m_blockFirst = 0;
    // Appended records not yet in the file; the first of them is record m_count - m_pendingRecords.
    QByteArray m_pending;
    qint64 m_pendingRecords = 0;
};
