/*
 * Builds the printed wage list in memory and works out how it breaks into pages. LoadListReport
 * reads the title and premiums, then the persons' rows, sorts them by name and turns each into a
 * line of texts while adding up the columns. The page methods keep no state: they derive
 * everything from the number of lines and the heights in ReportLayout, so they count correctly
 * only once the lines are filled in. Pages and lines are numbered from 0.
 */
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

// Columns are read by position: the first eight in the order readTitle expects, then the three
// premiums at 8, 9 and 10.
const QString HeaderSql =
    u"SELECT Kar_Spec.Kar_Code, Kar_Spec.Kar_Name, Kar_Spec.Kar_Mang, Kar_Spec.Kar_Adrs, Kar_Mon.Mon_YY, "
    u"Kar_Mon.Mon_MM, Kar_Mon.Mon_Seq, Kar_Mon.MonPym, Kar_Mon.Mon_BimK, Kar_Mon.Mon_BimF, Kar_Mon.Mon_BimB "
    u"FROM Kar_Mon INNER JOIN Kar_Spec ON Kar_Spec.Kar_ID = Kar_Mon.Mon_Kar_ID WHERE Kar_Mon.ID = ?"_s;
// The name as a reader says it, first name first; the lines go by last name, then first name. A person without a
// first name still prints his last name.
const QString LinesSql =
    u"SELECT Bim_Spec.Per_Bim, trim(COALESCE(Bim_Spec.Per_FName, '') || ' ' || COALESCE(Bim_Spec.Per_LName, '')) "
    u"AS per_Name, Kar_Work.wor_JobName, Bim_Spec.Per_NatCod, Bim_Spec.Per_IdNo, Bim_Spec.Per_DName, "
    u"Kar_Work.Wor_SDate, Kar_Work.Wor_EDate, Kar_Work.Wor_Days, Kar_Work.Wor_Wage, Kar_Work.Wor_INC_DD, "
    u"Kar_Work.Wor_TotW, Kar_Work.Wor_RMaz, Kar_Work.Wor_TotE, Kar_Work.Wor_SPOUSE, Kar_Work.Wor_TotM, "
    u"Kar_Work.Wor_TotH, Kar_Work.Wor_BimK, "
    u"trim(COALESCE(Bim_Spec.Per_LName, '') || ' ' || COALESCE(Bim_Spec.Per_FName, '')) AS per_SortName "
    u"FROM Kar_Work INNER JOIN Bim_Spec ON Kar_Work.Per_ID = Bim_Spec.Per_ID WHERE Kar_Work.ID = ?"_s;

// Positions in the select list of LinesSql. A column added or moved there must be added or moved
// here too, or values land under the wrong heading. The last one serves only for sorting.
enum LineField {
    FBim,
    FName,
    FJob,
    FNat,
    FIdNo,
    FDName,
    FSDate,
    FEDate,
    FDays,
    FWage,
    FIncDD,
    FTotW,
    FRMaz,
    FTotE,
    FSpouse,
    FTotM,
    FTotH,
    FBimK,
    FSortName
};

} // namespace

// The result is null only when both parts are. With 300 and a null it is 300, because a null
// converts to 0.
QVariant LineBenefits(const QVariant& rMaz, const QVariant& totE)
{
    if (rMaz.isNull() && totE.isNull())
        return {};
    return rMaz.toDouble() + totE.toDouble();
}

void ListReport::readTitle(const Recordset& rs, int first)
{
    // The order must match the selected columns, which are taken one after another from the first
    // record.
    QString* const texts[] = {&Kar_Code, &Kar_Name, &Kar_Mang, &Kar_Adrs, &Mon_YY, &Mon_MM, &Mon_Seq, &MonPym};
    for (int i = 0; i < int(std::size(texts)); ++i)
        *texts[i] = ColumnText(rs.value(0, first + i));
    // Decided once for the whole report, before the first page.
    century = ListPeriod::Century(Mon_YY);
}

void ListReport::stamp(QDate today, QTime now)
{
    date = SlashedDate(ShamsiYMD(today));
    time = now.toString(u"HH:mm:ss"_s);
}

QString GroupedNumber(double value)
{
    // The sign is set aside while the commas go in; otherwise -123 would become "-,123".
    const double whole = RoundHalfUp(value);
    QString digits = QString::number(std::fabs(whole), 'f', 0);
    // Working from the right keeps the remaining positions valid: 1234567 gets a comma at 4, then
    // at 1, giving 1,234,567. With three digits or fewer the loop does not run.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return whole < 0 ? u'-' + digits : digits;
}

