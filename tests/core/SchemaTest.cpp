/*
 * Holds the delivered SQLite databases, the working one and one of the old structure, to what
 * their readers expect: columns and their order, text codes, joins, sort order, foreign keys and
 * unique rules. Each test of the Schema fixture opens both through Db, inserts its own rows with
 * the helpers there and queries tables and views directly. The last tests run ListSchema on the
 * old database to check the upgrade, its rollback and the test for being up to date. The column
 * lists near the top are shared between tests, so a change to one affects several.
 */
#include "core/ListPeriod.h"
#include "core/ListSchema.h"
#include "tests/support/TestContext.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

// A delivered database opened as the program opens it: foreign keys on.
class Db
{
public:
    Db(const QString& path, const QString& name)
        : m_name(name)
    {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        m_db.setDatabaseName(path);
        EXPECT_TRUE(m_db.open()) << path.toStdString();
        EXPECT_TRUE(run(u"PRAGMA foreign_keys=ON"_s));
    }
    // The member must let go of the connection before removeDatabase, which otherwise warns that
    // the connection is still in use.
    ~Db()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }

    // Reports failure only through its result, so it suits statements that should be refused.
    // insert() and rows() also fail the test when their statement does not run.
    bool run(const QString& sql, const QVariantList& params = {}) { return exec(sql, params).isActive(); }
    qlonglong insert(const QString& sql, const QVariantList& params)
    {
        QSqlQuery q = exec(sql, params);
        EXPECT_TRUE(q.isActive()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return q.lastInsertId().toLongLong();
    }
    // Copies the whole result, so no half-read query is left to hold a lock when the caller
    // changes tables or deletes rows.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {})
    {
        QSqlQuery q = exec(sql, params);
        EXPECT_TRUE(q.isActive()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
        QList<QVariantList> result;
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            result << row;
        }
        return result;
    }
    // First column of the first row. No row gives an invalid QVariant, which reads as 0 or as
    // empty text, so a check for NULL through this method does not prove that a row exists.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        const QList<QVariantList> all = rows(sql, params);
        return all.isEmpty() ? QVariant() : all.first().value(0);
    }
    // Works for tables and views alike, in their defined order and in lower case to match names().
    // An unknown name gives an empty list, which is how a test shows that the old database has no
    // Support table.
    QStringList columns(const QString& tableOrView)
    {
        QStringList names;
        for (const QVariantList& row : rows(u"SELECT name FROM pragma_table_info(?)"_s, {tableOrView}))
            names << row.value(0).toString().toLower();
        return names;
    }
    QSqlDatabase& db() { return m_db; }

    // The code also serves as the name. pym is the contract row, which together with the code
    // identifies a workshop.
    qlonglong workshop(const QString& code, const QString& pym)
    {
        return insert(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES (?, ?, ?)"_s, {code, pym, code});
    }
    // Returns the Per_ID that wages and list rows refer to. The insurance number doubles as the
    // last name, and without natCod a null string is bound.
    qlonglong employee(const QString& bim, const QString& pers, const QString& natCod = {})
    {
        return insert(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_NatCod) VALUES (?, ?, ?, ?)"_s,
                      {bim, pers, bim, natCod});
    }
    // The contract row is stored on the list itself and not taken from the workshop, so a test can
    // make a list whose contract row differs from that of its workshop.
    qlonglong list(qlonglong karId, const QString& pym, const QString& yy, const QString& mm, const QString& seq)
    {
        return insert(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (?, ?, ?, ?, ?)"_s,
                      {karId, pym, yy, mm, seq});
    }
    // Amounts derived from the days, so sums can be told apart.
    void row(qlonglong list, qlonglong person, int radif, int days, const QString& job = u"000001"_s)
    {
        // For 30 days this gives Wor_TotW 3000, Wor_TotM 3010, Wor_TotH 3011 and Wor_BimK 210,
        // while wage, Wor_RMaz and Wor_TotE are fixed at 100, 10 and 1. Wor_INC, Wor_SPOUSE and
        // Wor_INC_DD are not named because the old structure lacks them.
        insert(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
               "Wor_TotM, Wor_TotH, Wor_BimK, Wor_JobCod) VALUES (?, ?, ?, ?, 100, ?, 10, 1, ?, ?, ?, ?)"_s,
               {list, person, radif, days, days * 100, days * 100 + 10, days * 100 + 11, days * 7, job});
    }

private:
    // Parameters are bound by position. Errors are not reported here: the returned query is
    // inactive after a failure and carries the error for the caller.
    QSqlQuery exec(const QString& sql, const QVariantList& params)
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant& p : params)
            q.addBindValue(p);
        q.exec();
        return q;
    }

    QString m_name;
    QSqlDatabase m_db;
};

// Lower case on both sides makes the comparisons ignore spelling such as Wor_Jobcod against
// Wor_JobCod, while the order of the columns still counts.
QStringList names(const QString& commaList)
{
    return commaList.toLower().split(u',');
}

// Text the QKar_Mon view puts between contract row and workshop code in karCode. It is compared
// exactly, spaces included.
const QString KarCodeLabel = u"  : رديف پيمان ,   "_s;

// Used for both the Support table and the listBIms_specSuport view, which carry these columns in
// the same order.
const QString SupportColumns =
    u"risuID,risuLname,risuFname,risuDname,SexCode,NationCode,risuBdate,risuIDno,risuSerial1,risuSerial2,"
    "risuIDcode,risuIDplc,BirthCityCode,risuNatCode,risuADRS,risuADRSpost,risuADRStel,telCODE,CellPhoneNO,"
    "bornCountry,emailADRS,Language1,otherLANG,AmountStudy,FieldStudy,CFFname1,CFLname1,CFFname2,CFLname2,"
    "CFcell1,CFcell2,CFcityCode1,CFcityCode2,CFtel1,CFtel2,CFadrs1,CFadrs2,Bim_pers"_s;
