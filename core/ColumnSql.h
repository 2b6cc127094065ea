#pragma once

#include <QString>
#include <QStringList>

// An INSERT or UPDATE built from a table of columns, so a record that is written by both (and in two editions)
// keeps one list of its columns. Each column is bound in order; an UPDATE's key parameters follow them.
namespace ColumnSql {

// marks: one per column, "?" or an expression that takes its own parameters; all "?" when empty.
inline QString Insert(const QString& table, const QStringList& columns, QStringList marks = {})
{
    using namespace Qt::StringLiterals;
    if (marks.isEmpty())
        marks = QStringList(columns.size(), u"?"_s);
    return u"INSERT INTO "_s + table + u" ("_s + columns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
}

inline QString Update(const QString& table, const QStringList& columns, const QString& where)
{
    using namespace Qt::StringLiterals;
    return u"UPDATE "_s + table + u" SET "_s + columns.join(u" = ?, "_s) + u" = ? WHERE "_s + where;
}

} // namespace ColumnSql
