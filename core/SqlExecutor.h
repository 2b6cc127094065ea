#pragma once

#include "core/Recordset.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>
#include <optional>

// Runs statements and reports what happened; it never shows anything. Values from outside are bound, never spliced.
struct SqlOutcome
{
    bool ok = false;
    int rowsAffected = 0;
    QSqlError error;
    int sqliteCode() const;        // the primary result code, 0 when the driver gave none
    bool isDelete = false;         // which kind of statement failed decides between two error rows
};

struct sqlite3;
struct sqlite3_stmt;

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
        return ownChanges >= 0 && connection == other.connection && ownChanges == other.ownChanges
               && committedElsewhere == other.committedElsewhere;
    }
};
DataVersion CurrentDataVersion(QSqlDatabase db, StatementCache& cache);

// The key of the row the connection inserted last; invalid when the driver cannot tell.
QVariant LastInsertRowId(QSqlDatabase db);

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params = {},
                            StatementCache* cache = nullptr);
SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into,
                         StatementCache* cache = nullptr);

// What SQLite itself says of a connection where the driver does not tell: whether a transaction is open (nothing
// for another database), and whether the file could be opened for reading only.
std::optional<bool> InTransaction(const QSqlDatabase& db);
bool OpenedReadOnly(const QSqlDatabase& db);
