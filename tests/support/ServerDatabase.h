#pragma once

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <QString>
#include <QVariantList>

class clsConnection;
class DataProtection;
class Settings;

// The tests' second engine. Under ./test.sh the suites run once on the file and once with VELMORA_TEST_ENGINE=server
// on a private cluster (VELMORA_PG_HOST, VELMORA_PG_PORT, VELMORA_PG_USER); each test then has a fresh database of
// its own, built from one template of the schema command's making.
namespace ServerDatabase {

bool Selected();          // this run's tests are on the server
bool ClusterGiven();      // the cluster's variables are set
QString ClusterAddress(); // the "ServerName" that reaches it
QString ClusterUser();

// A fresh database from the template; empty when the cluster cannot make one (the reason in *error).
QString Create(QString* error);
void Drop(const QString& name);
// Points a connection object at a server database as a clerk's settings do.
void Configure(clsConnection& connection, Settings& settings, DataProtection& protection, const QString& database,
               const QString& user = ClusterUser(), const QString& password = {});

// What the reader makes of a fresh database of the template, on a connection of its own.
QStringList ReadFresh(const std::function<QStringList(QSqlDatabase)>& read);

// The first value of a query's first row as text; empty when there is no row.
QString Value(const QSqlDatabase& db, const QString& sql, const QVariantList& params = {});

// A fixture writes rows with their own keys; on the server the numbered keys then go on after them, as on the file.
void KeysFollowInsert(const QSqlDatabase& db, const QString& sql);

} // namespace ServerDatabase
