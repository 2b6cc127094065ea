#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// A PostgreSQL cluster of one test's own, for what the shared test cluster must not suffer: being stopped and
// started again, and logins checked by password. It keeps the server's defaults (durable, synchronous commits). Its
// superuser logs in without a password on its socket folder and only with Password over TCP on 127.0.0.1. As root
// it runs as the tests' system user, as the shared one does. Removed with the object.
class PrivateCluster
{
public:
    static constexpr const char* User = "velmora";
    static constexpr const char* Password = "cluster-secret-1403";

    PrivateCluster();
    ~PrivateCluster();
    PrivateCluster(const PrivateCluster&) = delete;
    PrivateCluster& operator=(const PrivateCluster&) = delete;

    // Empty when the cluster runs; otherwise why not (no server programs installed, initdb failed, ...).
    QString failure() const { return m_failure; }
    QString tcpAddress() const;    // "127.0.0.1:port": the password is asked for
    QString socketAddress() const; // "folder:port": no password
    // A port on which nothing listens.
    static int FreePort();

    bool start();
    bool stop();
    // Stops the cluster after the delay, while the caller goes on (a statement running meanwhile is cut off).
    void stopAfter(int milliseconds);
    bool waitStopped();

    // A new database on the cluster with the program's schema; empty on failure (the reason in *error).
    QString createDatabase(const QString& name, QString* error);
    // Runs statements as the superuser over the socket; false on the first that fails.
    bool admin(const QString& database, const QStringList& statements, QString* error = nullptr);

private:
    QStringList asClusterUser(const QString& program, const QStringList& arguments) const;
    bool run(const QString& program, const QStringList& arguments);

    QString m_bin;
    QTemporaryDir m_dir;
    int m_port = 0;
    bool m_running = false;
    QString m_failure;
    std::unique_ptr<QProcess> m_stopping;
};
