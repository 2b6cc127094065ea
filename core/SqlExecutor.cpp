#include "core/SqlExecutor.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

int SqlOutcome::sqliteCode() const
{
    // An SQLSTATE such as "42501" reads as a number too, and would be taken for a SQLite code.
    if (fromServer)
        return 0;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric ? (code & 0xFF) : 0;
}

QString SqlOutcome::sqlState() const
{
    return fromServer ? error.nativeErrorCode() : QString();
}

namespace {
bool prepareAndBind(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return true;
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : params)
        query.addBindValue(value);
    return true;
}

bool run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!prepareAndBind(query, sql, params))
        return false;
    return params.isEmpty() ? query.exec(sql) : query.exec();
}

bool startsWithDelete(const QString& sql)
{
    return sql.trimmed().startsWith(u"delete"_s, Qt::CaseInsensitive);
}
} // namespace

namespace {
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
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
    }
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
        std::memcpy(&m_numbers[i], number, sizeof(qint64));
        m_data[i] = reinterpret_cast<const char*>(&m_numbers[i]);
        m_sizes[i] = sizeof(qint64);
    }

    std::vector<Recordset::Kind> m_kinds;
    std::vector<const char*> m_data;
    std::vector<qsizetype> m_sizes;
    std::vector<qint64> m_numbers;
};

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

// A statement from the cache, or one of its own when there is none; either way left reset and unbound.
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
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &m_statement, &tail) == SQLITE_OK)
            m_trailingText = tail && !QByteArrayView(tail).trimmed().isEmpty();
    }
    ~Lease()
    {
        if (!m_statement)
            return;
        if (m_cache) {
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
        if (!bindValue(statement, i + 1, params[i]))
            return false;
    }
    return true;
}

QSqlError driverError(const QString& text)
{
    return QSqlError(text, {}, QSqlError::StatementError);
}

SqlOutcome executeOnSqlite(sqlite3* handle, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    SqlOutcome outcome;
    outcome.isDelete = startsWithDelete(sql);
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
    if (sqlite3_bind_parameter_count(statement) != params.size()) {
        outcome.error = driverError(u"Parameter count mismatch"_s);
        return outcome;
    }
    if (!bindAll(statement, params)) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    int step;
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

// Grids read whole results of tens of thousands of rows: straight from SQLite into the recordset's buffer.
SqlOutcome loadFromSqlite(sqlite3* handle, const QString& sql, const QVariantList& params, Recordset& into,
                          StatementCache* cache)
{
    SqlOutcome outcome;
    const Lease lease(cache, handle, sql);
    sqlite3_stmt* statement = lease.statement();
    if (!statement || !bindAll(statement, params)) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(statement, i));
    Recordset result(std::move(names));
    RowReader reader(columns);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW)
        reader.read(statement, result);
    if (step != SQLITE_DONE) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    result.squeeze();
    into = std::move(result);
    outcome.ok = true;
    return outcome;
}
} // namespace

PGconn* ServerHandle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type by the typedef or by the struct, by version.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

namespace {
// The program writes "?" placeholders; the server numbers them. Quoted text, quoted names and comments keep theirs.
QByteArray numberedPlaceholders(const QString& sql, int* count)
{
    QString text;
    text.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            while (i < sql.size() && sql[i] != u'\n')
                text += sql[i++];
            if (i < sql.size())
                text += sql[i];
            continue;
        } else if (c == u'?') {
            text += u'$' + QString::number(++n);
            continue;
        }
        text += c;
    }
    *count = n;
    return text.toUtf8();
}

// Values travel as text, except bytes, which travel as they are.
struct ServerParams
{
    explicit ServerParams(const QVariantList& params)
    {
        const qsizetype n = params.size();
        values.resize(size_t(n));
        pointers.resize(size_t(n));
        lengths.resize(size_t(n));
        formats.resize(size_t(n));
        for (qsizetype i = 0; i < n; ++i) {
            const QVariant& value = params[i];
            const size_t k = size_t(i);
            if (value.isNull()) {
                pointers[k] = nullptr;
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool: values[k] = value.toBool() ? "true" : "false"; break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: values[k] = QByteArray::number(value.toLongLong()); break;
            case QMetaType::Double: values[k] = QByteArray::number(value.toDouble(), 'g', 17); break;
            case QMetaType::QByteArray:
                values[k] = value.toByteArray();
                formats[k] = 1;
                break;
            default: values[k] = value.toString().toUtf8(); break;
            }
            pointers[k] = values[k].constData();
            lengths[k] = int(values[k].size());
        }
    }
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
};

