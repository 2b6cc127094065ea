/*
 * Keeps lookup tables of the working database's employees, identity rows and workshops in memory,
 * so that an import can ask whether a row is there without a query. load() fills them, and each
 * add function writes its row first and enters it in the tables only once the statement has
 * succeeded. The column arrays drive both the INSERT texts and the bound values, which keeps the
 * two in one order. emptyAll() deletes rows but leaves the tables in memory alone, so it has to
 * run before load().
 */
#include "import/ImportTarget.h"

#include "core/ClsRunSql.h"
#include "core/ColumnSql.h"
#include "core/Recordset.h"
#include "core/SqlDialect.h"
#include "core/SqlExecutor.h"
#include "core/clsConnection.h"
#include "lists/ListStore.h"

#include <QStringList>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Pairs a database column with the record member that fills it. The name is a bare pointer, so it
// must point to text that outlives the array, as a literal does.
template <typename Record> struct Column
{
    const char16_t* name;
    QVariant Record::*value;
};

using E = ImportedEmployee;
// The names go into SQL and the members supply the values, so a pair must be moved, added or
// removed as a whole.
const Column<E> EmployeeColumns[] = {
    {u"Per_Bim", &E::Per_Bim},       {u"Per_Pers", &E::Per_Pers},         {u"Per_FName", &E::Per_FName},
    {u"Per_LName", &E::Per_LName},   {u"Per_DName", &E::Per_DName},       {u"Per_IdNo", &E::Per_IdNo},
    {u"Per_IdPl1", &E::Per_IdPl1},   {u"per_IDPL2", &E::Per_IdPl2},       {u"Per_BDate", &E::Per_BDate},
    {u"per_BPL", &E::Per_BPL},       {u"Per_Sex", &E::Per_Sex},           {u"per_STAT", &E::Per_Stat},
    {u"per_ST_DAT", &E::Per_St_Dat}, {u"Per_Nat", &E::Per_Nat},           {u"per_NDATE", &E::Per_NDate},
    {u"per_BODY", &E::Per_Body},     {u"per_ODATE", &E::Per_ODate},       {u"per_KNW", &E::Per_Knw},
    {u"per_TYPE", &E::Per_Type},     {u"Per_Job", &E::Per_Job},           {u"per_OPNO", &E::Per_OpNo},
    {u"per_UPDATE", &E::Per_UpDate}, {u"per_FLAGKIND", &E::Per_FlagKind}, {u"Per_JobName", &E::Per_JobName},
    {u"Per_NatCod", &E::Per_NatCod},
};
using I = ImportedIdentity;
const Column<I> IdentityColumns[] = {
    {u"risuID", &I::risuID},       {u"risuFname", &I::risuFname},   {u"risuLname", &I::risuLname},
    {u"risuDname", &I::risuDname}, {u"risuIDno", &I::risuIDno},     {u"risuBdate", &I::risuBdate},
    {u"SexCode", &I::SexCode},     {u"NationCode", &I::NationCode}, {u"risuNatCode", &I::risuNatCode},
    {u"Bim_pers", &I::Bim_pers},
};
using W = ImportedWorkshop;
const Column<W> WorkshopColumns[] = {
    {u"Kar_Code", &W::Kar_Code},     {u"Kar_pym", &W::Kar_pym},   {u"Kar_Name", &W::Kar_Name},
    {u"Kar_Mang", &W::Kar_Mang},     {u"Kar_Adrs", &W::Kar_Adrs}, {u"Kar_Rate", &W::Kar_Rate},
    {u"KAR_UPDATE", &W::KAR_UPDATE}, {u"KAR_OPNO", &W::KAR_OPNO},
};

template <typename Record, std::size_t N> QStringList names(const Column<Record> (&columns)[N])
{
    QStringList result;
    for (const Column<Record>& column : columns)
        result << QString::fromUtf16(column.name);
    return result;
}

// Walks the same array as names(), so value i meets placeholder i. A missing value still takes its
// place as a null; leaving it out would shift all that follow.
template <typename Record, std::size_t N> QVariantList values(const Column<Record> (&columns)[N], const Record& record)
{
    QVariantList result;
    result.reserve(int(N));
    for (const Column<Record>& column : columns)
        result << record.*column.value;
    return result;
}

