#pragma once

#include "core/SqlExecutor.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The working database on the server: the delivered file's scripts in the server's types, the rights of the clerks'
// group, and the move of a file database's rows onto it. The program never creates a table; an administrator's
// commands call these.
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

// Builds the schema in one transaction, run as the database's owner; refuses a database that already holds tables.
// With a group role of the clerks (made beforehand by the cluster's superuser), the same transaction gives that
// group what the program needs and no more: CONNECT on the database (taken, with TEMPORARY, from everyone else) and
// reading, adding, changing and removing rows; no one but the owner creates anything in the schema.
Result Create(QSqlDatabase db, const QString& clerks = {});
// Moves the rows of a file database onto a server database built by Create, in one transaction. Refuses a server
// database that already holds workshops, employees or lists; its code tables are replaced by the file's.
Result MoveData(QSqlDatabase file, QSqlDatabase server);
// The server's numbered keys go on after the highest key present, so rows written with their own keys (a moved
// file's) do not make the next new row collide with them.
SqlOutcome ContinueNumberedKeys(QSqlDatabase server);

} // namespace ServerSchema
