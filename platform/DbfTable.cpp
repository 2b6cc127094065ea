/*
 * Reads and writes a dBASE table through one current record held as raw bytes. Opening parses the
 * header into fields and a record count; moving then points the current record into a block read
 * ahead, and the first edit copies it into a buffer of its own. Edits reach the file through
 * update(): a changed record is written in place, while new ones gather in memory until a block is
 * full or the file is needed for something else. For an open table, the header's count and date
 * and the end mark are written by close().
 */
#include "platform/DbfTable.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int FileHeaderSize = 32;
constexpr int DescriptorSize = 32;
constexpr int NameSlot = 11;
constexpr char Terminator = 0x0D;
constexpr char EndMark = 0x1A;
constexpr quint8 DbaseIII = 0x03;
constexpr std::array<quint8, 5> ReadableVersions = {0x03, 0x83, 0x8B, 0xF5, 0x30};
// Enough records read or written at once that a table is streamed, not fetched record by record.
constexpr qint64 BlockBytes = 256 * 1024;

// Put together byte by byte, so the result does not depend on the host's byte order or on
// alignment. The uchar casts keep a byte such as 0xFF from being sign-extended where char is
// signed.
quint32 le32(const char* p)
{
    return quint32(uchar(p[0])) | quint32(uchar(p[1])) << 8 | quint32(uchar(p[2])) << 16 | quint32(uchar(p[3])) << 24;
}

quint16 le16(const char* p)
{
    return quint16(uchar(p[0]) | uchar(p[1]) << 8);
}

void putLe32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(v >> (8 * i));
}

void putLe16(char* p, quint16 v)
{
    p[0] = char(v);
    p[1] = char(v >> 8);
}

// The year is one byte counted from 1900: 2024 is stored as 124, and 2155 is the last year that
// fits.
QByteArray dateBytes(QDate day)
{
    QByteArray out(3, '\0');
    out[0] = char(day.year() - 1900);
    out[1] = char(day.month());
    out[2] = char(day.day());
    return out;
}

