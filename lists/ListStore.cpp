/*
 * Reads and writes monthly lists in Kar_Mon (headers) and Kar_Work (rows), building most of its
 * SQL from tables that pair a column name with a member, so names and bound values come from one
 * walk in one order. The clerk's row saves follow one path: begin a transaction, lock the list's
 * header, check what is stored, write, rewrite the header's totals, commit. The import, counter
 * and mark functions open no transaction and leave that to their caller. Reads go the other way,
 * from a Recordset through similar tables into optional members, where a null stays apart from a
 * zero. Which columns take part depends on the running edition's feature switch.
 */
#include "lists/ListStore.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/ColumnSql.h"
#include "core/Transaction.h"
#include "lists/ListTotals.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A missing benefit or extra payment counts as 0 in the sum, so one missing part does not lose the other.
const QString FileRowsSql =
    u" SELECT ID, Kar_Code, Kar_Name, Kar_Mang, Kar_Adrs, Mon_YY, Mon_MM, Mon_Seq, MonPym, Per_Bim, Per_LName, "
    "Per_FName, Per_Sex, Per_Nat, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, Per_JobName, Wor_Radif, Wor_Days, "
    "Wor_Wage, Wor_TotW, COALESCE(Wor_RMaz, 0)+COALESCE(Wor_Tote, 0) AS Wor_Rmaz, Wor_TotE, Wor_TotM, Wor_TotH, "
    "Wor_BimK, Wor_SDate, Wor_EDate, Wor_Jobcod, wor_JobName, Per_Job, Wor_INC, Wor_SPOUSE, Per_NatCod, Per_ID "
    "FROM QKar_Work WHERE ID = ?"_s;

// The header editor's columns. The earlier edition's lists have no seniority and marriage totals.
template <typename Value> QVariant bound(const std::optional<Value>& value)
{
    // An empty optional becomes a null QVariant, so the column is stored as NULL and not as 0 or
    // an empty text.
    return value ? QVariant::fromValue(*value) : QVariant();
}
// Each member gets its own instance of this template, which makes it a plain function pointer that
// a table entry can hold. No switch over members is needed.
template <auto Member> QVariant headerValue(const ListHeader& header)
{
    return bound(header.*Member);
}
struct HeaderColumn
{
    const char16_t* name;
    QVariant (*value)(const ListHeader&);
    // True for a column that headerStatement leaves out when columns1403 is off. Name and value
    // are skipped together, so the placeholders still match.
    bool only1403;
};
// A new header column needs just an entry here: insert and update both walk this table. The
// entry's position does not matter to the database, because the statement names its columns.
const HeaderColumn HeaderColumns[] = {
    {u"Mon_Kar_ID", headerValue<&ListHeader::Kar_ID>, false},
    {u"MonPym", headerValue<&ListHeader::MonPym>, false},
    {u"Mon_YY", headerValue<&ListHeader::Mon_YY>, false},
    {u"Mon_MM", headerValue<&ListHeader::Mon_MM>, false},
    {u"Mon_Seq", headerValue<&ListHeader::Mon_Seq>, false},
    {u"Mon_Bimeh", headerValue<&ListHeader::Mon_Bimeh>, false},
    {u"Mon_Tdd", headerValue<&ListHeader::Mon_Tdd>, false},
    {u"Mon_TRooz", headerValue<&ListHeader::Mon_TRooz>, false},
    {u"Mon_TMah", headerValue<&ListHeader::Mon_TMah>, false},
    {u"Mon_TMaz", headerValue<&ListHeader::Mon_TMaz>, false},
    {u"Mon_TMash", headerValue<&ListHeader::Mon_TMash>, false},
    {u"Mon_TTotl", headerValue<&ListHeader::Mon_TTotl>, false},
    {u"Mon_BimK", headerValue<&ListHeader::Mon_BimK>, false},
    {u"Mon_BimF", headerValue<&ListHeader::Mon_BimF>, false},
    {u"Mon_BimB", headerValue<&ListHeader::Mon_BimB>, false},
    {u"Mon_BimH", headerValue<&ListHeader::Mon_BimH>, false},
    {u"Mon_INC", headerValue<&ListHeader::Mon_INC>, true},
    {u"Mon_SPOUSE", headerValue<&ListHeader::Mon_SPOUSE>, true},
    {u"Mon_DSK_INC", headerValue<&ListHeader::Mon_DSK_INC>, true},
};

