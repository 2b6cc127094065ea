#include "core/SqlExecutor.h"
#include "core/clsConnection.h"
#include "tests/core/OnCluster.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestContext.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>

using namespace Qt::StringLiterals;

// An office's server: TLS on the cluster's own certificate. Runs only where the test cluster is given (always under
// ./test.sh).
namespace {
// A connection of the test's own, by the same pointing the program does.
class Probe
{
public:
    Probe(const QString& server, const QString& database, const QString& sslMode)
        : m_name(u"probe-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, m_name);
        clsConnection::PointAtServer(db, server, database, ServerDatabase::ClusterUser(), QString(), sslMode);
        m_open = db.open();
        m_error = db.lastError().databaseText();
    }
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

QString loopback(const QString& host = u"127.0.0.1"_s)
{
    return host + u':' + qEnvironmentVariable("VELMORA_PG_PORT");
}
} // namespace

using OfficeSetUp = OnCluster;

TEST_F(OfficeSetUp, TlsOnTheClustersOwnCertificateRequireConnectsAndVerifyFullRefusesAWrongHost)
{
    const QString certificate = qEnvironmentVariable("VELMORA_PG_CERT");
    ASSERT_TRUE(QFile::exists(certificate)) << "the test cluster names its certificate in VELMORA_PG_CERT";
    {
        Probe required(loopback(), u"postgres"_s, u"require"_s);
        ASSERT_TRUE(required.open()) << required.error().toStdString();
        EXPECT_EQ(required.value(u"SELECT ssl::text FROM pg_stat_ssl WHERE pid = pg_backend_pid()"_s), u"true"_s);
    }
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
    if (before.isNull())
        qunsetenv("PGSSLROOTCERT");
    else
        qputenv("PGSSLROOTCERT", before);
}
