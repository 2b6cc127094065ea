/*
 * Prepares a database of the earlier edition and fills it for tests. SetUp points the shared
 * global connection at the old database, and the insert helpers pass their values to exec as a
 * list in placeholder order. Data is built from the top down: a workshop, a list carrying its
 * karId, a person, then a row tying a list id to a person id.
 */
#include "tests/earlier/EarlierFixture.h"

#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "earlier/EarlierEdition.h"

using namespace Qt::StringLiterals;

void EarlierFixture::SetUp()
{
    WindowTest::SetUp();
    m_context.features = EarlierEdition().features;
    m_context.programName = EarlierEdition().programName;
    // Connections left open are released first, and the provider and server name are set before
    // connecting.
    ReleaseGlobalConnections();
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(oldDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
}

void EarlierFixture::workshop(int karId, const QString& code, const QString& name, const QString& employer,
                              const QString& address)
{
    exec(
        u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES (?, ?, '000', ?, ?, ?)"_s,
        {karId, code, name, employer, address});
}

void EarlierFixture::list(int id, int karId, const QString& yy, const QString& mm, const QString& seq)
{
    // The totals are fixed literals, so a list says 2 and 60 however many rows a test adds.
    exec(u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, Mon_TRooz, "
         u"Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, Mon_BimB, Mon_BimH, Mon_Disk) "
         u"VALUES (?, ?, '000', ?, ?, ?, 2, 60, 200, 6000, 20, 6020, 6020, 422, 1204, 181, 0, 0)"_s,
         {id, karId, yy, mm, seq});
}

void EarlierFixture::person(int perId, const Person& p)
{
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, "
         u"Per_Sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
         {perId, p.bim, p.lname, p.fname, p.dname, p.idNo, p.idPlace, p.bdate, p.sex, p.nat, p.job, p.jobName});
}

EarlierFixture::Person EarlierFixture::named(const QString& bim, const QString& lname, const QString& fname)
{
    Person p;
    p.bim = bim;
    p.lname = lname;
    p.fname = fname;
    return p;
}

void EarlierFixture::row(int listId, int perId, int radif, const QVariantList& amounts, const QString& sdate,
                         const QString& edate)
{
    // amounts must hold exactly eight values, Wor_Days to Wor_BimK in column order: 3 + 8 + 2 fill
    // the 13 placeholders. A null QVariant keeps the place of a missing amount.
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, "
         u"Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
         QVariantList{listId, perId, radif} + amounts + QVariantList{sdate, edate});
}
