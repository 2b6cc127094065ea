/*
 * Builds the working database on a server and copies a file database's rows into it. Create turns
 * the bundled scripts into statements and runs them, with optional grants, in one transaction;
 * MoveData then fills the tables, also in one transaction, and ends by setting the key sequences.
 * Both first check that the target is empty in the sense they need and change nothing otherwise.
 * The table lists at the top fix which tables are checked, emptied and filled, and in what order.
 */
#include "core/ServerSchema.h"

#include "core/SqlDialect.h"
#include "core/SqlExecutor.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace ServerSchema {

namespace {
// In the order the delivered working database is built from them.
const QStringList WorkingScripts = {u"old.sql"_s,          u"working.sql"_s,       u"list_columns.sql"_s,
                                    u"common_views.sql"_s, u"working_views.sql"_s, u"list_views.sql"_s,
                                    u"codes.sql"_s,        u"jobs.sql"_s};
// Rows whose presence means the server database is in use; code tables may be replaced.
const QStringList DataTables = {u"Kar_Spec"_s, u"Bim_Spec"_s, u"Bim_Wage"_s, u"Kar_Mon"_s, u"Kar_Work"_s, u"Support"_s};
// MoveData empties these without checking them for rows, since Create's scripts have already
// filled them, and writes them after the data tables.
const QStringList CodeTables = {u"Tab_Job"_s, u"City"_s, u"Country"_s, u"Education"_s, u"Field"_s};
// Keys the server numbers itself; after a move it goes on after the highest moved one.
const QList<QPair<QString, QString>> NumberedKeys = {
    {u"Kar_Spec"_s, u"Kar_ID"_s}, {u"Bim_Spec"_s, u"Per_ID"_s}, {u"Kar_Mon"_s, u"ID"_s}};

// Without an outcome the error is what alone; with one, the database's text and the driver's text
// follow it.
Result failed(const QString& what, const SqlOutcome& outcome = {})
{
    Result result;
    result.error = outcome.error.isValid()
                       ? what + u": "_s + outcome.error.databaseText() + u' ' + outcome.error.driverText()
                       : what;
    result.error = result.error.trimmed();
    return result;
}

// Returns -1 when the query fails or gives no row, so callers can tell an unreadable table from an
// empty one.
qlonglong count(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    Recordset rs;
    if (!LoadRecordset(db, sql, params, rs).ok || rs.RecordCount() == 0)
        return -1;
    rs.MoveFirst();
    return rs.Fields(0).toLongLong();
}

// Names cannot be bound as parameters, so they are quoted by the driver's own rules before being
// put into a statement.
QString quotedName(QSqlDatabase db, const QString& name)
{
    return db.driver()->escapeIdentifier(name, QSqlDriver::TableName);
}

// Columns of a table as the database names them, each with whether the server stores it as a number.
QStringList columnsOf(QSqlDatabase db, const QString& table)
{
    // The server folds unquoted names to lower case, so a table created as Kar_Spec is found there
    // as kar_spec.
    const QSqlRecord record = db.record(SqlDialect::IsServer(db) ? table.toLower() : table);
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}
} // namespace

// A script that cannot be opened empties the whole answer, so a caller does not build a schema
// with parts left out.
QStringList WorkingStatements(const QSqlDatabase& db)
{
    QStringList statements;
    for (const QString& script : WorkingScripts) {
        QFile file(u":/schema/"_s + script);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        for (const QString& statement : SqlDialect::ScriptStatements(QString::fromUtf8(file.readAll())))
            statements << SqlDialect::SchemaStatement(statement, db);
    }
    return statements;
}

QStringList Tables()
{
    return DataTables + CodeTables;
}

Result Create(QSqlDatabase db, const QString& clerks)
{
    // Anything but 0 stops the build: a positive count means tables exist in the current schema,
    // and -1 that it could not be read.
    const qlonglong tables = count(db, u"SELECT COUNT(*) FROM information_schema.tables "
                                       "WHERE table_schema = current_schema()"_s);
    if (tables != 0)
        return failed(tables < 0 ? u"the database cannot be read"_s : u"the database already holds tables"_s);
    QStringList statements = WorkingStatements(db);
    if (statements.isEmpty())
        return failed(u"the schema scripts are missing"_s);
    // The scripts' "does not exist, skipping" notices tell the administrator nothing.
    statements.prepend(u"SET LOCAL client_min_messages = warning"_s);
    // With no group named, the scripts run alone and the rights stay at the server's defaults.
    if (!clerks.isEmpty()) {
        Recordset current;
        if (!LoadRecordset(db, u"SELECT current_schema(), current_database()"_s, {}, current).ok ||
            current.RecordCount() == 0)
            return failed(u"the schema cannot be read"_s);
        current.MoveFirst();
        const QString schemaName = quotedName(db, current.Fields(0).toString());
        const QString database = quotedName(db, current.Fields(1).toString());
        const QString group = quotedName(db, clerks);
        // Appended after the scripts' statements because ON ALL TABLES and ON ALL SEQUENCES reach
        // just those that exist when the grant runs.
        statements << u"REVOKE CONNECT, TEMPORARY ON DATABASE %1 FROM PUBLIC"_s.arg(database)
                   << u"GRANT CONNECT ON DATABASE %1 TO %2"_s.arg(database, group)
                   << u"REVOKE CREATE ON SCHEMA %1 FROM PUBLIC"_s.arg(schemaName)
                   << u"GRANT USAGE ON SCHEMA %1 TO %2"_s.arg(schemaName, group)
                   << u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1 TO %2"_s.arg(schemaName, group)
                   << u"GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1 TO %2"_s.arg(schemaName, group);
    }
    SqlOutcome step = ExecuteStatement(db, u"BEGIN"_s);
    if (!step.ok)
        return failed(u"BEGIN"_s, step);
    // PostgreSQL can roll back table creation, so a failure at any statement leaves no half-built
    // schema behind.
    for (const QString& statement : statements) {
        step = ExecuteStatement(db, statement);
        if (!step.ok) {
            // The rollback's own outcome is dropped, so step still holds the failure that caused
            // it. The first 80 characters of the statement are enough to find it in the scripts.
            ExecuteStatement(db, u"ROLLBACK"_s);
            return failed(statement.left(80), step);
        }
    }
    step = ExecuteStatement(db, u"COMMIT"_s);
    if (!step.ok)
        return failed(u"COMMIT"_s, step);
    Result result;
    result.ok = true;
    return result;
}