// The row editor's columns, which edition inserts each and which changes it. A stored row keeps its person in
// this edition; the earlier one lets the clerk put another person on the row.
enum Editions : unsigned { Current = 1, Earlier = 2, Both = Current | Earlier };
// Same scheme as headerValue, but these members are plain values, so an amount of 0 is stored as
// 0. Only Per_ID, itself a QVariant, can be null.
template <auto Member> QVariant rowValue(const ListRowEntry& row)
{
    return QVariant::fromValue(row.*Member);
}
struct RowColumn
{
    const char16_t* name;
    QVariant (*value)(const ListRowEntry&);
    // Bit masks of Editions, tested with & against the single bit that edition() returns. Per_ID
    // has changed = Earlier (2); in the current edition 2 & 1 is 0, so changeRow leaves that
    // column out of its update.
    unsigned inserted;
    unsigned changed;
};
// Eleven columns are inserted by both editions and five more by the current one. The list key, the
// row number and the contract row are not here, because addRow supplies them itself.
const RowColumn RowColumns[] = {
    {u"Per_ID", rowValue<&ListRowEntry::Per_ID>, Both, Earlier},
    {u"Wor_Days", rowValue<&ListRowEntry::Wor_Days>, Both, Both},
    {u"Wor_Wage", rowValue<&ListRowEntry::Wor_Wage>, Both, Both},
    {u"Wor_TotW", rowValue<&ListRowEntry::Wor_TotW>, Both, Both},
    {u"Wor_RMaz", rowValue<&ListRowEntry::Wor_RMaz>, Both, Both},
    {u"Wor_TotE", rowValue<&ListRowEntry::Wor_TotE>, Both, Both},
    {u"Wor_TotM", rowValue<&ListRowEntry::Wor_TotM>, Both, Both},
    {u"Wor_TotH", rowValue<&ListRowEntry::Wor_TotH>, Both, Both},
    {u"Wor_BimK", rowValue<&ListRowEntry::Wor_BimK>, Both, Both},
    {u"Wor_SDate", rowValue<&ListRowEntry::Wor_SDate>, Both, Both},
    {u"Wor_EDate", rowValue<&ListRowEntry::Wor_EDate>, Both, Both},
    {u"Wor_JobCod", rowValue<&ListRowEntry::Wor_JobCod>, Current, Current},
    {u"Wor_JobName", rowValue<&ListRowEntry::Wor_JobName>, Current, Current},
    {u"Wor_INC", rowValue<&ListRowEntry::Wor_INC>, Current, Current},
    {u"Wor_SPOUSE", rowValue<&ListRowEntry::Wor_SPOUSE>, Current, Current},
    {u"Wor_INC_DD", rowValue<&ListRowEntry::Wor_INC_DD>, Current, Current},
};

// Returns exactly one bit, never Both, so a test against a column's mask gives a plain yes or no.
unsigned edition()
{
    return Features().columns1403 ? Current : Earlier;
}

struct Statement
{
    QString sql;
    QVariantList params;
};

// An insert comes back complete. An update ends in "ID = ?" with no value for that last
// placeholder, so the caller must append the list's key to params before running it.
Statement headerStatement(const ListHeader& header, bool insert)
{
    Statement s;
    QStringList columns;
    for (const HeaderColumn& column : HeaderColumns) {
        if (column.only1403 && !Features().columns1403)
            continue;
        // Name and value are appended in the same pass; the n-th placeholder belongs to the n-th
        // column only as long as both lines stay behind the same skip.
        columns << QString::fromUtf16(column.name);
        s.params << column.value(header);
    }
    s.sql = insert ? ColumnSql::Insert(u"Kar_Mon"_s, columns) : ColumnSql::Update(u"Kar_Mon"_s, columns, u"ID = ?"_s);
    return s;
}

