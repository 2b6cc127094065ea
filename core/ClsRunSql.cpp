/*
 * Runs a window's statements over one of two connections and turns failures into messages. Changes
 * go through change(), which hands them to the connection and keeps the row count. Reads go
 * through select(), which takes the loading itself as a callback, so whole recordsets and batches
 * share its connecting, retrying and error reporting. The row checks build on both: a failed check
 * ends the open transaction, notes the finding in m_stale and only then tells the clerk.
 */
#include "core/ClsRunSql.h"

#include "core/AppContext.h"
#include "core/ErrorRows.h"
#include "core/WaitCursor.h"
#include "core/clsConnection.h"
#include "platform/MessageService.h"

using namespace Qt::StringLiterals;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;

namespace {
const QString MsgNotConnected = u".عدم ارتباط با بانك اطلاعاتي ،لطفا مجددا سعي نماييد"_s;
const QString MsgCannotConnect = u".متاسفانه امكان برقراري ارتباط وجود ندارد"_s;
const QString MsgBadQuery = u" Query مقداردهي اشتباه در تعريف "_s;
const QString MsgServerLost = u"متاسفانه ارتباط با سرويس دهنده بانك اطلاعاتي برقرار نيست"_s;
const QString MsgNoConnectionObject = u"Please New FROM AdoDb For Your Variables "_s;
const QString MsgRowGone = u".اين ركورد در بانك اطلاعاتي يافت نشد، فهرست را دوباره ببينيد"_s;
const QString MsgLockedWhileReading = u".بانک اطلاعاتي در اختيار برنامه ديگري است"_s
                                      u"\r\n"_s
                                      u"دوباره سعي شود؟"_s;

// SQLite's and PostgreSQL's words for a faulty query, beside the server's.
const QStringList FaultyQueryPhrases = {u"Incorrect syntax near"_s, u"Invalid column name"_s, u"syntax error"_s,
                                        u"no such column"_s,        u"no such table"_s,       u"does not exist"_s};
} // namespace

ClsRunSql::ClsRunSql(QObject* parent)
    : QObject(parent)
{}

SqlDialect::Engine ClsRunSql::engine() const
{
    return SqlDialect::EngineOf(m_cnn ? m_cnn->cnn() : QSqlDatabase());
}

bool ClsRunSql::IDU(const QString& SqlString, const QVariantList& params, bool NotMessage)
{
    return change(false, SqlString, params, NotMessage);
}

bool ClsRunSql::IDU2(const QString& SqlString, const QVariantList& params, bool NotMessage)
{
    return change(true, SqlString, params, NotMessage);
}

bool ClsRunSql::IDUOneRow(const QString& SqlString, const QVariantList& params)
{
    if (!IDU(SqlString, params))
        return false;
    if (m_affected == 1)
        return true;
    // IDU succeeded, so m_cnn is set. The rollback comes before the message so that the
    // transaction does not stay open while the clerk reads it.
    m_cnn->RollBackBeforeAsking();
    m_stale = Stale::Gone;
    ReportRowGone();
    return false;
}

void ClsRunSql::ReportRowGone()
{
    Messages().plain(MsgRowGone);
}

LoadedRow LoadedRow::Of(const Recordset& rs)
{
    LoadedRow row;
    // Only the first row is taken. A recordset without rows leaves values empty, which equals a
    // LoadedRow that was never filled.
    for (int column = 0; rs.RecordCount() > 0 && column < rs.FieldCount(); ++column)
        row.values << rs.value(0, column).toString();
    return row;
}

bool ClsRunSql::LockRows(const QString& SqlString, const QVariantList& params)
{
    Recordset locked;
    // The rows read are thrown away; the query runs only for the lock that the ForUpdate suffix
    // asks for.
    return RunMySql(locked, SqlString + SqlDialect::ForUpdate(engine()), params);
}

bool ClsRunSql::RowStandsAsLoaded(const LoadedRow& loaded, const QString& SqlString, const QVariantList& params)
{
    Recordset fresh;
    if (!RunMySql(fresh, SqlString, params))
        return false;
    // An empty result is tested apart from the comparison, so a missing row counts as gone even
    // when the loaded row is empty too.
    const bool gone = fresh.RecordCount() == 0;
    if (!gone && LoadedRow::Of(fresh) == loaded)
        return true;
    m_cnn->RollBackBeforeAsking();
    m_stale = gone ? Stale::Gone : Stale::Changed;
    if (gone)
        ReportRowGone();
    else
        Messages().plain(clsConnection::ErrorRowMessage(ErrorRow::NotStored), Buttons::Ok, Icon::Question);
    return false;
}

bool ClsRunSql::RunMySql(Recordset& UserAdoRecordSet, const QString& SqlString, const QVariantList& params)
{
    return select(false, [&](QSqlDatabase db, StatementCache* cache) {
        return LoadRecordset(db, SqlString, params, UserAdoRecordSet, cache);
    });
}