const QString EmployeeListHead =
    u"Per_ID,Per_Bim,Per_Pers,Per_LName,Per_FName,Per_DName,Per_IdNo,Per_BDate,Per_IdPl1,Per_Sex,Per_Nat,Per_Job,"
    "Per_JobName"_s;
// Begins with the period and the list's ID. Tests on the two QFind list views read these as
// columns 0 and 1.
const QString ListHeads = u"Dat,ID,Mon_YY,Mon_MM,Mon_Kar_ID,Mon_Seq,MonPym,Mon_Bimeh,Mon_Tdd,Mon_TRooz,Mon_TMah,"
                          "Mon_TMaz,Mon_TMash,Mon_TTotl,Mon_BimK,Mon_BimF,Mon_BimB,Mon_Type,Mon_Step,Mon_LType,"
                          "Mon_Disk,Mon_Bimh"_s;
const QString HeaderWithWorkshop = u"ID,Mon_YY,Mon_MM,Kar_Code,Kar_Name,Kar_Mang,Kar_Adrs,Mon_Seq,MonPym,Mon_Bimeh,"
                                   "Mon_Tdd,Mon_TRooz,Mon_TMah,Mon_TMaz,Mon_TMash,Mon_TTotl,Mon_BimK,Mon_BimF,"
                                   "Mon_BimB,Mon_Bimh,Mon_Disk"_s;
const QString RowSums = u"ID,CountOfWor_Bim,SumOfWor_Days,SumOfWor_Wage,SumOfWor_TotW"_s;
const QString ListRowsHead = u"ID,wor_radif,Per_Bim,Per_LName,Per_FName,Wor_Days,Wor_Wage,Wor_TotW"_s;
const QString ListMon = u"ID,Mon_Kar_ID,Kar_Code,Kar_Name,Mon_YY,Mon_MM,Mon_Seq,Mon_Bimeh,Mon_LType,Mon_Disk"_s;
const QString WageList = u"Per_ID,Dat,Per_YY,Per_MM,Per_Wage,Per_RMaz"_s;
const QString WageInForce = u"Dat,Per_ID,Per_Wage,Per_RMaz"_s;

// A view's name with its complete column list in order, separated by commas without spaces, since
// names() does not trim.
struct ViewColumns
{
    const char* view;
    QString columns;
};

// The first five entries must stay first: the upgrade test takes exactly those as the views that
// DefineListViews creates. The list must also be complete, because a view in the database that is
// not named here fails the test.
const QList<ViewColumns> WorkingViews = {
    {"QSumOfKar_Work", RowSums + u",SumOfWor_RMaz,SumOfWor_TotM,SumOfWor_TotH,SumOfWor_BimK,SumOfWor_TotINC,"
                                 "SumOfWor_TotSPOUSE,SumOfWor_TotIncDD"_s},
    {"QKar_Mon", HeaderWithWorkshop + u",Mon_INC,Mon_SPOUSE,Mon_DSK_INC,karCode,Kar_ID"_s},
    {"QKar_Work", u"ID,Kar_Code,Kar_Name,Kar_Mang,Kar_Adrs,Mon_YY,Mon_MM,Mon_Seq,MonPym,Per_Bim,Per_LName,Per_FName,"
                  "Per_Sex,Per_Nat,Per_DName,Per_IdNo,Per_IdPl1,Per_BDate,Per_JobName,Wor_Radif,Wor_Days,Wor_Wage,"
                  "Wor_TotW,Wor_RMaz,Wor_TotE,Wor_TotM,Wor_TotH,Wor_BimK,Wor_SDate,Wor_EDate,Wor_Jobcod,wor_JobName,"
                  "Wor_INC,Wor_SPOUSE,Per_Job,Per_NatCod,Per_ID,Kar_pym,DSK_INC"_s},
    {"QFindKar_Mon", ListHeads + u",Mon_INC,Mon_SPOUSE,Mon_DSK_INC"_s},
    {"QFindKar_Work", ListHeads + u",Wor_Jobcod,wor_JobName,Wor_INC,Wor_SPOUSE,Wor_INC_DD"_s},
    {"List_Mon", ListMon},
    {"List_Work", ListRowsHead + u",Wor_JobCod,Wor_JobName"_s},
    {"ListBim_Wage", WageList},
    {"listBIms_specSuport", EmployeeListHead + u",Per_NatCod,per_IDPL2,"_s + SupportColumns + u",PhotoSize1"_s},
    {"QFindBim_Wage", WageInForce},
    {"QSupport", u"risuid,Photo,photoSize1"_s},
    {"Qkar_work_new", u"ID,Per_ID,Wor_Radif,Wor_Days,Wor_Wage,Wor_TotW,Wor_RMaz,Wor_TotE,Wor_TotM,Wor_TotH,Wor_BimK,"
                      "Wor_SDate,Wor_EDate,WOR_FLAG,WOR_OPNO,WOR_UPDATE,Wor_JobCod,Wor_JobName,Wor_Pym,Wor_INC,"
                      "Wor_SPOUSE,Wor_INC_DD,monPym"_s},
    {"Qkar_mon1", u"Kar_Code,Mon_YY,Mon_MM,Mon_Seq,id"_s},
};

// Views of the old structure. QKar_Work has 32 columns here against 39 in the working form, a
// difference the rollback test uses to tell the two apart.
const QList<ViewColumns> OldViews = {
    {"QSumOfKar_Work", RowSums + u",SumOfWor_TotM,SumOfWor_TotH,SumOfWor_BimK,SumOfWor_RMaz"_s},
    {"QKar_Mon", HeaderWithWorkshop + u",Kar_ID"_s},
    {"QKar_Work", u"ID,Kar_Code,Kar_Name,Kar_Mang,Kar_Adrs,Mon_YY,Mon_MM,Mon_Seq,MonPym,Per_Bim,Per_LName,Per_FName,"
                  "Per_Sex,Per_DName,Per_IdNo,Per_IdPl1,Per_BDate,Per_JobName,Wor_Radif,Wor_Days,Wor_Wage,Wor_TotW,"
                  "Wor_RMaz,Wor_TotE,Wor_TotM,Wor_TotH,Wor_BimK,Wor_SDate,Wor_EDate,Per_Job,Per_Nat,Per_ID"_s},
    {"QFindKar_Mon", ListHeads},
    {"QFindKar_Work", ListHeads},
    {"List_Mon", ListMon},
    {"List_Work", ListRowsHead},
    {"ListBim_Wage", WageList},
    {"ListBim_Spec", EmployeeListHead},
    {"QFindBim_Wage", WageInForce},
};

} // namespace

