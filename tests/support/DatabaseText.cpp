/*
 * Reads a database's tables, columns and views through the Qt SQL driver and turns them into lines
 * of text. Names are sorted and lowered where the engines differ in letter case, so that the order
 * of creation does not affect the result. Schema() joins the other functions' output into one
 * list.
 */
#include "tests/support/DatabaseText.h"

#include "core/SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace DatabaseText {

namespace {
// The server keeps unquoted names in lower case.
QString stored(const QSqlDatabase& db, const QString& name)
{
    return SqlDialect::IsServer(db) ? name.toLower() : name;
}

QStringList sorted(QStringList names)
{
    // Ignoring case keeps the order the same whether an engine keeps capitals in its names or not.
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return names;
}
} // namespace

QStringList Tables(const QSqlDatabase& db)
{
    QStringList tables = db.tables(QSql::Tables);
    // SQLite lists its own bookkeeping tables, such as sqlite_sequence, among the ordinary ones.
    tables.removeIf([](const QString& name) { return name.startsWith(u"sqlite_"_s); });
    return sorted(tables);
}

QStringList Columns(const QSqlDatabase& db, const QString& table)
{
    const QSqlRecord record = db.record(stored(db, table));
    QStringList columns;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        // A required int column id without a default gives "id int 1 ", with the trailing blank
        // left by the empty default. An optional column has 0 in third place, and an unknown
        // status gives -1.
        columns << u"%1 %2 %3 %4"_s.arg(field.name().toLower(), QString::fromLatin1(field.metaType().name()))
                       .arg(int(field.requiredStatus()))
                       .arg(field.defaultValue().toString());
    }
    return columns;
}

QString ViewDefinition(const QSqlDatabase& db, const QString& view)
{
    QSqlQuery q(db);
    q.prepare(SqlDialect::IsServer(db) ? u"SELECT pg_get_viewdef(CAST(? AS regclass))"_s
                                       : u"SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"_s);
    q.addBindValue(stored(db, view));
    // A failed query and a view that is not found both give a null string, so Schema() then shows
    // the view's heading followed by an empty line.
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

QStringList Schema(const QSqlDatabase& db)
{
    QStringList all;
    for (const QString& table : Tables(db))
        all << u"table "_s + table.toLower() << Columns(db, table);
    for (const QString& view : sorted(db.tables(QSql::Views)))
        all << u"view "_s + view.toLower() << ViewDefinition(db, view);
    return all;
}

} // namespace DatabaseText
