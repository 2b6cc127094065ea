/*
 * Fills an empty list with an earlier list's rows. Inside one transaction it counts the target's
 * rows, inserts with the statement that fits the edition's columns, sets the mark where the
 * edition has one, and has the header rewritten before the commit. Each other outcome returns
 * before a commit succeeds, so the caller finds either the whole copy or none of it.
 */
#include "lists/ListCopy.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/Transaction.h"
#include "lists/ListTotals.h"

using namespace Qt::StringLiterals;

namespace {

const QString TargetRowsSql = u"SELECT Count(*) FROM Kar_Work WHERE ID = ?"_s;
// A missing value stays missing; the contract row is the list's own.
const QString CopySql =
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, "
    u"Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, Wor_INC_DD) "
    u"SELECT ?, Per_ID, (SELECT MonPym FROM Kar_Mon WHERE ID = ?), Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
    u"Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, "
    u"Wor_INC_DD FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s;
// The earlier edition's rows have thirteen columns.
const QString EarlierCopySql =
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, "
    u"Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif) "
    u"SELECT ?, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, "
    u"Wor_EDate, Wor_Radif FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s;
const QString MarkSql = u"UPDATE Kar_Mon SET Mon_LType = '1'  WHERE ID = ?"_s;

} // namespace

CopyOutcome CopyListRows(ClsRunSql& run, ListKey target, ListKey source)
{
    Transaction transaction(run.cnn());
    if (!transaction.began())
        return CopyOutcome::Failed;
    Recordset rows;
    if (!run.RunMySql(rows, TargetRowsSql, {target.bound()}) || rows.RecordCount() == 0)
        return CopyOutcome::Failed;
    if (rows.Fields(0).toLongLong() > 0)
        return CopyOutcome::TargetHasRows;
    const bool current = Features().columns1403;
    // Parameters follow the question marks: the target as the new rows' ID, the target again to
    // look up its MonPym, then the source to read from. The earlier statement has no lookup and
    // takes two.
    const bool copied = current ? run.IDU(CopySql, {target.bound(), target.bound(), source.bound()})
                                : run.IDU(EarlierCopySql, {target.bound(), source.bound()});
    if (!copied)
        return CopyOutcome::Failed;
    // An insert from a list without rows succeeds and writes nothing, so only the count tells. It
    // is asked before MarkSql runs, while it still speaks for the insert.
    if (run.RecordsAffected() == 0)
        return CopyOutcome::NothingToCopy;
    // The earlier edition leaves the list's mark as it was.
    if (current && !run.IDUOneRow(MarkSql, {target.bound()}))
        return CopyOutcome::Failed;
    // The header is rewritten from the rows, so this must follow the insert, and the commit comes
    // last.
    if (!RewriteListHeader(run, target) || !transaction.commit())
        return CopyOutcome::Failed;
    return CopyOutcome::Copied;
}
