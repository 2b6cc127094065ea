#pragma once

#include "core/AppContext.h"
#include "core/ListKey.h"

#include <QString>
#include <optional>

class ClsRunSql;

// The header's lock, which every change of the header or of the list's rows takes first.
inline const QString ListHeaderLockSql = QStringLiteral("SELECT ID FROM Kar_Mon WHERE ID = ?");

// Half up to a whole number: Int(x) + 1 when x is at least Int(x) + 0.5, else Int(x), Int being the largest
// whole number not above x (so -2.5 gives -2). Not floor(x + 0.5), which turns 0.49999999999999994 into 1.
double RoundHalfUp(double x);
QString RoundToNearest(double x);

// What a list's rows add up to. A value missing in a row counts as 0. The recomputation, the totals check before
// export and the header editor's hints all read this, so they never disagree.
struct ListRowSums
{
    bool ok = false; // the sums could be read
    bool hasRows = false;
    double count = 0;  // rows (persons)
    double days = 0;   // Wor_Days
    double wage = 0;   // Wor_Wage
    double totW = 0;   // Wor_TotW
    double rMaz = 0;   // Wor_RMaz
    double totE = 0;   // Wor_TotE
    double totM = 0;   // Wor_TotM, the base of the shares
    double totH = 0;   // Wor_TotH
    double bimK = 0;   // Wor_BimK
    double inc = 0;    // Wor_INC
    double spouse = 0; // Wor_SPOUSE
    double incDD = 0;  // Wor_INC_DD

    // Benefits subject to insurance as the rows file carries them: continuing plus non-continuing.
    double benefits() const { return rMaz + totE; }
};

ListRowSums LoadListRowSums(ClsRunSql& run, ListKey list);

// Rewrites the header's totals and shares from its rows: Mon_BimK is the rows' Wor_BimK summed, Mon_TMaz their
// Wor_RMaz + Wor_TotE, Mon_BimF and Mon_BimB are 20 % and 3 % of the summed Wor_TotM, each rounded half up.
// Mon_BimH and Mon_INC stay. A list without rows keeps its header as it is.
// Runs on the runner's connection inside whatever transaction the caller holds; false when the sums cannot be
// read or the header cannot be written (also when the header is gone), and the caller then rolls back.
bool UpdateListTotals(ClsRunSql& run, ListKey list);
// What a change of a list's rows does to its header in the edition that runs: UpdateListTotals, or nothing where
// the clerk types the totals.
bool RewriteListHeader(ClsRunSql& run, ListKey list);

// The header editor's status-bar hint for the box that got the focus.
struct RowSumHint
{
    bool visible = false; // false: both panels emptied and hidden
    QString panel1;
    QString panel2;
};
// Nothing (leave the panels as they are) when the list has no rows; caption is the box's label.
std::optional<RowSumHint> RowSumHintFor(int box, const QString& caption, const ListRowSums& sums,
                                        const EditionFeatures& features = Features());
