#pragma once

#include <QSqlError>
#include <QString>

// What a statement did, as the executor and each engine behind it report it.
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
