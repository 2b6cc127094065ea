/*
 * Runs statements directly on SQLite's C interface. A Lease obtains the prepared statement, from
 * the StatementCache or for one use, and gives it back when the call ends, whichever way it ends.
 * Execute steps a statement to its end and counts changes, while Load and Step share stepRows,
 * which moves rows through a RowReader into a Recordset. The cache's SQLite half is at the end;
 * its statements belong to one handle and must be reset after each run, or they keep a transaction
 * open.
 */
#include "core/SqliteEngine.h"

#include <QSqlDriver>
#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {
// Has to be called before anything else runs on the handle, which remembers only its latest error.
// The extended code is stored as text and SqlOutcome::sqliteCode cuts it to the primary one: 2067,
// a broken unique constraint, gives 2067 & 0xFF = 19.
QSqlError sqliteError(sqlite3* handle)
{
    return QSqlError(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(handle)),
                     QSqlError::StatementError, QString::number(sqlite3_extended_errcode(handle)));
}

bool bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double: return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite take its own copy; the local bytes are gone before the
        // statement is stepped.
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
    // Every other type, dates among them, is bound as the UTF-8 text QVariant makes of it.
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8) == SQLITE_OK;
    }
    }
}

// One result row's cells, read from SQLite and handed to the recordset in one piece.
class RowReader
{
public:
    explicit RowReader(int columns)
        : m_kinds(size_t(columns))
        , m_data(size_t(columns))
        , m_sizes(size_t(columns))
        , m_numbers(size_t(columns))
    {}

    // Text and blob pointers belong to SQLite and hold only until the next step on the statement,
    // so the row has to reach the recordset before that.
    void read(sqlite3_stmt* statement, Recordset& into)
    {
        for (size_t i = 0; i < m_kinds.size(); ++i) {
            const int column = int(i);
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: {
                const qint64 number = sqlite3_column_int64(statement, column);
                setNumber(i, Recordset::Kind::Integer, &number);
                break;
            }
            case SQLITE_FLOAT: {
                const double number = sqlite3_column_double(statement, column);
                setNumber(i, Recordset::Kind::Real, &number);
                break;
            }
            case SQLITE_TEXT:
                m_kinds[i] = Recordset::Kind::Text;
                m_data[i] = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                // Asked after sqlite3_column_text, since that call may convert the value and the
                // size must be that of the UTF-8 text.
                m_sizes[i] = sqlite3_column_bytes(statement, column);
                break;
            case SQLITE_BLOB:
                m_kinds[i] = Recordset::Kind::Blob;
                m_data[i] = static_cast<const char*>(sqlite3_column_blob(statement, column));
                m_sizes[i] = sqlite3_column_bytes(statement, column);
                break;
            default:
                m_kinds[i] = Recordset::Kind::Null;
                m_data[i] = nullptr;
                m_sizes[i] = 0;
                break;
            }
        }
        into.appendRow(m_kinds.data(), m_data.data(), m_sizes.data());
    }

private:
    void setNumber(size_t i, Recordset::Kind kind, const void* number)
    {
        m_kinds[i] = kind;
        // Copies the bits rather than the value, so one eight-byte slot serves both kinds: 1.5
        // stays 0x3FF8000000000000 instead of becoming 1. The kind beside it tells how to read
        // them.
        std::memcpy(&m_numbers[i], number, sizeof(qint64));
        m_data[i] = reinterpret_cast<const char*>(&m_numbers[i]);
        m_sizes[i] = sizeof(qint64);
    }

    std::vector<Recordset::Kind> m_kinds;
    std::vector<const char*> m_data;
    std::vector<qsizetype> m_sizes;
    // Backing store for the numbers m_data points at; it is sized once, as growing it would leave
    // those pointers dangling.
    std::vector<qint64> m_numbers;
};

// Holds a statement for one run. A cached one goes back reset and without values, one prepared
// here is finalized, and early returns need no cleanup of their own.
class Lease
{
public:
    Lease(StatementCache* cache, sqlite3* handle, const QString& sql)
        : m_cache(cache)
    {
        if (m_cache) {
            m_statement = m_cache->statement(handle, sql, &m_trailingText);
            return;
        }
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        // The tail is what follows the first statement: "SELECT 1; " leaves only a blank and
        // passes, "SELECT 1; SELECT 2" sets the flag.
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, &tail) == SQLITE_OK)
            m_trailingText = tail && !QByteArrayView(tail).trimmed().isEmpty();
    }
    ~Lease()
    {
        if (!m_statement)
            return;
        if (m_cache) {
            // The reset ends the read or write the statement still holds; clearing the bindings
            // keeps these values out of the next run.
            sqlite3_reset(m_statement);
            sqlite3_clear_bindings(m_statement);
        } else {
            sqlite3_finalize(m_statement);
        }
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    sqlite3_stmt* statement() const { return m_statement; }
    bool trailingText() const { return m_trailingText; }

private:
    StatementCache* m_cache;
    sqlite3_stmt* m_statement = nullptr;
    bool m_trailingText = false;
};

bool bindAll(sqlite3_stmt* statement, const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers placeholders from 1, the list from 0.
        if (!bindValue(statement, i + 1, params[i]))
            return false;
    }
    return true;
}

QSqlError driverError(const QString& text)
{
    return QSqlError(text, {}, QSqlError::StatementError);
}

} // namespace

