/*
 * Creates, runs and removes a PostgreSQL cluster in a temporary folder. The constructor finds the
 * installed server programs, prepares the folders and the password file, runs initdb and starts
 * the server; the first step that fails leaves its reason in failure(), which a test reads before
 * using the cluster. Server programs are run through asClusterUser, while SQL goes over the socket
 * on short-lived connections. m_running carries the server's state between start, the two ways of
 * stopping and the destructor.
 */
#include "tests/support/PrivateCluster.h"

#include "core/ServerSchema.h"
#include "core/SqlExecutor.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QUuid>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// The tests' system user, the one the shared cluster runs as under root.
const QString ClusterUser = u"velmora-test"_s;

bool isRoot()
{
    return geteuid() == 0;
}

QString newestBinaries()
{
    QStringList versions = QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Compares version folders as numbers: plain text order would put 9.6 after 16.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // Goes from the newest version down and passes over a folder without initdb, as one with only
    // client programs has. An empty result means there is no server to run.
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString bin = u"/usr/lib/postgresql/"_s + *it + u"/bin"_s;
        if (QFile::exists(bin + u"/initdb"_s))
            return bin;
    }
    return {};
}

// A connection of its own for a few statements, gone with the object.
class AdminConnection
{
public:
    // The random name lets several of these connections exist at once, since Qt replaces a
    // connection added under a name already in use. A failed open shows only in error(), so
    // callers look there before using db().
    AdminConnection(const QString& socketFolder, int port, const QString& database)
        : m_name(u"velmora-private-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        db.setHostName(socketFolder);
        db.setPort(port);
        db.setUserName(QString::fromLatin1(PrivateCluster::User));
        db.setDatabaseName(database);
        if (!db.open())
            m_error = db.lastError().text();
    }
    ~AdminConnection()
    {
        // The false argument keeps Qt from opening the connection again just to close it. Copies
        // from db() must be gone by now, because removeDatabase expects the connection to be out
        // of use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    QString error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};
} // namespace

// Binds a loopback socket to port 0, which lets the system choose a free port, and reads the
// choice back with getsockname. The socket is closed before the return so that a server can bind
// that port; 0 means that no port was found.
int PrivateCluster::FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        close(s);
    return port;
}

PrivateCluster::PrivateCluster()
    : m_bin(newestBinaries())
    , m_dir(u"/tmp/velmora-pgp.XXXXXX"_s)
{
    if (m_bin.isEmpty()) {
        m_failure = u"PostgreSQL is not installed"_s;
        return;
    }
    const QString folder = m_dir.path();
    QDir().mkpath(folder + u"/data"_s);
    QDir().mkpath(folder + u"/socket"_s);
    QFile password(folder + u"/password"_s);
    if (!password.open(QIODevice::WriteOnly) || password.write(Password) < 0) {
        m_failure = u"cannot write the password file"_s;
        return;
    }
    // Closing flushes the password to disk before initdb reads it.
    password.close();
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::ExeOther;
    // QTemporaryDir creates its folder for the owner alone. Other users may now read and pass
    // through it and the socket folder, so a process under another user can reach the socket;
    // writing stays with the owner.
    QFile::setPermissions(folder, everyone);
    QFile::setPermissions(folder + u"/socket"_s, everyone);
    if (isRoot()) {
        // The id program fails for an unknown user, and only then is the user created.
        if (QProcess::execute(u"id"_s, {u"-u"_s, ClusterUser}) != 0)
            QProcess::execute(u"useradd"_s, {u"--system"_s, u"--no-create-home"_s, u"--shell"_s, u"/usr/sbin/nologin"_s,
                                             ClusterUser});
        // Comes after all the folders and the password file are made, because initdb runs as the
        // cluster user and must read and write them.
        QProcess::execute(u"chown"_s, {u"-R"_s, ClusterUser, folder});
    }
    // The port is chosen once and kept, so the addresses stay valid when a test stops the cluster
    // and starts it again.
    m_port = FreePort();
    // The socket asks for no password and TCP asks for one by SCRAM. Leaving out the sync concerns
    // only the files initdb writes; the server's own commits are flushed as usual.
    if (!run(m_bin + u"/initdb"_s,
             {u"-D"_s, folder + u"/data"_s, u"-U"_s, QString::fromLatin1(User), u"--auth-local=trust"_s,
              u"--auth-host=scram-sha-256"_s, u"--pwfile="_s + folder + u"/password"_s, u"-E"_s, u"UTF8"_s,
              u"--locale=C.UTF-8"_s, u"--no-sync"_s})) {
        m_failure = u"initdb failed"_s;
        return;
    }
    if (!start())
        m_failure = u"the private cluster did not start"_s;
}

