/*
 * Checks the window that copies an office's data from the earlier edition's database into the
 * working one. The fixture fills the old database with deliberately awkward rows; tests add their
 * own, run the window by keys, and compare the working tables and the notice's counts by content,
 * because the migration gives the rows new IDs. Keys are normalised and equal lists merged, rows
 * that cannot go in are counted by reason, and data already there is kept unless the clerk asks to
 * empty it. Refused, failed and killed runs must not leave a half-migrated database.
 */
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"
#include "export/CheckListTotals.h"
#include "import/frmConv2.h"
#include "tests/support/KilledChild.h"
#include "tests/support/WindowTest.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = MessageService::Answer;

namespace {

const QString EmptySure = u"در صورت وجود اطلاعات در سيستم جديد اطلاعات قبلي پاک ميشود. آيا اطمينان داريد؟"_s;
const QString Done = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString Failed = u".عمليات انتقال اطلاعات با مشکل مواجه شد"_s;

// The earlier edition's database of an office: workshop rows that share a code, lists on two contract rows of one
// period, contract rows that are empty or too long, a four-digit year, missing amounts, an apostrophe, a slashed
// birth date, a line break in a name, and rows and wages whose employee or list is gone.
const QStringList OldOffice = {
    u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (1, '1111111111', NULL, 'Ali''s')"_s,
    u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (2, '2222222222', '000', 'Two')"_s,
    u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (3, '1111111111', '000', 'Again')"_s,
    u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (4, '4444444444', '000', 'No lists')"_s,
    u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_FName, Per_LName, Per_BDate, Per_Sex, Per_Nat, "
    "Per_NatCod) VALUES (1, '0000000001', '1', 'O''Neil', 'Ahmadi', '1360/01/02', 1, 1, '0012345678')"_s,
    u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName, Per_BDate, Per_Sex) "
    "VALUES (2, '0000000002', '2', 'Bahrami', '13600203', '0')"_s,
    u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName) VALUES (3, '0000000003', '3', 'Line' || "
    "char(10) || 'break')"_s,
    u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (1, '1383', '01', 1000000, 50000)"_s,
    u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (2, '83', '02', 2000000, NULL)"_s,
    u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (9, '83', '01', 1, 1)"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd) "
    "VALUES (1, 1, '000', '83', '07', '01', 99, 99)"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (2, 1, '001', '83', '07', '01')"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (3, 1, '', '1383', '08', '01')"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (4, 2, 'ABCDE', '83', '07', '01')"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (5, 99, '000', '83', '07', '01')"_s,
    u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (6, 3, '000', '83', '09', '01')"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_TotM, Wor_BimK) "
    "VALUES (1, 1, 2, 30, 100, 3000, 3000, 210)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_TotM, Wor_BimK) "
    "VALUES (1, 2, 1, 10, 100, 1000, 1000, 70)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (2, 1, 1, 5)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (3, 3, 1, 6)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (4, 2, 5)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (5, 1, 1, 7)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (1, 9, 3, 8)"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (6, 1, 1, 9)"_s,
};

// The working tables the migration writes, as text, each row with what identifies it by content.
const QString WorkshopsSql = u"SELECT Kar_Code, Kar_pym, Kar_Name FROM Kar_Spec ORDER BY Kar_Code, Kar_pym"_s;
const QString EmployeesSql = u"SELECT Per_Bim, Per_Pers, Per_FName, Per_LName, Per_BDate, Per_Sex FROM Bim_Spec "
                             "ORDER BY Per_Bim"_s;
const QString IdentitiesSql = u"SELECT risuID, risuLname, risuBdate, SexCode, Bim_pers FROM Support ORDER BY risuID"_s;
// A missing Per_RMaz is shown as -1, which tells it apart from a stored 0.
const QString WagesSql = u"SELECT Per_Bim, Per_YY, Per_MM, Per_Wage, COALESCE(Per_RMaz, -1) FROM Bim_Wage JOIN "
                         "Bim_Spec ON Bim_Spec.Per_ID = Bim_Wage.Per_ID ORDER BY Per_Bim, Per_YY, Per_MM"_s;
