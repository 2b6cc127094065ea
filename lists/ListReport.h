#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVector>

class ClsRunSql;

// The printed wage list of one list, computed before anything is drawn: the title block, one line per row in
// the order of the persons' names as a Persian reader sorts them, the column totals and the premiums.
struct ListReport
{
    // The table's columns, first (rightmost) to last.
    enum Column { Number, PerBim, PerName, JobName, NatCod, IdNo, DName, SDate, EDate, Days, Wage, IncDD, TotW, SumMaz,
                  Spouse, TotM, TotH, BimK, ColumnCount };

    bool ok = false; // the list could be read
    QString Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym;
    // The year's first two digits beside a two-digit year; empty where the year has four digits.
    QString century;
    QVector<QStringList> lines; // ColumnCount texts each
    QStringList totals;         // ColumnCount texts; empty where a column has no total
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
};

// Reads the list; ok stays false when its header cannot be read.
ListReport LoadListReport(ClsRunSql& run, double listId, QDate today, QTime now);

// "#,##0": whole, Latin digits, ',' between thousands, whatever the locale.
QString GroupedNumber(double value);
