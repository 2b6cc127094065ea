#pragma once

#include <QString>

// Lists and wage rows keep two-digit years. Ordering or comparing them by period puts the century back: a
// two-digit year of 50 or more is 13YY, below 50 it is 14YY; a four-digit year (imported lists) stands as it is.
// The C++ and SQL forms give the same text, so a query and the program never disagree on which period is newer.
namespace ListPeriod {

// The century a two-digit year stands in: "13" from 50 on, "14" below; empty for any other year, which stands as
// it is.
QString Century(const QString& yy);
// "03", "07" -> "140307"; "99", "12" -> "139912"; "1403", "07" -> "140307".
QString PeriodKey(const QString& yy, const QString& mm);
// The same as an SQL expression over two column expressions, for ORDER BY and comparisons with PeriodKey.
QString PeriodKeySql(const QString& yyColumn, const QString& mmColumn);

} // namespace ListPeriod