class Schema : public TestContext
{
protected:
    // The base must run first because it provides the databases that workingDb() and oldDb() name.
    void SetUp() override
    {
        TestContext::SetUp();
        working = std::make_unique<Db>(workingDb(), u"schema_working"_s);
        old = std::make_unique<Db>(oldDb(), u"schema_old"_s);
    }
    // Closes both connections before the base class tidies up after the test.
    void TearDown() override
    {
        working.reset();
        old.reset();
        TestContext::TearDown();
    }

    std::unique_ptr<Db> working;
    std::unique_ptr<Db> old;
};

TEST_F(Schema, EveryViewGivesItsColumnsInOrder)
{
    struct Database
    {
        const char* name;
        Db* db;
        const QList<ViewColumns>* views;
    };
    // Both databases go through the same checks, each against its own list of views.
    for (const Database& d :
         {Database{"working", working.get(), &WorkingViews}, Database{"old", old.get(), &OldViews}}) {
        SCOPED_TRACE(d.name);
        QStringList expectedViews;
        for (const ViewColumns& v : *d.views) {
            SCOPED_TRACE(v.view);
            expectedViews << QString::fromLatin1(v.view).toLower();
            EXPECT_EQ(d.db->columns(QString::fromLatin1(v.view)), names(v.columns));
        }
        // The loop above would miss a view nobody listed, so the names are also compared as a
        // whole. Both lists are sorted because their order in sqlite_master has no meaning.
        QStringList views;
        for (const QVariantList& row : d.db->rows(u"SELECT lower(name) FROM sqlite_master WHERE type = 'view'"_s))
            views << row.value(0).toString();
        views.sort();
        expectedViews.sort();
        EXPECT_EQ(views, expectedViews);
    }
}

TEST_F(Schema, TablesHoldWhatTheirReadersTakeByPositionAndName)
{
    // Only the first seven columns are fixed by position; columns added after them do not fail
    // this check.
    EXPECT_EQ(working->columns(u"Kar_Spec"_s).mid(0, 7),
              names(u"Kar_ID,Kar_Code,Kar_pym,Kar_Name,Kar_Mang,Kar_Adrs,Kar_Rate"_s));
    EXPECT_EQ(working->columns(u"Support"_s), names(SupportColumns + u",Photo,PhotoSize1"_s));
    EXPECT_TRUE(working->columns(u"Kar_Work"_s).contains(u"wor_spouse"_s)) << "the mark of the 1403 state";

    // What the migration reads of the old structure, by name.
    const QList<std::pair<QString, QString>> migrationReads = {
        {u"Bim_Spec"_s, u"per_ID,per_BIM,per_Pers,per_Fname,per_Lname,per_Dname,per_IDno,per_IDpl1,per_IDPL2,"
                        "per_Bdate,per_BPL,per_sex,per_stat,per_st_dat,per_nat,per_Ndate,per_Body,per_Odate,"
                        "per_knw,per_Type,per_job,per_opno,per_update,per_flagkind,per_jobname,per_natcod"_s},
        {u"Bim_Wage"_s, u"Per_YY,Per_MM,Per_Wage,Per_Rmaz,Per_opno,Per_update"_s},
        {u"Kar_Spec"_s, u"Kar_ID,Kar_code,kar_pym,Kar_Name,Kar_Mang,Kar_Adrs,Kar_Rate,Kar_update,Kar_opno"_s},
        {u"Kar_Mon"_s, u"ID,Mon_Kar_ID,monPym,Mon_YY,Mon_MM,Mon_seq,Mon_Bimeh,Mon_Tdd,Mon_Trooz,Mon_TMah,Mon_Tmaz,"
                       "Mon_Tmash,Mon_Ttotl,Mon_bimK,Mon_bimF,Mon_bimB,Mon_Type,Mon_step,Mon_Ltype,Mon_disk,Mon_opno,"
                       "Mon_update,Mon_bimH"_s},
        {u"Kar_Work"_s, u"ID,Per_ID,wor_Days,wor_wage,wor_totw,wor_rmaz,wor_totE,wor_totM,wor_totH,wor_bimK,wor_sdate,"
                        "wor_edate,wor_flag,wor_opno,wor_update,wor_radif,wor_jobCod,wor_jobName"_s},
    };
    for (const auto& [table, read] : migrationReads) {
        SCOPED_TRACE(table.toStdString());
        // Here only the presence of each column matters, not its place.
        const QStringList columns = old->columns(table);
        for (const QString& column : names(read))
            EXPECT_TRUE(columns.contains(column)) << column.toStdString();
    }
    EXPECT_FALSE(old->columns(u"Kar_Work"_s).contains(u"wor_spouse"_s));
    EXPECT_TRUE(old->columns(u"Support"_s).isEmpty());
}