// An import's columns; the seniority and marriage columns start at 0 and follow from the rows.
QVariant bound(const QVariant& value)
{
    return value;
}
QVariant bound(qlonglong value)
{
    return value;
}
QVariant bound(ListKey value)
{
    // A ListKey goes into a statement in its bound form. importedValue picks among these overloads
    // by the member's type, so the tables below need not say which kind a member is.
    return value.bound();
}
// One entry of an import table, for headers or rows. There is no edition flag: an import writes
// the same columns under both editions.
template <typename Record> struct ImportedColumn
{
    const char16_t* name;
    QVariant (*value)(const Record&);
};
template <auto Member, typename Record> QVariant importedValue(const Record& record)
{
    return bound(record.*Member);
}
using H = ImportedListHeader;
// The 22 columns whose values come with the imported header. The three columns that start at 0 are
// named in ImportedHeaderSql and must not be added here as well, or the insert would name them
// twice.
const ImportedColumn<H> ImportedHeaderColumns[] = {
    {u"Mon_Kar_ID", importedValue<&H::Mon_Kar_ID>}, {u"MonPym", importedValue<&H::MonPym>},
    {u"Mon_YY", importedValue<&H::Mon_YY>},         {u"Mon_MM", importedValue<&H::Mon_MM>},
    {u"Mon_Seq", importedValue<&H::Mon_Seq>},       {u"Mon_Bimeh", importedValue<&H::Mon_Bimeh>},
    {u"Mon_Tdd", importedValue<&H::Mon_Tdd>},       {u"Mon_TRooz", importedValue<&H::Mon_TRooz>},
    {u"Mon_TMah", importedValue<&H::Mon_TMah>},     {u"Mon_TMaz", importedValue<&H::Mon_TMaz>},
    {u"Mon_TMash", importedValue<&H::Mon_TMash>},   {u"Mon_TTotl", importedValue<&H::Mon_TTotl>},
    {u"Mon_BimK", importedValue<&H::Mon_BimK>},     {u"Mon_BimF", importedValue<&H::Mon_BimF>},
    {u"Mon_BimB", importedValue<&H::Mon_BimB>},     {u"Mon_Type", importedValue<&H::Mon_Type>},
    {u"Mon_Step", importedValue<&H::Mon_Step>},     {u"Mon_LType", importedValue<&H::Mon_LType>},
    {u"Mon_Disk", importedValue<&H::Mon_Disk>},     {u"Mon_OpNo", importedValue<&H::Mon_OpNo>},
    {u"Mon_UpDate", importedValue<&H::Mon_UpDate>}, {u"Mon_BimH", importedValue<&H::Mon_BimH>},
};
using R = ImportedListRow;
// The order here fixes the order of the placeholders in ImportedRowSql and of the values from
// appendImported, and both read this one table. Its 19 entries mean 19 bound values for each row.
const ImportedColumn<R> ImportedRowColumns[] = {
    {u"ID", importedValue<&R::ID>},
    {u"Per_ID", importedValue<&R::Per_ID>},
    {u"Wor_Pym", importedValue<&R::Wor_Pym>},
    {u"Wor_Days", importedValue<&R::Wor_Days>},
    {u"Wor_Wage", importedValue<&R::Wor_Wage>},
    {u"Wor_TotW", importedValue<&R::Wor_TotW>},
    {u"Wor_RMaz", importedValue<&R::Wor_RMaz>},
    {u"Wor_TotE", importedValue<&R::Wor_TotE>},
    {u"Wor_TotM", importedValue<&R::Wor_TotM>},
    {u"Wor_TotH", importedValue<&R::Wor_TotH>},
    {u"Wor_BimK", importedValue<&R::Wor_BimK>},
    {u"Wor_SDate", importedValue<&R::Wor_SDate>},
    {u"Wor_EDate", importedValue<&R::Wor_EDate>},
    {u"WOR_FLAG", importedValue<&R::WOR_FLAG>},
    {u"WOR_OPNO", importedValue<&R::WOR_OPNO>},
    {u"WOR_UPDATE", importedValue<&R::WOR_UPDATE>},
    {u"Wor_Radif", importedValue<&R::Wor_Radif>},
    {u"Wor_JobCod", importedValue<&R::Wor_JobCod>},
    {u"Wor_JobName", importedValue<&R::Wor_JobName>},
};
// Builds the insert text once, from the table's size and names. The array is taken by reference so
// that N is known and the number of question marks cannot differ from the number of columns.
template <typename Record, std::size_t N>
QString importedInsert(const QString& table, const ImportedColumn<Record> (&columns)[N], const QStringList& atZero)
{
    QStringList names;
    for (const ImportedColumn<Record>& column : columns)
        names << QString::fromUtf16(column.name);
    // The columns at zero stand last and get a literal 0 in place of a placeholder. For the row
    // table that gives 19 question marks and then three zeros, so a record still binds 19 values.
    return ColumnSql::Insert(table, names + atZero, QStringList(int(N), u"?"_s) + QStringList(atZero.size(), u"0"_s));
}
// Appends to params without clearing it, which lets addImportedRows stack the values of many rows
// behind one another.
template <typename Record, std::size_t N>
void appendImported(const ImportedColumn<Record> (&columns)[N], const Record& record, QVariantList& params)
{
    for (const ImportedColumn<Record>& column : columns)
        params << column.value(record);
}
const QString ImportedHeaderSql =
    importedInsert(u"Kar_Mon"_s, ImportedHeaderColumns, {u"Mon_INC"_s, u"Mon_SPOUSE"_s, u"Mon_DSK_INC"_s});
// ImportedRowValues below is cut from this text at its last " (", so the value list has to stay
// the last parenthesised part. It also has to be defined after this constant, since constants in
// one source file are initialised in the order they stand.
const QString ImportedRowSql =
    importedInsert(u"Kar_Work"_s, ImportedRowColumns, {u"Wor_INC"_s, u"Wor_SPOUSE"_s, u"Wor_INC_DD"_s});
// The list just added: an import may add one list of a period twice, and the later one is the higher key.
const QString ImportedKeySql = u"SELECT max(ID) FROM Kar_Mon WHERE Mon_Kar_ID = ? AND MonPym = ? AND Mon_YY = ? "
                               "AND Mon_MM = ? AND Mon_Seq = ?"_s;
// The row's own values, repeated after it for each further row of one statement.
const QString ImportedRowValues = ImportedRowSql.mid(ImportedRowSql.lastIndexOf(u" ("_s));
const QStringList NoContractRowSql = {u"UPDATE Kar_Mon SET MonPym = '000' WHERE MonPym = ''"_s,
                                      u"UPDATE Kar_Work SET Wor_Pym = '000' WHERE Wor_Pym = ''"_s};
