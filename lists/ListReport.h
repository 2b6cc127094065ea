#pragma once

#include "core/ListKey.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

class ClsRunSql;
class Recordset;

// A column of the printed table: where it stands on the page (twips from the content's left edge), its width and
// its heading.
struct ReportColumn
{
    int left = 0;
    int width = 0;
    QString heading;
};

// The printed wage list of one list, computed before anything is drawn: the title block, one line per row, the
// column totals and the premiums. Which columns the table has is the report's own.
struct ListReport
{
    // This edition's table, first (rightmost) column to last.
    enum Column {
        Number,
        PerBim,
        PerName,
        JobName,
        NatCod,
        IdNo,
        DName,
        SDate,
        EDate,
        Days,
        Wage,
        IncDD,
        TotW,
        SumMaz,
        Spouse,
        TotM,
        TotH,
        BimK,
        ColumnCount
    };

    bool ok = false; // the list could be read
    QVector<ReportColumn> columns = WageListColumns();
    QString Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym;
    // The year's first two digits beside a two-digit year; empty where the year has four digits.
    QString century;
    QVector<QStringList> lines; // a text per column each
    QStringList totals;         // a text per column; empty where a column has no total
    bool withPremiums = true;   // the footer shows the employer's and unemployment shares and the total premium
    QString bimF, bimB, bimT;   // with thousands separators; bimT empty while a premium is missing
    bool premiumsMissing = false;
    QString date; // "1403/07/15"
    QString time;

    // Pages as laid out: the title block and headings on every page, as many lines as fit, and the footer after
    // the last line, on a page of its own when it does not fit under it.
    int linesPerPage() const;
    int pageCount() const;
    int firstLine(int page) const;
    int linesOn(int page) const;
    bool footerOn(int page) const;
    // The title block from the first record: Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq and
    // MonPym, from field `first` on.
    void readTitle(const Recordset& rs, int first);
    // The date and time the footer shows.
    void stamp(QDate today, QTime now);

    // This edition's table: the persons' lines in the order of their names as a Persian reader sorts them.
    static QVector<ReportColumn> WageListColumns();
    // Columns side by side across the content's width, first at the right, widened in proportion to fill it.
    static QVector<ReportColumn> ColumnsAcross(const QVector<ReportColumn>& widths);
};

// Reads the list; ok stays false when its header cannot be read.
ListReport LoadListReport(ClsRunSql& run, ListKey list, QDate today, QTime now);

// A line's benefits: the continuing ones and the further payments together; one of them missing counts as 0.
QVariant LineBenefits(const QVariant& rMaz, const QVariant& totE);

// "#,##0": whole, Latin digits, ',' between thousands, whatever the locale.
QString GroupedNumber(double value);
