/*
 * Stores a query result as compact cells packed in chunks and hands out single cells on request.
 * Loader calls append cells in field order; append() writes the row header and bytes through
 * makeRoom(), and cellAt() reads them back for the typed getters. Copies share one Data until a
 * writing method detaches it, so const access costs no copy. The in-place edits work on the row
 * table: a new row is written at the end and its entry put where the old one stood. They expect no
 * row to be half filled.
 */
#include "core/Recordset.h"

#include <algorithm>
#include <cstring>
#include <memory>

// Rows live in chunks of memory that never move once written, so a growing result is never copied. A row is a
// header (each cell's end as four bytes, then each cell's kind as one) followed by the cells' bytes.
struct Recordset::Data : QSharedData
{
    // Bytes from used up to capacity are free and uninitialised.
    struct Chunk
    {
        std::unique_ptr<char[]> bytes;
        quint32 capacity = 0;
        quint32 used = 0;
    };
    // A row is found by chunk number and offset, not by pointer, so the table stays valid when the
    // chunk list grows or the whole Data is copied.
    struct Row
    {
        quint32 chunk = 0;
        quint32 offset = 0;
    };

    Data() = default;
    // Runs when a shared recordset is about to be written. It is spelled out because the chunks
    // own their bytes through unique_ptr; the capacity is copied too, so a half-filled row can go
    // on in the copy.
    Data(const Data& other)
        : QSharedData(other)
        , open(other.open)
        , names(other.names)
        , index(other.index)
        , rows(other.rows)
        , filling(other.filling)
        , filledBytes(other.filledBytes)
    {
        chunks.reserve(other.chunks.size());
        for (const Chunk& chunk : other.chunks) {
            Chunk copy{std::make_unique_for_overwrite<char[]>(chunk.capacity), chunk.capacity, chunk.used};
            // The first chunk of a recordset starts with no memory at all, and memcpy must not be
            // given a null pointer even for zero bytes.
            if (chunk.used > 0)
                std::memcpy(copy.bytes.get(), chunk.bytes.get(), chunk.used);
            chunks.push_back(std::move(copy));
        }
    }

    // Five bytes a field: with three fields the header takes 15 bytes, ends at 0 to 11 and kinds
    // at 12 to 14.
    qsizetype headerSize() const { return names.size() * qsizetype(sizeof(quint32) + 1); }
    const char* base(const Row& row) const { return chunks[row.chunk].bytes.get() + row.offset; }
    char* base(const Row& row) { return chunks[row.chunk].bytes.get() + row.offset; }

    // Room for `size` more bytes of the row being written, moving it whole to a fresh chunk when it does not fit.
    void makeRoom(qsizetype size)
    {
        // Small results stay small; large ones grow to chunks of a megabyte.
        static constexpr qsizetype FirstChunk = 4096;
        static constexpr qsizetype LargestChunk = 1 << 20;
        Row& row = rows.back();
        Chunk& chunk = chunks[row.chunk];
        // Taken as signed numbers, so the difference cannot wrap.
        if (qsizetype(chunk.capacity) - qsizetype(chunk.used) >= size)
            return;
        const qsizetype written = qsizetype(chunk.used) - qsizetype(row.offset);
        // Doubles the last chunk's capacity within the limits: 0 gives 4096, then 8192, up to
        // 1048576. A row larger than that gets a chunk of just its own size, and the next chunk is
        // back at a megabyte.
        const qsizetype next = std::clamp(2 * qsizetype(chunks.back().capacity), FirstChunk, LargestChunk);
        const qsizetype capacity = std::max(next, written + size);
        Chunk fresh{std::make_unique_for_overwrite<char[]>(size_t(capacity)), quint32(capacity), quint32(written)};
        if (written > 0)
            std::memcpy(fresh.bytes.get(), chunk.bytes.get() + row.offset, size_t(written));
        // Gives the row's bytes back to the old chunk. This must come before the push_back below,
        // which may move the chunk list and leave this reference dangling.
        chunk.used = row.offset;
        row = {quint32(chunks.size()), 0};
        chunks.push_back(std::move(fresh));
    }

    bool open = false;
    QStringList names;
    // Lower-case field name to position.
    QHash<QString, int> index;
    std::vector<Chunk> chunks;
    std::vector<Row> rows;
    int filling = 0;           // cells already appended to the last row
    qsizetype filledBytes = 0; // the last row's cell bytes so far
};

namespace {
// A variant without a value counts as Null whatever its type, so the test comes before the type.
// Types not listed, dates among them, are stored as the text that toString() gives.
Recordset::Kind kindOf(const QVariant& value)
{
    if (value.isNull())
        return Recordset::Kind::Null;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Recordset::Kind::Integer;
    case QMetaType::Double:
    case QMetaType::Float: return Recordset::Kind::Real;
    case QMetaType::QByteArray: return Recordset::Kind::Blob;
    default: return Recordset::Kind::Text;
    }
}
} // namespace