// At most 10 characters, so the 11-byte slot keeps at least one NUL behind the name. Blanks are
// refused as well, because the range starts above 0x20.
bool validName(const QByteArray& name)
{
    return !name.isEmpty() && name.size() < NameSlot &&
           std::all_of(name.begin(), name.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

} // namespace

DbfTable::~DbfTable()
{
    close();
}

bool DbfTable::create(const QString& path, const std::vector<DbfFieldDef>& fields, QDate today, QString* error)
{
    auto refuse = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // Starts at 1 for the deletion flag. Two fields of 10 and 5 bytes give a record of 16 bytes
    // and a header of 32 + 2 * 32 + 1 = 97.
    qint64 recordLength = 1;
    for (const DbfFieldDef& def : fields) {
        if (!validName(def.name) || def.length < 1 || def.length > 255 || def.decimals < 0 || def.decimals > 15)
            return refuse(u"field %1 cannot be stored"_s.arg(QString::fromLatin1(def.name)));
        recordLength += def.length;
    }
    const qint64 headerLength = FileHeaderSize + DescriptorSize * qint64(fields.size()) + 1;
    if (fields.empty() || recordLength > 0xFFFF || headerLength > 0xFFFF)
        return refuse(u"the fields do not make a dBASE III record"_s);
    if (!today.isValid() || today.year() < 1900 || today.year() > 2155)
        return refuse(u"the date cannot be stored"_s);

    // Zero-filled, so the record count starts at 0, names are padded with NUL and the bytes not
    // set below stay 0.
    QByteArray bytes(headerLength, '\0');
    bytes[0] = char(DbaseIII);
    bytes.replace(1, 3, dateBytes(today));
    putLe16(bytes.data() + 8, quint16(headerLength));
    putLe16(bytes.data() + 10, quint16(recordLength));
    char* descriptor = bytes.data() + FileHeaderSize;
    for (const DbfFieldDef& def : fields) {
        std::copy(def.name.begin(), def.name.end(), descriptor);
        descriptor[11] = def.type;
        descriptor[16] = char(def.length);
        descriptor[17] = char(def.decimals);
        descriptor += DescriptorSize;
    }
    bytes[headerLength - 1] = Terminator;
    bytes += EndMark;

    // QSaveFile replaces the file at path on commit, so a failure before that leaves an existing
    // table as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return refuse(file.errorString());
    return true;
}

bool DbfTable::fail(const QString& message)
{
    m_error = message;
    return false;
}

bool DbfTable::failWith(DbfFault fault, const QString& message, const QByteArray& field, qint64 stated, qint64 found)
{
    m_problem = {fault, field, stated, found};
    return fail(message);
}

bool DbfTable::open(const QString& path, Access access)
{
    return openFile(path, access, false);
}

bool DbfTable::openWhole(const QString& path)
{
    return openFile(path, Access::ReadOnly, true);
}

bool DbfTable::openFile(const QString& path, Access access, bool whole)
{
    close();
    m_error.clear();
    m_problem = {};
    m_file.setFileName(path);
    m_writable = access == Access::ReadWrite;
    if (!m_file.open(m_writable ? QIODevice::ReadWrite : QIODevice::ReadOnly))
        return failWith(QFileInfo::exists(path) ? DbfFault::Unreadable : DbfFault::Missing, m_file.errorString());
    if (!readHeader(whole)) {
        m_file.close();
        m_fields.clear();
        m_count = 0;
        return false;
    }
    moveFirst();
    return true;
}

bool DbfTable::readHeader(bool whole)
{
    if (m_file.size() == 0)
        return failWith(DbfFault::Empty, u"the file is empty"_s);
    const QByteArray fixed = m_file.read(FileHeaderSize);
    if (fixed.size() < FileHeaderSize) {
        // A short read has two causes: an input error is reported as unreadable, a file that
        // simply ends as a header cut short.
        if (m_file.error() != QFileDevice::NoError)
            return failWith(DbfFault::Unreadable, m_file.errorString());
        return failWith(DbfFault::HeaderCutShort, u"not a dBASE table: the file is too short"_s);
    }
    m_version = quint8(fixed[0]);
    if (std::find(ReadableVersions.begin(), ReadableVersions.end(), m_version) == ReadableVersions.end())
        return failWith(DbfFault::NotATable,
                        u"not a dBASE table: version byte %1"_s.arg(m_version, 2, 16, QLatin1Char('0')));
    // Date bytes that make no real day give an invalid QDate; the table still opens.
    m_lastUpdate = QDate(1900 + uchar(fixed[1]), uchar(fixed[2]), uchar(fixed[3]));
    m_headerLength = le16(fixed.data() + 8);
    m_recordLength = le16(fixed.data() + 10);
    const QString lengths = u"header length %1, record length %2"_s.arg(m_headerLength).arg(m_recordLength);
    // The record length is a divisor in the counting below and in loadRecord(), so 0 must not get
    // past here.
    if (m_headerLength < FileHeaderSize + 1 || m_recordLength < 1)
        return failWith(DbfFault::BadLengths, u"not a dBASE table: "_s + lengths);
    if (m_headerLength > m_file.size())
        return failWith(DbfFault::HeaderCutShort, u"the file ends inside its header: "_s + lengths);

    const QByteArray header = fixed + m_file.read(m_headerLength - FileHeaderSize);
    if (header.size() != m_headerLength)
        return failWith(DbfFault::Unreadable, m_file.errorString());
    int offset = 1;
    // Ends at the terminator or where no whole descriptor fits any more. Header bytes after the
    // terminator are ignored, since records are found by the header length and not by where this
    // loop stops.
    for (int at = FileHeaderSize; at + DescriptorSize <= m_headerLength && header[at] != Terminator;
         at += DescriptorSize) {
        const char* d = header.constData() + at;
        DbfField field;
        field.storedName = QByteArray(d, NameSlot);
        const qsizetype nul = field.storedName.indexOf('\0');
        field.name = (nul < 0 ? field.storedName : field.storedName.left(nul)).trimmed();
        field.type = d[11];
        field.length = uchar(d[16]);
        field.decimals = uchar(d[17]);
        field.offset = offset;
        offset += field.length;
        // The offset already counts the deletion flag: fields of 10 and 5 bytes end at 16, which
        // passes with a record length of 16 and is refused with 15. This keeps the slices taken in
        // fieldBytes() inside the record.
        if (offset > m_recordLength)
            return failWith(
                DbfFault::FieldPastRecord,
                u"field %1 lies beyond the record length %2"_s.arg(QString::fromLatin1(field.name)).arg(m_recordLength),
                field.name, m_recordLength, offset);
        m_fields.push_back(field);
    }
    if (m_fields.empty())
        return failWith(DbfFault::NoFields, u"not a dBASE table: no fields"_s);
    const qint64 headerCount = le32(fixed.data() + 4);
    if (!whole) {
        countRecords(headerCount);
        return true;
    }
    if (offset != m_recordLength)
        return failWith(DbfFault::RecordLength,
                        u"the record length %1 is not the fields' %2"_s.arg(m_recordLength).arg(offset), {},
                        m_recordLength, offset);
    return checkWhole(headerCount);
}

// Exactly the header's records, an end mark after them or none: anything else is a file cut short, a count
// another program got wrong, or records no count covers.
bool DbfTable::checkWhole(qint64 headerCount)
{
    const qint64 body = m_file.size() - m_headerLength;
    const qint64 counted = headerCount * m_recordLength;
    const qint64 held = body / m_recordLength;
    const QString counts = u"the header counts %1 records, the file holds %2"_s.arg(headerCount).arg(held);
    // With 100 records of 20 bytes counted, a body of 2000 bytes passes, 2001 passes if the last
    // byte is the end mark, and 1990 is refused as holding 99.
    if (body < counted)
        return failWith(DbfFault::CountNotHeld, counts, {}, headerCount, held);
    char last = 0;
    if (body > counted &&
        !(body == counted + 1 && m_file.seek(m_headerLength + counted) && m_file.getChar(&last) && last == EndMark))
        return failWith(DbfFault::Uncounted, counts + u" and more"_s, {}, headerCount, held);
    m_count = headerCount;
    return true;
}

void DbfTable::countRecords(qint64 headerCount)
{
    const qint64 held = (m_file.size() - m_headerLength) / m_recordLength;
    // The division drops a partial record at the end. A header count of 50 over 40 held records
    // gives 40; a count of 40 over 43 held starts at 40, and the loop below looks at the other
    // three.
    m_count = std::min(headerCount, held);
    // Records a writer appended without counting them; an end mark where a record would start ends them.
    char first = 0;
    while (m_count < held && m_file.seek(recordOffset(m_count)) && m_file.getChar(&first) && first != EndMark)
        ++m_count;
}

int DbfTable::fieldIndex(QByteArrayView name) const
{
    for (int i = 0; i < fieldCount(); ++i)
        if (m_fields[i].name == name)
            return i;
    return -1;
}

// Expects a record from 0 to m_count - 1. An empty block covers no record, so clearing m_block is
// enough to force a fresh read.
bool DbfTable::loadRecord(qint64 record)
{
    const qint64 inBlock = m_block.size() / m_recordLength;
    if (record < m_blockFirst || record >= m_blockFirst + inBlock) {
        // The wanted record may still be waiting in m_pending, beyond the end of the file, so
        // appends are written before reading.
        if (!flushAppends())
            return false;
        // At least one record, and none past the last: with 100-byte records a block takes 262144
        // / 100 = 2621 of them.
        const qint64 records = std::min(std::max<qint64>(1, BlockBytes / m_recordLength), m_count - record);
        m_block.resize(records * m_recordLength);
        m_blockFirst = record;
        if (!m_file.seek(recordOffset(record)) || m_file.read(m_block.data(), m_block.size()) != m_block.size()) {
            m_block.clear();
            return fail(m_file.errorString());
        }
    }
    m_record = QByteArrayView(m_block).sliced((record - m_blockFirst) * m_recordLength, m_recordLength);
    return true;
}

void DbfTable::makeEditable()
{
    // The address tells whether the record is already in m_edit. If so, earlier edits are kept;
    // otherwise it is copied out of the block, which itself is not altered.
    if (m_record.data() != m_edit.constData())
        m_edit = m_record.toByteArray();
    m_record = QByteArrayView(m_edit.data(), m_edit.size());
}

void DbfTable::moveTo(qint64 record)
{
    m_isNew = false;
    // Cleared before loading, because the load may reallocate the block that the old view points
    // into. If the load fails, hasRecord() is false and errorString() tells why. Edits not passed
    // to update() are dropped by the move.
    m_record = {};
    m_position = std::clamp<qint64>(record, -1, m_count);
    if (m_position >= 0 && m_position < m_count)
        loadRecord(m_position);
}

QByteArrayView DbfTable::fieldBytes(int index) const
{
    if (!hasRecord() || index < 0 || index >= fieldCount())
        return {};
    const DbfField& f = m_fields[index];
    return m_record.sliced(f.offset, f.length);
}

// The position and count stay as they are until update(). The blank in byte 0 marks the record as
// not deleted.
void DbfTable::addNew()
{
    m_isNew = true;
    m_edit.resize(m_recordLength);
    m_edit.fill(' ');
    m_record = QByteArrayView(m_edit.data(), m_edit.size());
}

bool DbfTable::setFieldBytes(int index, QByteArrayView bytes)
{
    if (!hasRecord() || index < 0 || index >= fieldCount() || bytes.size() > m_fields[index].length)
        return false;
    const std::span<char> field = fieldToFill(index);
    // The copy returns where it stopped and the fill goes on from there: AB in a field of 5
    // becomes AB and three blanks, so no old bytes remain.
    std::fill(std::copy(bytes.begin(), bytes.end(), field.begin()), field.end(), ' ');
    return true;
}

std::span<char> DbfTable::fieldToFill(int index)
{
    if (!hasRecord() || index < 0 || index >= fieldCount())
        return {};
    makeEditable();
    const DbfField& f = m_fields[index];
    // Points into m_edit, so the span must not be kept across a move, addNew() or close().
    return {m_edit.data() + f.offset, size_t(f.length)};
}

void DbfTable::setDeleted(bool deleted)
{
    if (!hasRecord())
        return;
    makeEditable();
    m_edit[0] = deleted ? '*' : ' ';
}

bool DbfTable::update()
{
    if (!isOpen() || !hasRecord())
        return fail(u"no current record"_s);
    if (!m_writable)
        return fail(u"the table is open for reading only"_s);
    // The header holds the count in 32 bits.
    if (m_count >= qint64(0xFFFFFFFF))
        return fail(u"the table holds as many records as dBASE can count"_s);
    m_changed = true;
    makeEditable();
    if (m_isNew) {
        m_pending.append(QByteArrayView(m_edit));
        ++m_pendingRecords;
        // The new record takes the old count as its position: with 10 records it becomes number 10
        // and the count 11. The count must grow together with m_pendingRecords, as flushAppends()
        // works out its place in the file from both.
        m_position = m_count++;
        m_isNew = false;
        return m_pending.size() < BlockBytes || flushAppends();
    }
    // The block may hold this record's old bytes, so it is dropped and a later move reads the file
    // again. The current record is not lost, since makeEditable() has moved it to m_edit.
    m_block.clear();
    // The record being changed may itself be an append still in memory; it has to be in the file
    // before it is overwritten there.
    if (!flushAppends())
        return false;
    if (!m_file.seek(recordOffset(m_position)) || m_file.write(m_edit) != m_edit.size())
        return fail(m_file.errorString());
    return true;
}

bool DbfTable::flushAppends()
{
    if (m_pending.isEmpty())
        return true;
    // With a count of 12 and 2 records pending, writing starts at record 10.
    const qint64 at = recordOffset(m_count - m_pendingRecords);
    const bool written = m_file.seek(at) && m_file.write(m_pending) == m_pending.size();
    // Kept allocated: a fresh block would cost new pages at every flush.
    m_pending.resize(0);
    m_pendingRecords = 0;
    return written || fail(m_file.errorString());
}

bool DbfTable::close()
{
    if (!isOpen())
        return true;
    bool ok = flushAppends();
    if (m_changed) {
        // Three date bytes and four count bytes fill header bytes 1 to 7 in one write.
        QByteArray stamp = dateBytes(m_today.isValid() ? m_today : QDate::currentDate());
        stamp.resize(7);
        putLe32(stamp.data() + 3, quint32(m_count));
        const qint64 end = recordOffset(m_count);
        // The chain stops at the first failure, so after a failed flush the header keeps its old
        // date and count. The resize cuts off whatever followed the end mark.
        ok = ok && m_file.seek(1) && m_file.write(stamp) == stamp.size() && m_file.seek(end) &&
             m_file.putChar(EndMark) && m_file.resize(end + 1);
        // An earlier message is kept, as it names the first cause.
        if (!ok && m_error.isEmpty())
            m_error = m_file.errorString();
    }
    m_file.close();
    m_fields.clear();
    m_block.clear();
    m_pending.clear();
    m_record = {};
    m_edit.clear();
    m_count = 0;
    m_position = 0;
    m_changed = false;
    m_isNew = false;
    return ok;
}