TEST_F(Schema, CodesYearsAndMonthsStayTextWithTheirZeros)
{
    for (Db* db : {working.get(), old.get()}) {
        SCOPED_TRACE(db->db().connectionName().toStdString());
        const qlonglong kar = db->workshop(u"0000000123"_s, u"007"_s);
        const qlonglong per = db->employee(u"0012345678"_s, u"0000000001"_s);
        const qlonglong mon = db->list(kar, u"007"_s, u"03"_s, u"07"_s, u"01"_s);
        db->insert(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM) VALUES (?, ?, ?)"_s, {per, u"03"_s, u"01"_s});
        // quote() shows a text value in quotes and a number bare, so a lost leading zero cannot pass.
        EXPECT_EQ(db->value(u"SELECT quote(Kar_Code) || quote(Kar_pym) FROM Kar_Spec WHERE Kar_ID = ?"_s, {kar}),
                  u"'0000000123''007'"_s);
        // Mon_Disk was not given on insert, so its default shows as a bare 0 after the three
        // quoted texts.
        EXPECT_EQ(db->value(u"SELECT quote(Mon_YY) || quote(Mon_MM) || quote(Mon_Seq) || quote(Mon_Disk) FROM Kar_Mon "
                            "WHERE ID = ?"_s,
                            {mon}),
                  u"'03''07''01'0"_s);
        EXPECT_EQ(db->value(u"SELECT quote(Per_Bim) || quote(Per_YY) || quote(Per_MM) FROM Bim_Spec JOIN Bim_Wage "
                            "USING (Per_ID)"_s),
                  u"'0012345678''03''01'"_s);
    }
}

