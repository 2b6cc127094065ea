/*
 * Finds a wage with one query: periods become comparable keys, later ones drop out, and descending
 * order with LIMIT 1 leaves the newest.
 */
#include "lists/WageInForce.h"

#include "core/ClsRunSql.h"
#include "core/ListPeriod.h"

using namespace Qt::StringLiterals;

WageInForce FindWageInForce(ClsRunSql& run, double perId, const QString& listYY, const QString& listMM)
{
    const QString period = ListPeriod::PeriodKeySql(u"Per_YY"_s, u"Per_MM"_s);
    const QString sql = u"SELECT Per_Wage, Per_RMaz FROM Bim_Wage WHERE Per_ID = ? AND %1 <= ? ORDER BY %1 DESC "
                        "LIMIT 1"_s.arg(period);
    WageInForce result;
    Recordset rs;
    result.ok = run.RunMySql(rs, sql, {perId, ListPeriod::PeriodKey(listYY, listMM)});
    // No matching row leaves ok true and found false, which differs from a failed query.
    if (result.ok && rs.RecordCount() > 0) {
        result.found = true;
        result.wage = rs.Fields(0);
        result.benefits = rs.Fields(1);
    }
    return result;
}
