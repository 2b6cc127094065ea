/*
 * Turns partly filled structs into INSERT statements with bound values, one row per call. Each
 * public method pairs its struct's fields with column names and hands them to insert, which drops
 * the fields not given and works out the row's key. The keys returned for workshops, people and
 * lists are what later lists and rows refer to, so tests write in that order. Failures are
 * reported through EXPECT, which marks the test as failed but lets it go on.
 */
#include "tests/support/ListBuilder.h"

#include "tests/support/ServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

qlonglong ListBuilder::workshop(const Workshop& w)
{
    return insert(u"Kar_Spec"_s, {{u"Kar_ID"_s, w.id},
                                  {u"Kar_Code"_s, w.code},
                                  {u"Kar_pym"_s, w.pym},
                                  {u"Kar_Name"_s, w.name},
                                  {u"Kar_Mang"_s, w.employer},
                                  {u"Kar_Adrs"_s, w.address}});
}

qlonglong ListBuilder::person(const Person& p)
{
    return insert(u"Bim_Spec"_s, {{u"Per_ID"_s, p.id},
                                  {u"Per_Bim"_s, p.bim},
                                  {u"Per_LName"_s, p.lname},
                                  {u"Per_FName"_s, p.fname},
                                  {u"Per_DName"_s, p.dname},
                                  {u"Per_IdNo"_s, p.idNo},
                                  {u"Per_IdPl1"_s, p.idPlace},
                                  {u"Per_BDate"_s, p.bdate},
                                  {u"Per_Sex"_s, p.sex},
                                  {u"Per_Nat"_s, p.nat},
                                  {u"Per_Job"_s, p.job},
                                  {u"Per_JobName"_s, p.jobName},
                                  {u"Per_NatCod"_s, p.natCode}});
}

// When pym is not given, it is read from the workshop's row, so that row must be written first. A
// workshop with pym 001 gives its lists 001 unless the list names another.
qlonglong ListBuilder::list(const List& l)
{
    QVariant pym = l.pym;
    // Only an invalid variant counts as not given; a typed null is valid, skips the lookup and is
    // written as it stands.
    if (!pym.isValid()) {
        QSqlQuery q(m_db);
        q.prepare(u"SELECT Kar_pym FROM Kar_Spec WHERE Kar_ID = ?"_s);
        q.addBindValue(l.karId);
        EXPECT_TRUE(q.exec() && q.next()) << "no workshop row " << l.karId.toString().toStdString();
        // After a failed lookup this value is invalid too, so insert leaves MonPym out of the
        // statement.
        pym = q.value(0);
    }
    const Totals& t = l.totals;
    return insert(u"Kar_Mon"_s, {{u"ID"_s, l.id},
                                 {u"Mon_Kar_ID"_s, l.karId},
                                 {u"MonPym"_s, pym},
                                 {u"Mon_YY"_s, l.yy},
                                 {u"Mon_MM"_s, l.mm},
                                 {u"Mon_Seq"_s, l.seq},
                                 {u"Mon_Bimeh"_s, t.persons},
                                 {u"Mon_Tdd"_s, t.days},
                                 {u"Mon_TRooz"_s, t.dailyWages},
                                 {u"Mon_TMah"_s, t.monthlyWages},
                                 {u"Mon_TMaz"_s, t.benefits},
                                 {u"Mon_TMash"_s, t.subject},
                                 {u"Mon_TTotl"_s, t.total},
                                 {u"Mon_BimK"_s, t.insuredShare},
                                 {u"Mon_BimF"_s, t.employerShare},
                                 {u"Mon_BimB"_s, t.unemployment},
                                 {u"Mon_BimH"_s, t.hard},
                                 {u"Mon_Disk"_s, l.disk},
                                 {u"Mon_DSK_INC"_s, l.dskInc},
                                 {u"Mon_SPOUSE"_s, l.spouse}});
}

void ListBuilder::row(const Row& r)
{
    const Amounts& a = r.amounts;
    // The key column here is the ID of the list the row belongs to, so many rows share it. It is
    // normally given, and the key that insert returns is of no use to the caller.
    insert(u"Kar_Work"_s, {{u"ID"_s, r.listId},
                           {u"Per_ID"_s, r.perId},
                           {u"Wor_Radif"_s, r.radif},
                           {u"Wor_Days"_s, a.days},
                           {u"Wor_Wage"_s, a.wage},
                           {u"Wor_TotW"_s, a.totW},
                           {u"Wor_RMaz"_s, a.rMaz},
                           {u"Wor_TotE"_s, a.totE},
                           {u"Wor_TotM"_s, a.totM},
                           {u"Wor_TotH"_s, a.totH},
                           {u"Wor_BimK"_s, a.bimK},
                           {u"Wor_INC"_s, a.inc},
                           {u"Wor_SPOUSE"_s, a.spouse},
                           {u"Wor_INC_DD"_s, a.incDD},
                           {u"Wor_JobCod"_s, r.jobCode},
                           {u"Wor_JobName"_s, r.jobName},
                           {u"Wor_SDate"_s, r.sdate},
                           {u"Wor_EDate"_s, r.edate},
                           {u"Wor_Pym"_s, r.pym}});
}

// Builds the statement from the given columns only. With ID 5, Per_ID 7 and the rest unset,
// Kar_Work gets "INSERT INTO Kar_Work (ID, Per_ID) VALUES (?, ?)", and 5 is returned. At least one
// column must be given, or both lists would be empty.
qlonglong ListBuilder::insert(const QString& table, const QList<std::pair<QString, QVariant>>& columns)
{
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : columns) {
        // Tests for validity, not for null: a null of a known type keeps its column in the
        // statement, whereas QVariant() removes it and lets the column default apply.
        if (!value.isValid())
            continue;
        names << name;
        values << value;
    }
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, names.join(u", "_s),
                                                                 QStringList(names.size(), u"?"_s).join(u", "_s));
    QSqlQuery q(m_db);
    q.prepare(sql);
    // The marks are positional, so values are bound in the order in which their names were
    // gathered.
    for (const QVariant& value : std::as_const(values))
        q.addBindValue(value);
    EXPECT_TRUE(q.exec()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Asked only when the database numbered the row: the server is asked for its last number then alone.
    const qlonglong key = columns.constFirst().second.isValid() ? columns.constFirst().second.toLongLong()
                                                                : q.lastInsertId().toLongLong();
    ServerDatabase::KeysFollowInsert(m_db, sql);
    return key;
}
