#pragma once

#include "lists/ListKey.h"

#include <QString>
#include <optional>
#include <vector>

class ClsRunSql;

// The one home of a monthly list's data: its header row (Kar_Mon), its rows (Kar_Work), the export counter and
// the copy mark. Nothing else reads the header or writes either table, but the totals recomputation beside it
// (ListTotals). Each function runs on the runner's connection, inside whatever transaction the caller holds; a
// failed statement has been reported by the runner and makes the function fail.

using ListText = std::optional<QString>;  // nullopt: missing in the database
using ListAmount = std::optional<double>; // nullopt: missing, written as 0; NaN: not a number

// The list's row of QKar_Mon: its workshop row, period and number, totals and premiums.
struct ListHeader
{
    std::optional<qint64> Kar_ID; // the workshop row, Kar_Mon.Mon_Kar_ID
    ListText Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym;
    ListAmount Mon_Disk, Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF,
        Mon_BimB, Mon_BimH, Mon_INC, Mon_DSK_INC, Mon_SPOUSE;
};

// One row of QKar_Work as the list files take it; Wor_RMaz is the row's benefits with Wor_TotE added.
struct ListRow
{
    ListText Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1,
        Per_BDate, Per_Sex, Per_Nat, Wor_JobName, Wor_SDate, Wor_EDate, Wor_JobCod, Per_NatCod;
    ListAmount Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotM, Wor_TotH, Wor_BimK, Wor_INC, Wor_SPOUSE;
};

struct ListHeaderRead
{
    enum class Outcome {
        Found,
        Missing, // no such list (any more)
        Failed,  // the query failed and the runner has said why
    };
    Outcome outcome = Outcome::Failed;
    ListHeader header;

    bool found() const { return outcome == Outcome::Found; }
};

class ListStore
{
public:
    explicit ListStore(ClsRunSql& run) : m_run(run) {}

    // The header as every window and the writer show and check it.
    ListHeaderRead header(ListKey list);
    // The rows as the list files take them, in ascending order of last name as a Persian reader orders them,
    // first name and row number breaking ties. False when the query failed.
    bool fileRows(ListKey list, std::vector<ListRow>& into);

private:
    ClsRunSql& m_run;
};
