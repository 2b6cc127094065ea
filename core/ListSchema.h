#pragma once

#include "core/SqlExecutor.h"

#include <QSqlDatabase>
#include <QStringList>

// The monthly lists' part of the working database in its 1403 form: six columns and five saved queries. The
// delivered database is built from the same two scripts, so an upgraded database and a fresh one look alike.
// Each step runs inside a savepoint of its own: it changes all it should or nothing, within or without the
// caller's transaction.
namespace ListSchema {

struct ColumnsResult
{
    SqlOutcome outcome;
    QStringList added; // "Table.Column" of each column this run added
};

// Adds those of the six columns that the database lacks and sets each of the six to 0 wherever it is empty;
// values already there are kept.
ColumnsResult EnsureListColumns(QSqlDatabase db);
// Removes the five queries in whatever form they have and defines them anew.
SqlOutcome DefineListViews(QSqlDatabase db);
// True when the database holds all six columns and all five queries: one that older software left half
// upgraded is not, so the upgrade can be run again to complete it. A database that is not open is not.
bool IsDbUpdated(QSqlDatabase db);
// Whether this connection may add the columns and define the queries: on the file always; on the server only the
// role that owns the tables (or one of its members), which a clerk's role is not.
bool MayChangeSchema(QSqlDatabase db);

// The statements of the two scripts, for whoever has to show or run them one by one.
QStringList ListColumnStatements();
QStringList ListViewStatements();

} // namespace ListSchema
