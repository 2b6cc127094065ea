/*
 * Numbers a list's rows and removes one of them. RemoveListRow holds the transaction: within it
 * DeleteListRow deletes and renumbers, then the header is rewritten and everything committed.
 * DeleteListRow and RenumberListRows open none themselves, so a caller that needs both steps to
 * stand or fall together must hold one.
 */
#include "lists/ListRows.h"

#include "core/ClsRunSql.h"
#include "core/Transaction.h"
#include "lists/ListTotals.h"

using namespace Qt::StringLiterals;

namespace {

const QString NextRowSql = u"SELECT MAX(Wor_Radif) + 1 AS MaxRadif FROM Kar_Work WHERE ID = ?"_s;
// The number must match as well as the person, so a row renumbered since it was shown is not
// found.
const QString DeleteSql = u"DELETE FROM Kar_Work WHERE ID = ? AND Per_ID = ? AND Wor_Radif = ?"_s;
// Imported lists may repeat or skip numbers, so the new numbers come from the rows' order, not from a shift. A
// person is on a list once, so the person settles equal numbers.
const QString RenumberSql =
    u"UPDATE Kar_Work SET Wor_Radif = r.n FROM (SELECT Per_ID AS pid, row_number() OVER (ORDER BY Wor_Radif, Per_ID) "
    "AS n FROM Kar_Work WHERE ID = ?) AS r WHERE Kar_Work.ID = ? AND Kar_Work.Per_ID = r.pid "
    "AND (Kar_Work.Wor_Radif IS NULL OR Kar_Work.Wor_Radif <> r.n)"_s;

} // namespace

double NextRowNumber(ClsRunSql& run, ListKey list)
{
    Recordset rs;
    if (!run.RunMySql(rs, NextRowSql, {list.bound()}) || rs.RecordCount() == 0)
        return 0;
    const QVariant next = rs.Fields(0);
    // A null means the list has no numbered row yet. Gaps are not filled: 1, 2 and 5 give 6, while
    // 0 is returned when the query fails.
    return next.isNull() ? 1 : next.toDouble();
}

RowOutcome DeleteListRow(ClsRunSql& run, ListKey list, double perId, double radif)
{
    if (!run.IDU(DeleteSql, {list.bound(), perId, radif}))
        return RowOutcome::Failed;
    if (run.RecordsAffected() == 0)
        return RowOutcome::NotFound;
    return RenumberListRows(run, list) ? RowOutcome::Done : RowOutcome::Failed;
}

bool RenumberListRows(ClsRunSql& run, ListKey list)
{
    // Numbers 2, 2 and 5 become 1, 2 and 3; rows already numbered right are not written.
    return run.IDU(RenumberSql, {list.bound(), list.bound()});
}

bool RemoveListRow(ClsRunSql& run, ListKey list, double perId, double radif)
{
    Transaction transaction(run.cnn());
    if (!transaction.began())
        return false;
    switch (DeleteListRow(run, list, perId, radif)) {
    case RowOutcome::NotFound:
        ClsRunSql::ReportRowGone();
        return false;
    case RowOutcome::Failed:
        return false;
    case RowOutcome::Done:
        break;
    }
    return RewriteListHeader(run, list) && transaction.commit();
}
