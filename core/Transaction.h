#pragma once

#include <QSqlDatabase>

class clsConnection;

// A group of statements that stands or falls together: `Transaction t(conn); ...; return t.commit();`.
// Leaving the scope without a commit, by an early return or an exception, rolls the group back. A scope opened
// inside another becomes a savepoint of the outer one, so the outer scope still decides.
class Transaction
{
public:
    explicit Transaction(clsConnection& connection);
    explicit Transaction(clsConnection* connection);
    // A connection outside clsConnection, as a source opened only to be read: one plain transaction, never nested,
    // and nothing said to the clerk; why it failed is the database's lastError().
    explicit Transaction(QSqlDatabase database);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not begin: nothing written in its scope would be undone.
    bool began() const { return m_open; }
    // True when the group is now part of the database (or of the enclosing scope).
    bool commit();
    bool rollback();

private:
    clsConnection* m_connection = nullptr;
    QSqlDatabase m_database;
    bool m_open = false;
    int m_depth = 0;
};
