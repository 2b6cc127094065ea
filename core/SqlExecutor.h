#pragma once

#include "core/Recordset.h"
#include "core/SqlOutcome.h"
#include "core/StatementCache.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <optional>

// Runs statements and reports what happened; it never shows anything. Values from outside are bound, never spliced.
// Each engine has a file of its own behind these functions (SqliteEngine, ServerEngine); this one picks it by the
// connection.
DataVersion CurrentDataVersion(QSqlDatabase db, StatementCache& cache);

// The key of the row the connection inserted last; invalid when the driver cannot tell.
QVariant LastInsertRowId(QSqlDatabase db);

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params = {},
                            StatementCache* cache = nullptr);
SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into,
                         StatementCache* cache = nullptr);
// A query's rows handed over a batch at a time, never all held: each call gets the same recordset refilled with the
// next rows (about `rows` of them; the server's engine, which reads the whole result first, hands it over as one),
// and answers false to end the read there, which is no failure. No call when there are no rows.
SqlOutcome StepRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, int rows,
                         const RowBatches& each, StatementCache* cache = nullptr);

// What the database itself says of a connection where the driver does not tell: whether a usable transaction is
// open, whether a failed statement has left the server's transaction aborted, whether the server is still there,
// and whether the file could be opened for reading only.
std::optional<bool> InTransaction(const QSqlDatabase& db);
bool TransactionAborted(const QSqlDatabase& db);
bool ConnectionAlive(const QSqlDatabase& db);
bool OpenedReadOnly(const QSqlDatabase& db);