// Run in this order by removeAllLists: the rows go before the headers whose ID they carry.
const QStringList RemoveAllSql = {u"DELETE FROM Kar_Work"_s, u"DELETE FROM Kar_Mon"_s};
const QString DeleteListSql = u"DELETE FROM Kar_Mon WHERE ID = ?"_s;
// %1 takes either ", Mon_INC = ?" or nothing. That placeholder stands before the one for ID, so
// markCopied binds the amount first and the key second.
const QString MarkSql = u"UPDATE Kar_Mon SET Mon_LType = '1'%1 WHERE ID = ?"_s;
// In SQL NULL + 1 is NULL, so without COALESCE a list with no count yet would never get one. With
// it a missing count becomes 1 and a count of 4 becomes 5.
const QString CounterSql = u"UPDATE Kar_Mon SET Mon_Disk = COALESCE(Mon_Disk, 0) + 1 WHERE ID = ?"_s;
const QString CounterBackSql = u"UPDATE Kar_Mon SET Mon_Disk = Mon_Disk - 1 WHERE ID = ?"_s;
// Used behind the SET part of an update, so its three values are bound after the column values, in
// the order list, person, row number.
const QString RowKeySql = u"ID = ? AND Per_ID = ? AND Wor_Radif = ?"_s;
// MAX over no rows still returns one row, holding NULL. nextRowNumber relies on that to tell an
// empty list from a failed query.
const QString NextRowSql = u"SELECT MAX(Wor_Radif) + 1 AS MaxRadif FROM Kar_Work WHERE ID = ?"_s;
const QString DeleteRowSql = u"DELETE FROM Kar_Work WHERE ID = ? AND Per_ID = ? AND Wor_Radif = ?"_s;
// Imported lists may repeat or skip numbers, so the new numbers come from the rows' order, not from a shift. A
// person is on a list once, so the person settles equal numbers.
const QString RenumberSql =
    u"UPDATE Kar_Work SET Wor_Radif = r.n FROM (SELECT Per_ID AS pid, row_number() OVER (ORDER BY Wor_Radif, Per_ID) "
    "AS n FROM Kar_Work WHERE ID = ?) AS r WHERE Kar_Work.ID = ? AND Kar_Work.Per_ID = r.pid "
    "AND (Kar_Work.Wor_Radif IS NULL OR Kar_Work.Wor_Radif <> r.n)"_s;
// Count(*) gives one row even for a list without rows, so copyRows treats an empty result as a
// failure and not as a count of zero.
const QString TargetRowsSql = u"SELECT Count(*) FROM Kar_Work WHERE ID = ?"_s;
// A missing value stays missing; the contract row is the list's own.
const QString CopySql =
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, "
    u"Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, Wor_INC_DD) "
    u"SELECT ?, Per_ID, (SELECT MonPym FROM Kar_Mon WHERE ID = ?), Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
    u"Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, "
    u"Wor_INC_DD FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s;
// The earlier edition's rows have thirteen columns.
const QString EarlierCopySql =
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, "
    u"Wor_BimK, Wor_SDate, Wor_EDate, Wor_Radif) "
    u"SELECT ?, Per_ID, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, Wor_TotH, Wor_BimK, Wor_SDate, "
    u"Wor_EDate, Wor_Radif FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s;

// Keeps a null apart from a stored empty text: the null gives a missing ListText, the empty text a
// present one.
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
    // A value the database delivers as a number is converted directly; only text has to pass the
    // parsing below.
    if (value.typeId() != QMetaType::QString)
        return value.toDouble();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    // This test must come before the look at ok. Parsing an empty text fails too, so in the other
    // order a blank would turn into NaN instead of missing.
    if (text.isEmpty())
        return std::nullopt;
    return ok ? parsed : std::numeric_limits<double>::quiet_NaN();
}

// Pairs each text member with its column in the result of ListHeaderSql. Kar_ID is in neither
// header table, since it is a whole-number key that header() reads by itself.
const std::pair<ListText ListHeader::*, const char16_t*> HeaderTexts[] = {
    {&ListHeader::Kar_Code, u"Kar_Code"}, {&ListHeader::Kar_Name, u"Kar_Name"}, {&ListHeader::Kar_Mang, u"Kar_Mang"},
    {&ListHeader::Kar_Adrs, u"Kar_Adrs"}, {&ListHeader::Mon_YY, u"Mon_YY"},     {&ListHeader::Mon_MM, u"Mon_MM"},
    {&ListHeader::Mon_Seq, u"Mon_Seq"},   {&ListHeader::MonPym, u"MonPym"},
};

