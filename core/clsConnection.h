#pragma once

#include "core/SqlExecutor.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

struct ServerChoice;

// The program's handle on a database: a connection on the configured database and a second one on the
// old-structure database, statements with their errors turned into the system's Persian messages, and
// transactions that span both connections.
//
// Invariants: OpenTransactionCount() is the depth on both connections alike (depth 1 is a transaction, deeper
// levels are savepoints), and it follows SQLite when SQLite ends a transaction by itself after a failure; nothing
// reconnects while it is above 0, since that would silently drop the owner's work. Every failure of a statement or
// of a transaction step reaches the clerk unless the caller asked for silence.
class clsConnection : public QObject
{
    Q_OBJECT

public:
    enum ProviderKind { SqlServer = 0, Oracle = 1, Jet = 2 };

    // The earlier edition's object holds one connection only.
    explicit clsConnection(bool withOldDatabase = true, QObject* parent = nullptr);
    ~clsConnection() override;

    QString MyConnectionString;
    QString MyConnectionString2;

    int Provider() const { return m_provider; }
    void setProvider(int provider) { m_provider = provider; }
    QString servername() const { return m_servername; }
    void setServername(const QString& name) { m_servername = name; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    QString UserID() const { return m_userId; }
    void setUserID(const QString& user) { m_userId = user; }
    QString Password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    QSqlDatabase cnn() const;
    QSqlDatabase cnn2() const;
    int State() const;
    int State2() const;
    QSqlError Errors() const { return m_lastError; }
    QSqlError Errors2() const { return m_lastError2; }
    bool hasOldDatabase() const { return m_withOld; }
    // Points a server connection as a clerk's connect does (ServerSettings::PointAt).
    static void PointAtServer(QSqlDatabase& db, const QString& servername, const QString& database, const QString& user,
                              const QString& password, const QString& sslMode);
    // Writes the whole server choice as a clerk's settings keep it, user and password protected.
    void SaveServerChoice(const QString& sslMode);
    // The server went away under a statement, or could not be reached again: the next action connects first.
    bool lost() const { return m_lost; }
    // Connects again before an action's first statement where the server has gone since the last one; false when
    // the clerk gave up after being told why it could not. Never inside an open group, whose work it would drop.
    bool ensureConnected();
    // Follows the database when it has ended (or, on the server, aborted) the open transaction after a failure.
    void followDatabaseState();
    // Ends every open level before the clerk is asked or told anything, so that no lock waits on a message box;
    // the owner's rollbacks to come count as done and its commit fails, as after a failure the database ended.
    void RollBackBeforeAsking();
    // A file without these tables is not a database of this program and is not connected.
    void setRequiredTables(const QStringList& tables) { m_requiredTables = tables; }

    void CloseMe();
    bool Execute(const QString& CommandText, bool NotMessage = false, int* RecordsAffected = nullptr);
    bool Execute(const QString& CommandText, const QVariantList& params, bool NotMessage = false,
                 int* RecordsAffected = nullptr);
    bool Execute2(const QString& CommandText, bool NotMessage = false, int* RecordsAffected = nullptr);
    bool Execute2(const QString& CommandText, const QVariantList& params, bool NotMessage = false,
                  int* RecordsAffected = nullptr);
    bool ConnectMeToDB();
    bool ChangServer();

    bool BeginTrans();
    bool CommitTrans();
    bool RollBackTrans();
    int OpenTransactionCount() const { return m_openTransactions; }
    // Statements run through Execute and Execute2 so far, whatever became of them: a window that knows the count at
    // its last read knows whether anything has been written through this connection since.
    quint64 writeCount() const { return m_writes; }
    // Prepared statements kept for the runners of this connection (second: the old-structure one).
    StatementCache* statements(bool second = false) { return second ? &m_statements2 : &m_statements; }

    // The server dialog (frmServer unless another is plugged in, as tests do): true when the clerk confirmed the
    // choice it was handed.
    using ServerDialog = std::function<bool(ServerChoice&)>;
    void setServerDialog(ServerDialog dialog) { m_serverDialog = std::move(dialog); }

    // The message rows of the error table; which one a failure shows is decided by ErrorRowFor. Beyond the
    // server's rows: a full disk, a file that cannot be written, and a lock held by another program.
    enum ExtraRow { OtherRow = 13, DiskFullRow = 14, NotWritableRow = 15, LockedRow = 16 };
    static int ErrorRowFor(const SqlOutcome& outcome);
    static QString ErrorRowMessage(int row);
    // How long a lock held by another program is waited for before the clerk is asked.
    static constexpr int LockWaitMs = 3000;

Q_SIGNALS:
    void ErrorConn(int ErrNumber, const QString& ErrString);

private:
    enum class StepResult { Done, Failed, EndedByDatabase };
    using Step = SqlOutcome (clsConnection::*)(const QSqlDatabase&, int);

    bool runStatement(bool second, const QString& sql, const QVariantList& params, bool notMessage, int* affected);
    void translateFailure(const SqlOutcome& outcome);
    void showFailure(const SqlOutcome& outcome);
    bool askRetryWhenLocked() const;
    QString fileFaultMessage(const QSqlError& error, const QString& path) const;
    bool openConnection(bool second);
    void closeConnection(bool second);
    bool handleConnectFailure();
    bool askAfterRefusedLogin(const QSqlError& error);
    void askServer();
    QString buildConnectionString() const;
    void loadServerSettings();
    void saveServerSettings();
    StepResult transactionStep(const QString& what, Step step);
    SqlOutcome beginOn(const QSqlDatabase& db, int depth);
    SqlOutcome commitOn(const QSqlDatabase& db, int depth);
    SqlOutcome rollbackOn(const QSqlDatabase& db, int depth);
    SqlOutcome joinOld();
    void endOpenLevels();

    bool m_withOld;
    int m_provider = Jet;
    QString m_servername;
    QString m_databaseName;
    QString m_userId;
    QString m_password;
    QString m_oldDatabasePath;
    QString m_name;
    QSqlError m_lastError;
    QSqlError m_lastError2;
    int m_openTransactions = 0;
    quint64 m_writes = 0;
    // Levels of the open transactions that the old-structure connection has joined: it joins when it is written,
    // so that a transaction of the working database never holds the old file open for writing.
    int m_oldDepth = 0;
    // Levels SQLite has already rolled back on its own; the owner's rollbacks of them are done without a word.
    int m_endedByDatabase = 0;
    QStringList m_requiredTables;
    // The first connect is the start-up's: only there may a refused login end the program.
    bool m_connectedOnce = false;
    bool m_lost = false;
    ServerDialog m_serverDialog;
    StatementCache m_statements;
    StatementCache m_statements2;
};