const QString ListsSql = u"SELECT Kar_Code, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_BimK, "
                         "Mon_INC, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon JOIN Kar_Spec ON Kar_ID = Mon_Kar_ID "
                         "ORDER BY Kar_Code, MonPym, Mon_YY, Mon_MM, Mon_Seq"_s;
// The inner joins leave out a row whose list, workshop or employee is absent, so a dropped
// reference shows up as a missing line. Missing days are shown as -1.
const QString RowsSql =
    u"SELECT Kar_Code, MonPym, Mon_MM, Wor_Radif, Per_Bim, Wor_Pym, COALESCE(Wor_Days, -1), Wor_INC, Wor_SPOUSE, "
    "Wor_INC_DD FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID JOIN Kar_Spec ON Kar_ID = Mon_Kar_ID "
    "JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID ORDER BY Kar_Code, MonPym, Mon_MM, Wor_Radif"_s;

// The rows of the first workshop's list of month 07 on contract row 000: number, person, days.
const QString FirstListRowsSql =
    u"SELECT Wor_Radif, Per_Bim, Wor_Days FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID JOIN Kar_Spec ON "
    "Kar_ID = Mon_Kar_ID JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID WHERE Kar_Code = '1111111111' AND "
    "MonPym = '000' AND Mon_MM = '07' ORDER BY Wor_Radif"_s;

// Looks for each expected line on its own: the notice may hold other lines too, and their order
// does not matter.
void ExpectLines(const QStringList& lines, const QStringList& expected)
{
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString() << "\nnot in\n" << lines.join(u"\n"_s).toStdString();
}

// A file that cannot be opened fails the test and hashes as no data.
QByteArray checksum(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Gives each test the old office of OldOffice; a test adds further old rows with onOld() and
// working rows with exec(), both before the window runs.
class Conv2 : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // After the base SetUp, which has to provide the old database's tables first.
        onOld(OldOffice);
    }
    void TearDown() override
    {
        delete window.data();
        WindowTest::TearDown();
    }

    // Runs the statements over a connection of its own and removes it afterwards, so that the
    // migration, or a test that replaces the file, finds it closed. The inner block destroys the
    // handle and the queries before removeDatabase, as Qt requires.
    void onOld(const QStringList& statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"conv2_old"_s);
            db.setDatabaseName(oldDb());
            ASSERT_TRUE(db.open());
            // One transaction for all statements: the thousands of inserts of some tests would be
            // slow if each were committed by itself.
            ASSERT_TRUE(db.transaction());
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
            }
            ASSERT_TRUE(db.commit());
            db.close();
        }
        QSqlDatabase::removeDatabase(u"conv2_old"_s);
    }
    QStringList everything()
    {
        QStringList all;
        // The "--" line ends each table's rows, so that a row cannot be taken for one of the next
        // table.
        for (const QString& sql : {WorkshopsSql, EmployeesSql, IdentitiesSql, WagesSql, ListsSql, RowsSql})
            all << rows(sql) << u"--"_s;
        return all;
    }
    frmConv2* open()
    {
        window = new frmConv2;
        activate(window);
        return window;
    }
    // The clerk's way: the box ticked or not by its key, then OK.
    void migrate(bool emptyFirst)
    {
        // Relies on the order of the keys: the box has the focus when the window opens and is
        // clear, Space ticks it, and Tab leads to OK. The ASSERT stops before Return is sent to
        // some other control.
        open();
        if (emptyFirst)
            press(Qt::Key_Space);
        press(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), window->cmdOK);
        press(Qt::Key_Return);
    }
    // Emptied first and answered Yes: the lines of the success notice.
    QStringList noticeOfEmptiedMigration()
    {
        // Expects exactly two messages, the question and the notice. Taking the second with
        // value(1) gives an empty string if it is absent, so the test fails without reading past
        // the list.
        messages.answer(Answer::Yes);
        migrate(true);
        const QStringList shown = messages.takeTexts();
        EXPECT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown.value(1).startsWith(Done)) << shown.value(1).toStdString();
        return shown.value(1).split(u"\r\n"_s);
    }

    QPointer<frmConv2> window;
};