const QString EmployeeSql = ColumnSql::Insert(u"Bim_Spec"_s, names(EmployeeColumns));
const QString IdentitySql = ColumnSql::Insert(u"Support"_s, names(IdentityColumns));
const QString WorkshopSql = ColumnSql::Insert(u"Kar_Spec"_s, names(WorkshopColumns));
// Both key queries compare with =, which a null never satisfies in SQL: a row with a missing key
// value is not found by them.
const QString EmployeeKeySql = u"SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = ?"_s;
const QString WorkshopKeySql = u"SELECT Kar_ID FROM Kar_Spec WHERE Kar_Code = ? AND Kar_pym = ?"_s;

// load() reads these columns by position, so a change of their order here must be made there too.
const QString EmployeesSql =
    u"SELECT Per_ID, Per_Bim, Per_Pers, Per_NatCod, Per_Job, Per_JobName FROM Bim_Spec ORDER BY Per_ID"_s;
// A null would become an empty text in load(), and hasIdentity() would then answer true for an
// empty number.
const QString IdentitiesSql = u"SELECT risuID FROM Support WHERE risuID IS NOT NULL"_s;
// The order by Kar_ID is what makes the first row met for a code the one with the lowest key.
// After Kar_ID the columns follow the members of ImportedWorkshop.
const QString WorkshopsSql = u"SELECT Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, KAR_UPDATE, "
                             "KAR_OPNO FROM Kar_Spec ORDER BY Kar_ID"_s;

// The lists go between the wages and the workshops they refer to.
const QString EmptyWagesSql = u"DELETE FROM Bim_Wage"_s;
const QStringList EmptySql = {u"DELETE FROM Kar_Spec"_s, u"DELETE FROM Support"_s, u"DELETE FROM Bim_Spec"_s};

QString text(const QVariant& value)
{
    return value.isNull() ? QString() : value.toString();
}

// The bar keeps the two parts apart: "12" with "3" gives "12|3" and "1" with "23" gives "1|23",
// where plain joining would give "123" for both.
QString workshopKey(const QString& code, const QString& row)
{
    return code + u'|' + row;
}

} // namespace

bool ImportTarget::emptyAll()
{
    if (!m_run.IDU(EmptyWagesSql) || !ListStore(m_run).removeAllLists())
        return false;
    // Runs the statements in list order and stops at the first that fails.
    return std::all_of(EmptySql.begin(), EmptySql.end(), [this](const QString& sql) { return m_run.IDU(sql); });
}

// Adds to the tables without clearing them, and a failed query leaves those already read filled,
// so after false the object should not be used for lookups.
bool ImportTarget::load()
{
    Recordset rs;
    if (!m_run.RunMySql(rs, EmployeesSql))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        m_employees.insert(text(rs.Fields(1)), {rs.Fields(0).toLongLong(), text(rs.Fields(4)), text(rs.Fields(5))});
        // Empty numbers stay out of the sets: employees without one do not clash with each other.
        if (const QString pers = text(rs.Fields(2)); !pers.isEmpty())
            m_persons.insert(pers);
        if (const QString natCod = text(rs.Fields(3)); !natCod.isEmpty())
            m_nationalCodes.insert(natCod);
    }
    if (!m_run.RunMySql(rs, IdentitiesSql))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        m_identities.insert(text(rs.Fields(0)));
    if (!m_run.RunMySql(rs, WorkshopsSql))
        return false;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // The braces fill ImportedWorkshop by member order, not by name.
        keepWorkshop(rs.Fields(0).toLongLong(), {rs.Fields(1), rs.Fields(2), rs.Fields(3), rs.Fields(4), rs.Fields(5),
                                                 rs.Fields(6), rs.Fields(7), rs.Fields(8)});
    }
    return true;
}

// The pointer leads into the hash, and a later addEmployee() may move its entries; copy what is
// needed before adding.
const ImportTarget::Employee* ImportTarget::employee(const QString& bim) const
{
    const auto found = m_employees.constFind(bim);
    return found == m_employees.constEnd() ? nullptr : &*found;
}

