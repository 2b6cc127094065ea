#pragma once

#include "core/SqlExecutor.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The working database on the server: the delivered file's scripts in the server's types, the role the clerks
// connect as, and the move of a file database's rows onto it. The program never creates a table; an
// administrator's commands call these.
namespace ServerSchema {

struct Result
{
    bool ok = false;
    QString error;
    QList<QPair<QString, int>> counts; // rows moved, table by table
};

// Every statement that builds the working database, code-table rows included, in the engine's form.
QStringList WorkingStatements(const QSqlDatabase& db);
// The tables in the order their rows can be written.
QStringList Tables();

// Builds the schema in one transaction; refuses a database that already holds tables.
Result Create(QSqlDatabase db);
// A login role with only what the program needs on the schema's tables: read, add, change and remove rows. The
// password is hashed before it leaves this machine.
Result CreateClerkRole(QSqlDatabase db, const QString& role, const QString& password);
// Moves the rows of a file database onto a server database built by Create, in one transaction. Refuses a server
// database that already holds workshops, employees or lists; its code tables are replaced by the file's.
Result MoveData(QSqlDatabase file, QSqlDatabase server);
// The server's numbered keys go on after the highest key present, so rows written with their own keys (a moved
// file's) do not make the next new row collide with them.
SqlOutcome ContinueNumberedKeys(QSqlDatabase server);

} // namespace ServerSchema
