/*
 * Answers key lookups from whole query results held in memory, one table per connection and query
 * text. A lookup first compares the connection's current data version with the stored one and
 * reads the rows again when they differ, then finds the key in an index built from the query's
 * last column.
 */
#include "controls/CodeTableCache.h"

#include "core/ClsRunSql.h"
#include "core/clsConnection.h"

using namespace Qt::StringLiterals;

namespace {
// Tables of connections long gone would otherwise stay.
constexpr qsizetype MostTables = 32;
} // namespace

CodeTableCache& CodeTableCache::instance()
{
    static CodeTableCache cache;
    return cache;
}

// The rows handed back belong to the cache: use them before the next call, which may replace or
// clear their table.
CodeTableCache::Hit CodeTableCache::find(clsConnection& connection, const QString& everyRow, const QString& key)
{
    const DataVersion version = CurrentDataVersion(connection.cnn(), *connection.statements());
    // A database that cannot tell when its data changed is asked every time.
    if (version.ownChanges < 0)
        return {Result::TooLarge};
    const QString name = QString::number(version.connection) + u'\n' + everyRow;
    auto found = m_tables.find(name);
    if (found == m_tables.end() || !(found->version == version)) {
        // Only a new name empties the cache, the 33rd at the latest; a stale table is replaced
        // under its own name.
        if (found == m_tables.end() && m_tables.size() >= MostTables)
            m_tables.clear();
        Table table;
        if (!read(connection, everyRow, table))
            return {};
        // What was just read is current only if nothing changed meanwhile; reading writes nothing.
        table.version = version;
        found = m_tables.insert(name, std::move(table));
    }
    if (found->tooLarge)
        return {Result::TooLarge};
    const auto row = found->firstRow.constFind(key);
    if (row == found->firstRow.cend())
        return {Result::Missing, &found->rows};
    return {Result::Found, &found->rows, *row};
}

bool CodeTableCache::read(clsConnection& connection, const QString& everyRow, Table& table)
{
    ClsRunSql runner;
    runner.setCnn(&connection);
    // One row beyond the limit is enough to show that a table is too large, without reading the
    // rest.
    if (!runner.RunMySql(table.rows, everyRow + u" LIMIT "_s + QString::number(MostRows + 1)))
        return false;
    if (table.rows.RecordCount() > MostRows) {
        table.rows.Close();
        // Stored like a table that fits, so the query is not run again until the data changes.
        table.tooLarge = true;
        return true;
    }
    const int keyField = table.rows.FieldCount() - 1;
    for (int row = 0; row < table.rows.RecordCount(); ++row) {
        if (table.rows.kind(row, keyField) == Recordset::Kind::Null)
            continue;
        const QString key = table.rows.value(row, keyField).toString();
        // The first row wins: if rows 3 and 7 share a key, it leads to row 3.
        if (!table.firstRow.contains(key))
            table.firstRow.insert(key, row);
    }
    return true;
}
