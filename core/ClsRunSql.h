#pragma once

#include "core/SqlDialect.h"
#include "core/Recordset.h"
#include "core/SqlExecutor.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>

#include "core/clsConnection.h"

// A row as a window loaded it, each column as text: what a save compares the stored row with, so that another
// clerk's change meanwhile is never saved over unseen.
struct LoadedRow
{
    QStringList values; // empty: no row was loaded

    static LoadedRow Of(const Recordset& rs);
    bool operator==(const LoadedRow&) const = default;
};

// A window's way to the database: IDU for one insert, update or delete, RunMySql to fill a recordset.
// Both return success only; the messages are the connection's or the runner's own. Values that come from
// outside go in params and are bound, never spliced into the text.
class ClsRunSql : public QObject
{
    Q_OBJECT

public:
    explicit ClsRunSql(QObject* parent = nullptr);

    clsConnection* cnn() const { return m_cnn; }
    void setCnn(clsConnection* connection) { m_cnn = connection; }
    clsConnection* cnn2() const { return m_cnn2; }
    void setCnn2(clsConnection* connection) { m_cnn2 = connection; }

    bool IDU(const QString& SqlString, const QVariantList& params = {}, bool NotMessage = false);
    bool IDU2(const QString& SqlString, const QVariantList& params = {}, bool NotMessage = false);
    bool RunMySql(Recordset& UserAdoRecordSet, const QString& SqlString, const QVariantList& params = {});
    bool RunMySql2(Recordset& UserAdoRecordSet, const QString& SqlString, const QVariantList& params = {});
    // RunMySql for results too large to hold: the rows go to `each` a batch at a time as they are read (see
    // StepRecordset). A read that fails after rows were handed over is not tried again.
    bool StepMySql(const QString& SqlString, const QVariantList& params, int rows, const RowBatches& each);

    // Rows the last IDU changed.
    int RecordsAffected() const { return m_affected; }
    // The engine of the first connection, for the few statements the two engines take in different forms.
    SqlDialect::Engine engine() const;
    // An update or delete that must touch exactly the row it addresses: any other count is reported and fails,
    // so that a row another window changed or removed meanwhile is never taken as saved.
    bool IDUOneRow(const QString& SqlString, const QVariantList& params);
    // What IDUOneRow tells the clerk when the row it addresses is gone.
    static void ReportRowGone();
    // Locks the rows the query selects until the open transaction ends. On the file the transaction's write lock
    // already keeps every other writer out.
    bool LockRows(const QString& SqlString, const QVariantList& params);
    // Reads the row again alone (sql with params, inside the caller's transaction, the row locked) and compares it
    // with the row as loaded. A row gone or changed meanwhile ends the open transaction, is told with the data
    // layer's message and gives false; so does a failed read, told by RunMySql.
    bool RowStandsAsLoaded(const LoadedRow& loaded, const QString& SqlString, const QVariantList& params);
    // What the checks above last found of a row another clerk changed or deleted since it was loaded, cleared by
    // the reading: the window shows that row again as it now stands.
    enum class Stale { No, Changed, Gone };
    Stale takeStale() { return std::exchange(m_stale, Stale::No); }

Q_SIGNALS:
    void ErrorSql(int ErrorNumber, const QString& errorstring);

private:
    bool change(bool second, const QString& sql, const QVariantList& params, bool notMessage);
    using Loader = std::function<SqlOutcome(QSqlDatabase, StatementCache*)>;
    bool select(bool second, const Loader& load, const std::function<bool()>& mayRetry = {});

    QPointer<clsConnection> m_cnn;
    QPointer<clsConnection> m_cnn2;
    int m_affected = 0;
    Stale m_stale = Stale::No;
};