Recordset::Recordset()
    : d(new Data)
{}

// Fills the index from the last field to the first, so that of two names equal but for case the
// first wins: with "ID" and "id", FieldIndex() gives 0.
Recordset::Recordset(QStringList fieldNames)
    : d(new Data)
{
    d->open = true;
    d->names = std::move(fieldNames);
    for (int i = int(d->names.size()) - 1; i >= 0; --i)
        d->index.insert(d->names[i].toLower(), i);
}

// Values run row after row. An incomplete last row is dropped: 7 values for 3 fields make two rows
// and the seventh is ignored.
Recordset::Recordset(QStringList fieldNames, QVector<QVariant> values)
    : Recordset(std::move(fieldNames))
{
    const qsizetype whole = d->names.isEmpty() ? 0 : values.size() - values.size() % d->names.size();
    for (qsizetype i = 0; i < whole; ++i)
        appendValue(values[i]);
    squeeze();
}

// Defaulted here, where Data is a complete type, as the shared pointer needs. A moved-from
// recordset holds no Data and may only be assigned to or destroyed.
Recordset::Recordset(const Recordset& other) = default;
Recordset& Recordset::operator=(const Recordset& other) = default;
Recordset::Recordset(Recordset&& other) noexcept = default;
Recordset& Recordset::operator=(Recordset&& other) noexcept = default;
Recordset::~Recordset() = default;

bool Recordset::isOpen() const
{
    return d->open;
}

// Drops fields and rows and puts the position back to 0; copies made earlier keep theirs.
void Recordset::Close()
{
    *this = Recordset();
}

int Recordset::RecordCount() const
{
    const int rows = int(d->rows.size());
    // While a row is being filled it is already in the table but not yet counted, so readers never
    // reach its unfinished header.
    return d->filling == 0 ? rows : rows - 1;
}

int Recordset::FieldCount() const
{
    return int(d->names.size());
}

QString Recordset::FieldName(int field) const
{
    return d->names.value(field);
}

const QStringList& Recordset::FieldNames() const
{
    return d->names;
}

int Recordset::FieldIndex(const QString& name) const
{
    return d->index.value(name.toLower(), -1);
}

// A cell begins where the one before it ends. For "ab", an integer and a null the ends are 2, 10
// and 10, so the integer takes bytes 2 to 10 after the header. The pointer leads into the chunk
// and holds only while that memory stays in place.
Recordset::Cell Recordset::cellAt(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return {};
    const char* base = d->base(d->rows[size_t(row)]);
    const qsizetype fields = d->names.size();
    quint32 begin = 0;
    quint32 end = 0;
    if (field > 0)
        std::memcpy(&begin, base + (field - 1) * sizeof(quint32), sizeof begin);
    std::memcpy(&end, base + field * sizeof(quint32), sizeof end);
    const auto kind = Kind(base[fields * qsizetype(sizeof(quint32)) + field]);
    return {base + d->headerSize() + begin, qsizetype(end - begin), kind};
}

QVariant Recordset::value(int row, int field) const
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount())
        return {};
    const Cell cell = cellAt(row, field);
    switch (cell.kind) {
    case Kind::Integer: return QVariant(qlonglong(integer(row, field)));
    case Kind::Real: return QVariant(real(row, field));
    case Kind::Text: return QVariant(QString::fromUtf8(cell.data, cell.size));
    case Kind::Blob: return QVariant(QByteArray(cell.data, cell.size));
    case Kind::Null: break;
    }
    // A Null cell gives a null variant of string type, unlike the invalid one for a position
    // outside the rows or fields.
    return QVariant(QMetaType::fromType<QString>());
}

Recordset::Kind Recordset::kind(int row, int field) const
{
    return cellAt(row, field).kind;
}

QByteArrayView Recordset::bytes(int row, int field) const
{
    const Cell cell = cellAt(row, field);
    if (cell.kind != Kind::Text && cell.kind != Kind::Blob)
        return {};
    return QByteArrayView(cell.data, cell.size);
}

// Gives 0 when the cell is of another kind; nothing is converted, so real() on an Integer cell is
// 0. The bytes are copied out because numbers are not aligned in a row.
template <typename Number> Number Recordset::number(int row, int field, Kind kind) const
{
    const Cell cell = cellAt(row, field);
    Number number = 0;
    if (cell.kind == kind)
        std::memcpy(&number, cell.data, sizeof number);
    return number;
}

qint64 Recordset::integer(int row, int field) const
{
    return number<qint64>(row, field, Kind::Integer);
}