TEST_F(Conv2, EmptiedFirstTheOfficeArrivesWhole)
{
    // A row that only the working database has; it must be gone afterwards.
    exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('9999999999', '000', 'emptied')"_s);
    const QByteArray source = checksum(oldDb());
    messages.answer(Answer::Yes);
    migrate(true);
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], EmptySure);
    EXPECT_TRUE(shown[1].startsWith(Done)) << shown[1].toStdString();
    EXPECT_FALSE(window) << "the window closes after a success";
    EXPECT_EQ(checksum(oldDb()), source) << "the source is only read";

    // Workshop rows 1 and 3 share a code and, with the missing contract row taken as 000, become
    // one row under the first one's name. The 001 row exists because list 2 uses it. List 4's
    // overlong 'ABCDE' also becomes 000. Workshop 4 has no lists and does not arrive.
    EXPECT_EQ(rows(WorkshopsSql),
              QStringList({u"1111111111|000|Ali's"_s, u"1111111111|001|Ali's"_s, u"2222222222|000|Two"_s}))
        << "one row per contract row the lists use; rows of one code and contract row become one";
    EXPECT_EQ(rows(EmployeesSql),
              QStringList({u"0000000001|1|O'Neil|Ahmadi|1360/01/02|1"_s, u"0000000002|2||Bahrami|13600203|0"_s,
                           u"0000000003|3||Line break||"_s}));
    // The identity table takes the birth date without slashes, 1360/01/02 as 13600102, while the
    // employee row above keeps it as it was typed.
    EXPECT_EQ(rows(IdentitiesSql), QStringList({u"0000000001|Ahmadi|13600102|1|1"_s,
                                                u"0000000002|Bahrami|13600203|0|2"_s, u"0000000003|Line break|||3"_s}));
    // The four-digit year 1383 becomes 83, and a missing Per_RMaz stays missing. The wage of
    // employee 9, who does not exist, is left out.
    EXPECT_EQ(rows(WagesSql), QStringList({u"0000000001|83|01|1000000|50000"_s, u"0000000002|83|02|2000000|-1"_s}));
    // The first list's Mon_BimK is 210 + 70 = 280, added up from its rows. List 5 belongs to a
    // workshop that is gone and does not arrive; list 6 of workshop 3 appears as month 09 under
    // the code it shares with workshop 1.
    EXPECT_EQ(rows(ListsSql), QStringList({u"1111111111|000|83|07|01|280|0|0|0"_s, u"1111111111|000|83|08|01|0|0|0|0"_s,
                                           u"1111111111|000|83|09|01|0|0|0|0"_s, u"1111111111|001|83|07|01|0|0|0|0"_s,
                                           u"2222222222|000|83|07|01|0|0|0|0"_s}))
        << "two lists of one period on two contract rows stay apart; totals come from the rows";
    // Rows are numbered from 1 within each list: the single row of list 4 had the old number 5 and
    // is now 1, and its missing days stay missing. The row of employee 9 is dropped.
    EXPECT_EQ(rows(RowsSql),
              QStringList(
                  {u"1111111111|000|07|1|0000000002|000|10|0|0|0"_s, u"1111111111|000|07|2|0000000001|000|30|0|0|0"_s,
                   u"1111111111|000|08|1|0000000003|000|6|0|0|0"_s, u"1111111111|000|09|1|0000000001|000|9|0|0|0"_s,
                   u"1111111111|001|07|1|0000000001|001|5|0|0|0"_s, u"2222222222|000|07|1|0000000002|000|-1|0|0|0"_s}));
    EXPECT_TRUE(shown[1].contains(u"1 متن"_s)) << "the line break became a blank and is counted";

    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    // Finds both lists of month 07 on contract row 000, one for each workshop. Their messages are
    // taken away after each check so that none is left over for the next.
    for (const QString& id : rows(u"SELECT ID FROM Kar_Mon WHERE Mon_MM = '07' AND MonPym = '000'"_s)) {
        EXPECT_TRUE(CheckListTotals(run, ListKey::fromText(id))) << "a migrated list passes the check before export";
        messages.takeTexts();
    }
}