TEST_F(Schema, RowSumsCountAndAddUpEachListThatHasRows)
{
    const qlonglong kar = working->workshop(u"0000000001"_s, u"000"_s);
    const qlonglong a = working->employee(u"0000000001"_s, u"0000000001"_s);
    const qlonglong b = working->employee(u"0000000002"_s, u"0000000002"_s);
    const qlonglong filled = working->list(kar, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    const qlonglong empty = working->list(kar, u"000"_s, u"03"_s, u"07"_s, u"02"_s);
    working->row(filled, a, 1, 30);
    working->row(filled, b, 2, 20);
    // Only the first person's row gets these amounts. The second keeps what the insert left there,
    // which must not spoil the sums.
    ASSERT_TRUE(
        working->run(u"UPDATE Kar_Work SET Wor_INC = 2, Wor_SPOUSE = 5, Wor_INC_DD = 60 WHERE Per_ID = ?"_s, {a}));

    const QList<QVariantList> sums = working->rows(u"SELECT * FROM QSumOfKar_Work"_s);
    ASSERT_EQ(sums.size(), 1) << "the list without rows has no row";
    // In the order of the view's columns: two rows, 30 + 20 = 50 days, 3000 + 2000 = 5000 for
    // Wor_TotW, 3010 + 2010 = 5020 for Wor_TotM, 3011 + 2011 = 5022 for Wor_TotH and 210 + 140 =
    // 350 for Wor_BimK. The last three values come from the one updated row.
    const QVariantList expected = {filled, 2, 50, 200, 5000, 20, 5020, 5022, 350, 2, 5, 60};
    const QVariantList got = sums.first();
    ASSERT_EQ(got.size(), 12);
    for (int i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared as doubles because a sum can come back as an integer or a real, depending on
        // the column.
        EXPECT_EQ(got.at(i).toDouble(), expected.at(i).toDouble());
    }
    EXPECT_TRUE(working->rows(u"SELECT * FROM QSumOfKar_Work WHERE ID = ?"_s, {empty}).isEmpty());
}

TEST_F(Schema, ListQueriesJoinOnTheContractRowAndOrderPeriodsWithTheCentury)
{
    const qlonglong w1 = working->workshop(u"0000000001"_s, u"000"_s);
    // Its ID is not needed. It shares contract row 000 with the first workshop, so a query that
    // joins on the contract row alone and does not remove repeats would return each list twice.
    working->workshop(u"0000000002"_s, u"000"_s);
    const qlonglong w3 = working->workshop(u"0000000003"_s, u"001"_s);
    const qlonglong per1 = working->employee(u"0000000001"_s, u"0000000001"_s);
    const qlonglong per2 = working->employee(u"0000000002"_s, u"0000000002"_s);
    const qlonglong l0307a = working->list(w1, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    const qlonglong l0307b = working->list(w1, u"000"_s, u"03"_s, u"07"_s, u"02"_s);
    const qlonglong l0306 = working->list(w1, u"000"_s, u"03"_s, u"06"_s, u"01"_s);
    const qlonglong l9912 = working->list(w1, u"000"_s, u"99"_s, u"12"_s, u"01"_s);
    const qlonglong l0001 = working->list(w1, u"000"_s, u"00"_s, u"01"_s, u"01"_s);
    // A year stored with four digits makes a period of six characters, which must still sort among
    // the short ones.
    const qlonglong imported140212 = working->list(w1, u"000"_s, u"1402"_s, u"12"_s, u"01"_s);
    // No workshop has contract row 002, so this list must be absent from the results although its
    // workshop exists.
    const qlonglong noWorkshopHasItsRow = working->list(w1, u"002"_s, u"03"_s, u"08"_s, u"01"_s);
    // Contract row 000 exists, but this list's own workshop has 001. The QFind views still show
    // the list, while QKar_Mon and QKar_Work leave it out.
    const qlonglong notItsWorkshopsRow = working->list(w3, u"000"_s, u"03"_s, u"05"_s, u"01"_s);
    // The lists of 0306 and 140212 deliberately get no rows. The second list of 0307 gets two rows
    // with different job codes, so that QFindKar_Work returns it twice.
    working->row(l0307a, per1, 1, 30);
    working->row(l0307b, per1, 1, 30, u"000001"_s);
    working->row(l0307b, per2, 2, 30, u"000002"_s);
    working->row(notItsWorkshopsRow, per1, 1, 30);
    working->row(l9912, per1, 1, 30);
    working->row(l0001, per1, 1, 30);
    ASSERT_TRUE(working->run(u"UPDATE Kar_Work SET Wor_INC = 2 WHERE ID = ?"_s, {l0307a}));

    // Newest first with the century put back: 1403 before 1402 before 1400 before 1399; within a period the
    // higher list number first; each list once even though two workshop rows share its contract row.
    const QList<QVariantList> found = working->rows(u"SELECT * FROM QFindKar_Mon"_s);
    QList<std::pair<QString, qlonglong>> order;
    for (const QVariantList& row : found)
        order.append({row.value(0).toString(), row.value(1).toLongLong()});
    // As plain text 9912 would sort above 0307; only the added century puts it last.
    const QList<std::pair<QString, qlonglong>> expected = {
        {u"0307"_s, l0307b},           {u"0307"_s, l0307a}, {u"0306"_s, l0306}, {u"0305"_s, notItsWorkshopsRow},
        {u"140212"_s, imported140212}, {u"0001"_s, l0001},  {u"9912"_s, l9912}};
    EXPECT_EQ(order, expected);
    // The period has to stay text, since as a number 0307 would lose its zero.
    EXPECT_EQ(found.value(1).value(0).typeId(), QMetaType::QString);
    EXPECT_TRUE(working->rows(u"SELECT * FROM QFindKar_Mon WHERE ID = ?"_s, {noWorkshopHasItsRow}).isEmpty());

    // One row per list and distinct job of its rows; lists without rows drop out.
    QList<std::pair<QString, qlonglong>> withRows;
    for (const QVariantList& row : working->rows(u"SELECT * FROM QFindKar_Work"_s))
        withRows.append({row.value(0).toString(), row.value(1).toLongLong()});
    const QList<std::pair<QString, qlonglong>> expectedWithRows = {{u"0307"_s, l0307b}, {u"0307"_s, l0307b},
                                                                   {u"0307"_s, l0307a}, {u"0305"_s, notItsWorkshopsRow},
                                                                   {u"0001"_s, l0001},  {u"9912"_s, l9912}};
    EXPECT_EQ(withRows, expectedWithRows);

    // A list joins only the workshop row of its own contract row.
    for (const char* view : {"QKar_Mon", "QKar_Work"}) {
        SCOPED_TRACE(view);
        QList<qlonglong> lists;
        for (const QVariantList& row :
             working->rows(u"SELECT DISTINCT ID FROM %1 ORDER BY ID"_s.arg(QLatin1StringView(view))))
            lists << row.value(0).toLongLong();
        // In order of ID, which is the order in which the lists were inserted.
        EXPECT_EQ(lists, QList<qlonglong>({l0307a, l0307b, l0306, l9912, l0001, imported140212}));
    }
    EXPECT_EQ(working->value(u"SELECT karCode FROM QKar_Mon WHERE ID = ?"_s, {l0307a}).toString(),
              u"000"_s + KarCodeLabel + u"0000000001"_s);

    // A list without rows: one row with empty row and person columns.
    const QList<QVariantList> lone =
        working->rows(u"SELECT Per_ID, Wor_Radif, Per_Bim FROM QKar_Work WHERE ID = ?"_s, {l0306});
    ASSERT_EQ(lone.size(), 1);
    EXPECT_TRUE(lone.first().value(0).isNull() && lone.first().value(1).isNull() && lone.first().value(2).isNull());

    // Seniority pay is base times days, empty without a base.
    EXPECT_EQ(working->value(u"SELECT DSK_INC FROM QKar_Work WHERE ID = ?"_s, {l0307a}).toDouble(), 60.0);
    EXPECT_TRUE(
        working->value(u"SELECT DSK_INC FROM QKar_Work WHERE ID = ? AND Per_ID = ?"_s, {l0307b, per1}).isNull());
}

TEST_F(Schema, ReadersStatementsRunAsTheyAreWritten)
{
    const qlonglong kar = working->workshop(u"0000000001"_s, u"001"_s);
    const qlonglong per = working->employee(u"0000000001"_s, u"0000000001"_s);
    const qlonglong mon = working->list(kar, u"001"_s, u"03"_s, u"07"_s, u"01"_s);
    working->row(mon, per, 1, 30);
    // The wage amount is the period read as a number, 306 for 0306. One period lies after 0307 and
    // must not be chosen.
    for (const QString& period : {u"0212"_s, u"0301"_s, u"0306"_s, u"0309"_s})
        working->insert(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage) VALUES (?, ?, ?, ?)"_s,
                        {per, period.left(2), period.mid(2), period.toInt()});

    struct Case
    {
        const char* reader;
        QString sql;
        QVariantList params;
        QVariant first;
    };
    // The wage statement has no ORDER BY, so the view has to deliver the newest period first: of
    // 0212, 0301 and 0306 the first row must be 0306. The browser joins three tables around a
    // view, and the last case needs the employee to appear although there is no row in Support.
    // ORDER BY 3,4 there depends on the positions of the view's columns.
    const QList<Case> cases = {
        {"wage in force", u"SELECT * FROM QFindBim_Wage WHERE Per_ID = ? AND Dat <= ?"_s, {per, u"0307"_s}, u"0306"_s},
        {"copy of rows",
         u"SELECT * FROM Qkar_work_new AS kar_Work WHERE kar_Work.ID = ? ORDER BY Wor_Radif"_s,
         {mon},
         mon},
        {"contract row of copied rows", u"SELECT monPym FROM Qkar_work_new WHERE ID = ?"_s, {mon}, u"001"_s},
        {"migrated list key",
         u"SELECT id FROM Qkar_mon1 WHERE Qkar_mon1.Kar_Code = ? AND Qkar_mon1.Mon_YY = ? AND Qkar_mon1.Mon_MM = ? "
         "AND Qkar_mon1.Mon_Seq = ?"_s,
         {u"0000000001"_s, u"03"_s, u"07"_s, u"01"_s},
         mon},
        {"rows browser",
         u"SELECT List_Work.*, Kar_Spec.Kar_Name FROM List_Work, Kar_Mon, Kar_Spec WHERE Kar_Mon.ID = ? "
         "AND Kar_Mon.Mon_Kar_ID = Kar_Spec.Kar_ID AND List_Work.ID = ? ORDER BY List_Work.wor_radif"_s,
         {mon, mon},
         mon},
        {"employee without identity row", u"SELECT * FROM listBIms_specSuport ORDER BY 3,4"_s, {}, per},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // Compared as text because the expected first values are partly IDs and partly codes or
        // periods.
        EXPECT_EQ(working->value(c.sql, c.params).toString(), c.first.toString());
    }
}

TEST_F(Schema, DeletesThatWouldOrphanRowsAreRefused)
{
    for (Db* db : {working.get(), old.get()}) {
        SCOPED_TRACE(db->db().connectionName().toStdString());
        const qlonglong kar = db->workshop(u"0000000001"_s, u"000"_s);
        const qlonglong onList = db->employee(u"0000000001"_s, u"0000000001"_s);
        const qlonglong withWages = db->employee(u"0000000002"_s, u"0000000002"_s);
        const qlonglong mon = db->list(kar, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
        db->row(mon, onList, 1, 30);
        // This employee has wages but is on no list, which decides whether the delete further down
        // is allowed.
        db->insert(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM) VALUES (?, '03', '01'), (?, '03', '02')"_s,
                   {withWages, withWages});

        // Each of these parent rows still has rows that depend on it. The last statement tries the
        // reverse, a list row for an employee number that does not exist.
        EXPECT_FALSE(db->run(u"DELETE FROM Kar_Spec WHERE Kar_ID = ?"_s, {kar})) << "workshop with lists";
        EXPECT_FALSE(db->run(u"DELETE FROM Kar_Mon WHERE ID = ?"_s, {mon})) << "list with rows";
        EXPECT_FALSE(db->run(u"DELETE FROM Bim_Spec WHERE Per_ID = ?"_s, {onList})) << "employee on a list";
        EXPECT_FALSE(db->run(u"INSERT INTO Kar_Work (ID, Per_ID) VALUES (?, 999)"_s, {mon})) << "row of nobody";

        // Wages do not block the delete; they go along with their employee, so the table ends up
        // empty.
        EXPECT_TRUE(db->run(u"DELETE FROM Bim_Spec WHERE Per_ID = ?"_s, {withWages}));
        EXPECT_EQ(db->value(u"SELECT count(*) FROM Bim_Wage"_s).toInt(), 0);
        // From the rows up to the workshop the same deletes succeed, which shows that the refusals
        // came only from the dependent rows.
        EXPECT_TRUE(db->run(u"DELETE FROM Kar_Work WHERE ID = ?"_s, {mon}));
        EXPECT_TRUE(db->run(u"DELETE FROM Kar_Mon WHERE ID = ?"_s, {mon}));
        EXPECT_TRUE(db->run(u"DELETE FROM Kar_Spec WHERE Kar_ID = ?"_s, {kar}));
    }
}

TEST_F(Schema, IdentityRowFollowsItsEmployee)
{
    const QString insertSupport = u"INSERT INTO Support (risuID, Bim_pers) VALUES (?, ?)"_s;
    // An identity row cannot be created on its own: risuID has to match an employee's insurance
    // number.
    EXPECT_FALSE(working->run(insertSupport, {u"0000000009"_s, u"0000000009"_s})) << "no such employee";

    // Employee window order: the employee first, then the identity row; deleting either row first works.
    for (const bool employeeFirst : {true, false}) {
        SCOPED_TRACE(employeeFirst);
        working->employee(u"0000000001"_s, u"0000000001"_s);
        ASSERT_TRUE(working->run(insertSupport, {u"0000000001"_s, u"0000000001"_s}));
        // Changing the insurance number must carry over to the identity row by itself. Otherwise
        // the employee could not be renumbered while that row exists.
        ASSERT_TRUE(working->run(u"UPDATE Bim_Spec SET Per_Bim = '0000000005' WHERE Per_Pers = '0000000001'"_s));
        EXPECT_EQ(working->value(u"SELECT risuID FROM Support"_s).toString(), u"0000000005"_s);
        const QString employee = u"DELETE FROM Bim_Spec WHERE Per_Bim = '0000000005'"_s;
        const QString identity = u"DELETE FROM Support WHERE risuID = '0000000005'"_s;
        // When the employee goes first, the identity row goes with him, and the second delete
        // finds nothing but still counts as successful.
        EXPECT_TRUE(working->run(employeeFirst ? employee : identity));
        EXPECT_TRUE(working->run(employeeFirst ? identity : employee));
        // The next pass uses the same numbers again, so nothing may remain.
        EXPECT_EQ(working->value(u"SELECT count(*) FROM Support"_s).toInt(), 0);
    }
}

TEST_F(Schema, DuplicatesTheProgramRefusesAreRefusedByTheDatabase)
{
    struct Case
    {
        const char* rule;
        QStringList statements;
        bool accepted;
    };
    // Each case clashes with the rows inserted below for employee 0000000001. An empty personnel
    // number or national code does not count as a duplicate, so the two inserts that leave both
    // empty are accepted.
    const QList<Case> cases = {
        {"same insurance number",
         {u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers) VALUES ('0000000001', '0000000009')"_s},
         false},
        {"same personnel number",
         {u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers) VALUES ('0000000009', '0000000001')"_s},
         false},
        {"same national code",
         {u"INSERT INTO Bim_Spec (Per_Bim, Per_NatCod) VALUES ('0000000009', '0012345679')"_s},
         false},
        {"two without national or personnel number",
         {u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_NatCod) VALUES ('0000000008', '', '')"_s,
          u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_NatCod) VALUES ('0000000009', '', '')"_s},
         true},
        {"second wage row of a period",
         {u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM) SELECT Per_ID, '03', '01' FROM Bim_Spec"_s},
         false},
        {"person twice on a list", {u"INSERT INTO Kar_Work (ID, Per_ID) SELECT ID, Per_ID FROM Kar_Work"_s}, false},
    };
    for (Db* db : {working.get(), old.get()}) {
        SCOPED_TRACE(db->db().connectionName().toStdString());
        const qlonglong kar = db->workshop(u"0000000001"_s, u"000"_s);
        const qlonglong per = db->employee(u"0000000001"_s, u"0000000001"_s, u"0012345679"_s);
        // One employee, on one list and with one wage period, gives every case something to
        // collide with.
        db->row(db->list(kar, u"000"_s, u"03"_s, u"07"_s, u"01"_s), per, 1, 30);
        db->insert(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM) VALUES (?, '03', '01')"_s, {per});
        for (const Case& c : cases) {
            SCOPED_TRACE(c.rule);
            // Rolled back after each case, so an accepted insert cannot become the duplicate that
            // a later case trips over.
            ASSERT_TRUE(db->db().transaction());
            // run() stands before the && below so that every statement is carried out even after
            // one has failed.
            bool ok = true;
            for (const QString& sql : c.statements)
                ok = db->run(sql) && ok;
            EXPECT_EQ(ok, c.accepted);
            ASSERT_TRUE(db->db().rollback());
        }
    }

    const QString workshop = u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES ('0000000001', ?)"_s;
    // The code alone may repeat. Only the pair of code and contract row has to be unique.
    EXPECT_FALSE(working->run(workshop, {u"000"_s})) << "same workshop code and contract row";
    EXPECT_TRUE(working->run(workshop, {u"001"_s})) << "same code, other contract row";
    // The earlier edition keeps workshops without a contract row; the migration then sets them all to "000".
    old->workshop(u"0000000002"_s, QString());
    old->workshop(u"0000000002"_s, QString());
    // Both workshops 0000000002 end up with contract row 000, a pair the working database would
    // refuse. The old structure must accept it, or this update would stop the migration.
    EXPECT_TRUE(old->run(u"UPDATE Kar_Spec SET Kar_pym = '000' WHERE Kar_pym IS NULL OR length(Kar_pym) <> 3"_s));
}