bool ClsRunSql::RunMySql2(Recordset& UserAdoRecordSet, const QString& SqlString, const QVariantList& params)
{
    return select(true, [&](QSqlDatabase db, StatementCache* cache) {
        return LoadRecordset(db, SqlString, params, UserAdoRecordSet, cache);
    });
}

bool ClsRunSql::StepMySql(const QString& SqlString, const QVariantList& params, int rows, const RowBatches& each)
{
    bool handed = false;
    const RowBatches counted = [&](const Recordset& batch) {
        // Set before the batch is passed on, so that even a failure during the first batch rules
        // out a retry, which would hand the same rows over twice.
        handed = true;
        return each(batch);
    };
    return select(
        false,
        [&](QSqlDatabase db, StatementCache* cache) {
            return StepRecordset(db, SqlString, params, rows, counted, cache);
        },
        [&] { return !handed; });
}

bool ClsRunSql::change(bool second, const QString& sql, const QVariantList& params, bool notMessage)
{
    // Cleared first, so a call that fails for want of a connection does not leave the count of an
    // earlier statement.
    m_affected = 0;
    clsConnection* connection = second ? m_cnn2.data() : m_cnn.data();
    if (!connection)
        return false;
    WaitCursor wait;
    return second ? connection->Execute2(sql, params, notMessage, &m_affected)
                  : connection->Execute(sql, params, notMessage, &m_affected);
}

bool ClsRunSql::select(bool second, const Loader& loader, const std::function<bool()>& mayRetry)
{
    // The second connection skips ensureConnected below and relies on the State2 test alone.
    clsConnection* connection = second ? m_cnn2.data() : m_cnn.data();
    if (!connection) {
        Q_EMIT ErrorSql(0, MsgNoConnectionObject);
        return false;
    }
    WaitCursor wait;
    // A server gone since the last statement is connected again first, without a word when it is back.
    if (!second && !connection->ensureConnected())
        return false;
    // Evaluated anew at each call: once before and once after the attempt to connect, which is
    // made a single time.
    const auto isOpen = [&] { return (second ? connection->State2() : connection->State()) == 1; };
    if (!isOpen()) {
        Messages().plain(MsgNotConnected, Buttons::Ok, Icon::Exclamation);
        connection->ConnectMeToDB();
        if (!isOpen()) {
            wait.restore();
            Messages().plain(MsgCannotConnect, Buttons::Ok, Icon::Exclamation);
            return false;
        }
    }
    // Fetches the database handle and statement cache at each call, so a retry uses the connection
    // as it stands then.
    const auto load = [&] {
        return loader(second ? connection->cnn2() : connection->cnn(), connection->statements(second));
    };
    // Read before loading, because a failure can end the transaction and the count would then no
    // longer show that this read belonged to one.
    const bool inGroup = connection->OpenTransactionCount() > 0;
    SqlOutcome outcome = load();
    wait.restore();
    // A query that failed on the server ended the transaction it ran in; that is settled before anyone is asked.
    // On the file the group is ended too: its locks are let go before the clerk reads why, and a read is not tried
    // again without the group it belonged to.
    if (!outcome.ok) {
        connection->followDatabaseState();
        if (inGroup)
            connection->RollBackBeforeAsking();
    }
    // Inside a transaction a lock is reported without offering a retry, since the group was rolled
    // back just above.
    if (!outcome.ok && inGroup && clsConnection::ErrorRowFor(outcome) == clsConnection::LockedRow) {
        Messages().plain(clsConnection::ErrorRowMessage(clsConnection::LockedRow), Buttons::Ok, Icon::Exclamation);
        return false;
    }
    // A lock held by another program is no lost server: the clerk may wait for it once more.
    while (!outcome.ok && clsConnection::ErrorRowFor(outcome) == clsConnection::LockedRow &&
           (!mayRetry || mayRetry())) {
        if (Messages().plain(MsgLockedWhileReading, Buttons::YesNo, Icon::Question) != MessageService::Answer::Yes)
            return false;
        WaitCursor again;
        outcome = load();
    }
    if (outcome.ok)
        return true;
    // The driver's own wording is preferred, because the phrases are matched against it; the
    // general error text serves when the database gave none. The match is case-sensitive.
    const QString text = outcome.error.databaseText().isEmpty() ? outcome.error.text() : outcome.error.databaseText();
    for (const QString& phrase : FaultyQueryPhrases) {
        if (text.contains(phrase)) {
            Messages().plain(MsgBadQuery, Buttons::Ok, Icon::Exclamation);
            return false;
        }
    }
    Messages().plain(MsgServerLost, Buttons::Ok, Icon::Exclamation);
    // A server that has gone is connected again by the next action: it may be back by then.
    if (!connection->lost())
        connection->ConnectMeToDB();
    return false;
}