// Rows go into the working database in groups; a list longer than several groups keeps every row, numbered in the
// order of the old numbers.
TEST_F(Conv2, ALongListArrivesWholeInItsOldOrder)
{
    const int count = 150;
    QStringList more;
    // The old numbers run against the order of insertion and have gaps: i = 150 gets 3 and i = 1
    // gets 301. They all follow the number 1 that list 6 already has.
    for (int i = 1; i <= count; ++i) {
        more << u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers) VALUES (%1, '%2', '%1')"_s.arg(100 + i).arg(
                    1000000000 + i)
             << u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (6, %1, %2, 1)"_s.arg(100 + i).arg(
                    2 * (count - i) + 3);
    }
    onOld(more);
    messages.answer(Answer::Yes);
    migrate(true);
    ASSERT_TRUE(messages.takeTexts().value(1).startsWith(Done));

    QStringList expected = {u"1|0000000001"_s};
    // The new numbers have no gaps: old number 3 becomes 2 and old number 301 becomes 151.
    for (int i = count; i >= 1; --i)
        expected << u"%1|%2"_s.arg(count - i + 2).arg(1000000000 + i);
    EXPECT_EQ(rows(u"SELECT Wor_Radif, Per_Bim FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID JOIN Bim_Spec "
                   "ON Bim_Spec.Per_ID = Kar_Work.Per_ID WHERE Mon_MM = '09' ORDER BY Wor_Radif"_s),
              expected);
    // The row that was there has 9 days and each of the 150 new ones has 1, so the total is 159.
    EXPECT_EQ(rows(u"SELECT Mon_Tdd FROM Kar_Mon WHERE Mon_MM = '09'"_s), QStringList{QString::number(9 + count)})
        << "the days of every row are in the totals";
}

// Rows of one old number go in the order of their old list and employee keys, whatever order they were stored in:
// here a list entered twice, its later copy's rows stored first and in reverse.
TEST_F(Conv2, RowsOfOneNumberGoInTheOrderOfTheirOldKeys)
{
    // Lists 6 and 9 are the same list entered twice, since workshop 3 holds both for month 09.
    // With list 6's own row they hold four rows numbered 1, stored as 6/1, 9/4, 9/3, 6/2
    // (list/employee). Sorted by old keys they are 6/1, 6/2, 9/3, 9/4, which gives persons 1 to 4
    // in turn.
    onOld({
        u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers) VALUES (4, '0000000004', '4')"_s,
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (9, 3, '000', '83', '09', "
        "'01')"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (9, 4, 1)"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (9, 3, 1)"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (6, 2, 1)"_s,
    });
    noticeOfEmptiedMigration();
    EXPECT_EQ(rows(u"SELECT Wor_Radif, Per_Bim FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID JOIN Bim_Spec "
                   "ON Bim_Spec.Per_ID = Kar_Work.Per_ID WHERE Mon_MM = '09' ORDER BY Wor_Radif"_s),
              QStringList({u"1|0000000001"_s, u"2|0000000002"_s, u"3|0000000003"_s, u"4|0000000004"_s}));
}

