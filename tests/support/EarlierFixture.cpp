/*
 * Puts the program into its earlier edition, opens the shared connection on the old-structure
 * database, and offers short builders that pass rows to the list builder. The builders fill in
 * fixed values for what tests seldom care about, so a test states only what matters to it.
 */
#include "tests/support/EarlierFixture.h"

#include "core/clsConnection.h"
#include "core/mdlMain.h"
#include "earlier/EarlierEdition.h"

using namespace Qt::StringLiterals;

void EarlierFixture::SetUp()
{
    WindowTest::SetUp();
    m_context.features = EarlierEdition().features;
    m_context.programName = EarlierEdition().programName;
    // Existing shared connections are released before the provider and server are set, so that
    // ConnectMeToDB() opens the old database with these settings.
    ReleaseGlobalConnections();
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(oldDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
}

void EarlierFixture::workshop(int karId, const QString& code, const QString& name, const QString& employer,
                              const QString& address)
{
    // The fixed 000 is the same value that list() stores as pym, so workshops and lists made here
    // match.
    lists().workshop({karId, code, u"000"_s, name, employer, address});
}

void EarlierFixture::list(int id, int karId, const QString& yy, const QString& mm, const QString& seq)
{
    // The totals are those of two rows with the default amounts of row(): 2 × 30 = 60 days, 2 ×
    // 3010 = 6020, 2 × 211 = 422. Then 20% of 6020 is 1204 and 3% is 181, rounded. They are not
    // recalculated when a test adds other rows.
    lists().list({.id = id,
                  .karId = karId,
                  .pym = u"000"_s,
                  .yy = yy,
                  .mm = mm,
                  .seq = seq,
                  .totals = {2, 60, 200, 6000, 20, 6020, 6020, 422, 1204, 181, 0},
                  .disk = 0});
}

void EarlierFixture::person(int perId, const Person& p)
{
    // The values are passed by position, so their order must follow the builder's structure.
    lists().person(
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

void EarlierFixture::row(int listId, int perId, int radif, const ListBuilder::Amounts& amounts, const QString& sdate,
                         const QString& edate)
{
    lists().row({.listId = listId, .perId = perId, .radif = radif, .amounts = amounts, .sdate = sdate, .edate = edate});
}