TEST_F(Schema, CodeTablesHoldCodesAtTheirLookupWidth)
{
    struct Table
    {
        const char* name;
        const char* code;
        const char* desc;
        // Number of characters in a code, leading zeros included.
        int width;
    };
    const QList<Table> tables = {{"City", "Code", "Desc", 4},
                                 {"Country", "Code", "Desc", 4},
                                 {"Education", "Code", "Desc", 2},
                                 {"Field", "Code", "Desc", 4},
                                 {"Tab_Job", "Job_Code", "Job_Desc", 6}};
    for (const Table& t : tables) {
        SCOPED_TRACE(t.name);
        // The column named Desc goes into the statement without quotes although DESC is also an
        // SQL keyword, so the names are inserted exactly as a reader would write them.
        const QList<QVariantList> rows = working->rows(u"SELECT %1, %2 FROM %3"_s.arg(
            QLatin1StringView(t.code), QLatin1StringView(t.desc), QLatin1StringView(t.name)));
        // Bounds the size of the delivered code tables, so an empty or a much larger table fails.
        EXPECT_GE(rows.size(), 10);
        EXPECT_LE(rows.size(), 30);
        for (const QVariantList& row : rows) {
            const QString code = row.value(0).toString();
            const QString desc = row.value(1).toString();
            SCOPED_TRACE(code.toStdString());
            EXPECT_EQ(code.size(), t.width);
            EXPECT_FALSE(desc.isEmpty());
            // Unicode keeps these letters apart from the Arabic yeh and kaf, so the same word
            // written with them would not compare equal.
            EXPECT_FALSE(desc.contains(QChar(0x06CC)) || desc.contains(QChar(0x06A9))) << "Farsi yeh or kaf";
        }
    }
    EXPECT_EQ(working->value(u"SELECT count(*) FROM City WHERE Code = '0012'"_s).toInt(), 1);
    // The job table has to be identical in both databases, in codes and descriptions.
    EXPECT_EQ(old->rows(u"SELECT * FROM Tab_Job ORDER BY Job_Code"_s),
              working->rows(u"SELECT * FROM Tab_Job ORDER BY Job_Code"_s));
}