TEST_F(Conv2, OverExistingDataNothingIsDuplicatedOrTouched)
{
    exec(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName) VALUES ('0000000001', '1', 'Kept')"_s);
    // The photo is bound as bytes; the old office has no photos, so a replaced row would show
    // itself by losing it.
    exec(u"INSERT INTO Support (risuID, risuLname, Photo) VALUES ('0000000001', 'Kept', ?)"_s,
         {QByteArray::fromHex("0102")});
    exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('1111111111', '000', 'Kept')"_s);
    exec(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_TTotl) SELECT Kar_ID, '000', '83', "
         "'07', '01', 5 FROM Kar_Spec"_s);
    // Joins all lists with all employees, so it has to run while there is one of each; a second
    // employee inserted before it would give a second row.
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) SELECT Kar_Mon.ID, Per_ID, 7, 1 FROM Kar_Mon, "
         "Bim_Spec"_s);
    // Someone else already holds the third employee's personnel number.
    exec(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName) VALUES ('0000000077', '3', 'Other')"_s);
    // The box stays clear, so no question comes and no answer is queued.
    migrate(false);
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 1) << "no question with the box clear";
    EXPECT_TRUE(shown[0].startsWith(Done));

    EXPECT_EQ(rows(u"SELECT Per_LName FROM Bim_Spec WHERE Per_Bim = '0000000001'"_s), QStringList{u"Kept"_s});
    EXPECT_EQ(rows(u"SELECT risuLname, Photo FROM Support WHERE risuID = '0000000001'"_s),
              QStringList{u"Kept|\x01\x02"_s})
        << "an existing identity row, photo included, is never touched";
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec WHERE Per_Bim = '0000000003'"_s), QStringList{u"0"_s})
        << "refused by the unique personnel number";
    EXPECT_EQ(rows(u"SELECT Kar_Name FROM Kar_Spec WHERE Kar_Code = '1111111111' AND Kar_pym = '000'"_s),
              QStringList{u"Kept"_s});
    // Total 5, one row, number 7: just the values inserted above. The old database's rows for this
    // list are neither added nor used to recompute the total.
    EXPECT_EQ(rows(u"SELECT Mon_TTotl, count(Kar_Work.ID), max(Wor_Radif) FROM Kar_Mon JOIN Kar_Work ON "
                   "Kar_Work.ID = Kar_Mon.ID WHERE Mon_MM = '07' AND MonPym = '000' AND Mon_Kar_ID = (SELECT Kar_ID "
                   "FROM Kar_Spec WHERE Kar_Code = '1111111111' AND Kar_pym = '000') GROUP BY Kar_Mon.ID"_s),
              QStringList{u"5|1|7"_s})
        << "the list already there keeps its rows, numbers and totals";
    // Month 07 was already there; 08 and 09 are added to the existing workshop row instead of
    // creating a second one.
    EXPECT_EQ(rows(u"SELECT Mon_MM FROM Kar_Mon JOIN Kar_Spec ON Kar_ID = Mon_Kar_ID WHERE Kar_Code = '1111111111' "
                   "AND MonPym = '000' ORDER BY Mon_MM"_s),
              QStringList({u"07"_s, u"08"_s, u"09"_s}));
    // The old employee 1 and the one already there share an insurance number, so the copied row
    // points to the existing person, still named 'Kept'.
    EXPECT_EQ(rows(u"SELECT Per_LName FROM Kar_Work JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID JOIN Kar_Mon "
                   "ON Kar_Mon.ID = Kar_Work.ID WHERE Mon_MM = '09'"_s),
              QStringList{u"Kept"_s})
        << "a copied row finds the employee that was there";
    // The list itself is copied, as the months above show, but its single row belonged to the
    // refused employee.
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID WHERE Mon_MM = '08'"_s),
              QStringList{u"0"_s})
        << "the refused employee's rows are not copied";
}

