/*
 * Runs SQL on a PostgreSQL connection through libpq, using the handle that Qt's driver already
 * holds. Statements pass through runOnServer, which numbers the placeholders, turns the values
 * into libpq's arrays and picks a prepared or a one-time run; Execute, Load, Version and
 * LastInsertRowId shape its result. The StatementCache passed in carries the state between calls:
 * the names prepared on one handle, and a count of our own writes that Version reports. Errors
 * come back in the outcome or as an empty value, not as exceptions.
 */
#include "core/ServerEngine.h"

#include <QSqlDriver>
#include <libpq-fe.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace ServerEngine {

// The handle is borrowed: the Qt driver goes on owning it, so a caller must not finish it or keep
// it after the connection closes. A closed connection or another driver's handle gives null.
PGconn* Handle(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Qt names the handle's type by the typedef or by the struct, by version.
    if (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so constData() is the address of a PGconn* and is
    // dereferenced once. The type name check above is what makes this cast valid.
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace ServerEngine

namespace {
// The program writes "?" placeholders; the server numbers them. Quoted text, quoted names and comments keep theirs.
QByteArray numberedPlaceholders(const QString& sql, int* count)
{
    // One pass over the text, with quote holding the open quote character or null outside quotes.
    // For example "a = ? AND b = '?' AND c = ?" becomes "a = $1 AND b = '?' AND c = $2" with a
    // count of 2.
    QString text;
    text.reserve(sql.size() + 16);
    QChar quote;
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A doubled quote inside quoted text needs no case of its own: in 'it''s ?' the second
        // mark closes the text and the third opens it again before any other character is looked
        // at.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // Copies the comment up to its newline, which is appended after the loop because the
            // outer ++i then steps past it. A comment that ends the text leaves i at the size, and
            // the outer loop stops.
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
    // Builds the parallel arrays libpq expects, one slot for each parameter. The pointers lead
    // into values, so this object must outlive the libpq call and values must not change after it
    // is filled.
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
                // A null pointer is how libpq is told of SQL NULL; the slot's length and format
                // stay 0 and do not matter. An empty string differs, since it gets a pointer to a
                // text of length 0.
                pointers[k] = nullptr;
                continue;
            }
            switch (value.typeId()) {
            case QMetaType::Bool: values[k] = value.toBool() ? "true" : "false"; break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong: values[k] = QByteArray::number(value.toLongLong()); break;
            // Seventeen significant digits are enough for a double to come back from text as the
            // same double.
            case QMetaType::Double: values[k] = QByteArray::number(value.toDouble(), 'g', 17); break;
            case QMetaType::QByteArray:
                values[k] = value.toByteArray();
                // Format 1 marks the value as binary. libpq then goes by the length, so zero bytes
                // inside the data survive, whereas a text value is read up to its closing zero.
                formats[k] = 1;
                break;
            default: values[k] = value.toString().toUtf8(); break;
            }
            // Taken after the value is stored, because the assignment above replaces the buffer.
            pointers[k] = values[k].constData();
            lengths[k] = int(values[k].size());
        }
    }
    std::vector<QByteArray> values;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// Builds the Qt error from the result's fields, or from the connection's own message when there is
// no result or it carries no primary message.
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
    // SQLSTATE class 08 holds the connection exceptions, so 08006 is reported as ConnectionError,
    // while 23505, a duplicate key, is a StatementError.
    return QSqlError(u"Unable to execute statement"_s, text,
                     code.startsWith(u"08"_s) ? QSqlError::ConnectionError : QSqlError::StatementError, code);
}

using ResultPtr = std::unique_ptr<PGresult, decltype(&PQclear)>;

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