QSqlError serverError(PGconn* handle, const PGresult* result)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    // The server's own sentence, as the file gives it: without the severity word and the context lines.
    const char* message = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString text = QString::fromUtf8(message && *message ? message : PQerrorMessage(handle)).trimmed();
    // The connection's own state names a server that went away, whatever the statement was.
    QString code = QString::fromLatin1(state ? state : "");
    if (PQstatus(handle) != CONNECTION_OK && code.isEmpty())
        code = u"08006"_s;
    return QSqlError(u"Unable to execute statement"_s, text,
                     code.startsWith(u"08"_s) ? QSqlError::ConnectionError : QSqlError::StatementError, code);
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

// One round trip: a kept statement runs by its name, a new text is prepared once when a cache keeps it.
ResultPtr runOnServer(PGconn* handle, const QString& sql, const QVariantList& params, StatementCache* cache,
                      QSqlError* error)
{
    int count = 0;
    const QByteArray text = numberedPlaceholders(sql, &count);
    if (count != params.size()) {
        *error = QSqlError(u"Parameter count mismatch"_s, {}, QSqlError::StatementError);
        return ResultPtr(nullptr, &PQclear);
    }
    const ServerParams values(params);
    const int n = int(params.size());
    QByteArray name = cache ? cache->preparedName(handle, sql) : QByteArray();
    if (name.isEmpty() && cache) {
        name = cache->reserveServerName(handle, sql);
        if (!name.isEmpty()) {
            ResultPtr prepared(PQprepare(handle, name.constData(), text.constData(), 0, nullptr), &PQclear);
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
                cache->forgetPreparedName(sql);
                *error = serverError(handle, prepared.get());
                return ResultPtr(nullptr, &PQclear);
            }
        }
    }
    ResultPtr result(name.isEmpty() ? PQexecParams(handle, text.constData(), n, nullptr, values.pointers.data(),
                                                   values.lengths.data(), values.formats.data(), 0)
                                    : PQexecPrepared(handle, name.constData(), n, values.pointers.data(),
                                                     values.lengths.data(), values.formats.data(), 0),
                     &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = serverError(handle, result.get());
        return ResultPtr(nullptr, &PQclear);
    }
    return result;
}

SqlOutcome executeOnServer(PGconn* handle, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    SqlOutcome outcome;
    outcome.fromServer = true;
    outcome.isDelete = startsWithDelete(sql);
    const ResultPtr result = runOnServer(handle, sql, params, cache, &outcome.error);
    if (!result)
        return outcome;
    outcome.rowsAffected = QByteArray(PQcmdTuples(result.get())).toInt();
    outcome.ok = true;
    if (cache)
        cache->countServerWrite();
    return outcome;
}

// Column kinds by the server's type numbers (pg_type): whole numbers and exact amounts stay numbers as the file
// keeps them.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700
};

