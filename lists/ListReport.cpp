#include "lists/ListReport.h"

#include "core/ClsRunSql.h"
#include "core/ListPeriod.h"
#include "core/NumberText.h"
#include "core/clsTime.h"
#include "lists/ListReportLayout.h"
#include "lists/ListTotals.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString HeaderSql =
    u"SELECT Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang, Kar_Spec.Kar_Adrs, Kar_Mon.Mon_YY, "
    u"Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB "
    u"FROM Kar_Mon INNER JOIN Kar_Spec ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID WHERE Kar_Mon.ID = ?"_s;
// A person without a first name still prints his last name.
const QString LinesSql =
    u"SELECT Bim_Spec.Per_Bim, trim(ifnull(Bim_Spec.Per_LName, '') || ' ' || ifnull(Bim_Spec.Per_FName, '')) "
    u"AS per_Name, Kar_Work.wor_JobName, Bim_Spec.Per_NatCod, Bim_Spec.Per_IdNo, Bim_Spec.Per_DName, "
    u"Kar_Work.Wor_SDate, Kar_Work.Wor_EDate, Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_INC_DD, "
    u"Kar_Work.Wor_TotW, Kar_Work.Wor_RMaz, Kar_Work.Wor_TotE, Kar_Work.Wor_SPOUSE, Kar_Work.Wor_TotM, "
    u"Kar_Work.Wor_TotH, Kar_Work.Wor_BimK "
    u"FROM Kar_Work INNER JOIN Bim_Spec ON Kar_Work.Per_ID = Bim_Spec.Per_ID WHERE Kar_Work.ID = ?"_s;

enum LineField { FBim, FName, FJob, FNat, FIdNo, FDName, FSDate, FEDate, FDays, FWage, FIncDD, FTotW, FRMaz, FTotE,
                 FSpouse, FTotM, FTotH, FBimK };

// Benefits are the continuing ones and the further payments together; one of them missing counts as 0.
QVariant benefits(const QVariant& rMaz, const QVariant& totE)
{
    if (rMaz.isNull() && totE.isNull())
        return {};
    return rMaz.toDouble() + totE.toDouble();
}

} // namespace

QString GroupedNumber(double value)
{
    const double whole = RoundHalfUp(value);
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return whole < 0 ? u'-' + digits : digits;
}

ListReport LoadListReport(ClsRunSql& run, double listId, QDate today, QTime now)
{
    ListReport report;
    const QString ymd = ShamsiYMD(today);
    report.date = ymd.left(4) + u'/' + ymd.mid(4, 2) + u'/' + ymd.mid(6, 2);
    report.time = now.toString(u"HH:mm:ss"_s);
    report.totals = QStringList(ListReport::ColumnCount, QString());

    Recordset header;
    if (!run.RunMySql(header, HeaderSql, {listId}) || header.RecordCount() == 0)
        return report;
    report.ok = true;
    QString* const texts[] = {&report.Kar_Code, &report.Kar_Name, &report.Kar_Mang, &report.Kar_Adrs,
                              &report.Mon_YY,   &report.Mon_MM,   &report.Mon_Seq,  &report.MonPym};
    for (int i = 0; i < int(std::size(texts)); ++i)
        *texts[i] = ColumnText(header.Fields(i));
    // Decided once for the whole report, before the first page.
    report.century = ListPeriod::Century(report.Mon_YY);
    const QVariant bimK = header.Fields(8), bimF = header.Fields(9), bimB = header.Fields(10);
    report.bimF = bimF.isNull() ? QString() : GroupedNumber(bimF.toDouble());
    report.bimB = bimB.isNull() ? QString() : GroupedNumber(bimB.toDouble());
    report.premiumsMissing = bimK.isNull() || bimF.isNull() || bimB.isNull();
    if (!report.premiumsMissing)
        report.bimT = GroupedNumber(bimF.toDouble() + bimB.toDouble() + bimK.toDouble());

    Recordset rows;
    if (!run.RunMySql(rows, LinesSql, {listId}))
        return report;
    QVector<int> order(rows.RecordCount());
    std::iota(order.begin(), order.end(), 0);
    QCollator persian(QLocale(QLocale::Persian, QLocale::Iran));
    QVector<QCollatorSortKey> keys;
    for (int row = 0; row < rows.RecordCount(); ++row)
        keys << persian.sortKey(rows.value(row, FName).toString());
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });

    QVector<double> sums(ListReport::ColumnCount, 0);
    for (int row : std::as_const(order)) {
        const auto field = [&rows, row](int f) { return rows.value(row, f); };
        const QVariant values[] = {int(report.lines.size()) + 1, field(FBim), field(FName), field(FJob), field(FNat),
                                   field(FIdNo), field(FDName), field(FSDate), field(FEDate), field(FDays),
                                   field(FWage), field(FIncDD), field(FTotW), benefits(field(FRMaz), field(FTotE)),
                                   field(FSpouse), field(FTotM), field(FTotH), field(FBimK)};
        QStringList line;
        for (int column = 0; column < ListReport::ColumnCount; ++column) {
            line << ColumnText(values[column]);
            sums[column] += values[column].toDouble();
        }
        report.lines << line;
    }
    for (int column = ListReport::Days; column < ListReport::ColumnCount; ++column)
        report.totals[column] = PlainNumberText(sums[column]);
    return report;
}

int ListReport::linesPerPage() const
{
    return (ReportLayout::BodyHeight - ReportLayout::PageHeaderHeight) / ReportLayout::DetailHeight;
}

int ListReport::pageCount() const
{
    const int perPage = linesPerPage();
    const int withLines = std::max(1, int((lines.size() + perPage - 1) / perPage));
    return footerOn(withLines - 1) ? withLines : withLines + 1;
}

int ListReport::firstLine(int page) const
{
    return std::min(int(lines.size()), page * linesPerPage());
}

int ListReport::linesOn(int page) const
{
    return std::clamp(int(lines.size()) - firstLine(page), 0, linesPerPage());
}

// The footer stands under the last line when it fits there, else alone on the next page.
bool ListReport::footerOn(int page) const
{
    const int perPage = linesPerPage();
    const int withLines = std::max(1, int((lines.size() + perPage - 1) / perPage));
    const int lastLines = linesOn(withLines - 1);
    const bool fits = ReportLayout::PageHeaderHeight + lastLines * ReportLayout::DetailHeight
                          + ReportLayout::ReportFooterHeight
                      <= ReportLayout::BodyHeight;
    return page == (fits ? withLines - 1 : withLines);
}