// Both databases are open at once: the file is only read, and the transaction is on the server
// alone.
Result MoveData(QSqlDatabase file, QSqlDatabase server)
{
    for (const QString& table : DataTables) {
        const qlonglong rows = count(server, u"SELECT COUNT(*) FROM "_s + table);
        if (rows != 0)
            return failed(rows < 0 ? table + u" cannot be read on the server"_s
                                   : table + u" already holds rows on the server"_s);
    }
    Result result;
    SqlOutcome step = ExecuteStatement(server, u"BEGIN"_s);
    if (!step.ok)
        return failed(u"BEGIN"_s, step);
    // Used for each failure between BEGIN and COMMIT. It returns a fresh Result, so counts of
    // tables already copied are not reported for rows that were undone.
    const auto undo = [&](const QString& what, const SqlOutcome& outcome) {
        ExecuteStatement(server, u"ROLLBACK"_s);
        return failed(what, outcome);
    };
    for (const QString& table : CodeTables) {
        step = ExecuteStatement(server, u"DELETE FROM "_s + table);
        if (!step.ok)
            return undo(table, step);
    }
    // Each table has one INSERT text, so with this cache the server prepares it once and then
    // takes just the values for each row.
    StatementCache statements;
    for (const QString& table : Tables()) {
        const QStringList serverColumns = columnsOf(server, table);
        const QSqlRecord target = server.record(table.toLower());
        QStringList fileNames;
        QStringList serverNames;
        QList<bool> textColumn;
        // Keeps the columns both sides have, matched without regard to case, and leaves out the
        // rest. The three lists grow together, so index i means the same column in the SELECT, in
        // the INSERT and in textColumn.
        for (const QString& column : columnsOf(file, table)) {
            for (const QString& name : serverColumns) {
                if (name.compare(column, Qt::CaseInsensitive) == 0) {
                    fileNames << quotedName(file, column);
                    serverNames << quotedName(server, name);
                    textColumn << (target.field(name).metaType().id() == QMetaType::QString);
                }
            }
        }
        if (fileNames.isEmpty())
            return undo(table + u" has no columns in common"_s, {});
        Recordset rows;
        step = LoadRecordset(file, u"SELECT "_s + fileNames.join(u", "_s) + u" FROM "_s + table, {}, rows);
        if (!step.ok)
            return undo(table, step);
        // One mark for each shared column: three columns give "?, ?, ?".
        QString marks = u"?"_s;
        for (qsizetype i = 1; i < serverNames.size(); ++i)
            marks += u", ?"_s;
        const QString insert = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, serverNames.join(u", "_s), marks);
        int moved = 0;
        for (rows.MoveFirst(); !rows.Eof(); rows.MoveNext()) {
            QVariantList values;
            for (int i = 0; i < serverNames.size(); ++i) {
                // Field i of the row matches serverNames[i] because the SELECT listed the columns
                // in that same order.
                QVariant value = rows.Fields(i);
                // The file takes an empty text in a number column; the server keeps it as no value.
                if (!textColumn[i] && value.typeId() == QMetaType::QString && value.toString().isEmpty())
                    value = QVariant();
                values << value;
            }
            step = ExecuteStatement(server, insert, values, &statements);
            // moved counts the rows already written, so after 41 good rows the message names row
            // 42.
            if (!step.ok)
                return undo(table + u" row "_s + QString::number(moved + 1), step);
            ++moved;
        }
        result.counts << qMakePair(table, moved);
    }
    // The rows above brought their own key values, which do not advance a sequence; this has to
    // follow the last insert to see the highest key.
    step = ContinueNumberedKeys(server);
    if (!step.ok)
        return undo(u"keys"_s, step);
    statements.clear();
    step = ExecuteStatement(server, u"COMMIT"_s);
    if (!step.ok)
        return failed(u"COMMIT"_s, step);
    result.ok = true;
    return result;
}

SqlOutcome ContinueNumberedKeys(QSqlDatabase server)
{
    SqlOutcome step;
    step.ok = true;
    for (const auto& [table, key] : NumberedKeys) {
        // The third argument tells setval whether the number is already used. A highest key of 57
        // gives (57, true) and the next key is 58; an empty table gives (1, false) and the next
        // key is 1. The names are bound in lower case because pg_get_serial_sequence takes the
        // column name exactly as written.
        step = ExecuteStatement(server,
                                u"SELECT setval(pg_get_serial_sequence(?, ?), "
                                "GREATEST(COALESCE((SELECT MAX(%2) FROM %1), 0), 1), "
                                "(SELECT MAX(%2) FROM %1) IS NOT NULL)"_s.arg(table, key),
                                {table.toLower(), key.toLower()});
        if (!step.ok)
            return step;
    }
    return step;
}

} // namespace ServerSchema