SqlOutcome loadFromServer(PGconn* handle, const QString& sql, const QVariantList& params, Recordset& into,
                          StatementCache* cache)
{
    SqlOutcome outcome;
    outcome.fromServer = true;
    const ResultPtr result = runOnServer(handle, sql, params, cache, &outcome.error);
    if (!result)
        return outcome;
    PGresult* r = result.get();
    const int columns = PQnfields(r);
    const int rows = PQntuples(r);
    QStringList names;
    const size_t width = size_t(columns);
    std::vector<Oid> types(width);
    for (int i = 0; i < columns; ++i) {
        names << QString::fromUtf8(PQfname(r, i));
        types[size_t(i)] = PQftype(r, i);
    }
    Recordset loaded(std::move(names));
    std::vector<Recordset::Kind> kinds(width);
    std::vector<const char*> data(width);
    std::vector<qsizetype> sizes(width);
    std::vector<qint64> numbers(width);
    std::vector<std::unique_ptr<unsigned char, decltype(&PQfreemem)>> bytes;
    for (int row = 0; row < rows; ++row) {
        bytes.clear();
        for (int i = 0; i < columns; ++i) {
            const size_t k = size_t(i);
            const char* value = PQgetvalue(r, row, i);
            const int length = PQgetlength(r, row, i);
            const auto number = [&](Recordset::Kind kind, const void* from) {
                kinds[k] = kind;
                std::memcpy(&numbers[k], from, sizeof(qint64));
                data[k] = reinterpret_cast<const char*>(&numbers[k]);
                sizes[k] = sizeof(qint64);
            };
            kinds[k] = Recordset::Kind::Text;
            data[k] = value;
            sizes[k] = length;
            if (PQgetisnull(r, row, i)) {
                kinds[k] = Recordset::Kind::Null;
                data[k] = nullptr;
                sizes[k] = 0;
                continue;
            }
            switch (types[k]) {
            case Int2Oid:
            case Int4Oid:
            case Int8Oid: {
                const qint64 whole = QByteArrayView(value, length).toLongLong();
                number(Recordset::Kind::Integer, &whole);
                break;
            }
            case BoolOid: {
                const qint64 truth = value[0] == 't' ? 1 : 0;
                number(Recordset::Kind::Integer, &truth);
                break;
            }
            case NumericOid: {
                bool whole = false;
                const qint64 integral = QByteArrayView(value, length).toLongLong(&whole);
                if (whole) {
                    number(Recordset::Kind::Integer, &integral);
                    break;
                }
                [[fallthrough]];
            }
            case Float4Oid:
            case Float8Oid: {
                bool ok = false;
                const double real = QByteArrayView(value, length).toDouble(&ok);
                if (ok)
                    number(Recordset::Kind::Real, &real);
                break;
            }
            case ByteaOid: {
                size_t size = 0;
                unsigned char* decoded = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
                kinds[k] = Recordset::Kind::Blob;
                data[k] = reinterpret_cast<const char*>(decoded);
                sizes[k] = qsizetype(size);
                bytes.emplace_back(decoded, &PQfreemem);
                break;
            }
            default: break;
            }
        }
        loaded.appendRow(kinds.data(), data.data(), sizes.data());
    }
    loaded.squeeze();
    into = std::move(loaded);
    outcome.ok = true;
    return outcome;
}
} // namespace

StatementCache::~StatementCache()
{
    clear();
}

void StatementCache::clear()
{
    finalizeAll();
    m_handle = nullptr;
    // The server forgets its statements with the connection; a new generation never reuses a name meanwhile.
    m_preparedNames.clear();
    m_serverHandle = nullptr;
    m_generation = nextGeneration();
}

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

quint64 StatementCache::nextGeneration()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

sqlite3_stmt* StatementCache::statement(sqlite3* handle, const QString& sql, bool* trailingText)
{
    // Statements belong to the handle they were prepared on; a bounded set keeps one-off texts from piling up.
    constexpr qsizetype MostKept = 64;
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
        if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &entry.statement, &tail) != SQLITE_OK ||
            !entry.statement)
            return nullptr;
        entry.trailingText = tail && !QByteArrayView(tail).trimmed().isEmpty();
        found = m_entries.insert(sql, entry);
    }
    if (trailingText)
        *trailingText = found->trailingText;
    return found->statement;
}

QByteArray StatementCache::preparedName(pg_conn* handle, const QString& sql) const
{
    return handle == m_serverHandle ? m_preparedNames.value(sql) : QByteArray();
}

QByteArray StatementCache::reserveServerName(pg_conn* handle, const QString& sql)
{
    constexpr qsizetype MostKept = 64;
    if (handle != m_serverHandle) {
        m_preparedNames.clear();
        m_serverHandle = handle;
    }
    if (m_preparedNames.size() >= MostKept)
        return {};
    const QByteArray name =
        "velmora_" + QByteArray::number(m_generation) + '_' + QByteArray::number(m_preparedNames.size());
    m_preparedNames.insert(sql, name);
    return name;
}