TEST_F(Schema, PeriodKeyIsTheSameInTheProgramAndInSql)
{
    struct Case
    {
        const char* yy;
        const char* mm;
        const char* key;
    };
    // Two-digit years from 00 to 49 belong to 1400 and those from 50 to 99 to 1300, so 49 gives
    // 1449 and 50 gives 1350. A year that already has four digits is taken as it is.
    const Case cases[] = {{"99", "12", "139912"},  {"00", "01", "140001"}, {"49", "12", "144912"},
                          {"50", "01", "135001"},  {"03", "07", "140307"}, {"1403", "07", "140307"},
                          {"1399", "12", "139912"}};
    const QString sql = u"SELECT "_s + ListPeriod::PeriodKeySql(u"?"_s, u"?"_s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yy);
        const QString yy = QString::fromLatin1(c.yy);
        const QString mm = QString::fromLatin1(c.mm);
        EXPECT_EQ(ListPeriod::PeriodKey(yy, mm), QString::fromLatin1(c.key));
        // The year is bound three times because its placeholder occurs three times in the SQL
        // expression, ahead of the month. A change to the number or order of placeholders in
        // PeriodKeySql has to be followed here.
        EXPECT_EQ(working->value(sql, {yy, yy, yy, mm}).toString(), QString::fromLatin1(c.key));
    }
    // The saved queries order by this very expression.
    const QString viewsText = ListSchema::ListViewStatements().join(u' ').simplified();
    // simplified() reduces line breaks and repeated spaces to one space, so the expression is
    // found however the statements are laid out. Exactly two places in the list views use it.
    EXPECT_EQ(viewsText.count(ListPeriod::PeriodKeySql(u"Kar_Mon.Mon_YY"_s, u"Kar_Mon.Mon_MM"_s)), 2);
}

