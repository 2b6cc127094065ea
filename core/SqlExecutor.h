#pragma once

#include "core/Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <optional>

// Runs statements and reports what happened; it never shows anything. Values from outside are bound, never spliced.
// Each engine has a file of its own behind these functions (SqliteEngine, ServerEngine); this one picks it by the
// connection.
struct SqlOutcome
{
    // A failed outcome of this statement, knowing whether it was a delete.
    static SqlOutcome For(const QString& sql);

    bool ok = false;
    int rowsAffected = 0;
    QSqlError error;
    int sqliteCode() const;   // the primary result code, 0 when the driver gave none or it came from the server
    QString sqlState() const; // the server's SQLSTATE, empty for the file
    bool isDelete = false;    // which kind of statement failed decides between two error rows
    bool fromServer = false;
};

struct sqlite3;
struct sqlite3_stmt;
struct pg_conn;

// Statements prepared once on a connection and run again with new values (imports write tens of thousands of rows
// through one text). The owner clears it before its connection closes: SQLite keeps a connection open while one
// of its statements lives.
class StatementCache
{
public:
    StatementCache() = default;
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    void clear();
    // Every kept statement back at its start: one left part way through would hold its transaction open, and a
    // COMMIT would fail as busy.
    void resetAll();
    // Reset and ready to bind; null when the text does not prepare (the handle holds the error).
    sqlite3_stmt* statement(sqlite3* handle, const QString& sql, bool* trailingText = nullptr);
    // The server's name of the statement prepared for this text, empty when it is not kept (yet).
    QByteArray preparedName(pg_conn* handle, const QString& sql) const;
    // Keeps a name for the text; empty when no more are kept.
    QByteArray reserveServerName(pg_conn* handle, const QString& sql);
    void forgetPreparedName(const QString& sql) { m_preparedNames.remove(sql); }
    // Writes done on the server through this cache: the server has no counter of a connection's own changes.
    void countServerWrite() { ++m_serverWrites; }
    qint64 serverWrites() const { return m_serverWrites; }
    // Unique in the process and new at every clear: what was read before a reconnect is not taken for current.
    quint64 generation() const { return m_generation; }

private:
    void finalizeAll();
    static quint64 nextGeneration();

    struct Entry
    {
        sqlite3_stmt* statement = nullptr;
        bool trailingText = false;
    };
    sqlite3* m_handle = nullptr;
    QHash<QString, Entry> m_entries;
    pg_conn* m_serverHandle = nullptr;
    QHash<QString, QByteArray> m_preparedNames;
    qint64 m_serverWrites = 0;
    quint64 m_generation = nextGeneration();
};

// Two equal readings on one connection mean that no data it can see changed in between: neither its own writes
// nor what other connections committed. Never equal when the driver cannot tell.
struct DataVersion
{
    quint64 connection = 0;
    qint64 ownChanges = -1;
    qint64 committedElsewhere = -1;
    bool operator==(const DataVersion& other) const
    {
        return ownChanges >= 0 && connection == other.connection && ownChanges == other.ownChanges &&
               committedElsewhere == other.committedElsewhere;
    }
};
DataVersion CurrentDataVersion(QSqlDatabase db, StatementCache& cache);

// The key of the row the connection inserted last; invalid when the driver cannot tell.
QVariant LastInsertRowId(QSqlDatabase db);

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params = {},
                            StatementCache* cache = nullptr);
SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into,
                         StatementCache* cache = nullptr);

// What the database itself says of a connection where the driver does not tell: whether a usable transaction is
// open, whether a failed statement has left the server's transaction aborted, whether the server is still there,
// and whether the file could be opened for reading only.
std::optional<bool> InTransaction(const QSqlDatabase& db);
bool TransactionAborted(const QSqlDatabase& db);
// The server connection's own handle, null for the file.
pg_conn* ServerHandle(const QSqlDatabase& db);
bool ConnectionAlive(const QSqlDatabase& db);
bool OpenedReadOnly(const QSqlDatabase& db);