DataVersion CurrentDataVersion(QSqlDatabase db, StatementCache& cache)
{
    DataVersion version;
    // On the server: what every transaction that began or ended shows in the snapshot, beside our own writes.
    if (PGconn* server = ServerHandle(db)) {
        QSqlError error;
        const ResultPtr result = runOnServer(server, u"SELECT txid_current_snapshot()::text"_s, {}, &cache, &error);
        if (result && PQntuples(result.get()) == 1) {
            version.connection = cache.generation();
            version.ownChanges = cache.serverWrites();
            version.committedElsewhere = qint64(qHash(QByteArray(PQgetvalue(result.get(), 0, 0))));
        }
        return version;
    }
    sqlite3* handle = db.isOpen() ? sqliteHandle(db) : nullptr;
    if (!handle)
        return version;
    sqlite3_stmt* statement = cache.statement(handle, u"PRAGMA data_version"_s);
    if (!statement)
        return version;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        version.connection = cache.generation();
        version.ownChanges = sqlite3_total_changes64(handle);
        version.committedElsewhere = sqlite3_column_int64(statement, 0);
    }
    sqlite3_reset(statement);
    return version;
}

QVariant LastInsertRowId(QSqlDatabase db)
{
    // The key the last insert took from a sequence; asked inside a savepoint, since asking before any insert is an
    // error that would abort the caller's transaction.
    if (PGconn* server = ServerHandle(db)) {
        const bool inTransaction = PQtransactionStatus(server) == PQTRANS_INTRANS;
        if (inTransaction)
            executeOnServer(server, u"SAVEPOINT velmora_lastval"_s, {}, nullptr);
        QSqlError error;
        const ResultPtr result = runOnServer(server, u"SELECT lastval()"_s, {}, nullptr, &error);
        if (inTransaction) {
            if (!result)
                executeOnServer(server, u"ROLLBACK TO velmora_lastval"_s, {}, nullptr);
            executeOnServer(server, u"RELEASE velmora_lastval"_s, {}, nullptr);
        }
        return result ? QVariant(QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong()) : QVariant();
    }
    sqlite3* handle = db.isOpen() ? sqliteHandle(db) : nullptr;
    return handle ? QVariant(qlonglong(sqlite3_last_insert_rowid(handle))) : QVariant();
}

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    SqlOutcome outcome;
    outcome.isDelete = startsWithDelete(sql);
    if (!db.isOpen()) {
        outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
        return outcome;
    }
    if (sqlite3* handle = sqliteHandle(db))
        return executeOnSqlite(handle, sql, params, cache);
    if (PGconn* server = ServerHandle(db))
        return executeOnServer(server, sql, params, cache);
    QSqlQuery query(db);
    outcome.ok = run(query, sql, params);
    if (outcome.ok)
        outcome.rowsAffected = query.numRowsAffected();
    else
        outcome.error = query.lastError();
    return outcome;
}

SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into,
                         StatementCache* cache)
{
    SqlOutcome outcome;
    into.Close();
    if (!db.isOpen()) {
        outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
        return outcome;
    }
    if (sqlite3* handle = sqliteHandle(db))
        return loadFromSqlite(handle, sql, params, into, cache);
    if (PGconn* server = ServerHandle(db))
        return loadFromServer(server, sql, params, into, cache);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, sql, params)) {
        outcome.error = query.lastError();
        return outcome;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names << record.fieldName(i);
    Recordset result(std::move(names));
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            result.appendValue(query.value(i));
    }
    if (query.lastError().isValid()) {
        outcome.error = query.lastError();
        return outcome;
    }
    result.squeeze();
    into = std::move(result);
    outcome.ok = true;
    return outcome;
}

std::optional<bool> InTransaction(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    if (PGconn* server = ServerHandle(db)) {
        const PGTransactionStatusType state = PQtransactionStatus(server);
        return state == PQTRANS_INTRANS || state == PQTRANS_ACTIVE;
    }
    sqlite3* handle = sqliteHandle(db);
    if (!handle)
        return std::nullopt;
    return sqlite3_get_autocommit(handle) == 0;
}

bool OpenedReadOnly(const QSqlDatabase& db)
{
    sqlite3* handle = db.isOpen() ? sqliteHandle(db) : nullptr;
    return handle && sqlite3_db_readonly(handle, "main") == 1;
}

bool TransactionAborted(const QSqlDatabase& db)
{
    PGconn* server = ServerHandle(db);
    return server && PQtransactionStatus(server) == PQTRANS_INERROR;
}

bool ConnectionAlive(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    PGconn* server = ServerHandle(db);
    return !server || PQstatus(server) == CONNECTION_OK;
}
