#include "core/Transaction.h"

#include "core/clsConnection.h"

Transaction::Transaction(clsConnection& connection)
    : Transaction(&connection)
{}

Transaction::Transaction(clsConnection* connection)
    : m_connection(connection)
    , m_open(connection && connection->BeginTrans())
    , m_depth(m_open ? connection->OpenTransactionCount() : 0)
{}

Transaction::Transaction(QSqlDatabase database)
    : m_database(std::move(database))
    , m_open(m_database.transaction())
{}

Transaction::~Transaction()
{
    rollback();
}

bool Transaction::commit()
{
    if (!m_open)
        return false;
    m_open = false;
    if (!m_connection)
        return m_database.commit();
    if (m_connection->CommitTrans())
        return true;
    // A commit that failed and left this level open is taken back, so that nothing of the group stays half
    // written; one the connection already ended is not ended twice.
    if (m_connection->OpenTransactionCount() == m_depth)
        m_connection->RollBackTrans();
    return false;
}

bool Transaction::rollback()
{
    if (!m_open)
        return false;
    m_open = false;
    return m_connection ? m_connection->RollBackTrans() : m_database.rollback();
}
