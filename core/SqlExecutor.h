#pragma once

#include "core/Recordset.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QVariantList>

// Runs statements and reports what happened; it never shows anything. Values from outside are bound, never spliced.
struct SqlOutcome
{
    bool ok = false;
    int rowsAffected = 0;
    QSqlError error;
    int sqliteCode() const;        // the primary result code, 0 when the driver gave none
    bool isDelete = false;         // which kind of statement failed decides between two error rows
};

SqlOutcome ExecuteStatement(QSqlDatabase db, const QString& sql, const QVariantList& params = {});
SqlOutcome LoadRecordset(QSqlDatabase db, const QString& sql, const QVariantList& params, Recordset& into);
