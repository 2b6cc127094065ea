/*
 * Gives tests PostgreSQL databases of their own, copied from a template so that the schema is
 * built once and not for each test. Create makes sure under a lock that the template exists and
 * clones it, Configure points the program's connection at the clone, and Drop removes it. The
 * cluster's address and user come from environment variables. Administrative work runs on
 * short-lived Admin connections, which must be closed on the template before anyone can clone it.
 */
#include "tests/support/ServerDatabase.h"

#include "core/ServerSchema.h"
#include "core/SqlDialect.h"
#include "core/SqlExecutor.h"
#include "core/clsConnection.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace ServerDatabase {

namespace {
const QString Template = u"velmora_template"_s;
// Any value: only the tests' processes take this lock.
constexpr int TemplateLock = 271828;

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// A short-lived administrator's connection on one database of the cluster.
class Admin
{
public:
    explicit Admin(const QString& database)
        : m_name(u"velmora-admin-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        db.setHostName(env("VELMORA_PG_HOST"));
        db.setPort(env("VELMORA_PG_PORT").toInt());
        db.setUserName(ClusterUser());
        db.setDatabaseName(database);
        // A failed open does not throw; callers check open() and take the reason from error().
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    ~Admin()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool open() const { return m_open; }
    QString error() const { return m_error; }
    SqlOutcome run(const QString& sql, const QVariantList& params = {}) { return ExecuteStatement(db(), sql, params); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

bool ensureTemplate(Admin& admin, QString* error)
{
    Recordset rs;
    if (!LoadRecordset(admin.db(), u"SELECT COUNT(*) FROM pg_database WHERE datname = ?"_s, {Template}, rs).ok)
        return false;
    rs.MoveFirst();
    // Only the name is looked up: a template that exists is used as it is, so a changed schema
    // shows up in tests once the old template has been dropped.
    if (rs.Fields(0).toInt() > 0)
        return true;
    const SqlOutcome created = admin.run(u"CREATE DATABASE "_s + Template);
    if (!created.ok) {
        *error = created.error.text();
        return false;
    }
    // The lambda closes its connection before it returns. PostgreSQL refuses to copy a template
    // while another session is connected to it, so a connection left open would make the clone in
    // Create fail.
    const ServerSchema::Result built = [] {
        Admin on(Template);
        return on.open() ? ServerSchema::Create(on.db()) : ServerSchema::Result{false, on.error(), {}};
    }();
    if (!built.ok) {
        // A half-built template must not stay: the next test would find its name and clone it.
        admin.run(u"DROP DATABASE "_s + Template);
        *error = built.error;
    }
    return built.ok;
}
} // namespace

// Only the exact value "server" counts; an unset variable gives false.
bool Selected()
{
    return env("VELMORA_TEST_ENGINE") == u"server"_s;
}

bool ClusterGiven()
{
    return !env("VELMORA_PG_HOST").isEmpty() && !env("VELMORA_PG_PORT").isEmpty();
}

QString ClusterAddress()
{
    return env("VELMORA_PG_HOST") + u':' + env("VELMORA_PG_PORT");
}

QString ClusterUser()
{
    const QString user = env("VELMORA_PG_USER");
    return user.isEmpty() ? u"velmora"_s : user;
}

QString Create(QString* error)
{
    Admin admin(u"postgres"_s);
    if (!admin.open()) {
        *error = admin.error();
        return {};
    }
    // Tests start in parallel: the first one builds the template, the others wait for it.
    admin.run(u"SELECT pg_advisory_lock(?)"_s, {TemplateLock});
    const bool ready = ensureTemplate(admin, error);
    // The lock belongs to the session, so it is released on the same connection that took it, and
    // before the early return below. The server also frees it when that session ends.
    admin.run(u"SELECT pg_advisory_unlock(?)"_s, {TemplateLock});
    if (!ready)
        return {};
    static QAtomicInt counter;
    // The process id keeps parallel test programs apart and the counter keeps apart the databases
    // of one program: process 4321 gets velmora_t4321_0, then velmora_t4321_1.
    const QString name = u"velmora_t%1_%2"_s.arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
    // CREATE DATABASE takes no bound parameters, so both names are put into the text; they are
    // plain lower-case words that need no quotes.
    const SqlOutcome created = admin.run(u"CREATE DATABASE %1 TEMPLATE %2"_s.arg(name, Template));
    if (!created.ok) {
        *error = created.error.text();
        return {};
    }
    return name;
}

void Drop(const QString& name)
{
    // Create returns an empty name on failure, so its result can be passed here unchecked.
    if (name.isEmpty())
        return;
    Admin admin(u"postgres"_s);
    // FORCE ends sessions still connected to the database, which would otherwise block the drop.
    if (admin.open())
        admin.run(u"DROP DATABASE IF EXISTS %1 WITH (FORCE)"_s.arg(name));
}

void Configure(clsConnection& connection, Settings& settings, DataProtection& protection, const QString& database,
               const QString& user, const QString& password)
{
    settings.setText(u"Server"_s, u"ServerName"_s, ClusterAddress());
    // User and password go into the settings in protected form, the address as plain text.
    settings.setText(u"Server"_s, u"ServerUser"_s, protection.protect(user).value_or(QString()));
    settings.setText(u"Server"_s, u"ServerPassword"_s, protection.protect(password).value_or(QString()));
    connection.setProvider(clsConnection::SqlServer);
    connection.setDatabaseName(database);
}

QStringList ReadFresh(const std::function<QStringList(QSqlDatabase)>& read)
{
    QString error;
    const QString name = Create(&error);
    EXPECT_FALSE(name.isEmpty()) << error.toStdString();
    QStringList result;
    {
        // The connection lasts only for this block, so read must return finished strings and keep
        // no copy of it. It is closed before the database is dropped.
        Admin fresh(name);
        EXPECT_TRUE(fresh.open()) << fresh.error().toStdString();
        result = read(fresh.db());
    }
    Drop(name);
    return result;
}

QString Value(const QSqlDatabase& db, const QString& sql, const QVariantList& params)
{
    Recordset rs;
    EXPECT_TRUE(LoadRecordset(db, sql, params, rs).ok) << sql.toStdString();
    // No row gives a null string, while a failed statement also fails the test.
    if (rs.RecordCount() == 0)
        return {};
    rs.MoveFirst();
    return rs.Fields(0).toString();
}

void KeysFollowInsert(const QSqlDatabase& db, const QString& sql)
{
    // PostgreSQL does not advance a key's sequence when an insert supplies the key itself, so a
    // later insert without one could meet a key already taken. Only text that begins with INSERT,
    // in any case and after leading blanks, leads to the call; on another engine nothing is done.
    if (SqlDialect::IsServer(db) && sql.trimmed().startsWith(u"INSERT"_s, Qt::CaseInsensitive)) {
        EXPECT_TRUE(ServerSchema::ContinueNumberedKeys(db).ok);
    }
}

} // namespace ServerDatabase
