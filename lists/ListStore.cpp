#include "lists/ListStore.h"

#include "core/ClsRunSql.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

const QString HeaderSql = u"SELECT * FROM QKar_Mon WHERE ID = ?"_s;
// A missing benefit or extra payment counts as 0 in the sum, so one missing part does not lose the other.
const QString FileRowsSql =
    u" SELECT ID, Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym, Per_Bim, Per_LName, "
    "Per_FName, Per_Sex, Per_Nat, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, Per_JobName, Wor_Radif, Wor_Days, "
    "Wor_Wage, Wor_TotW, COALESCE(Wor_RMaz, 0)+COALESCE(Wor_Tote, 0) AS Wor_Rmaz, Wor_TotE, Wor_TotM, Wor_TotH, "
    "Wor_BimK, Wor_SDate, Wor_EDate, Wor_Jobcod, wor_JobName, Per_Job, Wor_INC, Wor_SPOUSE, Per_NatCod, Per_ID "
    "FROM QKar_Work WHERE ID = ? Order By QKar_Work.Per_LName"_s;

ListText text(const QVariant& value)
{
    return value.isNull() ? ListText() : ListText(value.toString());
}

// Text in an amount column is no number: NaN, so the export refuses it instead of writing 0. A blank counts as
// missing, as a null does.
ListAmount number(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        return value.toDouble();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (text.isEmpty())
        return std::nullopt;
    return ok ? parsed : std::numeric_limits<double>::quiet_NaN();
}

const std::pair<ListText ListHeader::*, const char16_t*> HeaderTexts[] = {
    {&ListHeader::Kar_Code, u"Kar_Code"}, {&ListHeader::Kar_Name, u"Kar_Name"}, {&ListHeader::Kar_Mang, u"Kar_Mang"},
    {&ListHeader::Kar_Adrs, u"Kar_Adrs"}, {&ListHeader::Mon_YY, u"Mon_YY"},     {&ListHeader::Mon_MM, u"Mon_MM"},
    {&ListHeader::Mon_Seq, u"Mon_Seq"},   {&ListHeader::MonPym, u"MonPym"},
};

const std::pair<ListAmount ListHeader::*, const char16_t*> HeaderAmounts[] = {
    {&ListHeader::Mon_Disk, u"Mon_Disk"},       {&ListHeader::Mon_Bimeh, u"Mon_Bimeh"},
    {&ListHeader::Mon_Tdd, u"Mon_Tdd"},         {&ListHeader::Mon_TRooz, u"Mon_TRooz"},
    {&ListHeader::Mon_TMah, u"Mon_TMah"},       {&ListHeader::Mon_TMaz, u"Mon_TMaz"},
    {&ListHeader::Mon_TMash, u"Mon_TMash"},     {&ListHeader::Mon_TTotl, u"Mon_TTotl"},
    {&ListHeader::Mon_BimK, u"Mon_BimK"},       {&ListHeader::Mon_BimF, u"Mon_BimF"},
    {&ListHeader::Mon_BimB, u"Mon_BimB"},       {&ListHeader::Mon_BimH, u"Mon_BimH"},
    {&ListHeader::Mon_INC, u"Mon_INC"},         {&ListHeader::Mon_DSK_INC, u"Mon_DSK_INC"},
    {&ListHeader::Mon_SPOUSE, u"Mon_SPOUSE"},
};

const std::pair<ListText ListRow::*, const char16_t*> RowTexts[] = {
    {&ListRow::Kar_Code, u"Kar_Code"},   {&ListRow::Mon_YY, u"Mon_YY"},           {&ListRow::Mon_MM, u"Mon_MM"},
    {&ListRow::Mon_Seq, u"Mon_Seq"},     {&ListRow::Per_Bim, u"Per_Bim"},         {&ListRow::Per_FName, u"Per_FName"},
    {&ListRow::Per_LName, u"Per_LName"}, {&ListRow::Per_DName, u"Per_DName"},     {&ListRow::Per_IdNo, u"Per_IdNo"},
    {&ListRow::Per_IdPl1, u"Per_IdPl1"}, {&ListRow::Per_BDate, u"Per_BDate"},     {&ListRow::Per_Sex, u"Per_Sex"},
    {&ListRow::Per_Nat, u"Per_Nat"},     {&ListRow::Wor_JobName, u"wor_JobName"}, {&ListRow::Wor_SDate, u"Wor_SDate"},
    {&ListRow::Wor_EDate, u"Wor_EDate"}, {&ListRow::Wor_JobCod, u"Wor_Jobcod"},   {&ListRow::Per_NatCod, u"Per_NatCod"},
};