// The earlier edition checked no duplicate: one list entered twice (the second time with a four-digit year), and
// a list that lost its year.
TEST_F(Conv2, AListEnteredTwiceArrivesAsOneAndAListWithoutYearIsNamed)
{
    // List 7 repeats list 1 once 1383 is read as 83. Its employee 3 is new to that list, while
    // employee 1 is on both copies. List 8 has no year.
    onOld({
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (7, 1, '000', '1383', '07', "
        "'01')"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (7, 3, 1, 4)"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (7, 1, 3, 11)"_s,
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (8, 2, '000', NULL, '08', "
        "'02')"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (8, 1, 1, 12)"_s,
    });
    // Of eight old lists five arrive, list 8 has an empty key and list 5 no workshop; list 7,
    // merged into list 1, is in neither count. Of eleven rows seven arrive, one falls with list 8,
    // two lack their list or employee, and one repeats employee 1.
    const QStringList lines = noticeOfEmptiedMigration();
    // Each list named, and the counts by reason: the person on both copies once, as already there.
    ExpectLines(lines, {
                           u"ليست کارگاه 1111111111 رديف پيمان 000 سال 83 ماه 07 شماره 01 دو بار در بانک "
                           "اطلاعات قبلي بود و رديف هاي هر دو در يک ليست منتقل شد"_s,
                           u"ليست کارگاه 2222222222 رديف پيمان 000 سال (خالي) ماه 08 شماره 02 سال، ماه يا "
                           "شماره ندارد و با رديف هايش منتقل نشد"_s,
                           u"ليست هاي ماهانه: 5 رکورد منتقل شد، 2 رکورد منتقل نشد (کد خالي 1، يافت نشد 1)"_s,
                           u"ريز کارکرد ليست ها: 7 رکورد منتقل شد، 4 رکورد منتقل نشد (کد خالي 1، يافت نشد 2، "
                           "از قبل موجود 1)"_s,
                       });

    EXPECT_EQ(rows(ListsSql), QStringList({u"1111111111|000|83|07|01|280|0|0|0"_s, u"1111111111|000|83|08|01|0|0|0|0"_s,
                                           u"1111111111|000|83|09|01|0|0|0|0"_s, u"1111111111|001|83|07|01|0|0|0|0"_s,
                                           u"2222222222|000|83|07|01|0|0|0|0"_s}))
        << "the list without a year is not copied; every other list is";
    // Old number 1 occurs in both copies, and the row of the lower list ID goes first. Employee 1
    // keeps the 30 days of the first copy; the 11 of the second are dropped.
    EXPECT_EQ(rows(FirstListRowsSql), QStringList({u"1|0000000002|10"_s, u"2|0000000003|4"_s, u"3|0000000001|30"_s}))
        << "both copies' rows, in the order of their old numbers";
    // 10 + 4 + 30 days make 44; the 11 days of the refused repetition are not in it.
    EXPECT_EQ(rows(u"SELECT Mon_Tdd FROM Kar_Mon JOIN Kar_Spec ON Kar_ID = Mon_Kar_ID WHERE Kar_Code = '1111111111' "
                   "AND MonPym = '000' AND Mon_MM = '07'"_s),
              QStringList{u"44"_s})
        << "the totals come from the rows";
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID WHERE Mon_MM = '08' "
                   "AND Mon_Seq = '02'"_s),
              QStringList{u"0"_s});
}

// A code or insurance number with a control character arrives with a blank for it, and what refers to it finds it.
TEST_F(Conv2, AKeyWithAControlCharacterArrivesWithABlankAndKeepsItsList)
{
    // The tab stands inside the workshop code and inside the insurance number. The old rows refer
    // to both by ID, but in the working database they must be found by the cleaned keys.
    onOld({
        u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (9, '55555' || char(9) || '5555', '000', "
        "'Tab')"_s,
        u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName) VALUES (8, '00000' || char(9) || '0008', '8', "
        "'Tab')"_s,
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (9, 9, '000', '83', '10', '01')"_s,
        u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (9, 8, 1, 3)"_s,
    });
    noticeOfEmptiedMigration();
    EXPECT_EQ(rows(u"SELECT Kar_Code, Per_Bim, Wor_Days FROM Kar_Work JOIN Kar_Mon ON Kar_Mon.ID = Kar_Work.ID "
                   "JOIN Kar_Spec ON Kar_ID = Mon_Kar_ID JOIN Bim_Spec ON Bim_Spec.Per_ID = Kar_Work.Per_ID "
                   "WHERE Mon_MM = '10'"_s),
              QStringList{u"55555 5555|00000 0008|3"_s});
}

// A value no list file can carry would stop every later export of its list: its row is refused and counted, and a
// header that carries one is refused with its rows.
TEST_F(Conv2, AmountsNoListFileCarriesAreRefusedAndCountedByReason)
{
    struct Case
    {
        const char* column;
        const char* value;
    };
    // Two negative amounts and three too wide for their fields; each spoils a single row of list
    // 1.
    const Case cases[] = {
        {"Wor_Wage", "1e20"}, {"Wor_TotM", "-99999999999"},  {"Wor_Days", "-5"},
        {"Wor_Days", "100"},  {"Wor_BimK", "1000000000000"},
    };
    QStringList bad;
    int person = 200;
    // Each case has an employee of its own, 201 to 205, so no row is refused as a repetition and
    // hides the reason being tested.
    for (const Case& c : cases) {
        ++person;
        bad << u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers) VALUES (%1, '%2', '%1')"_s.arg(person).arg(
                   1000000000 + person)
            << u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, %1) VALUES (1, %2, %2, %3)"_s
                   .arg(QLatin1StringView(c.column))
                   .arg(person)
                   .arg(QLatin1StringView(c.value));
    }
    // Here the header carries the amount that is too large. Its row is sound by itself but has to
    // be refused along with the list.
    bad << u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_TMash) VALUES (9, 2, '000', "
           "'83', '10', '01', 10000000000000)"_s
        << u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (9, 1, 1, 30)"_s;
    onOld(bad);
    // Of fourteen old rows six arrive and two lack their list or employee. Two are negative. Four
    // count as too large: the three wide amounts and the row that falls with its header.
    const QStringList lines = noticeOfEmptiedMigration();
    // The counts by reason.
    ExpectLines(lines, {
                           u"ليست هاي ماهانه: 5 رکورد منتقل شد، 2 رکورد منتقل نشد (يافت نشد 1، بزرگتر از فيلد "
                           "فايل ليست 1)"_s,
                           u"ريز کارکرد ليست ها: 6 رکورد منتقل شد، 8 رکورد منتقل نشد (يافت نشد 2، عدد منفي 2، "
                           "بزرگتر از فيلد فايل ليست 4)"_s,
                       });
    EXPECT_EQ(rows(FirstListRowsSql), QStringList({u"1|0000000002|10"_s, u"2|0000000001|30"_s}));
    EXPECT_EQ(rows(u"SELECT count(*) FROM Kar_Mon WHERE Mon_MM = '10'"_s), QStringList{u"0"_s});
    // Three employees of the office and the five added here; a refused row does not keep its
    // employee out.
    EXPECT_EQ(rows(u"SELECT count(*) FROM Bim_Spec"_s), QStringList{u"8"_s}) << "the persons themselves arrive";
}