bool ImportTarget::numbersTaken(const QString& pers, const QString& natCod) const
{
    // An empty argument cannot clash, so two empty ones give false, while an empty pers with a
    // natCod already held gives true.
    return (!pers.isEmpty() && m_persons.contains(pers)) || (!natCod.isEmpty() && m_nationalCodes.contains(natCod));
}

// Compares texts exactly, so code "12" does not find a row stored under "012".
std::optional<qlonglong> ImportTarget::workshop(const QString& code, const QString& row) const
{
    const auto found = m_workshops.constFind(workshopKey(code, row));
    if (found == m_workshops.constEnd())
        return std::nullopt;
    return *found;
}

const ImportedWorkshop* ImportTarget::firstWorkshop(const QString& code) const
{
    const auto found = m_firstWorkshop.constFind(code);
    return found == m_firstWorkshop.constEnd() ? nullptr : &*found;
}

// The key the insert just took. The file has it at hand, and where every value of the unique key is given, the
// query would find that row and no other; the server would have to be asked within a savepoint, so there the row
// is read back by its key.
std::optional<qlonglong> ImportTarget::keyOf(const QString& sql, const QVariantList& params)
{
    const QSqlDatabase db = m_run.cnn() ? m_run.cnn()->cnn() : QSqlDatabase();
    // With a null among the values the query below finds no row. Taking the shortcut then would
    // return a key where the query returns nothing, and the engines would differ.
    const bool keyGiven = std::none_of(params.begin(), params.end(), [](const QVariant& v) { return v.isNull(); });
    if (keyGiven && SqlDialect::EngineOf(db) == SqlDialect::Engine::File) {
        // The connection remembers only its latest insert, so no other insert may come between the
        // caller's statement and this call. An invalid key falls through to the query.
        if (const QVariant key = LastInsertRowId(db); key.isValid())
            return key.toLongLong();
    }
    Recordset rs;
    if (!m_run.RunMySql(rs, sql, params) || rs.RecordCount() == 0)
        return std::nullopt;
    return rs.Fields(0).toLongLong();
}

// Does not check for clashes itself: ask employee() and numbersTaken() first. When the key cannot
// be read back the row is already inserted but not in the tables, so the caller has to roll back.
std::optional<qlonglong> ImportTarget::addEmployee(const ImportedEmployee& employee)
{
    if (!m_run.IDU(EmployeeSql, values(EmployeeColumns, employee)))
        return std::nullopt;
    const std::optional<qlonglong> id = keyOf(EmployeeKeySql, {employee.Per_Bim});
    if (!id)
        return std::nullopt;
    m_employees.insert(text(employee.Per_Bim), {*id, text(employee.Per_Job), text(employee.Per_JobName)});
    if (const QString pers = text(employee.Per_Pers); !pers.isEmpty())
        m_persons.insert(pers);
    if (const QString natCod = text(employee.Per_NatCod); !natCod.isEmpty())
        m_nationalCodes.insert(natCod);
    return id;
}

bool ImportTarget::addIdentity(const ImportedIdentity& identity)
{
    if (!m_run.IDU(IdentitySql, values(IdentityColumns, identity)))
        return false;
    m_identities.insert(text(identity.risuID));
    return true;
}

std::optional<qlonglong> ImportTarget::addWorkshop(const ImportedWorkshop& workshop)
{
    if (!m_run.IDU(WorkshopSql, values(WorkshopColumns, workshop)))
        return std::nullopt;
    // The values stand in the order of the placeholders, code before contract row.
    const std::optional<qlonglong> id = keyOf(WorkshopKeySql, {workshop.Kar_Code, workshop.Kar_pym});
    if (id)
        keepWorkshop(*id, workshop);
    return id;
}

void ImportTarget::keepWorkshop(qlonglong id, const ImportedWorkshop& workshop)
{
    const QString code = text(workshop.Kar_Code);
    m_workshops.insert(workshopKey(code, text(workshop.Kar_pym)), id);
    // The first row kept for a code stays: with keys 3 and 7 loaded for one code, firstWorkshop()
    // gives the values of 3, and a row added later does not displace them.
    if (!m_firstWorkshop.contains(code))
        m_firstWorkshop.insert(code, workshop);
}
