/*
 * Brings the monthly lists' part of a database to the form laid down by two SQL scripts in the
 * program's resources. The scripts also serve as the checklist: IsDbUpdated reads the table,
 * column and view names out of the same statements the upgrade runs. EnsureListColumns and
 * DefineListViews work through inSavepoint, so a failed step undoes the earlier ones, also within
 * a caller's transaction. Neither of them asks MayChangeSchema, so that question is the caller's
 * to put first.
 */
#include "core/ListSchema.h"

#include "core/Recordset.h"
#include "core/SqlDialect.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace ListSchema {

namespace {

QStringList statementsOf(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return SqlDialect::ScriptStatements(QString::fromUtf8(file.readAll()));
}

bool hasColumn(QSqlDatabase db, const QString& table, const QString& column)
{
    // Unquoted names are stored in lower case on the server, so the table must be asked for that
    // way; QSqlRecord::contains ignores case, so the column needs no folding.
    return db.record(SqlDialect::IsServer(db) ? table.toLower() : table).contains(column);
}

const QRegularExpression& addColumnStatement()
{
    // Capture 1 is the table and capture 2 the column. Script statements that do not begin this
    // way are passed over by the upgrade and by the check alike.
    static const QRegularExpression pattern(u"^ALTER TABLE (\\w+) ADD COLUMN (\\w+)"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Runs the steps inside a savepoint; the first failure undoes them all.
template <typename Steps> SqlOutcome inSavepoint(QSqlDatabase db, const QString& name, Steps steps)
{
    SqlOutcome outcome = ExecuteStatement(db, u"SAVEPOINT "_s + name);
    if (!outcome.ok)
        return outcome;
    outcome = steps();
    if (outcome.ok)
        return ExecuteStatement(db, u"RELEASE "_s + name);
    // ROLLBACK TO undoes the steps but leaves the savepoint standing, so it is released as well.
    // The results of these two are dropped: the caller gets the failure that caused them.
    ExecuteStatement(db, u"ROLLBACK TO "_s + name);
    ExecuteStatement(db, u"RELEASE "_s + name);
    return outcome;
}

} // namespace

QStringList ListColumnStatements()
{
    return statementsOf(u":/schema/list_columns.sql"_s);
}

QStringList ListViewStatements()
{
    return statementsOf(u":/schema/list_views.sql"_s);
}

ColumnsResult EnsureListColumns(QSqlDatabase db)
{
    const QRegularExpression& addColumn = addColumnStatement();
    ColumnsResult result;
    const QStringList statements = ListColumnStatements();
    result.outcome = inSavepoint(db, u"list_columns"_s, [&] {
        SqlOutcome step;
        // A script that could not be opened gives no statements; that has to count as a failure,
        // or the upgrade would report success without having done anything.
        step.ok = !statements.isEmpty();
        for (const QString& statement : statements) {
            const QRegularExpressionMatch match = addColumn.match(statement);
            if (!match.hasMatch())
                continue;
            const QString table = match.captured(1);
            const QString column = match.captured(2);
            if (!hasColumn(db, table, column)) {
                step = ExecuteStatement(db, SqlDialect::SchemaStatement(statement, db));
                if (!step.ok)
                    return step;
                result.added << table + u'.' + column;
            }
            // Also a column an earlier attempt added and left empty: an empty one makes the queries' sums empty.
            step = ExecuteStatement(db, u"UPDATE %1 SET %2 = 0 WHERE %2 IS NULL"_s.arg(table, column));
            if (!step.ok)
                return step;
        }
        return step;
    });
    // After a failed step the savepoint has undone the columns noted so far, so they must not be
    // reported as added.
    if (!result.outcome.ok)
        result.added.clear();
    return result;
}

SqlOutcome DefineListViews(QSqlDatabase db)
{
    const QStringList statements = ListViewStatements();
    return inSavepoint(db, u"list_views"_s, [&] {
        SqlOutcome step;
        step.ok = !statements.isEmpty();
        for (const QString& statement : statements) {
            // The statements run in the script's order and stop at the first failure, which puts
            // back the views as they were.
            step = ExecuteStatement(db, statement);
            if (!step.ok)
                break;
        }
        return step;
    });
}

bool MayChangeSchema(QSqlDatabase db)
{
    if (!SqlDialect::IsServer(db))
        return true;
    Recordset owner;
    // The owner of kar_work stands for the owner of the lists' tables. pg_has_role is true for
    // that role itself and for its members.
    const SqlOutcome outcome = LoadRecordset(db,
                                             u"SELECT pg_has_role(tableowner, 'MEMBER') FROM pg_tables "
                                             "WHERE schemaname = current_schema() AND tablename = 'kar_work'"_s,
                                             {}, owner);
    // A failed query, or no such table in the current schema, counts as no right to change
    // anything.
    if (!outcome.ok || owner.RecordCount() == 0)
        return false;
    owner.MoveFirst();
    return owner.Fields(0).toBool();
}

bool IsDbUpdated(QSqlDatabase db)
{
    if (!db.isOpen())
        return false;
    const QStringList columns = ListColumnStatements();
    const QStringList views = ListViewStatements();
    if (columns.isEmpty() || views.isEmpty())
        return false;
    // Goes by names alone; the values in the columns and the text of the views are not compared.
    for (const QString& statement : columns) {
        const QRegularExpressionMatch match = addColumnStatement().match(statement);
        if (match.hasMatch() && !hasColumn(db, match.captured(1), match.captured(2)))
            return false;
    }
    static const QRegularExpression createView(u"^CREATE VIEW (\\w+)"_s, QRegularExpression::CaseInsensitiveOption);
    // The server folds unquoted names to lower case.
    const QStringList present = db.tables(QSql::Views);
    for (const QString& statement : views) {
        const QRegularExpressionMatch match = createView.match(statement);
        if (match.hasMatch() && !present.contains(match.captured(1), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace ListSchema