const std::pair<ListAmount ListHeader::*, const char16_t*> HeaderAmounts[] = {
    {&ListHeader::Mon_Disk, u"Mon_Disk"},     {&ListHeader::Mon_Bimeh, u"Mon_Bimeh"},
    {&ListHeader::Mon_Tdd, u"Mon_Tdd"},       {&ListHeader::Mon_TRooz, u"Mon_TRooz"},
    {&ListHeader::Mon_TMah, u"Mon_TMah"},     {&ListHeader::Mon_TMaz, u"Mon_TMaz"},
    {&ListHeader::Mon_TMash, u"Mon_TMash"},   {&ListHeader::Mon_TTotl, u"Mon_TTotl"},
    {&ListHeader::Mon_BimK, u"Mon_BimK"},     {&ListHeader::Mon_BimF, u"Mon_BimF"},
    {&ListHeader::Mon_BimB, u"Mon_BimB"},     {&ListHeader::Mon_BimH, u"Mon_BimH"},
    {&ListHeader::Mon_INC, u"Mon_INC"},       {&ListHeader::Mon_DSK_INC, u"Mon_DSK_INC"},
    {&ListHeader::Mon_SPOUSE, u"Mon_SPOUSE"},
};

// The names follow the spelling in FileRowsSql, which differs from the members in places, such as
// wor_JobName and Wor_Jobcod. A column added here must be selected there too.
const std::pair<ListText ListRow::*, const char16_t*> RowTexts[] = {
    {&ListRow::Kar_Code, u"Kar_Code"},   {&ListRow::Mon_YY, u"Mon_YY"},           {&ListRow::Mon_MM, u"Mon_MM"},
    {&ListRow::Mon_Seq, u"Mon_Seq"},     {&ListRow::Per_Bim, u"Per_Bim"},         {&ListRow::Per_FName, u"Per_FName"},
    {&ListRow::Per_LName, u"Per_LName"}, {&ListRow::Per_DName, u"Per_DName"},     {&ListRow::Per_IdNo, u"Per_IdNo"},
    {&ListRow::Per_IdPl1, u"Per_IdPl1"}, {&ListRow::Per_BDate, u"Per_BDate"},     {&ListRow::Per_Sex, u"Per_Sex"},
    {&ListRow::Per_Nat, u"Per_Nat"},     {&ListRow::Wor_JobName, u"wor_JobName"}, {&ListRow::Wor_SDate, u"Wor_SDate"},
    {&ListRow::Wor_EDate, u"Wor_EDate"}, {&ListRow::Wor_JobCod, u"Wor_Jobcod"},   {&ListRow::Per_NatCod, u"Per_NatCod"},
};

// Wor_Rmaz is the query's sum, not the stored column. With a missing benefit and an extra payment
// of 500 it is 500, and with both missing it is 0. Wor_TotE has no entry because it is already
// inside that sum; adding it again would count it twice.
const std::pair<ListAmount ListRow::*, const char16_t*> RowAmounts[] = {
    {&ListRow::Wor_Days, u"Wor_Days"}, {&ListRow::Wor_Wage, u"Wor_Wage"}, {&ListRow::Wor_TotW, u"Wor_TotW"},
    {&ListRow::Wor_RMaz, u"Wor_Rmaz"}, {&ListRow::Wor_TotM, u"Wor_TotM"}, {&ListRow::Wor_TotH, u"Wor_TotH"},
    {&ListRow::Wor_BimK, u"Wor_BimK"}, {&ListRow::Wor_INC, u"Wor_INC"},   {&ListRow::Wor_SPOUSE, u"Wor_SPOUSE"},
};

// Last names as a Persian reader orders them, then first names, then row numbers: one list always gives the
// same bytes. The query leaves the order to this sort alone.
std::vector<int> orderByName(const Recordset& rs)
{
    QCollator collator{QLocale(QLocale::Persian, QLocale::Iran)};
    // Holds what the comparison needs for one row. The collation keys are computed once per row,
    // so the sort does not collate the same names again at each comparison.
    struct Key
    {
        QCollatorSortKey last, first;
        double radif;
        int index;
    };
    const int lastName = rs.FieldIndex(u"Per_LName"_s);
    const int firstName = rs.FieldIndex(u"Per_FName"_s);
    const int radifColumn = rs.FieldIndex(u"Wor_Radif"_s);
    // Text cells are decoded straight from their UTF-8 bytes; a cell of another kind goes through
    // its QVariant.
    const auto name = [&rs](int row, int column) {
        return rs.kind(row, column) == Recordset::Kind::Text ? QString::fromUtf8(rs.bytes(row, column))
                                                             : rs.value(row, column).toString();
    };
    std::vector<Key> keys;
    keys.reserve(rs.RecordCount());
    for (int i = 0; i < rs.RecordCount(); ++i)
        keys.push_back({collator.sortKey(name(i, lastName)), collator.sortKey(name(i, firstName)),
                        rs.value(i, radifColumn).toDouble(), i});
    // std::sort does not keep equal elements in their old order, so the row index settles what
    // names and row number leave equal, and no two entries ever compare as equal.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (const int c = a.last.compare(b.last))
            return c < 0;
        if (const int c = a.first.compare(b.first))
            return c < 0;
        if (a.radif != b.radif)
            return a.radif < b.radif;
        return a.index < b.index;
    });
    // Gives positions, not rows: the cells stay where they are. If row 2 has the first name in
    // order, then row 0, then row 1, the result is 2, 0, 1.
    std::vector<int> order;
    order.reserve(keys.size());
    for (const Key& key : keys)
        order.push_back(key.index);
    return order;
}

} // namespace

