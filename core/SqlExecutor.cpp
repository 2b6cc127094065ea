#include "core/SqlExecutor.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>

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

namespace {
QSqlError sqliteError(sqlite3* handle)
{
    return QSqlError(u"Unable to execute statement"_s, QString::fromUtf8(sqlite3_errmsg(handle)),
                     QSqlError::StatementError, QString::number(sqlite3_extended_errcode(handle)));
}

bool bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob64(statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                   SQLITE_TRANSIENT)
            == SQLITE_OK;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        return sqlite3_bind_text64(statement, index, text.constData(), sqlite3_uint64(text.size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8)
            == SQLITE_OK;
    }
    }
}

QVariant columnValue(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default: return QVariant(QMetaType::fromType<QString>());
    }
}

// Grids read whole results of tens of thousands of rows: straight from SQLite, without a variant per call.
SqlOutcome loadFromSqlite(sqlite3* handle, const QString& sql, const QVariantList& params, Recordset& into)
{
    SqlOutcome outcome;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK) {
        outcome.error = sqliteError(handle);
        return outcome;
    }
    for (int i = 0; i < params.size(); ++i) {
        if (!bindValue(statement, i + 1, params[i])) {
            outcome.error = sqliteError(handle);
            sqlite3_finalize(statement);
            return outcome;
        }
    }
    const int columns = sqlite3_column_count(statement);
    QStringList names;
    for (int i = 0; i < columns; ++i)
        names << QString::fromUtf8(sqlite3_column_name(statement, i));
    QVector<QVariant> values;
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            values.append(columnValue(statement, i));
    }
    if (step != SQLITE_DONE) {
        outcome.error = sqliteError(handle);
        sqlite3_finalize(statement);
        return outcome;
    }
    sqlite3_finalize(statement);
    into = Recordset(std::move(names), std::move(values));
    outcome.ok = true;
    return outcome;
}

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}
} // namespace

SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into)
{
    SqlOutcome outcome;
    into.Close();
    if (!db.isOpen()) {
        outcome.error = QSqlError(u"Connection is closed"_s, {}, QSqlError::ConnectionError);
        return outcome;
    }
    if (sqlite3* handle = sqliteHandle(db))
        return loadFromSqlite(handle, sql, params, into);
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
