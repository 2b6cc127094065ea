#pragma once

#include "core/ClsRunSql.h"
#include "core/ListKey.h"
#include "lists/ListHeader.h"
#include "lists/ListTotals.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

// The one text each that reads a list's header and one of its rows: the windows load with it and a save reads the
// row again with it, so the two compare column by column.
inline const QString ListHeaderSql = QStringLiteral("SELECT * FROM QKar_Mon WHERE ID = ?");
inline const QString ListRowSql =
    QStringLiteral("SELECT * FROM QKar_Work WHERE ID = ? AND Per_ID = ? AND Wor_Radif = ?");
inline const QString WorkshopLockSql = QStringLiteral("SELECT Kar_ID FROM Kar_Spec WHERE Kar_ID = ?");

// The one home of a monthly list's data: its header row (Kar_Mon), its rows (Kar_Work), the export counter and
// the copy mark. Nothing else reads the header or writes either table, but the totals recomputation beside it
// (ListTotals). Each function runs on the runner's connection, inside whatever transaction the caller holds; a
// failed statement has been reported by the runner and makes the function fail.
//
// Every change of a list's header or rows locks the header first: two clerks' saves of one list follow one another,
// so no two rows take one number, the header's totals stay the rows' sums, and no two saves wait for each other.

// One row of QKar_Work as the list files take it; Wor_RMaz is the row's benefits with Wor_TotE added.
struct ListRow
{
    ListText Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1,
        Per_BDate, Per_Sex, Per_Nat, Wor_JobName, Wor_SDate, Wor_EDate, Wor_JobCod, Per_NatCod;
    ListAmount Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotM, Wor_TotH, Wor_BimK, Wor_INC, Wor_SPOUSE;
};

// The same rows as stored, for a writer that reads each value once from its cell: the query's cells, their file
// order, and the column of each ListRow member.
struct ListFileRows
{
    Recordset cells;
    std::vector<int> order; // rows of cells in file order
    int column(ListText ListRow::*member) const;
    int column(ListAmount ListRow::*member) const;
    // One row as values, as fileRows gives it: for naming a person, or where a cell is no text.
    ListRow row(int cellRow) const;
};

// One row of Kar_Work as the row editor writes it. The list, the row number and the contract row are the store's:
// a row always takes its list's own contract row.
struct ListRowEntry
{
    QVariant Per_ID; // null when no person is chosen
    double Wor_Days = 0, Wor_Wage = 0, Wor_TotW = 0, Wor_RMaz = 0, Wor_TotE = 0, Wor_TotM = 0, Wor_TotH = 0,
           Wor_BimK = 0;
    QString Wor_SDate, Wor_EDate;
    double Wor_INC = 0, Wor_SPOUSE = 0, Wor_INC_DD = 0;
    QString Wor_JobCod, Wor_JobName;
};

// A list header as an import brings it from another program's data: its values as they came, a number, a text or
// missing. The seniority and marriage totals start at 0 and follow from the rows.
struct ImportedListHeader
{
    qlonglong Mon_Kar_ID = 0;
    QVariant MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl,
        Mon_BimK, Mon_BimF, Mon_BimB, Mon_Type, Mon_Step, Mon_LType, Mon_Disk, Mon_OpNo, Mon_UpDate, Mon_BimH;
};

// One of an imported list's rows, likewise; its seniority and marriage amounts start at 0.
struct ImportedListRow
{
    ListKey ID;
    qlonglong Per_ID = 0;
    QVariant Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate,
        Wor_EDate, WOR_FLAG, WOR_OPNO, WOR_UPDATE, Wor_Radif, Wor_JobCod, Wor_JobName;
};

enum class RowOutcome {
    Done,
    NotFound, // no row of this list holds that person under that number any more: nothing changed
    Failed,   // a statement failed and the data layer has said so
};

enum class CopyOutcome {
    Copied,
    NothingToCopy, // the earlier list has no rows: nothing written, the list not marked
    TargetHasRows, // the list got rows meanwhile: refused, so no two rows ever share a number
    Failed,        // a statement failed and the data layer has said so; nothing of the copy remains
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
    explicit ListStore(ClsRunSql& run)
        : m_run(run)
    {}

