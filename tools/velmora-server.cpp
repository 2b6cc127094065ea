// The administrator's commands for a server database:
//   velmora-server schema --server HOST[:PORT] --database NAME --user OWNER --clerks GROUP
//   velmora-server move FILE.db --server HOST[:PORT] --database NAME --user OWNER
//   velmora-server settings --server HOST[:PORT] --database NAME --user CLERK   (run as the clerk's own user)
// The password (the owner's, or the clerk's for settings) is read from standard input, never from the command line,
// where other users of the machine could read it.
#include "core/AppContext.h"
#include "core/ServerSchema.h"
#include "core/ServerSettings.h"
#include "core/clsConnection.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTextStream>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {
int usage()
{
    std::fprintf(stderr, "usage: velmora-server schema --server HOST[:PORT] --database NAME --user OWNER "
                         "--clerks GROUP [--ssl-mode MODE]\n"
                         "       velmora-server move FILE.db --server HOST[:PORT] --database NAME --user OWNER "
                         "[--ssl-mode MODE]\n"
                         "       velmora-server settings --server HOST[:PORT] --database NAME --user CLERK "
                         "[--ssl-mode MODE] [--program velmora]\n"
                         "the password is read from standard input\n");
    return 2;
}

QString readLine(QTextStream& in)
{
    return in.atEnd() ? QString() : in.readLine();
}

int report(const ServerSchema::Result& result, const char* done)
{
    if (!result.ok) {
        std::fprintf(stderr, "velmora-server: %s\n", qPrintable(result.error));
        return 1;
    }
    for (const auto& [table, rows] : result.counts)
        std::printf("%-10s %d\n", qPrintable(table), rows);
    std::printf("%s\n", done);
    return 0;
}

// The server's own reason for a refusal (libpq's text never carries the password).
bool open(QSqlDatabase& db, const char* refused)
{
    if (db.open())
        return true;
    std::fprintf(stderr, "velmora-server: %s: %s\n", refused, qPrintable(db.lastError().databaseText().trimmed()));
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    QString file;
    if (command == u"move"_s && !args.isEmpty() && !args.first().startsWith(u"--"_s))
        file = args.takeFirst();
    QString server, database, user, clerks, sslMode = u"prefer"_s, program = u"velmora"_s;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == u"--server"_s)
            server = value;
        else if (key == u"--database"_s)
            database = value;
        else if (key == u"--user"_s)
            user = value;
        else if (key == u"--clerks"_s)
            clerks = value;
        else if (key == u"--ssl-mode"_s)
            sslMode = value;
        else if (key == u"--program"_s)
            program = value;
        else
            return usage();
    }
    if (args.size() % 2 != 0 || server.isEmpty() || database.isEmpty() || user.isEmpty() ||
        (command == u"move"_s && file.isEmpty()) || (command == u"schema"_s && clerks.isEmpty()) ||
        (command != u"move"_s && command != u"schema"_s && command != u"settings"_s))
        return usage();

    QTextStream in(stdin);
    if (command == u"settings"_s) {
        // The clerk's own settings and key: the password is protected for that user alone.
        Settings settings(Settings::defaultPath(program));
        DataProtection protection(DataProtection::defaultKeyFile());
        AppContext context;
        context.settings = &settings;
        context.protection = &protection;
        context.programName = program;
        AppContext::install(&context);
        clsConnection connection(false);
        connection.setProvider(clsConnection::SqlServer);
        connection.setServername(server);
        connection.setDatabaseName(database);
        connection.setUserID(user);
        connection.setPassword(readLine(in));
        connection.SaveServerChoice(sslMode);
        std::printf("settings written to %s\n", qPrintable(settings.fileName()));
        // The clerk learns now, not at the program's first start, whether what was written reaches the server.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"server"_s);
        clsConnection::PointAtServer(db, server, database, user, connection.Password(), ServerSettings::SslMode());
        AppContext::install(nullptr);
        if (!open(db, "the settings do not reach the server"))
            return 1;
        std::printf("the server takes these settings\n");
        return 0;
    }
    const QString adminPassword = readLine(in);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"server"_s);
    clsConnection::PointAtServer(db, server, database, user, adminPassword, sslMode);
    if (!open(db, "cannot connect"))
        return 1;
    if (command == u"schema"_s)
        return report(ServerSchema::Create(db, clerks), "schema created");
    QSqlDatabase source = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"file"_s);
    source.setDatabaseName(file);
    source.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!source.open()) {
        std::fprintf(stderr, "velmora-server: cannot open %s\n", qPrintable(file));
        return 1;
    }
    return report(ServerSchema::MoveData(source, db), "moved in one transaction");
}
