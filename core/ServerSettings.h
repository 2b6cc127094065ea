#pragma once

#include <QSqlDatabase>
#include <QString>

// A clerk's choice of database as the per-user settings keep it (section "Server"): the file or the office's
// server, where the server is, the login (user and password stored protected, never in clear) and the TLS mode.
namespace ServerSettings {

enum Provider { SqlServer = 0, Oracle = 1, Jet = 2 };

// Where a server is: a host name or a socket folder, with ":port" when it is not the usual one.
struct Address
{
    QString host;
    int port = 0;
};
Address AddressOf(const QString& servername);
// Points a server connection at the address and database as a clerk's connect does (10 s time-out, the TLS mode);
// the password goes to the driver alone.
void PointAt(QSqlDatabase& db, const QString& servername, const QString& database, const QString& user,
             const QString& password, const QString& sslMode);

// What the settings choose for the working database: a server provider (0 or 1) or the file (absent or anything
// else), and the server's database name.
int ConfiguredProvider();
QString ConfiguredDatabaseName();
// "prefer" when absent or not a mode the server knows.
QString SslMode();

struct Login
{
    QString servername;
    QString user;
    QString password;
};
// Absent keys read as "X", as earlier versions had them, and go through the same decoding.
Login ReadLogin();
// A file database stores its path alone; a server its address with the user and password protected.
void SaveLogin(const Login& login, bool file);
void SaveChoice(int provider, const QString& database, const QString& sslMode);

} // namespace ServerSettings