    // The header as every window and the writer show and check it.
    ListHeaderRead header(ListKey list);
    // The rows as the list files take them, in ascending order of last name as a Persian reader orders them,
    // first name and row number breaking ties. False when the query failed.
    bool fileRows(ListKey list, std::vector<ListRow>& into);
    bool fileRows(ListKey list, ListFileRows& into);

    // The header as its editor writes it: workshop row, contract row, period, number, totals and shares, and in
    // this edition the seniority and marriage totals. Both editions' columns come from one table.
    // A number claimed for the list is checked again under the workshop's lock, inside the save: another clerk may
    // have stored it since the window's own check. A refused claim leaves seqTaken() true and nothing changed.
    bool addHeader(const ListHeader& header, const std::optional<ListSeqClaim>& claim = {});
    // Exactly that list's header, as long as it stands as it was loaded (ListHeaderSql): a list that is gone or
    // that another clerk changed meanwhile is reported and nothing changes.
    bool changeHeader(ListKey list, const LoadedRow& loaded, const ListHeader& header,
                      const std::optional<ListSeqClaim>& claim = {});
    bool seqTaken() const { return m_seqTaken; }
    bool removeList(ListKey list);
    // A header as an import takes it from another program's data. The new list's key; nothing when a statement
    // failed.
    std::optional<ListKey> addImportedHeader(const ImportedListHeader& header);
    // Rows likewise, all in one statement.
    bool addImportedRows(const std::vector<ImportedListRow>& rows);
    // Lists and rows an import left without a contract row take "000".
    bool fillEmptyContractRows();
    // Every row and list, for an import that starts from an empty database.
    bool removeAllLists();
    // The list has rows of its own (Mon_LType, the browser's column); the row editor also sets the header's
    // seniority total to the added row's.
    bool markCopied(ListKey list, std::optional<double> seniorityPay = std::nullopt);
    // One more export of the list (Mon_Disk, a missing count taken as 0). False when the list is gone; nothing is
    // said to the clerk, the caller does.
    bool raiseCounter(ListKey list);
    // Takes back a raise whose export wrote nothing, so the counter stays as the files are.
    bool lowerCounter(ListKey list);

    // The number a new row of the list gets: one above the highest, 1 for an empty list; 0 when the query fails.
    double nextRowNumber(ListKey list);
    // The clerk's save of a new row, in one transaction: the row under the next number, the list's mark and its
    // header's totals (RewriteListHeader).
    bool addRow(ListKey list, const ListRowEntry& row);
    // The clerk's save of the row loaded as (perId, radif), with its header's totals, in one transaction. A row
    // that no longer stands as it was loaded (ListRowSql) is reported and nothing changes.
    bool changeRow(ListKey list, const LoadedRow& loaded, double perId, double radif, const ListRowEntry& row);
    // Deletes the row of the list that holds the person under the row number it was loaded with, then numbers the
    // list's rows 1 to n again. A stale window therefore never deletes another person's row.
    RowOutcome deleteRow(ListKey list, double perId, double radif);
    // Numbers the list's rows 1 to n in the order of their numbers (rows that share a number in the order of their
    // persons), so neither a gap nor a repeated number is left.
    bool renumberRows(ListKey list);
    // The clerk's delete of a row, in one transaction: the row, the renumbering and the header's totals. A row
    // that is gone is reported and nothing changes.
    bool removeRow(ListKey list, double perId, double radif);
    // Copies every row of the earlier list into the list, with their numbers, persons and amounts, in one
    // transaction. The copied rows take the list's own contract row, the list is marked as having rows and its
    // header is rewritten from them, each as the edition does it.
    CopyOutcome copyRows(ListKey target, ListKey source);

private:
    bool lockHeader(ListKey list);
    bool seqFree(const std::optional<ListSeqClaim>& claim, ListKey except);

    ClsRunSql& m_run;
    bool m_seqTaken = false;
};