ListHeaderRead ListStore::header(ListKey list)
{
    // The outcome starts as Failed, so the return after a failed query needs to set nothing.
    ListHeaderRead read;
    Recordset rs;
    if (!m_run.RunMySql(rs, ListHeaderSql, {list.bound()}))
        return read;
    // A query that ran but found no row is told apart from one that failed, because in this case
    // the runner has reported no error to the clerk.
    if (rs.RecordCount() == 0) {
        read.outcome = ListHeaderRead::Outcome::Missing;
        return read;
    }
    read.outcome = ListHeaderRead::Outcome::Found;
    ListHeader& h = read.header;
    // The key is read as a whole number and not through number(), which would turn it into a
    // double. A null leaves the member at its default.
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
    // Reads into a local result first, so on failure the caller's vector keeps what it held.
    ListFileRows rows;
    if (!fileRows(list, rows))
        return false;
    into.clear();
    into.reserve(rows.order.size());
    for (int row : rows.order)
        into.push_back(rows.row(row));
    return true;
}

bool ListStore::fileRows(ListKey list, ListFileRows& into)
{
    if (!m_run.RunMySql(into.cells, FileRowsSql, {list.bound()}))
        return false;
    // order holds indexes into cells, so the two belong together: the order has to be computed
    // again whenever the cells are replaced.
    into.order = orderByName(into.cells);
    return true;
}

int ListFileRows::column(ListText ListRow::*member) const
{
    // Finds the entry by comparing member pointers, then asks the result for that name. A member
    // without an entry in the table gives -1, which a caller must not use as a column.
    for (auto [field, name] : RowTexts)
        if (field == member)
            return cells.FieldIndex(QString::fromUtf16(name));
    return -1;
}

int ListFileRows::column(ListAmount ListRow::*member) const
{
    for (auto [field, name] : RowAmounts)
        if (field == member)
            return cells.FieldIndex(QString::fromUtf16(name));
    return -1;
}

// cellRow is an index into cells, not a place in the file: the first row of the file is
// row(order[0]), not row(0). The columns are looked up by name on every call.
ListRow ListFileRows::row(int cellRow) const
{
    ListRow w;
    for (auto [field, name] : RowTexts)
        w.*field = text(cells.value(cellRow, cells.FieldIndex(QString::fromUtf16(name))));
    for (auto [field, name] : RowAmounts)
        w.*field = number(cells.value(cellRow, cells.FieldIndex(QString::fromUtf16(name))));
    return w;
}

bool ListStore::addHeader(const ListHeader& header, const std::optional<ListSeqClaim>& claim)
{
    // The claim is tested inside the transaction so that the workshop's lock lasts until the new
    // header is committed. A new list has no key of its own to leave out of the test, hence the
    // empty one.
    Transaction transaction(m_run.cnn());
    if (!transaction.began() || !seqFree(claim, {}))
        return false;
    const Statement insert = headerStatement(header, true);
    return m_run.IDU(insert.sql, insert.params) && transaction.commit();
}

bool ListStore::changeHeader(ListKey list, const LoadedRow& loaded, const ListHeader& header,
                             const std::optional<ListSeqClaim>& claim)
{
    // The order matters: with the header locked first, no other save can change it between the
    // comparison with the loaded row and the update. The claim leaves out the list's own key,
    // since the list may keep the number it already has.
    Transaction transaction(m_run.cnn());
    if (!transaction.began() || !lockHeader(list) || !m_run.RowStandsAsLoaded(loaded, ListHeaderSql, {list.bound()}) ||
        !seqFree(claim, list))
        return false;
    Statement update = headerStatement(header, false);
    // Fills the "ID = ?" that headerStatement left open; it has to be the last value.
    update.params << list.bound();
    return m_run.IDUOneRow(update.sql, update.params) && transaction.commit();
}

// Two clerks claiming one number wait for each other at the workshop's row, so the second sees the first's list.
bool ListStore::seqFree(const std::optional<ListSeqClaim>& claim, ListKey except)
{
    m_seqTaken = false;
    // Without a claim there is nothing to test, so the workshop's row is not locked either.
    if (!claim)
        return true;
    if (!m_run.LockRows(WorkshopLockSql, {qlonglong(claim->key.karId)}))
        return false;
    // Three results are possible: no value when the query failed, true when another list has the
    // number, false when it is free. Only the last lets the save go on. A failed query leaves
    // m_seqTaken false, so the caller does not blame a taken number for it.
    const std::optional<bool> taken = ListSeqTaken(m_run, claim->key, claim->seq, except);
    m_seqTaken = taken.value_or(false);
    return taken && !*taken;
}

// The lock is of use only inside an open transaction, which each caller here begins first.
bool ListStore::lockHeader(ListKey list)
{
    return m_run.LockRows(ListHeaderLockSql, {list.bound()});
}

