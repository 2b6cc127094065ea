/*
 * Computes the header editor's dependent amounts and hands out or checks list numbers. A write to
 * a box makes BoxCascade call runRule, whose own writes call it again, so a change of wages or
 * benefits runs through the subject total to the three shares. The two numbering queries share
 * keyParams and, when the key counts by contract row, add that condition and its parameter last.
 */
#include "lists/ListHeader.h"

#include "core/ClsRunSql.h"
#include "core/NumberText.h"
#include "core/clsNumber.h"
#include "lists/ListTotals.h"

using namespace Qt::StringLiterals;

namespace {

// Numbers compared as numbers: "5", "05" and "10" are 5, 5 and 10 whatever their padding.
const QString MaxSeqSql = u"SELECT MAX(%1) + 1 AS MaxSeq FROM Kar_Mon WHERE Mon_YY = ? "
                          "AND Mon_MM = ? AND Mon_Kar_ID = ?"_s;
const QString TakenSql = u"SELECT Count(*) FROM Kar_Mon WHERE Mon_YY = ? AND Mon_MM = ? AND Mon_Kar_ID = ? "
                         "AND %1 = %2 AND ID <> ?"_s;
const QString WithPym = u" AND MonPym = ?"_s;

QVariantList keyParams(const ListSeqKey& key)
{
    return {GlobalNumber.GetCod(key.yy, 2), GlobalNumber.GetCod(key.mm, 2), key.karId};
}

} // namespace

ListHeaderComputation::ListHeaderComputation(const EditionFeatures& features)
    : m_computes(features.listChecks)
{}

// Goes past write, so no rule runs and the box is not reported as changed. An index out of range
// is ignored.
void ListHeaderComputation::load(int box, const QString& text)
{
    if (box >= 0 && box < int(m_text.size()))
        m_text[box] = text;
}

void ListHeaderComputation::runRule(int box)
{
    if (!m_computes)
        return;
    if (box == MonthlyWages || box == Benefits) {
        // If the new sum has the same text as before, write stops there and the shares keep what
        // they hold.
        write(Subject, PlainNumberText(LeadingNumber(m_text.at(MonthlyWages)) + LeadingNumber(m_text.at(Benefits))));
    } else if (box == Subject) {
        const double subject = LeadingNumber(m_text.at(Subject));
        // A subject of 1000 gives 70, 200 and 30. The rows' own share replaces only the 70, since
        // shares rounded row by row can add up to something else.
        write(InsuredShare, m_rowsInsuredShare ? PlainNumberText(*m_rowsInsuredShare) : RoundToNearest(subject * 0.07));
        write(EmployerShare, RoundToNearest(subject * 0.2));
        write(UnemploymentShare, RoundToNearest(subject * 0.03));
    }
}

QString NextListSeq(ClsRunSql& run, const ListSeqKey& key)
{
    const bool withPym = key.byContractRow;
    QVariantList params = keyParams(key);
    if (withPym)
        params << key.pym;
    Recordset rs;
    if (!run.RunMySql(
            rs, MaxSeqSql.arg(SqlDialect::LeadingInteger(u"Mon_Seq"_s, run.engine())) + (withPym ? WithPym : QString()),
            params) ||
        rs.RecordCount() == 0)
        return {};
    // MAX over no lists still returns one row, holding null, and that means the first number. A
    // highest number of 7 comes back as 8 and leaves as "08".
    const QVariant next = rs.Fields(0);
    return GlobalNumber.GetCod(next.isNull() ? u"1"_s : QString::number(next.toLongLong()), 2);
}

QString StoredListSeq(const QString& typed)
{
    return GlobalNumber.GetCod(typed, 2);
}

std::optional<bool> ListSeqTaken(ClsRunSql& run, const ListSeqKey& key, const QString& seq, ListKey except)
{
    const bool withPym = key.byContractRow;
    QVariantList params = keyParams(key);
    // The order is that of the question marks: year, month, workshop, number, excluded list, then
    // the contract row.
    params << seq << except.bound();
    if (withPym)
        params << key.pym;
    Recordset rs;
    if (!run.RunMySql(rs,
                      TakenSql.arg(SqlDialect::LeadingInteger(u"Mon_Seq"_s, run.engine()),
                                   SqlDialect::LeadingInteger(u"?"_s, run.engine())) +
                          (withPym ? WithPym : QString()),
                      params) ||
        rs.RecordCount() == 0)
        return std::nullopt;
    // A failed query has already left with nullopt, so false here means that the number was looked
    // for and not found.
    return rs.Fields(0).toLongLong() > 0;
}