namespace SqliteEngine {

SqlOutcome Execute(sqlite3* handle, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    SqlOutcome outcome = SqlOutcome::For(sql);
    const Lease lease(cache, handle, sql);
    sqlite3_stmt* statement = lease.statement();
    if (!statement) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    // As Qt's driver has it: one statement per call, and a value for every placeholder.
    if (lease.trailingText()) {
        outcome.error = driverError(u"Unable to execute multiple statements at a time"_s);
        return outcome;
    }
    // SQLite would run a placeholder without a value as NULL, so a wrong count is refused before
    // anything is bound.
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        outcome.error = driverError(u"Parameter count mismatch"_s);
        return outcome;
    }
    if (!bindAll(statement, params)) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    int step;
    // Rows a statement returns are passed over; it still has to be stepped to its end to finish
    // its work.
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    outcome.rowsAffected = sqlite3_changes(handle);
    outcome.ok = true;
    return outcome;
}

namespace {
// Steps the statement's rows into a recordset of its columns straight from SQLite, handing it to `took` each time it
// holds `rows` of them (then emptied; an answer of false ends the read there) and once more at the end, with the
// rest, however few.
SqlOutcome stepRows(sqlite3* handle, sqlite3_stmt* statement, const QVariantList& params, int rows,
                    const std::function<bool(Recordset&)>& took)
{
    SqlOutcome outcome;
    if (!statement || !bindAll(statement, params)) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(statement, i));
    Recordset batch(std::move(names));
    RowReader reader(columns);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        reader.read(statement, batch);
        // With `rows` at 100, a result of 250 is handed over at 100 and 200, and the last 50 after
        // the loop. A result of exactly 200 ends with an empty batch.
        if (batch.RecordCount() < rows)
            continue;
        if (!took(batch)) {
            outcome.ok = true;
            return outcome;
        }
        batch.clearRows();
    }
    // Batches handed over before a failure are not taken back; the caller learns of it from the
    // outcome alone.
    if (step != SQLITE_DONE) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    took(batch);
    outcome.ok = true;
    return outcome;
}
} // namespace

// Grids read whole results of tens of thousands of rows: straight from SQLite into the recordset's buffer.
SqlOutcome Load(sqlite3* handle, const QString& sql, const QVariantList& params, Recordset& into, StatementCache* cache)
{
    const Lease lease(cache, handle, sql);
    // The limit is never reached in practice, so the recordset comes once, at the end, and may be
    // moved away. An empty result still brings its column names; on a failure `into` is left as it
    // was.
    return stepRows(handle, lease.statement(), params, std::numeric_limits<int>::max(), [&](Recordset& all) {
        all.squeeze();
        into = std::move(all);
        return true;
    });
}

SqlOutcome Step(sqlite3* handle, const QString& sql, const QVariantList& params, int rows, const RowBatches& each)
{
    // A statement of its own: one kept in the cache could be finalized by the queries a batch runs meanwhile.
    const Lease lease(nullptr, handle, sql);
    return stepRows(handle, lease.statement(), params, rows,
                    [&](const Recordset& batch) { return batch.RecordCount() == 0 || each(batch); });
}

sqlite3* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt hands the native handle over as a variant of the driver's own pointer type; the type's
    // name must match before the cast below, which reads the pointer stored inside.
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

DataVersion Version(sqlite3* handle, StatementCache& cache)
{
    DataVersion version;
    // data_version moves only when another connection commits, so it is paired with the handle's
    // count of its own changes.
    sqlite3_stmt* statement = cache.statement(handle, u"PRAGMA data_version"_s);
    if (!statement)
        return version;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        // Read after the statement was fetched, because fetching on a new handle clears the cache
        // and starts a new generation.
        version.connection = cache.generation();
        version.ownChanges = sqlite3_total_changes64(handle);
        version.committedElsewhere = sqlite3_column_int64(statement, 0);
    }
    sqlite3_reset(statement);
    return version;
}

qint64 LastInsertRowId(sqlite3* handle)
{
    return sqlite3_last_insert_rowid(handle);
}

bool InTransaction(sqlite3* handle)
{
    // SQLite leaves autocommit mode at BEGIN and returns to it at the end, also when an error made
    // it roll back by itself.
    return sqlite3_get_autocommit(handle) == 0;
}

bool ReadOnly(sqlite3* handle)
{
    return sqlite3_db_readonly(handle, "main") == 1;
}

} // namespace SqliteEngine

void StatementCache::resetAll()
{
    for (const Entry& entry : std::as_const(m_entries))
        sqlite3_reset(entry.statement);
}

void StatementCache::finalizeAll()
{
    for (const Entry& entry : std::as_const(m_entries))
        sqlite3_finalize(entry.statement);
    m_entries.clear();
}

sqlite3_stmt* StatementCache::statement(sqlite3* handle, const QString& sql, bool* trailingText)
{
    // Statements belong to the handle they were prepared on; a bounded set keeps one-off texts from piling up.
    constexpr qsizetype MostKept = 64;
    // A new handle clears everything and renews the generation; a full cache drops only its
    // statements, so version readings stay comparable. Either happens before the lookup, even for
    // a text that is kept, so a pointer from an earlier call may be finalized here.
    if (handle != m_handle)
        clear();
    else if (m_entries.size() >= MostKept)
        finalizeAll();
    m_handle = handle;
    auto found = m_entries.constFind(sql);
    if (found == m_entries.cend()) {
        Entry entry;
        const QByteArray text = sql.toUtf8();
        const char* tail = nullptr;
        // A text that fails is not kept, so it is prepared afresh next time.
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &entry.statement, &tail) != SQLITE_OK ||
            !entry.statement)
            return nullptr;
        // Kept with the entry, because the tail is known only while preparing and later hits need
        // the answer too.
        entry.trailingText = tail && !QByteArrayView(tail).trimmed().isEmpty();
        found = m_entries.insert(sql, entry);
    }
    if (trailingText)
        *trailingText = found->trailingText;
    // Nothing is reset on the way out: whoever runs the statement resets it afterwards, as Lease
    // and Version do.
    return found->statement;
}