ListReport LoadListReport(ClsRunSql& run, ListKey list, QDate today, QTime now)
{
    ListReport report;
    report.stamp(today, now);
    // Sized before any query, so even a report returned early has a text for each column.
    report.totals = QStringList(ListReport::ColumnCount, QString());

    Recordset header;
    if (!run.RunMySql(header, HeaderSql, {list.bound()}) || header.RecordCount() == 0)
        return report;
    report.ok = true;
    report.readTitle(header, 0);
    const QVariant bimK = header.Fields(8), bimF = header.Fields(9), bimB = header.Fields(10);
    // A missing premium stays empty, so it can be told from a stored 0.
    report.bimF = bimF.isNull() ? QString() : GroupedNumber(bimF.toDouble());
    report.bimB = bimB.isNull() ? QString() : GroupedNumber(bimB.toDouble());
    report.premiumsMissing = bimK.isNull() || bimF.isNull() || bimB.isNull();
    if (!report.premiumsMissing)
        report.bimT = GroupedNumber(bimF.toDouble() + bimB.toDouble() + bimK.toDouble());

    Recordset rows;
    if (!run.RunMySql(rows, LinesSql, {list.bound()}))
        return report;
    // Row indexes are sorted and the recordset stays as read. The sort keys are built once per row
    // and looked up by the original row index, which must therefore not change.
    QVector<int> order(rows.RecordCount());
    std::iota(order.begin(), order.end(), 0);
    QCollator persian(QLocale(QLocale::Persian, QLocale::Iran));
    QVector<QCollatorSortKey> keys;
    for (int row = 0; row < rows.RecordCount(); ++row)
        keys << persian.sortKey(rows.value(row, FSortName).toString());
    // Stable, so persons whose names compare equal stay in the order the query returned them.
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a].compare(keys[b]) < 0; });

    QVector<double> sums(ListReport::ColumnCount, 0);
    for (int row : std::as_const(order)) {
        const auto field = [&rows, row](int f) { return rows.value(row, f); };
        // One value per Column, in the enum's order, because the loop below pairs them by index.
        // The number counts the sorted lines from 1 and is not the stored Wor_Radif.
        const QVariant values[] = {int(report.lines.size()) + 1,
                                   field(FBim),
                                   field(FName),
                                   field(FJob),
                                   field(FNat),
                                   field(FIdNo),
                                   field(FDName),
                                   SlashedDate(ColumnText(field(FSDate))),
                                   SlashedDate(ColumnText(field(FEDate))),
                                   field(FDays),
                                   field(FWage),
                                   field(FIncDD),
                                   field(FTotW),
                                   LineBenefits(field(FRMaz), field(FTotE)),
                                   field(FSpouse),
                                   field(FTotM),
                                   field(FTotH),
                                   field(FBimK)};
        QStringList line;
        for (int column = 0; column < ListReport::ColumnCount; ++column) {
            line << ColumnText(values[column]);
            // Sums use the values before they become text, and a null adds 0. Columns before Days
            // are added too, but their sums are never used.
            sums[column] += values[column].toDouble();
        }
        report.lines << line;
    }
    for (int column = ListReport::Days; column < ListReport::ColumnCount; ++column)
        report.totals[column] = PlainNumberText(sums[column]);
    return report;
}

// Each entry is left edge, width and heading. The first column ends at 14598 + 567 = 15165, the
// content's width.
QVector<ReportColumn> ListReport::WageListColumns()
{
    // First (rightmost) column to last, as Column counts them.
    return {
        {14598, 567, u"رديف"_s},
        {13465, 1133, u"شماره بيمه"_s},
        {11764, 1701, u"        نام      و                   نام خانوادگي"_s},
        {10913, 851, u"شغل"_s},
        {9780, 1133, u"کد ملي"_s},
        {9071, 709, u"شماره شناسنامه"_s},
        {8362, 709, u"نام پدر"_s},
        {7583, 779, u"تاريخ آغاز کار"_s},
        {6803, 780, u"تاريخ ترک کار"_s},
        {6378, 425, u"کارکرد"_s},
        {5760, 630, u"دستمزد روزانه"_s},
        {4860, 900, u"پايه سنواتي ماهانه"_s},
        {4140, 720, u"دستمزد ماهانه"_s},
        {3420, 720, u"مزايا و حق تاهل ماهانه"_s},
        {2700, 720, u"حق تاهل ماهانه"_s},
        {1890, 810, u"دستمزد و مزاياي ماهانه مشمول"_s},
        {990, 900, u"مشمول و غير مشمول"_s},
        {0, 990, u"حق بيمه سهم بيمه شده"_s},
    };
}

// Only the widths and headings are used; the given left edges are ignored. Widths of 1 and 2 give
// a first column from 10110 to 15165 and a second from 0 to 10110. The widths must add up to more
// than 0.
QVector<ReportColumn> ListReport::ColumnsAcross(const QVector<ReportColumn>& widths)
{
    double sum = 0;
    for (const ReportColumn& column : widths)
        sum += column.width;
    QVector<ReportColumn> laid;
    double right = ReportLayout::ContentWidth;
    double share = 0;
    for (const ReportColumn& column : widths) {
        share += column.width;
        // Edges are rounded from the running sum, so the last column ends exactly at the left edge.
        const int left = int(std::lround(ReportLayout::ContentWidth * (1 - share / sum)));
        // The width is the distance between two rounded edges, so neighbours meet without gap or
        // overlap.
        laid.push_back({left, int(std::lround(right)) - left, column.heading});
        right = left;
    }
    return laid;
}

// Only whole lines count: (10772 - 3705) / 570 gives 12.
int ListReport::linesPerPage() const
{
    return (ReportLayout::BodyHeight - ReportLayout::PageHeaderHeight) / ReportLayout::DetailHeight;
}

int ListReport::pageCount() const
{
    const int perPage = linesPerPage();
    // Rounds up, so 25 lines at 12 a page take 3 pages. An empty list still gets one page for its
    // title and footer.
    const int withLines = std::max(1, int((lines.size() + perPage - 1) / perPage));
    return footerOn(withLines - 1) ? withLines : withLines + 1;
}

int ListReport::firstLine(int page) const
{
    // Capped at the number of lines, so a page holding only the footer starts at the end and
    // linesOn gives 0 for it.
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
    // With the present heights up to 6 lines leave room: 3705 + 6 * 570 + 3540 = 10665 of 10772.
    // So 18 lines end on page 1 with the footer below them, while 20 lines leave 8 there and send
    // the footer to page 2.
    const bool fits =
        ReportLayout::PageHeaderHeight + lastLines * ReportLayout::DetailHeight + ReportLayout::ReportFooterHeight <=
        ReportLayout::BodyHeight;
    return page == (fits ? withLines - 1 : withLines);
}