TEST_F(Conv2, NoToTheQuestionChangesNothing)
{
    // Gives the working database something that emptying would remove, so that an unchanged result
    // means something.
    exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('9999999999', '000', 'kept')"_s);
    const QStringList before = everything();
    messages.answer(Answer::No);
    migrate(true);
    EXPECT_EQ(messages.takeTexts(), QStringList{EmptySure});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->cmdOK->isEnabled());
    EXPECT_EQ(everything(), before);
}

TEST_F(Conv2, ASourceThatCannotBeReadIsRefusedByTableAndReasonAndChangesNothing)
{
    struct Case
    {
        const char* name;
        QStringList onSource; // empty: the file is overwritten with garbage
        QString said;
    };
    // The engine's check of the nested joins of QKar_Work stands in the way of changing its tables.
    const Case cases[] = {
        {"a column missing",
         {u"DROP VIEW QKar_Work"_s, u"ALTER TABLE Kar_Work RENAME COLUMN WOR_FLAG TO Wor_Flagged"_s},
         u"جدول Kar_Work بانک اطلاعات قبلي ستون wor_flag را ندارد."_s},
        {"a table missing",
         {u"DROP VIEW QKar_Work"_s, u"DROP TABLE Bim_Wage"_s},
         u"جدول Bim_Wage در بانک اطلاعات قبلي نيست."_s},
        {"no database", {}, u"بانک اطلاعات قبلي %1 باز نشد."_s.arg(QDir::toNativeSeparators(oldDb()))},
    };
    exec(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('9999999999', '000', 'kept')"_s);
    const QStringList before = everything();
    // A copy of the intact old database. Each case damages the file for good, so the next one
    // starts again from this copy.
    const QString original = oldDb() + u".office"_s;
    ASSERT_TRUE(QFile::copy(oldDb(), original));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(oldDb());
        ASSERT_TRUE(QFile::copy(original, oldDb()));
        if (c.onSource.isEmpty()) {
            QFile garbage(oldDb());
            ASSERT_TRUE(garbage.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is there but is not an SQLite database, so it is the opening or first
            // reading that fails, not the search for the file.
            garbage.write(QByteArray(4096, 'x'));
        } else {
            onOld(c.onSource);
        }
        messages.answer(Answer::Yes);
        migrate(true);
        const QStringList shown = messages.takeTexts();
        ASSERT_EQ(shown.size(), 2);
        const QStringList lines = shown[1].split(u"\r\n"_s);
        // The reason must stand on the second line, right after the failure text. Checking the
        // size first keeps lines[1] within the list; further lines are allowed.
        ASSERT_GE(lines.size(), 2) << shown[1].toStdString();
        EXPECT_EQ(lines[0], Failed);
        EXPECT_EQ(lines[1], c.said);
        ASSERT_TRUE(window) << "the window stays for another try";
        EXPECT_TRUE(window->cmdOK->isEnabled());
        EXPECT_TRUE(window->cmdCancel->isEnabled());
        // The box was ticked and the question answered Yes, yet the old content of the working
        // database is still there: a source that cannot be read must not cost the clerk the
        // present data.
        EXPECT_EQ(everything(), before);
        // The next case starts with a new window and a clear box; in the old window Space would
        // untick it.
        delete window.data();
    }
}

TEST_F(Conv2, EscClosesAndTheWindowShowsWhole)
{
    const QString shots = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(shots);
    open();
    window->grab().save(shots + u"/frmConv2.png"_s);
    for (QLabel* label : window->findChildren<QLabel*>())
        EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    for (QPushButton* button : window->findChildren<QPushButton*>())
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
    EXPECT_GE(window->Check2->width(), window->Check2->sizeHint().width());
    // The window must also fit a screen 1280 pixels wide.
    EXPECT_LE(window->width(), 1280);
    press(Qt::Key_Escape);
    EXPECT_FALSE(window);
}

TEST_F(Conv2, AKilledMigrationLeavesTheWorkingDatabaseAsItWas)
{
    SKIP_ON_SERVER();
    // Enough rows that a kill lands in the middle.
    QStringList many;
    // 2000 more employees, each with a row in list 1, make 4000 inserts. The insurance number is
    // padded with zeros to ten digits, so i = 100 gives 0000000100.
    for (int i = 100; i < 2100; ++i) {
        many << u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName) VALUES (%1, '%2', '%1', 'x')"_s.arg(i)
                    .arg(i, 10, 10, QChar(u'0'));
        many << u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) VALUES (1, %1, %1, 1)"_s.arg(i);
    }
    onOld(many);
    const QStringList before = everything();
    // The file is copied and replaced below, so no connection may still hold it open.
    ReleaseGlobalConnections();
    const QString original = workingDb() + u".before"_s;
    ASSERT_TRUE(QFile::copy(workingDb(), original));
    for (int i = 0; i < 4; ++i) {
        // Each round starts from the same untouched file, whatever the kill before it left behind.
        QFile::remove(workingDb());
        ASSERT_TRUE(QFile::copy(original, workingDb()));
        KilledChild child(u"Conv2Child.MigratesUntilKilled"_s, {{u"data"_s, dataFolder()}, {u"db"_s, workingDb()}});
        ASSERT_TRUE(child.killWithin(5ms, 60ms));
        GlobalConnection().setServername(workingDb());
        ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
        const QStringList after = everything();
        // A migration that finished before the kill is accepted too: it has 3 + 2000 = 2003
        // employees. Any other difference from the old content means a part was kept.
        EXPECT_TRUE(after == before || rows(u"SELECT count(*) FROM Bim_Spec"_s) == QStringList{u"2003"_s})
            << "kill " << i << " left a half-migrated database";
        ReleaseGlobalConnections();
    }
    // The last round released the connections; the base fixture's teardown gets an open one again.
    GlobalConnection().setServername(workingDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
}

TEST(Conv2Child, MigratesUntilKilled)
{
    // Does its work only when started as the child of the test above, not in an ordinary run.
    RUN_ONLY_AS_KILLED_CHILD();
    ChildProgram program;
    ASSERT_TRUE(program.open(ChildValue(u"data"_s), ChildValue(u"db"_s)));
    frmConv2 window;
    // Reported after the databases and the window are set up, so the migration itself is what the
    // kill interrupts.
    SayBegun();
    // Called directly, without keys. The box is still clear, as the window opens it, so this run
    // adds to the working database and does not empty it.
    window.TransferOldDb();
    // Waits for the kill even if the migration is already done, so that the child does not end by
    // itself.
    for (;;)
        QThread::msleep(10);
}
