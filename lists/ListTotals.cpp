#include "lists/ListTotals.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/NumberText.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString HintTail = u"     در ريز عملكرد بيمه شدگان    "_s;
const QString EarlierHintTail = u" ريز عملکرد "_s;

// A missing value counts as 0, and so does the sum of no rows.
const QString SumsSql =
    u"SELECT Count(*), COALESCE(SUM(Wor_Days), 0), COALESCE(SUM(Wor_Wage), 0), COALESCE(SUM(Wor_TotW), 0), "
    "COALESCE(SUM(Wor_RMaz), 0), COALESCE(SUM(Wor_TotE), 0), COALESCE(SUM(Wor_TotM), 0), COALESCE(SUM(Wor_TotH), 0), "
    "COALESCE(SUM(Wor_BimK), 0), %1 FROM Kar_Work WHERE ID = ?"_s;
const QString Sums1403 = u"COALESCE(SUM(Wor_INC), 0), COALESCE(SUM(Wor_SPOUSE), 0), COALESCE(SUM(Wor_INC_DD), 0)"_s;
// The earlier edition's rows have no 1403 columns.
const QString SumsEarlier = u"0, 0, 0"_s;

const QString UpdateSql =
    u"UPDATE Kar_Mon SET Mon_Bimeh = ?, Mon_Tdd = ?, Mon_TRooz = ?, Mon_TMah = ?, Mon_TMaz = ?, Mon_TMash = ?, "
    "Mon_TTotl = ?, Mon_BimK = ?, Mon_BimF = ?, Mon_BimB = ?, Mon_SPOUSE = ?, Mon_DSK_INC = ? WHERE ID = ?"_s;

} // namespace

double RoundHalfUp(double x)
{
    const double whole = std::floor(x);
    // x - whole is exact; whole + 0.5 is not above 2^52 and would round a whole number up.
    return x - whole >= 0.5 ? whole + 1 : whole;
}

QString RoundToNearest(double x)
{
    const double whole = RoundHalfUp(x);
    if (!std::isfinite(whole) || whole == 0)
        return u"0"_s;
    // In full: fifteen significant digits would change a whole number above them.
    return QString::number(whole, 'f', 0);
}

ListRowSums LoadListRowSums(ClsRunSql& run, ListKey list)
{
    ListRowSums sums;
    Recordset rs;
    const QString sql = SumsSql.arg(Features().columns1403 ? Sums1403 : SumsEarlier);
    if (!run.RunMySql(rs, sql, {list.bound()}) || rs.RecordCount() == 0)
        return sums;
    sums.ok = true;
    double* const fields[] = {&sums.count, &sums.days, &sums.wage, &sums.totW, &sums.rMaz,   &sums.totE,
                              &sums.totM,  &sums.totH, &sums.bimK, &sums.inc,  &sums.spouse, &sums.incDD};
    for (int i = 0; i < int(std::size(fields)); ++i)
        *fields[i] = rs.Fields(i).toDouble();
    sums.hasRows = sums.count > 0;
    return sums;
}

bool UpdateListTotals(ClsRunSql& run, ListKey list)
{
    // Another clerk saving rows of the same list waits here until this header is written, then sums them all.
    if (!run.LockRows(ListHeaderLockSql, {list.bound()}))
        return false;
    const ListRowSums sums = LoadListRowSums(run, list);
    if (!sums.ok)
        return false;
    if (!sums.hasRows)
        return true;
    const double s = sums.totM;
    const bool written =
        run.IDU(UpdateSql, {sums.count, sums.days, sums.wage, sums.totW, sums.benefits(), s, sums.totH, sums.bimK,
                            RoundHalfUp(s * 0.2), RoundHalfUp(s * 0.03), sums.spouse, sums.incDD, list.bound()});
    return written && run.RecordsAffected() == 1;
}

bool RewriteListHeader(ClsRunSql& run, ListKey list)
{
    return !Features().listTotalsFromRows || UpdateListTotals(run, list);
}

std::optional<RowSumHint> RowSumHintFor(int box, const QString& caption, const ListRowSums& sums,
                                        const EditionFeatures& features)
{
    if (!sums.hasRows)
        return std::nullopt;
    const bool earlier = !features.columns1403;
    std::optional<double> value;
    switch (box) {
    case 4: value = sums.count; break;
    case 5: value = sums.days; break;
    case 6: value = sums.wage; break;
    case 7: value = sums.totW; break;
    // The earlier edition's sums stand in another order, and its box 8 is hinted from the subject total.
    case 8: value = earlier ? sums.totM : sums.benefits(); break;
    case 9: value = sums.totM; break;
    case 10: value = sums.totH; break;
    case 11: value = sums.bimK; break;
    case 15:
        if (!earlier)
            value = sums.incDD;
        break;
    case 18:
        if (!earlier)
            value = sums.spouse;
        break;
    default: break;
    }
    RowSumHint hint;
    if (!value)
        return hint;
    hint.visible = true;
    hint.panel1 = QString(19, u' ') + PlainNumberText(*value) + QString(7, u' ');
    hint.panel2 = QString(7, u' ') + caption + (earlier ? EarlierHintTail : HintTail);
    return hint;
}
