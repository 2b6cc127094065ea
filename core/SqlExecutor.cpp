/*
 * Picks the engine for each call by asking SqliteEngine and ServerEngine for their native handle,
 * and falls back to Qt's own query when neither gives one. Failures come back in the SqlOutcome,
 * so a caller has to look at ok before using rows or counts. Recordset loads and batched reads
 * share the same path except on the file, which alone streams its rows. The remaining functions
 * ask the engine about the state of the connection.
 */
#include "core/SqlExecutor.h"

#include "core/ServerEngine.h"
#include "core/SqliteEngine.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {
// A driver with no engine of ours behind it goes through Qt's own query.
bool run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : params)
        query.addBindValue(value);
    return query.exec();
}

SqlOutcome closedConnection(const QString& sql)
{
    SqlOutcome outcome = SqlOutcome::For(sql);
    outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
    return outcome;
}
} // namespace

DataVersion CurrentDataVersion(QSqlDatabase db, StatementCache& cache)
{
    if (pg_conn* server = ServerEngine::Handle(db))
        return ServerEngine::Version(server, cache);
    if (sqlite3* file = SqliteEngine::Handle(db))
        return SqliteEngine::Version(file, cache);
    // The default reading has ownChanges at -1, which compares unequal even to itself, so data
    // behind an unknown driver never counts as unchanged.
    return {};
}

QVariant LastInsertRowId(QSqlDatabase db)
{
    if (pg_conn* server = ServerEngine::Handle(db))
        return ServerEngine::LastInsertRowId(server);
    if (sqlite3* file = SqliteEngine::Handle(db))
        return qlonglong(SqliteEngine::LastInsertRowId(file));
    return {};
}

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params, StatementCache* cache)
{
    if (!db.isOpen())
        return closedConnection(sql);
    if (sqlite3* file = SqliteEngine::Handle(db))
        return SqliteEngine::Execute(file, sql, params, cache);
    if (pg_conn* server = ServerEngine::Handle(db))
        return ServerEngine::Execute(server, sql, params, cache);
    SqlOutcome outcome = SqlOutcome::For(sql);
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
    // Emptied before anything can fail, so a failed load never leaves the rows of an earlier query
    // behind.
    into.Close();
    if (!db.isOpen())
        return closedConnection({});
    if (sqlite3* file = SqliteEngine::Handle(db))
        return SqliteEngine::Load(file, sql, params, into, cache);
    if (pg_conn* server = ServerEngine::Handle(db))
        return ServerEngine::Load(server, sql, params, into, cache);
    SqlOutcome outcome;
    QSqlQuery query(db);
    // Rows are read once from first to last, so the driver need not keep them for moving back.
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
    // next() answers false at the end and on a failure alike; only the error tells them apart. A
    // result cut short is dropped whole, because `into` is filled only after this check.
    if (query.lastError().isValid()) {
        outcome.error = query.lastError();
        return outcome;
    }
    result.squeeze();
    into = std::move(result);
    outcome.ok = true;
    return outcome;
}

SqlOutcome StepRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, int rows,
                         const RowBatches& each, StatementCache* cache)
{
    // A closed connection gives no handle here and falls through to LoadRecordset, which reports
    // it as closed.
    if (sqlite3* file = SqliteEngine::Handle(db))
        return SqliteEngine::Step(file, sql, params, rows, each);
    Recordset whole;
    SqlOutcome outcome = LoadRecordset(db, sql, params, whole, cache);
    // The answer is ignored because the whole result was handed over in one call and nothing is
    // left to stop.
    if (outcome.ok && whole.RecordCount() > 0)
        each(whole);
    return outcome;
}

std::optional<bool> InTransaction(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    if (pg_conn* server = ServerEngine::Handle(db))
        return ServerEngine::InTransaction(server);
    if (sqlite3* file = SqliteEngine::Handle(db))
        return SqliteEngine::InTransaction(file);
    // Unknown is kept apart from false: the connection is open, but its driver has no engine here
    // to ask.
    return std::nullopt;
}

bool OpenedReadOnly(const QSqlDatabase& db)
{
    sqlite3* file = SqliteEngine::Handle(db);
    return file && SqliteEngine::ReadOnly(file);
}

bool TransactionAborted(const QSqlDatabase& db)
{
    pg_conn* server = ServerEngine::Handle(db);
    return server && ServerEngine::Aborted(server);
}

bool ConnectionAlive(const QSqlDatabase& db)
{
    if (!db.isOpen())
        return false;
    pg_conn* server = ServerEngine::Handle(db);
    // Only the server is really asked; an open connection of another kind counts as alive.
    return !server || ServerEngine::Alive(server);
}