// A working database of the previous version: the old structure with one of the six columns already added by
// hand, and the older forms of the list queries.
TEST_F(Schema, UpgradeAddsOnlyTheMissingListColumnsAndDefinesTheQueriesAnew)
{
    const qlonglong kar = old->workshop(u"0000000001"_s, u"000"_s);
    const qlonglong per = old->employee(u"0000000001"_s, u"0000000001"_s);
    const qlonglong mon = old->list(kar, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    old->row(mon, per, 1, 30);
    ASSERT_TRUE(old->run(u"ALTER TABLE Kar_Work ADD COLUMN Wor_INC REAL"_s));
    // A value in the column that already exists, to show that the upgrade does not overwrite it.
    ASSERT_TRUE(old->run(u"UPDATE Kar_Work SET Wor_INC = 2"_s));

    const ListSchema::ColumnsResult first = ListSchema::EnsureListColumns(old->db());
    ASSERT_TRUE(first.outcome.ok) << first.outcome.error.text().toStdString();
    // Five of the six columns are reported, in the order they were added, list rows before
    // headers. Wor_INC is left out because it was there already.
    EXPECT_EQ(first.added, QStringList({u"Kar_Work.Wor_SPOUSE"_s, u"Kar_Work.Wor_INC_DD"_s, u"Kar_Mon.Mon_INC"_s,
                                        u"Kar_Mon.Mon_SPOUSE"_s, u"Kar_Mon.Mon_DSK_INC"_s}));
    // quote() makes NULL visible, so this shows that the new columns are filled with 0.0 while the
    // existing 2.0 stays. The three values stand next to each other without a separator.
    EXPECT_EQ(old->value(u"SELECT quote(Wor_INC) || quote(Wor_SPOUSE) || quote(Wor_INC_DD) FROM Kar_Work"_s).toString(),
              u"2.00.00.0"_s);
    EXPECT_EQ(old->value(u"SELECT quote(Mon_INC) || quote(Mon_SPOUSE) || quote(Mon_DSK_INC) FROM Kar_Mon"_s).toString(),
              u"0.00.00.0"_s);

    // Running it again has to succeed and report nothing, since the columns now exist.
    const ListSchema::ColumnsResult again = ListSchema::EnsureListColumns(old->db());
    EXPECT_TRUE(again.outcome.ok);
    EXPECT_TRUE(again.added.isEmpty());

    ASSERT_TRUE(ListSchema::DefineListViews(old->db()).ok);
    // Only these five are defined anew. The other views of the old database keep their form and
    // are not checked.
    for (const ViewColumns& v : WorkingViews.mid(0, 5)) {
        SCOPED_TRACE(v.view);
        EXPECT_EQ(old->columns(QString::fromLatin1(v.view)), names(v.columns));
    }
    // The new view works on the old rows too: base 2 times 30 days.
    EXPECT_EQ(old->value(u"SELECT DSK_INC FROM QKar_Work WHERE ID = ?"_s, {mon}).toDouble(), 60.0);
    EXPECT_TRUE(ListSchema::DefineListViews(old->db()).ok) << "a second run finds the new forms and replaces them";
}

TEST_F(Schema, AFailingListStepChangesNothing)
{
    // A table where a query should stand: creating the query fails, and the removals before it come back.
    ASSERT_TRUE(old->run(u"DROP VIEW QFindKar_Work"_s));
    ASSERT_TRUE(old->run(u"CREATE TABLE QFindKar_Work (x)"_s));
    EXPECT_FALSE(ListSchema::DefineListViews(old->db()).ok);
    // Here 32 is the number of columns of the old QKar_Work. The new form would have 39, and a
    // removal that was not undone would give 0.
    EXPECT_EQ(old->columns(u"QKar_Work"_s).size(), 32) << "the older form is still there";

    // Makes any update of a list header fail, and with it the step that fills the new header
    // columns, after the columns of Kar_Work have been added.
    ASSERT_TRUE(old->run(u"CREATE TRIGGER no_update BEFORE UPDATE ON Kar_Mon BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
    const qlonglong kar = old->workshop(u"0000000001"_s, u"000"_s);
    // A row trigger fires only for rows that exist, so without this list the update would pass and
    // nothing would fail.
    old->list(kar, u"000"_s, u"03"_s, u"07"_s, u"01"_s);
    const ListSchema::ColumnsResult result = ListSchema::EnsureListColumns(old->db());
    EXPECT_FALSE(result.outcome.ok);
    EXPECT_TRUE(result.added.isEmpty());
    // ALTER TABLE takes part in SQLite's transactions, so the failure in the second table can undo
    // the first.
    EXPECT_FALSE(old->columns(u"Kar_Work"_s).contains(u"wor_spouse"_s)) << "the Kar_Work columns were undone too";
}

TEST_F(Schema, UpgradedMeansAllSixColumnsAndAllFiveQueries)
{
    EXPECT_TRUE(ListSchema::IsDbUpdated(working->db())) << "fresh";
    EXPECT_FALSE(ListSchema::IsDbUpdated(old->db())) << "the previous structure";

    // All columns are still there, so this alone must be enough for the answer to be no.
    ASSERT_TRUE(working->run(u"DROP VIEW QFindKar_Work"_s));
    EXPECT_FALSE(ListSchema::IsDbUpdated(working->db())) << "one query missing";

    // Stopped after the list rows' columns, as older software could leave it.
    for (const char* column : {"Wor_INC", "Wor_SPOUSE", "Wor_INC_DD"})
        ASSERT_TRUE(old->run(u"ALTER TABLE Kar_Work ADD COLUMN "_s + QLatin1StringView(column) + u" REAL"_s));
    EXPECT_FALSE(ListSchema::IsDbUpdated(old->db())) << "the headers' columns missing";

    const QString absent = tempPath(u"absent.db"_s);
    {
        // The inner block lets this handle die before removeDatabase. Read-only mode matters
        // because SQLite would otherwise create the absent file on opening.
        QSqlDatabase missing = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"schema_missing"_s);
        missing.setDatabaseName(absent);
        missing.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        EXPECT_FALSE(missing.open());
        // The connection is not open at this point, and the answer must be a plain no.
        EXPECT_FALSE(ListSchema::IsDbUpdated(missing)) << "a missing file";
    }
    QSqlDatabase::removeDatabase(u"schema_missing"_s);
    // Asking about a database must not leave an empty file behind.
    EXPECT_FALSE(QFile::exists(absent));
}
