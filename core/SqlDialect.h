#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Where the file database and the server must be spoken to differently. Every statement of the program is written
// once, in the form both take; the few that cannot be are built here, and nowhere else.
namespace SqlDialect {

enum class Engine { File, Server };

Engine EngineOf(const QSqlDatabase& db);
inline bool IsServer(const QSqlDatabase& db)
{
    return EngineOf(db) == Engine::Server;
}

// A schema script's statements (comments dropped, split at semicolons outside quoted text).
QStringList ScriptStatements(const QString& script);

// A CREATE TABLE or ALTER TABLE written for the file, in the server's types: keys 64-bit, amounts NUMERIC (exact,
// fractions kept as the file keeps them), REAL as DOUBLE PRECISION, BLOB as BYTEA.
QString ServerTypes(const QString& statement);
// The statement as the connection's engine takes it.
QString SchemaStatement(const QString& statement, const QSqlDatabase& db);

// The leading whole number of a text, 0 when it has none, as the file's CAST(text AS INTEGER) reads it: the server
// would refuse an empty text or one that is not a number.
QString LeadingInteger(const QString& expression, Engine engine);

// The database's own clock: its date as CurDY, CurDM, CurDD, its time as CurH, CurM, CurS and CurMS (the digits of
// the milliseconds); each statement reads one instant.
QString DateSql(Engine engine);
QString TimeSql(Engine engine);

// Ends a SELECT of one row so that the row stays locked until the transaction ends: on the server, where other
// clerks write at the same time. The file has one writer at a time already.
QString ForUpdate(Engine engine);

} // namespace SqlDialect