const std::pair<ListAmount ListRow::*, const char16_t*> RowAmounts[] = {
    {&ListRow::Wor_Days, u"Wor_Days"}, {&ListRow::Wor_Wage, u"Wor_Wage"}, {&ListRow::Wor_TotW, u"Wor_TotW"},
    {&ListRow::Wor_RMaz, u"Wor_Rmaz"}, {&ListRow::Wor_TotM, u"Wor_TotM"}, {&ListRow::Wor_TotH, u"Wor_TotH"},
    {&ListRow::Wor_BimK, u"Wor_BimK"}, {&ListRow::Wor_INC, u"Wor_INC"},   {&ListRow::Wor_SPOUSE, u"Wor_SPOUSE"},
};

// Last names as a Persian reader orders them, then first names, then row numbers: one list always gives the
// same bytes.
void sortByName(std::vector<ListRow>& rows, const std::vector<double>& radif)
{
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    struct Key
    {
        QCollatorSortKey last, first;
        double radif;
        size_t index;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        keys.push_back({collator.sortKey(rows[i].Per_LName.value_or(QString())),
                        collator.sortKey(rows[i].Per_FName.value_or(QString())), radif[i], i});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (const int c = a.last.compare(b.last))
            return c < 0;
        if (const int c = a.first.compare(b.first))
            return c < 0;
        return a.radif < b.radif;
    });
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (const Key& key : keys)
        sorted.push_back(std::move(rows[key.index]));
    rows = std::move(sorted);
}

} // namespace

ListHeaderRead ListStore::header(ListKey list)
{
    ListHeaderRead read;
    Recordset rs;
    if (!m_run.RunMySql(rs, HeaderSql, {list.bound()}))
        return read;
    if (rs.RecordCount() == 0) {
        read.outcome = ListHeaderRead::Outcome::Missing;
        return read;
    }
    read.outcome = ListHeaderRead::Outcome::Found;
    ListHeader& h = read.header;
    const QVariant karId = rs.Fields(u"Kar_ID"_s);
    if (!karId.isNull())
        h.Kar_ID = karId.toLongLong();
    for (auto [field, name] : HeaderTexts)
        h.*field = text(rs.Fields(QString::fromUtf16(name)));
    for (auto [field, name] : HeaderAmounts)
        h.*field = number(rs.Fields(QString::fromUtf16(name)));
    return read;
}

bool ListStore::fileRows(ListKey list, std::vector<ListRow>& into)
{
    Recordset rs;
    if (!m_run.RunMySql(rs, FileRowsSql, {list.bound()}))
        return false;
    into.clear();
    // Columns are found once by name, not once a row.
    std::vector<std::pair<ListText ListRow::*, int>> texts;
    for (auto [field, name] : RowTexts)
        texts.emplace_back(field, rs.FieldIndex(QString::fromUtf16(name)));
    std::vector<std::pair<ListAmount ListRow::*, int>> amounts;
    for (auto [field, name] : RowAmounts)
        amounts.emplace_back(field, rs.FieldIndex(QString::fromUtf16(name)));
    const int radifColumn = rs.FieldIndex(u"Wor_Radif"_s);
    std::vector<double> radif;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        radif.push_back(rs.Fields(radifColumn).toDouble());
        ListRow w;
        for (auto [field, index] : texts)
            w.*field = text(rs.Fields(index));
        for (auto [field, index] : amounts)
            w.*field = number(rs.Fields(index));
        into.push_back(std::move(w));
    }
    sortByName(into, radif);
    return true;
}
