#pragma once

#include "lists/BoxCascade.h"
#include "core/AppContext.h"
#include "core/ListKey.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

class ClsRunSql;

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

// The header editor's computed boxes (the editor binds its boxes to this): box 9, the subject total, follows
// boxes 7 and 8; the three shares 11, 12 and 13 follow box 9, each rounded half up as the recomputation of the
// rows rounds them. A list that has rows shows in box 11 the rows' summed share, which is what the recomputation
// stores and the export's totals check expects. The earlier edition computes nothing.
class ListHeaderComputation : public BoxCascade<19>
{
public:
    static constexpr int MonthlyWages = 7, Benefits = 8, Subject = 9, InsuredShare = 11, EmployerShare = 12,
                         UnemploymentShare = 13;

    explicit ListHeaderComputation(const EditionFeatures& features = Features());

    // The rows' summed insured share when the list has rows (ListRowSums::bimK), nothing otherwise.
    void setRowsInsuredShare(std::optional<double> share) { m_rowsInsuredShare = share; }

    // Stored values as they stand, nothing recomputed.
    void load(int box, const QString& text);

private:
    void runRule(int box) override;

    bool m_computes;
    std::optional<double> m_rowsInsuredShare;
};

// List numbers are counted per workshop row (its Kar_ID and contract row), year and month.
struct ListSeqKey
{
    QString yy;
    QString mm;
    QString pym;
    double karId = 0;
    bool byContractRow = true; // the earlier edition counts without the contract row
};

// A list number as typed, for the list its key names.
struct ListSeqClaim
{
    ListSeqKey key;
    QString seq;
};

// The proposed number: the highest stored number of the key, taken as a number, plus one, in two digits ("01"
// for the first list). Year and month are padded to two digits first. Empty when the query fails.
QString NextListSeq(ClsRunSql& run, const ListSeqKey& key);
// A typed list number as it is stored: two digits.
QString StoredListSeq(const QString& typed);
// Whether another list of the key already has this number (compared as numbers); except is the list being
// edited. Nothing when the query fails.
std::optional<bool> ListSeqTaken(ClsRunSql& run, const ListSeqKey& key, const QString& seq, ListKey except = {});