std::optional<ListKey> ListStore::addImportedHeader(const ImportedListHeader& header)
{
    QVariantList params;
    appendImported(ImportedHeaderColumns, header, params);
    Recordset rs;
    // The key is found by reading the list back by workshop, contract row, period and number.
    // max() returns a row holding NULL when nothing matches, so the null test is needed beside the
    // count. The insert may already have run when nothing is returned; undoing it is up to the
    // caller's transaction.
    if (!m_run.IDU(ImportedHeaderSql, params) ||
        !m_run.RunMySql(rs, ImportedKeySql,
                        {header.Mon_Kar_ID, header.MonPym, header.Mon_YY, header.Mon_MM, header.Mon_Seq}) ||
        rs.RecordCount() == 0 || rs.Fields(0).isNull())
        return std::nullopt;
    return ListKey(rs.Fields(0).toLongLong());
}

bool ListStore::addImportedRows(const std::vector<ImportedListRow>& rows)
{
    // Without rows the text would still hold one value list with 19 placeholders and nothing to
    // bind to them.
    if (rows.empty())
        return true;
    QString sql = ImportedRowSql;
    QVariantList params;
    for (const ImportedListRow& row : rows) {
        // params is empty only on the first pass, whose value list is already part of
        // ImportedRowSql. Each later row adds a comma and one more list: three rows give three
        // value lists and 57 bound values.
        if (!params.isEmpty())
            sql += u","_s + ImportedRowValues;
        appendImported(ImportedRowColumns, row, params);
    }
    return m_run.IDU(sql, params);
}

bool ListStore::fillEmptyContractRows()
{
    // all_of stops at the first statement that fails, and what ran before it is undone only if the
    // caller holds a transaction.
    return std::all_of(NoContractRowSql.begin(), NoContractRowSql.end(),
                       [this](const QString& sql) { return m_run.IDU(sql); });
}

bool ListStore::removeAllLists()
{
    return std::all_of(RemoveAllSql.begin(), RemoveAllSql.end(), [this](const QString& sql) { return m_run.IDU(sql); });
}

bool ListStore::removeList(ListKey list)
{
    return m_run.IDUOneRow(DeleteListSql, {list.bound()});
}

bool ListStore::markCopied(ListKey list, std::optional<double> seniorityPay)
{
    // Tests whether an amount was given, not whether it is zero: a given 0 is written to Mon_INC,
    // while no amount leaves that column as it is.
    if (seniorityPay)
        return m_run.IDUOneRow(MarkSql.arg(u", Mon_INC = ?"_s), {*seniorityPay, list.bound()});
    return m_run.IDUOneRow(MarkSql.arg(QString()), {list.bound()});
}

bool ListStore::raiseCounter(ListKey list)
{
    // An update that matches no row still counts as a statement that ran, so the number of
    // affected rows is what shows that the list is gone.
    return m_run.IDU(CounterSql, {list.bound()}) && m_run.RecordsAffected() == 1;
}

bool ListStore::lowerCounter(ListKey list)
{
    return m_run.IDU(CounterBackSql, {list.bound()});
}

double ListStore::nextRowNumber(ListKey list)
{
    Recordset rs;
    if (!m_run.RunMySql(rs, NextRowSql, {list.bound()}) || rs.RecordCount() == 0)
        return 0;
    const QVariant next = rs.Fields(0);
    // Numbers 1, 2 and 5 give 6: a gap is not filled. NULL means there is no number to go above,
    // so the first row gets 1. That leaves 0 free as the sign of failure, which addRow tests for.
    return next.isNull() ? 1 : next.toDouble();
}

bool ListStore::addRow(ListKey list, const ListRowEntry& row)
{
    Transaction transaction(m_run.cnn());
    // The number is taken with the header locked, where no other save can take it first.
    if (!transaction.began() || !lockHeader(list))
        return false;
    const double radif = nextRowNumber(list);
    if (radif <= 0)
        return false;
    const bool current = edition() == Current;
    // columns, marks and params grow in step. Most columns have a plain placeholder, but a mark
    // can be a subquery, which is why the marks are kept in a list of their own.
    QStringList columns{u"ID"_s, u"Wor_Radif"_s};
    QStringList marks{u"?"_s, u"?"_s};
    QVariantList params{list.bound(), radif};
    // The contract row is read from the list's header inside the insert, so this column's value is
    // the list's key once more, not the contract row itself.
    if (current) {
        columns << u"Wor_Pym"_s;
        marks << u"(SELECT MonPym FROM Kar_Mon WHERE ID = ?)"_s;
        params << list.bound();
    }
    // The current edition ends with 19 columns, three fixed ones and 16 from the table; the
    // earlier one with 13, two fixed and 11 from the table.
    for (const RowColumn& column : RowColumns) {
        if (!(column.inserted & edition()))
            continue;
        columns << QString::fromUtf16(column.name);
        marks << u"?"_s;
        params << column.value(row);
    }
    if (!m_run.IDU(ColumnSql::Insert(u"Kar_Work"_s, columns, marks), params))
        return false;
    // The header's seniority total is the added row's, as this edition has always stored it.
    if (!markCopied(list, current ? std::optional(row.Wor_INC_DD) : std::nullopt))
        return false;
    // The header follows the list's rows in the same transaction.
    return RewriteListHeader(m_run, list) && transaction.commit();
}

