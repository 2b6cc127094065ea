#include "core/SqlExecutor.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

int SqlOutcome::sqliteCode() const
{
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric ? (code & 0xFF) : 0;
}

namespace {
bool prepareAndBind(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (params.isEmpty())
        return true;
    if (!query.prepare(sql))
        return false;
    for (const QVariant& value : params)
        query.addBindValue(value);
    return true;
}

bool run(QSqlQuery& query, const QString& sql, const QVariantList& params)
{
    if (!prepareAndBind(query, sql, params))
        return false;
    return params.isEmpty() ? query.exec(sql) : query.exec();
}

bool startsWithDelete(const QString& sql)
{
    return sql.trimmed().startsWith(u"delete"_s, Qt::CaseInsensitive);
}
} // namespace

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    SqlOutcome outcome;
    outcome.isDelete = startsWithDelete(sql);
    if (!db.isOpen()) {
        outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
        return outcome;
    }
    QSqlQuery query(db);
    outcome.ok = run(query, sql, params);
    if (outcome.ok)
        outcome.rowsAffected = query.numRowsAffected();
    else
        outcome.error = query.lastError();
    return outcome;
}

SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into)
{
    SqlOutcome outcome;
    into.Close();
    if (!db.isOpen()) {
        outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
        return outcome;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!run(query, sql, params)) {
        outcome.error = query.lastError();
        return outcome;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    names.reserve(columns);
    for (int i = 0; i < columns; ++i)
        names << record.fieldName(i);
    QVector<QVariant> values;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            values.append(query.value(i));
    }
    if (query.lastError().isValid()) {
        outcome.error = query.lastError();
        return outcome;
    }
    into = Recordset(std::move(names), std::move(values));
    outcome.ok = true;
    return outcome;
}
