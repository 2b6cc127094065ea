#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A database's structure as text, on either engine, so that two states of one database can be compared.
namespace DatabaseText {

// The tables' names in order, letter case aside.
QStringList Tables(const QSqlDatabase& db);
// A table's columns in order: name, type, whether a value is required, default.
QStringList Columns(const QSqlDatabase& db, const QString& table);
// A view's definition as the engine keeps it.
QString ViewDefinition(const QSqlDatabase& db, const QString& view);
// Every table with its columns and every view with its definition.
QStringList Schema(const QSqlDatabase& db);

} // namespace DatabaseText
