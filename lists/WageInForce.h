#pragma once

#include <QString>
#include <QVariant>

class ClsRunSql;

// The wage row in force for a list: the person's newest wage row whose period is not after the list's, periods
// compared with the century put back (a list of 00/01 finds a wage row of 99/12).
struct WageInForce
{
    bool ok = false; // the query ran
    bool found = false;
    QVariant wage;     // Per_Wage
    QVariant benefits; // Per_RMaz
};

WageInForce FindWageInForce(ClsRunSql& run, double perId, const QString& listYY, const QString& listMM);