PrivateCluster::~PrivateCluster()
{
    // A delayed stop may still be under way; it is waited for so that two pg_ctl commands do not
    // work on one cluster at once.
    if (m_stopping)
        m_stopping->waitForFinished(60000);
    // An immediate stop skips the shutdown checkpoint, which is of no use as the data goes too. It
    // has to happen here, before the member m_dir removes the folder under the server.
    if (m_running)
        run(m_bin + u"/pg_ctl"_s, {u"-D"_s, m_dir.path() + u"/data"_s, u"-m"_s, u"immediate"_s, u"-w"_s, u"stop"_s});
}

QStringList PrivateCluster::asClusterUser(const QString& program, const QStringList& arguments) const
{
    if (!isRoot())
        return QStringList{program} + arguments;
    // PostgreSQL refuses to run as root, so runuser changes the user first. The double dash ends
    // runuser's own options, leaving -D and the rest to the program.
    return QStringList{u"runuser"_s, u"-u"_s, ClusterUser, u"--"_s, program} + arguments;
}

bool PrivateCluster::run(const QString& program, const QStringList& arguments)
{
    const QStringList command = asClusterUser(program, arguments);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.first(), command.mid(1));
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString PrivateCluster::tcpAddress() const
{
    return u"127.0.0.1:"_s + QString::number(m_port);
}

QString PrivateCluster::socketAddress() const
{
    // PostgreSQL's client library takes a host that begins with a slash as the folder of a Unix
    // socket.
    return m_dir.path() + u"/socket:"_s + QString::number(m_port);
}

bool PrivateCluster::start()
{
    const QString folder = m_dir.path();
    // With -w, pg_ctl returns once the server accepts connections or 60 seconds have passed. The
    // text after -o goes to the server itself, which uses one port number for both the socket and
    // TCP.
    m_running =
        run(m_bin + u"/pg_ctl"_s,
            {u"-D"_s, folder + u"/data"_s, u"-l"_s, folder + u"/server.log"_s, u"-w"_s, u"-t"_s, u"60"_s, u"-o"_s,
             u"-k "_s + folder + u"/socket -p "_s + QString::number(m_port) + u" -c listen_addresses=127.0.0.1"_s,
             u"start"_s});
    return m_running;
}

bool PrivateCluster::stop()
{
    const bool stopped =
        run(m_bin + u"/pg_ctl"_s, {u"-D"_s, m_dir.path() + u"/data"_s, u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s});
    // A stop that failed leaves the flag as it was, so the destructor tries again.
    m_running = m_running && !stopped;
    return stopped;
}

void PrivateCluster::stopAfter(int milliseconds)
{
    const QStringList stopping = asClusterUser(
        m_bin + u"/pg_ctl"_s, {u"-D"_s, m_dir.path() + u"/data"_s, u"-m"_s, u"fast"_s, u"-w"_s, u"stop"_s});
    m_stopping = std::make_unique<QProcess>();
    // The word "stop" after the script becomes the shell's $0, so "$@" holds exactly the command.
    // For 1500 milliseconds the shell sleeps 1.5 seconds; exec then puts the command in its place,
    // and the exit code read later is the command's own.
    m_stopping->start(
        u"sh"_s,
        QStringList{u"-c"_s, u"sleep "_s + QString::number(milliseconds / 1000.0) + u"; exec \"$@\""_s, u"stop"_s} +
            stopping);
}

// Needs a stopAfter before it: with no stop pending it gives false, and so does a second call, as
// the process is dropped here.
bool PrivateCluster::waitStopped()
{
    if (!m_stopping)
        return false;
    const bool stopped = m_stopping->waitForFinished(60000) && m_stopping->exitCode() == 0;
    m_stopping.reset();
    m_running = m_running && !stopped;
    return stopped;
}

bool PrivateCluster::admin(const QString& database, const QStringList& statements, QString* error)
{
    AdminConnection on(m_dir.path() + u"/socket"_s, m_port, database);
    if (!on.error().isEmpty()) {
        if (error)
            *error = on.error();
        return false;
    }
    // No transaction is opened around the statements: CREATE DATABASE cannot run inside one, and
    // what succeeded before a failure stays done.
    for (const QString& sql : statements) {
        const SqlOutcome done = ExecuteStatement(on.db(), sql);
        if (!done.ok) {
            if (error)
                *error = sql + u": "_s + done.error.text();
            return false;
        }
    }
    return true;
}

QString PrivateCluster::createDatabase(const QString& name, QString* error)
{
    // Acknowledged commits are what these tests hold the server to: they are synchronous whatever the defaults.
    if (!admin(u"postgres"_s,
               {u"CREATE DATABASE "_s + name, u"ALTER DATABASE "_s + name + u" SET synchronous_commit = on"_s}, error))
        return {};
    // A PostgreSQL connection belongs to one database, so the schema needs a second one. The name
    // went into the SQL unquoted and must be a plain lower-case word: Test would be created as
    // test and not be found here.
    AdminConnection on(m_dir.path() + u"/socket"_s, m_port, name);
    const ServerSchema::Result built =
        on.error().isEmpty() ? ServerSchema::Create(on.db()) : ServerSchema::Result{false, on.error(), {}};
    if (!built.ok) {
        *error = built.error;
        return {};
    }
    return name;
}
