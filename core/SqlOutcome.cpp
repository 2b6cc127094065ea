#include "core/SqlOutcome.h"

using namespace Qt::StringLiterals;

SqlOutcome SqlOutcome::For(const QString& sql)
{
    SqlOutcome outcome;
    outcome.isDelete = sql.trimmed().startsWith(u"delete"_s, Qt::CaseInsensitive);
    return outcome;
}

int SqlOutcome::sqliteCode() const
{
    // An SQLSTATE such as "42501" reads as a number too, and would be taken for a SQLite code.
    if (fromServer)
        return 0;
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    return numeric ? (code & 0xFF) : 0;
}

QString SqlOutcome::sqlState() const
{
    return fromServer ? error.nativeErrorCode() : QString();
}
