/*
 * Queries one list and turns its records into the lines, title and totals of a ListReport. Two
 * orders hold it together: the Field positions follow the SELECT, and the value array follows the
 * Column enum of the header, as do the table's columns. A record passes through both, read by
 * Field and written by Column.
 */
#include "earlier/dsrList.h"

#include "core/ClsRunSql.h"
#include "core/NumberText.h"
#include "core/clsTime.h"

using namespace Qt::StringLiterals;

namespace dsrList {
namespace {

// The report's 30 fields in their record order, Wor_Bim being the person's insurance number. A list without rows
// still gives one record of the join, without a person.
const QString RowsSql =
    u"SELECT ID, Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym, Per_Bim AS Wor_Bim, "
    u"Per_LName, Per_FName, Per_Sex, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, Per_JobName, Wor_Radif, Wor_Days, "
    u"Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Per_Job, Per_ID "
    u"FROM QKar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s;

// Each name is the zero-based position of its field in the SELECT of RowsSql, from FID = 0 to
// FPerId = 30. A field added to or moved in the query must change here at the same place, or the
// later values are read from the wrong field.
enum Field {
    FID,
    FKarCode,
    FKarName,
    FKarMang,
    FKarAdrs,
    FMonYY,
    FMonMM,
    FMonSeq,
    FMonPym,
    FWorBim,
    FLName,
    FFName,
    FSex,
    FDName,
    FIdNo,
    FIdPl1,
    FBDate,
    FJobName,
    FRadif,
    FDays,
    FWage,
    FTotW,
    FRMaz,
    FTotE,
    FTotM,
    FTotH,
    FBimK,
    FSDate,
    FEDate,
    FJob,
    FPerId
};

// Takes the kept columns out of the wage list's set in the order of the Column enum. That order is
// what lets kept[Benefits] below find the SumMaz column, the twelfth of the list, at index 11.
QVector<ReportColumn> columns()
{
    const QVector<ReportColumn> base = ListReport::WageListColumns();
    QVector<ReportColumn> kept;
    for (int column :
         {ListReport::Number, ListReport::PerBim, ListReport::PerName, ListReport::JobName, ListReport::IdNo,
          ListReport::DName, ListReport::SDate, ListReport::EDate, ListReport::Days, ListReport::Wage, ListReport::TotW,
          ListReport::SumMaz, ListReport::TotM, ListReport::TotH, ListReport::BimK})
        kept << base[column];
    // Without the marriage allowance beside them, the benefits are the monthly benefits alone.
    kept[Benefits].heading = u"مزاياي ماهانه"_s;
    return ListReport::ColumnsAcross(kept);
}

} // namespace

// The report comes back with its columns, stamp and blank totals even when the query fails or
// finds nothing; ok tells the two outcomes apart.
ListReport Load(ClsRunSql& run, ListKey list, QDate today, QTime now)
{
    ListReport report;
    report.columns = columns();
    report.withPremiums = false;
    report.stamp(today, now);
    report.totals = QStringList(ColumnCount, QString());

    Recordset rows;
    if (!run.RunMySql(rows, RowsSql, {list.bound()}) || rows.RecordCount() == 0)
        return report;
    report.ok = true;
    // The title is read before the rows are walked, so a list whose one record has no person still
    // gets it, with no lines below.
    report.readTitle(rows, FKarCode);

    QVector<double> sums(ColumnCount, 0);
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const auto field = [&rows, row](int f) { return rows.value(row, f); };
        if (field(FPerId).isNull())
            continue;
        // The name as a reader says it, first name first.
        const QString name = (ColumnText(field(FFName)) + u' ' + ColumnText(field(FLName))).trimmed();
        // The values stand in Column order, because the loop below uses one index for the text and
        // for the sum.
        const QVariant values[ColumnCount] = {field(FRadif),
                                              field(FWorBim),
                                              name,
                                              field(FJobName),
                                              field(FIdNo),
                                              field(FDName),
                                              SlashedDate(ColumnText(field(FSDate))),
                                              SlashedDate(ColumnText(field(FEDate))),
                                              field(FDays),
                                              field(FWage),
                                              field(FTotW),
                                              LineBenefits(field(FRMaz), field(FTotE)),
                                              field(FTotM),
                                              field(FTotH),
                                              field(FBimK)};
        QStringList line;
        for (int column = 0; column < ColumnCount; ++column) {
            line << ColumnText(values[column]);
            // Every column is added up to keep the loop simple. A null or text that is not a
            // number counts as 0, and the sums of the columns before Days are never used.
            sums[column] += values[column].toDouble();
        }
        report.lines << line;
    }
    // Totals start at Days, and the columns before it keep their empty text. Two rows of 30 and 15
    // days give 45 under Days.
    for (int column = Days; column < ColumnCount; ++column)
        report.totals[column] = PlainNumberText(sums[column]);
    return report;
}

} // namespace dsrList