bool ListStore::changeRow(ListKey list, const LoadedRow& loaded, double perId, double radif, const ListRowEntry& row)
{
    Transaction transaction(m_run.cnn());
    // With the header locked no other save of the list's rows runs until this one ends.
    if (!transaction.began() || !lockHeader(list) ||
        !m_run.RowStandsAsLoaded(loaded, ListRowSql, {list.bound(), perId, radif}))
        return false;
    QStringList columns;
    QVariantList params;
    // The current edition updates 15 columns and leaves the person alone; the earlier one updates
    // 11 with Per_ID among them. Wor_Radif is never in the update, so a row keeps its number.
    for (const RowColumn& column : RowColumns) {
        if (!(column.changed & edition()))
            continue;
        columns << QString::fromUtf16(column.name);
        params << column.value(row);
    }
    // The row is found by the person and number it was loaded with. When the earlier edition puts
    // another person on the row, the new Per_ID is bound in the SET part and the old one here.
    if (!m_run.IDUOneRow(ColumnSql::Update(u"Kar_Work"_s, columns, RowKeySql),
                         params << list.bound() << perId << radif))
        return false;
    return RewriteListHeader(m_run, list) && transaction.commit();
}

RowOutcome ListStore::deleteRow(ListKey list, double perId, double radif)
{
    // Neither locks nor begins a transaction, so the caller must hold both, as removeRow does. If
    // the renumbering fails the row is already deleted, and the caller must not commit.
    if (!m_run.IDU(DeleteRowSql, {list.bound(), perId, radif}))
        return RowOutcome::Failed;
    // The count has to be read here, before renumberRows runs a statement of its own.
    if (m_run.RecordsAffected() == 0)
        return RowOutcome::NotFound;
    return renumberRows(list) ? RowOutcome::Done : RowOutcome::Failed;
}

bool ListStore::renumberRows(ListKey list)
{
    // The key is bound twice, for the inner numbering and for the rows to change. Rows that
    // already have the right number are not written: 1, 3, 3 becomes 1, 2, 3 by changing one row.
    // A list that needs no change is a success as well.
    return m_run.IDU(RenumberSql, {list.bound(), list.bound()});
}

bool ListStore::removeRow(ListKey list, double perId, double radif)
{
    Transaction transaction(m_run.cnn());
    if (!transaction.began() || !lockHeader(list))
        return false;
    // Deleting number 2 of 1, 2, 3, 4 leaves 1, 3, 4, which deleteRow has turned into 1, 2, 3 by
    // the time it returns Done. Only then are the totals rewritten, from the rows that remain.
    switch (deleteRow(list, perId, radif)) {
    case RowOutcome::NotFound:
        // The list is let go before the clerk reads why.
        m_run.cnn()->RollBackBeforeAsking();
        ClsRunSql::ReportRowGone();
        return false;
    case RowOutcome::Failed: return false;
    case RowOutcome::Done: break;
    }
    return RewriteListHeader(m_run, list) && transaction.commit();
}

CopyOutcome ListStore::copyRows(ListKey target, ListKey source)
{
    Transaction transaction(m_run.cnn());
    if (!transaction.began() || !lockHeader(target))
        return CopyOutcome::Failed;
    Recordset rows;
    if (!m_run.RunMySql(rows, TargetRowsSql, {target.bound()}) || rows.RecordCount() == 0)
        return CopyOutcome::Failed;
    // Counted after the target's header is locked, so no other save of that list can add a row
    // between this test and the insert.
    if (rows.Fields(0).toLongLong() > 0)
        return CopyOutcome::TargetHasRows;
    const bool current = edition() == Current;
    // The values follow the placeholders in the text. The current copy names the target twice, as
    // the new rows' ID and to look up its contract row, and then the source; the earlier one has
    // no contract row and names the target once.
    const bool copied = current ? m_run.IDU(CopySql, {target.bound(), target.bound(), source.bound()})
                                : m_run.IDU(EarlierCopySql, {target.bound(), source.bound()});
    if (!copied)
        return CopyOutcome::Failed;
    // Read before markCopied runs another statement. An empty source ends here without a commit,
    // and the target is neither marked nor are its totals rewritten.
    if (m_run.RecordsAffected() == 0)
        return CopyOutcome::NothingToCopy;
    // The earlier edition leaves the list's mark as it was.
    if (current && !markCopied(target))
        return CopyOutcome::Failed;
    if (!RewriteListHeader(m_run, target) || !transaction.commit())
        return CopyOutcome::Failed;
    return CopyOutcome::Copied;
}