// One round trip: a kept statement runs by its name, a new text is prepared once when a cache keeps it.
ResultPtr runOnServer(PGconn* handle, const QString& sql, const QVariantList& params, StatementCache* cache,
                      QSqlError* error)
{
    int count = 0;
    const QByteArray text = numberedPlaceholders(sql, &count);
    // Checked before anything is sent or prepared, so a wrong number of values costs no round trip
    // and leaves the caller's transaction as it was.
    if (count != params.size()) {
        *error = QSqlError(u"Parameter count mismatch"_s, {}, QSqlError::StatementError);
        return ResultPtr(nullptr, &PQclear);
    }
    const ServerParams values(params);
    const int n = int(params.size());
    // The cache is keyed by the caller's text with its "?" marks, not by the numbered text sent to
    // the server. No cache means no name, and so a one-time run.
    QByteArray name = cache ? cache->preparedName(handle, sql) : QByteArray();
    if (name.isEmpty() && cache) {
        // The name is reserved before the server knows it. It comes back empty when the cache is
        // full, and the statement then runs unprepared through PQexecParams.
        name = cache->reserveServerName(handle, sql);
        if (!name.isEmpty()) {
            // No parameter types are given, so the server infers each one from where the
            // placeholder stands.
            ResultPtr prepared(PQprepare(handle, name.constData(), text.constData(), 0, nullptr), &PQclear);
            if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK) {
                // The server holds no statement under this name; were it kept, the next run would
                // skip the preparation and execute a name that does not exist.
                cache->forgetPreparedName(sql);
                *error = serverError(handle, prepared.get());
                return ResultPtr(nullptr, &PQclear);
            }
        }
    }
    // The last argument, 0, asks for results as text. Load relies on this when it parses numbers,
    // booleans and bytes out of characters.
    ResultPtr result(name.isEmpty() ? PQexecParams(handle, text.constData(), n, nullptr, values.pointers.data(),
                                                   values.lengths.data(), values.formats.data(), 0)
                                    : PQexecPrepared(handle, name.constData(), n, values.pointers.data(),
                                                     values.lengths.data(), values.formats.data(), 0),
                     &PQclear);
    // libpq reports a null result as a fatal error, so a lost connection or lack of memory takes
    // the error path below too.
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = serverError(handle, result.get());
        return ResultPtr(nullptr, &PQclear);
    }
    return result;
}

} // namespace

