/*
 * Runs the README's set-up steps against a real PostgreSQL cluster through a shell script, then
 * checks what the resulting roles can do. The long test cleans, sets up, connects one
 * clsConnection per clerk on that clerk's own settings, tries permitted and refused statements,
 * reads the rights back as superuser and cleans again. Two shorter tests cover a schema that fails
 * half-way and the TLS modes. run() starts the outside programs, and Probe opens connections that
 * bypass the clerks' settings.
 */
#include "core/ServerSchema.h"
#include "core/ServerSettings.h"
#include "core/SqlExecutor.h"
#include "core/clsConnection.h"
#include "tests/core/OnCluster.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestContext.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

using namespace Qt::StringLiterals;

// An office's server as the README sets it up, and what its clerks may and may not do there. Runs only where the
// test cluster is given (always under ./test.sh).
namespace {
// The README's names for the database, its owner and the clerks' group.
const QString Database = u"velmora"_s;
const QString Owner = u"velmora_admin"_s;
const QString Group = u"velmora_clerks"_s;
// Passed to the script as its last arguments. The tests rely on the order: the first clerk tries
// the refused statements, and the second is the one whose password and session they aim at.
const QStringList Clerks = {u"velmora_maryam"_s, u"velmora_reza"_s};

QString script()
{
    return QStringLiteral(VELMORA_SOURCE_DIR) + u"/tests/core/office-setup.sh"_s;
}
QString readme()
{
    return QStringLiteral(VELMORA_SOURCE_DIR) + u"/README.md"_s;
}

// Outcome of an outside program. An exit code of -1 stands for one that could not be started or
// that crashed, so it never equals the 0 or 1 the tests expect.
struct Finished
{
    int exitCode = -1;
    QString output;
};

// Starts a program, hands it the input at once and waits up to four minutes for it to end. The
// output is read only afterwards, as one UTF-8 text.
Finished run(const QString& program, const QStringList& arguments, const QByteArray& input = {},
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    // Notices and error messages usually go to standard error. Merging the channels lets the tests
    // search one text for them.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Signals the end of input. A program that reads standard input to its end would otherwise
    // wait until the time limit.
    process.closeWriteChannel();
    process.waitForFinished(240000);
    Finished result;
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// A connection of the test's own, by the same pointing the program does.
class Probe
{
public:
    // The random part of the name lets several probes be open at once, as in the verify-full test.
    // A failed connection does not fail the test here; the caller asks open() and error(), because
    // one case expects the refusal.
    Probe(const QString& server, const QString& database, const QString& sslMode)
        : m_name(u"probe-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        clsConnection::PointAtServer(db, server, database, ServerDatabase::ClusterUser(), QString(), sslMode);
        m_open = db.open();
        m_error = db.lastError().databaseText();
    }
    // The handle fetched for close() is a temporary and is gone before removeDatabase, which needs
    // a connection nobody holds. Passing false keeps the lookup from opening the connection again.
    // For the same reason a handle from db() must not outlive its probe.
    ~Probe()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    bool open() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString value(const QString& sql, const QVariantList& params = {}) const
    {
        return ServerDatabase::Value(db(), sql, params);
    }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// Address of the test cluster as host:port. The host can be chosen because the certificate test
// reaches the same server under two names.
QString loopback(const QString& host = u"127.0.0.1"_s)
{
    return host + u':' + qEnvironmentVariable("VELMORA_PG_PORT");
}
} // namespace

using OfficeSetUp = OnCluster;

TEST_F(OfficeSetUp, TheReadmesStepsEndWithTwoClerksWorkingOverTlsWithRowRightsOnly)
{
    // A failed assertion leaves the test before the closing clean, so the script also cleans at
    // the start. Otherwise the roles and database of such a run could stand in the way of the
    // set-up.
    const auto clean = [] { return run(u"bash"_s, QStringList{script(), u"clean"_s, readme()} + Clerks); };
    const Finished before = clean();
    ASSERT_EQ(before.exitCode, 0) << before.output.toStdString();
    const QString work = tempPath(u"office"_s);
    const Finished setUp =
        run(u"bash"_s, QStringList{script(), u"set-up"_s, readme(), QStringLiteral(VELMORA_SERVER_TOOL),
                                   DeliveredFolder() + u"/Dozovuvidor2.db"_s, work} +
                           Clerks);
    ASSERT_EQ(setUp.exitCode, 0) << setUp.output.toStdString();
    EXPECT_FALSE(setUp.output.contains(u"NOTICE"_s)) << setUp.output.toStdString();
    // The settings command runs once for each clerk and reports success each time, so the count
    // must match the number of clerks.
    EXPECT_EQ(setUp.output.count(u"the server takes these settings"_s), Clerks.size()) << setUp.output.toStdString();

    // Each clerk's program, on the settings the README's command wrote into that clerk's home.
    std::vector<std::unique_ptr<clsConnection>> clerks;
    for (const QString& clerk : Clerks) {
        SCOPED_TRACE(clerk.toStdString());
        Settings own(work + u'/' + clerk + u"/.config/velmora.ini"_s);
        // Each clerk has a protection key in his own home, and the password in his settings can be
        // used only together with it. Both must therefore be swapped in as a pair.
        DataProtection key(work + u'/' + clerk + u"/.config/velmora/protection.key"_s);
        QFile stored(own.fileName());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        EXPECT_FALSE(stored.readAll().contains("pass word")) << "the password is stored protected only";
        // The context now points at two locals of this loop pass. Until they are put back, only
        // EXPECT checks may follow, since an ASSERT would leave the test with pointers to
        // destroyed objects.
        m_context.settings = &own;
        m_context.protection = &key;
        // As the start-up connects the working database on a clerk's settings.
        clerks.push_back(std::make_unique<clsConnection>());
        clerks.back()->setProvider(ServerSettings::ConfiguredProvider());
        clerks.back()->setDatabaseName(ServerSettings::ConfiguredDatabaseName());
        EXPECT_TRUE(clerks.back()->ConnectMeToDB());
        // Restored before the next assertion that can end the test, and before own and key go out
        // of scope.
        m_context.settings = settings.get();
        m_context.protection = protection.get();
        ASSERT_EQ(clerks.back()->State(), 1);
        // Asks the server rather than the program who is logged in; the next check does the same
        // for encryption of this very session.
        EXPECT_EQ(value(*clerks.back(), u"SELECT current_user"_s), clerk);
        EXPECT_EQ(value(*clerks.back(), u"SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s),
                  u"true"_s);
    }
    clsConnection& first = *clerks[0];
    clsConnection& second = *clerks[1];

    // Work: each writes, each sees the other's rows, and the moved code tables are there.
    const QString insert = u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES (?, ?)"_s;
    ASSERT_TRUE(first.Execute(insert, {u"0000000001"_s, u"001"_s}));
    ASSERT_TRUE(second.Execute(insert, {u"0000000002"_s, u"001"_s}));
    ASSERT_TRUE(second.Execute(u"UPDATE Kar_Spec SET Kar_Name = ? WHERE Kar_Code = ?"_s, {u"a"_s, u"0000000001"_s}));
    // The first clerk must see the name the second gave to row 1 and the row the second inserted,
    // which makes two.
    EXPECT_EQ(value(first, u"SELECT COUNT(*) FROM Kar_Spec WHERE Kar_Name = 'a' OR Kar_Code = '0000000002'"_s), u"2"_s);
    EXPECT_NE(value(first, u"SELECT COUNT(*) FROM Tab_Job"_s), u"0"_s);

    // What a clerk may not do; his own password he may change.
    const QString otherSession = value(second, u"SELECT pg_backend_pid()"_s);
    const struct
    {
        QString sql;
        QVariantList params;
    } refused[] = {
        {u"ALTER ROLE %1 PASSWORD 'taken over'"_s.arg(Clerks[1]), {}},
        {u"SELECT pg_terminate_backend(?)"_s, {otherSession.toInt()}},
        {u"CREATE TABLE Mine (x INTEGER)"_s, {}},
        {u"CREATE TEMP TABLE Mine (x INTEGER)"_s, {}},
        {u"DROP TABLE Tab_Job"_s, {}},
        {u"TRUNCATE Kar_Spec"_s, {}},
    };
    for (const auto& statement : refused) {
        SCOPED_TRACE(statement.sql.toStdString());
        EXPECT_FALSE(first.Execute(statement.sql, statement.params));
        // Taking the messages also empties the list, so each refused statement must produce
        // exactly one message of its own.
        EXPECT_EQ(messages.takeTexts(), QStringList{clsConnection::ErrorRowMessage(clsConnection::NotWritableRow)})
            << "permission denied is no lock to wait for";
    }
    // This query can only succeed if the session was not terminated, and a count of 2 also shows
    // that TRUNCATE removed nothing.
    EXPECT_EQ(value(second, u"SELECT COUNT(*) FROM Kar_Spec"_s), u"2"_s) << "the other clerk's session lives on";
    EXPECT_TRUE(first.Execute(u"ALTER ROLE %1 PASSWORD 'his own new one'"_s.arg(Clerks[0])));

    // The rights as the cluster's superuser sees them.
    Probe super(ServerDatabase::ClusterAddress(), Database, u"prefer"_s);
    ASSERT_TRUE(super.open()) << super.error().toStdString();
    // Two flags joined into one text: the owner is neither a superuser nor allowed to create
    // roles.
    EXPECT_EQ(super.value(u"SELECT rolsuper::text || rolcreaterole::text FROM pg_roles WHERE rolname = ?"_s, {Owner}),
              u"falsefalse"_s);
    EXPECT_EQ(super.value(u"SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"_s, {Database}), Owner);
    // The rights are gathered over all tables granted to the group, so a single extra right, such
    // as TRUNCATE on one table, would show up in the list.
    EXPECT_EQ(super.value(u"SELECT string_agg(DISTINCT privilege_type, ',' ORDER BY privilege_type) "
                          "FROM information_schema.role_table_grants WHERE grantee = ?"_s,
                          {Group}),
              u"DELETE,INSERT,SELECT,UPDATE"_s);
    // aclexplode gives one row per grantee and right, with grantee 0 standing for PUBLIC. The
    // owner's own rights are left out, so the group's CONNECT must be all that remains. PostgreSQL
    // by default lets PUBLIC connect and make temporary tables, and the set-up has to have taken
    // that away.
    EXPECT_EQ(super.value(u"SELECT string_agg(CASE a.grantee WHEN 0 THEN 'PUBLIC' ELSE pg_get_userbyid(a.grantee) END "
                          "|| ' ' || a.privilege_type, ',') "
                          "FROM pg_database, aclexplode(datacl) a WHERE datname = ? AND a.grantee <> datdba"_s,
                          {Database}),
              Group + u" CONNECT"_s)
        << "no one else connects, and no one but the owner makes temporary tables";

    // The settings command with a wrong password says the server's reason and never the password.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool gets a home of its own, so this failing run cannot touch a clerk's settings or
    // those of the user running the tests. XDG_CONFIG_HOME is removed because it would take
    // precedence over HOME.
    environment.insert(u"HOME"_s, work + u"/wrong"_s);
    environment.remove(u"XDG_CONFIG_HOME"_s);
    const Finished wrong = run(QStringLiteral(VELMORA_SERVER_TOOL),
                               {u"settings"_s, u"--server"_s, loopback(), u"--database"_s, Database, u"--user"_s,
                                Clerks[0], u"--ssl-mode"_s, u"require"_s},
                               "not-his-password-42\n", environment);
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.output.contains(u"password authentication failed for user"_s)) << wrong.output.toStdString();
    EXPECT_FALSE(wrong.output.contains(u"not-his-password-42"_s)) << wrong.output.toStdString();

    // Closes the clerks' connections here instead of at the end of the test, so neither is still
    // logged in while the script cleans up.
    clerks.clear();
    const Finished after = clean();
    EXPECT_EQ(after.exitCode, 0) << after.output.toStdString();
}

TEST_F(OfficeSetUp, ASchemaThatFailsLeavesNoTableAndSaysWhy)
{
    // The process number keeps two test runs on the same cluster from using the same database
    // name.
    const QString name = u"velmora_half_%1"_s.arg(QCoreApplication::applicationPid());
    {
        Probe super(ServerDatabase::ClusterAddress(), u"postgres"_s, u"prefer"_s);
        ASSERT_TRUE(super.open()) << super.error().toStdString();
        ASSERT_TRUE(ExecuteStatement(super.db(), u"CREATE DATABASE "_s + name).ok);
    }
    {
        // The inner block closes this connection before Drop, since PostgreSQL normally refuses to
        // drop a database that someone is connected to.
        Probe on(ServerDatabase::ClusterAddress(), name, u"prefer"_s);
        ASSERT_TRUE(on.open()) << on.error().toStdString();
        // The group is granted its rights last, after every table is built.
        const ServerSchema::Result built = ServerSchema::Create(on.db(), u"velmora_no_such_group"_s);
        EXPECT_FALSE(built.ok);
        EXPECT_TRUE(built.error.contains(u"role \"velmora_no_such_group\" does not exist"_s))
            << built.error.toStdString();
        // PostgreSQL can roll back CREATE TABLE, so a count of 0 shows that the failed grant also
        // undid the tables built before it.
        EXPECT_EQ(on.value(u"SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema()"_s),
                  u"0"_s);
    }
    ServerDatabase::Drop(name);
}

TEST_F(OfficeSetUp, TlsOnTheClustersOwnCertificateRequireConnectsAndVerifyFullRefusesAWrongHost)
{
    const QString certificate = qEnvironmentVariable("VELMORA_PG_CERT");
    ASSERT_TRUE(QFile::exists(certificate)) << "the test cluster names its certificate in VELMORA_PG_CERT";
    {
        // require encrypts the connection but does not compare the host name, so the numeric
        // address works here. It is tried before a root certificate is set.
        Probe required(loopback(), u"postgres"_s, u"require"_s);
        ASSERT_TRUE(required.open()) << required.error().toStdString();
        EXPECT_EQ(required.value(u"SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s), u"true"_s);
    }
    // libpq reads this variable when it connects, and it belongs to the whole process. It is saved
    // here and put back at the end, so later tests see the environment they started with.
    const QByteArray before = qgetenv("PGSSLROOTCERT");
    qputenv("PGSSLROOTCERT", QFile::encodeName(certificate));
    {
        Probe wrongHost(loopback(), u"postgres"_s, u"verify-full"_s);
        EXPECT_FALSE(wrongHost.open());
        EXPECT_TRUE(wrongHost.error().contains(u"does not match host name \"127.0.0.1\""_s))
            << wrongHost.error().toStdString();
        Probe rightHost(loopback(u"localhost"_s), u"postgres"_s, u"verify-full"_s);
        EXPECT_TRUE(rightHost.open()) << "the certificate is sound for its own name: "
                                      << rightHost.error().toStdString();
    }
    // A null value means the variable was not set at all. It is then removed again, because an
    // empty value is not the same as none.
    if (before.isNull())
        qunsetenv("PGSSLROOTCERT");
    else
        qputenv("PGSSLROOTCERT", before);
}
