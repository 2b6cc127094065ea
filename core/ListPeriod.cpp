/*
 * Puts the century before a two-digit year so that periods compare correctly as plain text, in C++
 * and in SQL.
 */
#include "core/ListPeriod.h"

using namespace Qt::StringLiterals;

namespace ListPeriod {

QString Century(const QString& yy)
{
    if (yy.size() != 2)
        return {};
    // Both sides have two characters, so text order is number order: "49" gives "14", "50" gives
    // "13".
    return yy >= u"50"_s ? u"13"_s : u"14"_s;
}

QString PeriodKey(const QString& yy, const QString& mm)
{
    return Century(yy) + yy + mm;
}

QString PeriodKeySql(const QString& yyColumn, const QString& mmColumn)
{
    return u"CASE WHEN length(%1) = 2 THEN CASE WHEN %1 >= '50' THEN '13' ELSE '14' END ELSE '' END || %1 || %2"_s.arg(
        yyColumn, mmColumn);
}

} // namespace ListPeriod