namespace ServerEngine {

// Runs a statement whose rows are not wanted. On failure the outcome carries the error.
SqlOutcome Execute(PGconn* handle, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    SqlOutcome outcome = SqlOutcome::For(sql);
    outcome.fromServer = true;
    const ResultPtr result = runOnServer(handle, sql, params, cache, &outcome.error);
    if (!result)
        return outcome;
    // PQcmdTuples gives an empty string for commands that touch no rows, such as BEGIN, and that
    // converts to 0.
    outcome.rowsAffected = QByteArray(PQcmdTuples(result.get())).toInt();
    outcome.ok = true;
    // Every successful statement given a cache counts here, whether or not it changed a row;
    // Version returns the count as ownChanges.
    if (cache)
        cache->countServerWrite();
    return outcome;
}

// Reads the whole result into a new Recordset and moves it into the caller's at the end, so a
// failed statement leaves the caller's rows as they were.
SqlOutcome Load(PGconn* handle, const QString& sql, const QVariantList& params, Recordset& into, StatementCache* cache)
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
    // These arrays describe one row, one slot for each column, and are reused for the next. They
    // keep their size through the loop, so a pointer into numbers stays valid while the row is
    // handed over.
    std::vector<const char*> data(width);
    std::vector<qsizetype> sizes(width);
    std::vector<qint64> numbers(width);
    std::vector<std::unique_ptr<unsigned char, decltype(&PQfreemem)>> bytes;
    for (int row = 0; row < rows; ++row) {
        // Frees the previous row's decoded bytes, which ends the life of the pointers that row had
        // in data.
        bytes.clear();
        for (int i = 0; i < columns; ++i) {
            const size_t k = size_t(i);
            const char* value = PQgetvalue(r, row, i);
            const int length = PQgetlength(r, row, i);
            // Copies the eight raw bytes of a qint64 or a double into the column's slot; kind
            // tells the reader which of the two they are. The argument from must therefore point
            // at an eight-byte value.
            const auto number = [&](Recordset::Kind kind, const void* from) {
                kinds[k] = kind;
                std::memcpy(&numbers[k], from, sizeof(qint64));
                data[k] = reinterpret_cast<const char*>(&numbers[k]);
                sizes[k] = sizeof(qint64);
            };
            // Text is the starting kind. Types without a case below keep it, as does a float whose
            // text cannot be parsed.
            kinds[k] = Recordset::Kind::Text;
            data[k] = value;
            sizes[k] = length;
            // libpq returns an empty string for NULL as well, so only this test tells the two
            // apart.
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
                // In text form the server writes a boolean as "t" or "f".
                const qint64 truth = value[0] == 't' ? 1 : 0;
                number(Recordset::Kind::Integer, &truth);
                break;
            }
            case NumericOid: {
                // An amount that reads as a 64-bit whole number stays exact: "1200" becomes
                // Integer 1200. "12.50", or a number too large for 64 bits, fails that parse and
                // falls through to be read as a double.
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
                // The value arrives as the server's escaped text. The decoded copy is libpq's own
                // allocation, so it is kept in bytes, which releases it with PQfreemem, until the
                // row has been appended.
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

// Gives a mark to compare with an earlier one to learn whether data may have changed. When the
// query fails the result keeps its default values.
DataVersion Version(PGconn* handle, StatementCache& cache)
{
    // What every transaction that began or ended shows in the snapshot, beside our own writes.
    DataVersion version;
    QSqlError error;
    // Goes through runOnServer and not Execute, so asking does not raise serverWrites() and change
    // the very answer being built. The cache lets this often repeated query be prepared once.
    const ResultPtr result = runOnServer(handle, u"SELECT txid_current_snapshot()::text"_s, {}, &cache, &error);
    if (result && PQntuples(result.get()) == 1) {
        version.connection = cache.generation();
        version.ownChanges = cache.serverWrites();
        // The snapshot text is reduced to a hash, good for comparing with another but telling
        // nothing of which transaction came first.
        version.committedElsewhere = qint64(qHash(QByteArray(PQgetvalue(result.get(), 0, 0))));
    }
    return version;
}

// Returns an invalid QVariant when this session has not yet drawn a key from a sequence.
QVariant LastInsertRowId(PGconn* handle)
{
    // The key the last insert took from a sequence; asked inside a savepoint, since asking before any insert is an
    // error that would abort the caller's transaction.
    const bool inTransaction = PQtransactionStatus(handle) == PQTRANS_INTRANS;
    // A savepoint is allowed only inside a transaction, hence the condition. The null cache keeps
    // these helper statements out of the write count and the prepared names.
    if (inTransaction)
        Execute(handle, u"SAVEPOINT velmora_lastval"_s, {}, nullptr);
    QSqlError error;
    const ResultPtr result = runOnServer(handle, u"SELECT lastval()"_s, {}, nullptr, &error);
    if (inTransaction) {
        // After an error the server refuses everything but a rollback, so RELEASE would fail
        // without this step. Rolling back to the savepoint keeps it in place, which is why the
        // release follows in both cases.
        if (!result)
            Execute(handle, u"ROLLBACK TO velmora_lastval"_s, {}, nullptr);
        Execute(handle, u"RELEASE velmora_lastval"_s, {}, nullptr);
    }
    return result ? QVariant(QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong()) : QVariant();
}

// A transaction that has failed is not counted here although it is still open; Aborted tells of
// that state.
bool InTransaction(PGconn* handle)
{
    const PGTransactionStatusType state = PQtransactionStatus(handle);
    return state == PQTRANS_INTRANS || state == PQTRANS_ACTIVE;
}

bool Aborted(PGconn* handle)
{
    return PQtransactionStatus(handle) == PQTRANS_INERROR;
}

// Reads libpq's last known state without a round trip, so a server that has gone away shows here
// only after a call has failed on it.
bool Alive(PGconn* handle)
{
    return PQstatus(handle) == CONNECTION_OK;
}

} // namespace ServerEngine

// Prepared statements belong to one server session, so names kept for another handle are not
// offered.
QByteArray StatementCache::preparedName(pg_conn* handle, const QString& sql) const
{
    return handle == m_serverHandle ? m_preparedNames.value(sql) : QByteArray();
}

QByteArray StatementCache::reserveServerName(pg_conn* handle, const QString& sql)
{
    // Bounds how many statements one session holds; texts met after the limit still run,
    // unprepared.
    constexpr qsizetype MostKept = 64;
    // A new handle is a new session that knows none of the old names, so the map starts again with
    // it.
    if (handle != m_serverHandle) {
        m_preparedNames.clear();
        m_serverHandle = handle;
    }
    if (m_preparedNames.size() >= MostKept)
        return {};
    // The number of names held makes each new one distinct: with generation 2 and five names held,
    // the next is velmora_2_5.
    const QByteArray name =
        "velmora_" + QByteArray::number(m_generation) + '_' + QByteArray::number(m_preparedNames.size());
    m_preparedNames.insert(sql, name);
    return name;
}