double Recordset::real(int row, int field) const
{
    return number<double>(row, field, Kind::Real);
}

// Counts the used part of the chunks, with row headers, padding and the bytes that replaced or
// removed rows left behind.
qsizetype Recordset::dataSize() const
{
    qsizetype size = 0;
    for (const Data::Chunk& chunk : d->chunks)
        size += chunk.used;
    return size;
}

// The first cell of a row also opens the row and reserves its header; the last one sets filling
// back to 0. Ends are kept in four bytes, so one row's cells must stay below 4 GB.
void Recordset::append(Kind kind, const char* data, qsizetype size)
{
    Data& store = *d;
    const qsizetype fields = store.names.size();
    if (fields == 0)
        return;
    if (store.filling == 0) {
        // Rows start on four-byte boundaries; an empty recordset gets its first chunk here.
        if (store.chunks.empty())
            store.chunks.push_back({});
        Data::Chunk& last = store.chunks.back();
        // Rounds up to a multiple of four: 15 becomes 16, 16 stays. The cap keeps used within a
        // chunk whose capacity is no such multiple.
        const quint32 start = (last.used + 3) & ~quint32(3);
        last.used = std::min(start, last.capacity);
        store.rows.push_back({quint32(store.chunks.size() - 1), last.used});
        store.filledBytes = 0;
        store.makeRoom(store.headerSize());
        // The chunk is looked up again, since makeRoom() may have moved the row to a new one.
        store.chunks[store.rows.back().chunk].used += quint32(store.headerSize());
    }
    store.makeRoom(size);
    const Data::Row& row = store.rows.back();
    Data::Chunk& chunk = store.chunks[row.chunk];
    if (size > 0)
        std::memcpy(chunk.bytes.get() + chunk.used, data, size_t(size));
    chunk.used += quint32(size);
    store.filledBytes += size;
    char* base = store.base(row);
    const auto end = quint32(store.filledBytes);
    std::memcpy(base + store.filling * sizeof(quint32), &end, sizeof end);
    base[fields * qsizetype(sizeof(quint32)) + store.filling] = char(kind);
    if (++store.filling == fields)
        store.filling = 0;
}

// Sizes are added up first, so room is sought once and no written cell has to move. Does nothing
// while a row is half filled. Integer and Real cells must come as eight bytes, because number()
// reads that many.
void Recordset::appendRow(const Kind* kinds, const char* const* data, const qsizetype* sizes)
{
    Data& store = *d;
    const qsizetype fields = store.names.size();
    if (fields == 0 || store.filling != 0)
        return;
    qsizetype total = store.headerSize();
    for (qsizetype i = 0; i < fields; ++i)
        total += sizes[i];
    if (store.chunks.empty())
        store.chunks.push_back({});
    Data::Chunk& last = store.chunks.back();
    last.used = std::min((last.used + 3) & ~quint32(3), last.capacity);
    store.rows.push_back({quint32(store.chunks.size() - 1), last.used});
    store.filledBytes = 0;
    store.makeRoom(total);
    const Data::Row& row = store.rows.back();
    Data::Chunk& chunk = store.chunks[row.chunk];
    char* base = chunk.bytes.get() + row.offset;
    char* cells = base + store.headerSize();
    quint32 end = 0;
    for (qsizetype i = 0; i < fields; ++i) {
        if (sizes[i] > 0)
            std::memcpy(cells + end, data[i], size_t(sizes[i]));
        end += quint32(sizes[i]);
        std::memcpy(base + i * qsizetype(sizeof(quint32)), &end, sizeof end);
        base[fields * qsizetype(sizeof(quint32)) + i] = char(kinds[i]);
    }
    chunk.used += quint32(total);
}

void Recordset::appendNull()
{
    // Takes no bytes: its end equals the end of the cell before it.
    append(Kind::Null, nullptr, 0);
}

void Recordset::appendInteger(qint64 number)
{
    append(Kind::Integer, reinterpret_cast<const char*>(&number), sizeof number);
}

void Recordset::appendReal(double number)
{
    append(Kind::Real, reinterpret_cast<const char*>(&number), sizeof number);
}

void Recordset::appendText(const char* utf8, qsizetype size)
{
    append(Kind::Text, utf8, size);
}

void Recordset::appendBlob(const char* data, qsizetype size)
{
    append(Kind::Blob, data, size);
}

void Recordset::appendValue(const QVariant& value)
{
    switch (kindOf(value)) {
    case Kind::Null: appendNull(); break;
    case Kind::Integer: appendInteger(value.toLongLong()); break;
    case Kind::Real: appendReal(value.toDouble()); break;
    case Kind::Blob: {
        const QByteArray blob = value.toByteArray();
        appendBlob(blob.constData(), blob.size());
        break;
    }
    case Kind::Text: {
        const QByteArray text = value.toString().toUtf8();
        appendText(text.constData(), text.size());
        break;
    }
    }
}

