#pragma once

#include "core/Recordset.h"
#include "core/SqlOutcome.h"
#include "core/StatementCache.h"

#include <QSqlDatabase>
#include <QVariantList>

// The server's engine behind the executor: statements run through libpq on the connection's own handle
// (ServerHandle), "?" placeholders numbered, values bound as text or bytes.
namespace ServerEngine {

// Null when the connection is not open on the server.
pg_conn* Handle(const QSqlDatabase& db);
SqlOutcome Execute(pg_conn* handle, const QString& sql, const QVariantList& params, StatementCache* cache);
SqlOutcome Load(pg_conn* handle, const QString& sql, const QVariantList& params, Recordset& into,
                StatementCache* cache);
DataVersion Version(pg_conn* handle, StatementCache& cache);
QVariant LastInsertRowId(pg_conn* handle);
bool InTransaction(pg_conn* handle);
bool Aborted(pg_conn* handle);
bool Alive(pg_conn* handle);

} // namespace ServerEngine
