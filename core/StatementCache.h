#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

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
