#pragma once

#include "core/Recordset.h"
#include "core/SqlOutcome.h"
#include "core/StatementCache.h"

#include <QSqlDatabase>
#include <QVariantList>

// The file's engine behind the executor: statements run straight on SQLite's own handle.
namespace SqliteEngine {

// Null when the connection is not open on the file.
sqlite3* Handle(const QSqlDatabase& db);
SqlOutcome Execute(sqlite3* handle, const QString& sql, const QVariantList& params, StatementCache* cache);
SqlOutcome Load(sqlite3* handle, const QString& sql, const QVariantList& params, Recordset& into,
                StatementCache* cache);
SqlOutcome Step(sqlite3* handle, const QString& sql, const QVariantList& params, int rows, const RowBatches& each);
DataVersion Version(sqlite3* handle, StatementCache& cache);
qint64 LastInsertRowId(sqlite3* handle);
bool InTransaction(sqlite3* handle);
bool ReadOnly(sqlite3* handle);

} // namespace SqliteEngine
