// The administrator's commands for a server database:
//   velmora-server schema --server HOST[:PORT] --database NAME --user ADMIN [--clerk ROLE]
//   velmora-server move FILE.db --server HOST[:PORT] --database NAME --user ADMIN
//   velmora-server settings --server HOST[:PORT] --database NAME --user CLERK   (run as the clerk's own user)
// Passwords are read from standard input, one a line (the administrator's, then the clerk role's), never from the
// command line, where other users of the machine could read them.
#include "core/AppContext.h"
#include "core/ServerSchema.h"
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
    std::fprintf(stderr, "usage: velmora-server schema --server HOST[:PORT] --database NAME --user ADMIN "
                         "[--clerk ROLE] [--ssl-mode MODE]\n"
                         "       velmora-server move FILE.db --server HOST[:PORT] --database NAME --user ADMIN "
                         "[--ssl-mode MODE]\n"
                         "       velmora-server settings --server HOST[:PORT] --database NAME --user CLERK "
                         "[--ssl-mode MODE] [--program velmora]\n"
                         "passwords are read from standard input, one a line\n");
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
    QString server, database, user, clerk, sslMode = u"prefer"_s, program = u"velmora"_s;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        if (key == u"--server"_s)
            server = value;
        else if (key == u"--database"_s)
            database = value;
        else if (key == u"--user"_s)
            user = value;
        else if (key == u"--clerk"_s)
            clerk = value;
        else if (key == u"--ssl-mode"_s)
            sslMode = value;
        else if (key == u"--program"_s)
            program = value;
        else
            return usage();
    }
    if (args.size() % 2 != 0 || server.isEmpty() || database.isEmpty() || user.isEmpty() ||
        (command == u"move"_s && file.isEmpty()) ||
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
        AppContext::install(nullptr);
        std::printf("settings written to %s\n", qPrintable(settings.fileName()));
        return 0;
    }
    const QString adminPassword = readLine(in);
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"server"_s);
    clsConnection::PointAtServer(db, server, database, user, adminPassword, sslMode);
    if (!db.open()) {
        std::fprintf(stderr, "velmora-server: cannot connect: %s\n", qPrintable(db.lastError().databaseText()));
        return 1;
    }
    if (command == u"schema"_s) {
        const int created = report(ServerSchema::Create(db), "schema created");
        if (created != 0 || clerk.isEmpty())
            return created;
        return report(ServerSchema::CreateClerkRole(db, clerk, readLine(in)), "clerk role ready");
    }
    QSqlDatabase source = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"file"_s);
    source.setDatabaseName(file);
    source.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
    if (!source.open()) {
        std::fprintf(stderr, "velmora-server: cannot open %s\n", qPrintable(file));
        return 1;
    }
    return report(ServerSchema::MoveData(source, db), "moved in one transaction");
}