void Recordset::squeeze()
{
    // Only the last chunk can hold much unused room.
    if (d->chunks.empty() || d->filling != 0)
        return;
    Data::Chunk& last = d->chunks.back();
    // Trims when at least a quarter is free: of 4096 bytes, 3072 used are trimmed and 3073 are
    // not. Offsets stay the same, so the row table needs no change.
    if (last.used == 0 || last.capacity - last.used < last.capacity / 4)
        return;
    auto bytes = std::make_unique_for_overwrite<char[]>(std::max<quint32>(last.used, 1));
    std::memcpy(bytes.get(), last.bytes.get(), last.used);
    last.bytes = std::move(bytes);
    last.capacity = std::max<quint32>(last.used, 1);
    d->rows.shrink_to_fit();
}

void Recordset::clearRows()
{
    m_row = 0;
    // Whoever shares the rows keeps them.
    if (d->ref.loadRelaxed() != 1) {
        *this = Recordset(d->names);
        return;
    }
    Data& store = *d;
    // Keeps the newest chunk for refilling and frees the others.
    if (store.chunks.size() > 1)
        store.chunks.erase(store.chunks.begin(), store.chunks.end() - 1);
    if (!store.chunks.empty())
        store.chunks.back().used = 0;
    store.rows.clear();
    store.filling = 0;
    store.filledBytes = 0;
}

void Recordset::copyRow(const Recordset& from, int fromRow)
{
    // Reading and growing one buffer at once would read moved bytes.
    if (from.d.constData() == d.constData()) {
        Recordset single(from.FieldNames());
        single.copyRow(from, fromRow);
        copyRow(single, 0);
        return;
    }
    // Runs over this recordset's fields: one that `from` lacks comes as Null, so the row is still
    // completed, and extra ones are ignored.
    for (int field = 0; field < FieldCount(); ++field) {
        const Cell cell = from.cellAt(fromRow, field);
        append(cell.kind, cell.data, cell.size);
    }
}

void Recordset::replaceRow(int row, const Recordset& from, int fromRow)
{
    if (row < 0 || row >= RecordCount() || fromRow < 0 || fromRow >= from.RecordCount())
        return;
    copyRow(from, fromRow);
    Data& store = *d;
    // The new row was written at the end; its entry takes the old one's place and the spare entry
    // goes. The old bytes stay in their chunk.
    store.rows[size_t(row)] = store.rows.back();
    store.rows.pop_back();
}

void Recordset::appendRow(const Recordset& from, int fromRow)
{
    if (fromRow >= 0 && fromRow < from.RecordCount())
        copyRow(from, fromRow);
}

void Recordset::replaceValue(int row, int field, const Recordset& from, int fromRow, int fromField)
{
    if (row < 0 || row >= RecordCount() || field < 0 || field >= FieldCount() || fromRow < 0 ||
        fromRow >= from.RecordCount() || fromField < 0 || fromField >= from.FieldCount())
        return;
    // Later cells' positions depend on this cell's end, so another size means writing the row
    // anew. Equal sizes need just the bytes and the kind: Null over an empty text changes one
    // byte.
    if (cellAt(row, field).size != from.cellAt(fromRow, fromField).size) {
        Recordset single(FieldNames());
        for (int f = 0; f < FieldCount(); ++f) {
            const Cell cell = f == field ? from.cellAt(fromRow, fromField) : cellAt(row, f);
            single.append(cell.kind, cell.data, cell.size);
        }
        replaceRow(row, single, 0);
        return;
    }
    // Detached first: a `from` that shared the buffer keeps the old one, and its cell stays where it was read.
    d.detach();
    const Cell fresh = from.cellAt(fromRow, fromField);
    Data& store = *d;
    char* base = store.base(store.rows[size_t(row)]);
    quint32 begin = 0;
    if (field > 0)
        std::memcpy(&begin, base + (field - 1) * sizeof(quint32), sizeof begin);
    // memmove, because `from` may be this very recordset and the cell its own source.
    if (fresh.size > 0)
        std::memmove(base + store.headerSize() + begin, fresh.data, size_t(fresh.size));
    base[store.names.size() * qsizetype(sizeof(quint32)) + field] = char(fresh.kind);
}

void Recordset::removeRow(int row)
{
    if (row < 0 || row >= RecordCount())
        return;
    // Removes the table entry only; the cell bytes stay.
    d->rows.erase(d->rows.begin() + row);
    // Keeps the same record current: at row 5, removing row 2 leaves 4. When the current row
    // itself goes, the next one takes its position.
    if (m_row > row)
        --m_row;
}
