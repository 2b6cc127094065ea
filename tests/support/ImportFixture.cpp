/*
 * Prepares a folder of the previous program's dBASE tables for import tests and gives tests ways
 * to click, to capture the whole database as text, and to view the import windows on small
 * screens. The standard tables are built in memory first and written by a separate step, so a test
 * can alter one and write the set again. Their records mix ordinary data with cases an import must
 * reject, merge or repair.
 */
#include "tests/support/ImportFixture.h"

#include "core/ClsRunSql.h"
#include "core/Edition.h"
#include "core/frmMain.h"
#include "import/frmConvert.h"
#include "import/frmImport.h"
#include "core/mdlMain.h"
#include "platform/Windows1256.h"
#include "tests/support/DatabaseText.h"

#include <QDir>
#include <QMdiArea>
#include <QTest>

using namespace Qt::StringLiterals;

void ImportFixture::SetUp()
{
    WindowTest::SetUp();
    // A skip raised in the base SetUp() leaves only that function, so it has to be checked here
    // before the database is used.
    if (IsSkipped())
        return;
    m_previous = tempPath(u"BIMEH"_s);
    ASSERT_TRUE(QDir().mkpath(m_previous));
    // The description of the job with the lowest code gives one employee a job that is known to
    // exist. It is empty if the table has no rows.
    firstJobDesc = rows(u"SELECT Job_Desc FROM Tab_Job ORDER BY Job_Code"_s).value(0);
}

void ImportFixture::click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
    // Work queued by the click is run before the caller looks at its outcome.
    QCoreApplication::processEvents();
}

QStringList ImportFixture::dump()
{
    QStringList result;
    // Tables come in sorted order, each under a heading, so an empty table still shows up. The
    // rows have no ORDER BY and keep the order the engine returns.
    for (const QString& table : DatabaseText::Tables(GlobalConnection().cnn())) {
        result << u"== "_s + table;
        result << rows(u"SELECT * FROM "_s + table);
    }
    return result;
}

// Three workshops (one without a code), five employees (one without a number, one marked deleted, one with a
// line break in its name, one with an impossible birth date), three headers (one repeated, one under contract
// row 005) and seven list rows (one repeated, one of an unknown person, one of an unknown workshop).
void ImportFixture::writeStandardFiles()
{
    // Each table is given as fields, records and the positions of deleted records. The third
    // workshop's name holds both kinds of quotation mark, which would break a statement that had
    // the name pasted into it.
    workshops = {WorkshopFields(),
                 {{{u"KAR_CODE"_s, QByteArray("1234567890")},
                   {u"KAR_NAME1"_s, Is(u"کارگاه اول"_s)},
                   {u"KAR_MANG"_s, Is(u"احمد کريمي"_s)},
                   {u"KAR_ADRS"_s, Is(u"تهران"_s)},
                   {u"KAR_RATE"_s, 23},
                   {u"KAR_OPNO"_s, QByteArray("7")}},
                  {{u"KAR_NAME1"_s, Is(u"بي کد"_s)}},
                  {{u"KAR_CODE"_s, QByteArray("2222222222")},
                   {u"KAR_NAME1"_s, Is(u"O'Hara \"B\""_s)},
                   {u"KAR_MANG"_s, Is(u"رضا"_s)}}},
                 {}};
    // Dates come as 1360/01/01 and as six digits, where 580312 is a valid day and 581312 has month
    // 13. The first job exists, the second does not, and the fourth comes with a code of its own.
    // The 4 marks the fifth record as deleted, counting from 0. Numbers 102 and 101 stand in
    // reverse order in the file.
    employees = {EmployeeFields(),
                 {{{u"per_Bim"_s, QByteArray("23456789")},
                   {u"per_Pers"_s, QByteArray("102")},
                   {u"per_Fname"_s, Is(u"مريم"_s)},
                   {u"per_Lname"_s, Is(u"رضا"_s) + "\n" + Is(u"يي"_s)},
                   {u"per_BDATE"_s, QByteArray("1360/01/01")},
                   {u"per_SEX"_s, QByteArray("2")},
                   {u"per_NAT"_s, QByteArray("1")},
                   {u"per_JOB"_s, Is(firstJobDesc)},
                   {u"per_NATCOD"_s, QByteArray("0012345678")}},
                  {{u"per_Bim"_s, QByteArray("12345678")},
                   {u"per_Pers"_s, QByteArray("101")},
                   {u"per_Fname"_s, Is(u"علي"_s)},
                   {u"per_Lname"_s, Is(u"کريمي"_s)},
                   {u"per_Dname"_s, Is(u"حسن"_s)},
                   {u"per_IDNO"_s, QByteArray("55")},
                   {u"per_BDATE"_s, QByteArray("580312")},
                   {u"per_SEX"_s, QByteArray("1")},
                   {u"per_NAT"_s, QByteArray("1")},
                   {u"per_NDATE"_s, QByteArray("580312")},
                   {u"per_JOB"_s, Is(u"شغلي که نيست"_s)}},
                  {{u"per_Fname"_s, Is(u"بي شماره"_s)}},
                  {{u"per_Bim"_s, QByteArray("34567890")},
                   {u"per_Lname"_s, Is(u"نادري"_s)},
                   {u"per_BDATE"_s, QByteArray("581312")},
                   {u"per_JOB"_s, Is(u"برنامه نويس"_s)},
                   {u"per_JOBCODE"_s, QByteArray("123456")},
                   {u"per_NATCOD"_s, QByteArray("0087654321")}},
                  {{u"per_Bim"_s, QByteArray("99999999")}, {u"per_Lname"_s, Is(u"حذف شده"_s)}}},
                 {4}};
    // Only employee 12345678 has a wage record.
    wages = {WageFields(), {{{u"per_BIM"_s, QByteArray("12345678")}, {u"per_WAGE"_s, 100}, {u"per_RMAZ"_s, 5}}}, {}};
    const auto header = [](const char* pym, const char* mm) {
        return QMap<QString, QVariant>{{u"MON_KAR"_s, QByteArray("1234567890")},
                                       {u"MON_PYM"_s, QByteArray(pym)},
                                       {u"MON_YY"_s, QByteArray("02")},
                                       {u"MON_MM"_s, QByteArray(mm)},
                                       {u"MON_SEQ"_s, QByteArray("01")},
                                       {u"MON_BIMEH"_s, 9},
                                       {u"MON_BIMK"_s, 1},
                                       {u"MON_LTYPE"_s, QByteArray("1")}};
    };
    // The first and third headers share workshop, year, month and sequence and differ only in
    // MON_PYM, empty against 12: they are the repeated pair. The second has its own month as well
    // as contract row 005.
    headers = {HeaderFields(), {header("", "01"), header("005", "02"), header("12", "01")}, {}};
    // Amounts follow from the days: 30 days give 30000 in both totals and 2100 in WOR_BIMK, which
    // is 7%. WOR_RADIF is 9 in all rows built here, so it cannot tell them apart.
    const auto row = [](const char* kar, const char* pym, const char* mm, const char* bim, int days) {
        return QMap<QString, QVariant>{{u"WOR_KAR"_s, QByteArray(kar)},
                                       {u"WOR_PYM"_s, QByteArray(pym)},
                                       {u"WOR_YY"_s, QByteArray("02")},
                                       {u"WOR_MM"_s, QByteArray(mm)},
                                       {u"WOR_SEQ"_s, QByteArray("01")},
                                       {u"WOR_BIM"_s, QByteArray(bim)},
                                       {u"WOR_DAYS"_s, days},
                                       {u"WOR_WAGE"_s, 1000},
                                       {u"WOR_TOTW"_s, days * 1000},
                                       {u"WOR_TOTM"_s, days * 1000},
                                       {u"WOR_BIMK"_s, days * 70},
                                       {u"WOR_SDATE"_s, QByteArray("020101")},
                                       {u"WOR_RADIF"_s, 9}};
    };
    // This row alone carries a job code and name. The later row for the same person and list has 5
    // days instead of 30, so a test can see which of the two was used.
    auto named = row("1234567890", "", "01", "12345678", 30);
    named.insert(u"WOR_JOBCOD"_s, QByteArray("000002"));
    named.insert(u"WOR_JOBNAME"_s, Windows1256::fromText(u"جوشکار"_s));
    // Person 11111111 and workshop 7777777777 appear in no other table. The first row writes its
    // contract row as 000 where others leave it empty, and the last has a person but no list to
    // belong to.
    listRows = {RowFields(),
                {row("1234567890", "000", "01", "23456789", 20),
                 named,
                 row("1234567890", "", "01", "12345678", 5),
                 row("1234567890", "", "01", "11111111", 5),
                 row("1234567890", "005", "02", "34567890", 10),
                 row("7777777777", "", "01", "12345678", 5),
                 {{u"WOR_BIM"_s, QByteArray("12345678")}}},
                {}};
    writeFiles();
}

void ImportFixture::writeFiles()
{
    // The folder made in SetUp() must exist. The file names mix upper and lower case, which
    // matters on a case-sensitive file system.
    WritePreviousTable(previous(u"KAR_SPEC.DBF"_s), workshops);
    WritePreviousTable(previous(u"bim_spec.dbf"_s), employees);
    WritePreviousTable(previous(u"Bim_Wage.dbf"_s), wages);
    WritePreviousTable(previous(u"Kar_Mon.DBF"_s), headers);
    WritePreviousTable(previous(u"Kar_Work.dbf"_s), listRows);
}

void ShowOnSmallScreens(const QString& menu, const QString& name)
{
    const QString shots = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(shots);
    // Each size gets a new edition and main window, so nothing from the first layout carries over
    // to the second. The trace adds the width to any failure message.
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 800)}) {
        SCOPED_TRACE(screen.width());
        Edition edition = Edition::Velmora();
        // Both windows are registered before the main window is built from the edition.
        edition.registerWindow(u"mnuImport"_s, [] { return new frmImport; });
        edition.registerWindow(u"mnuConvert"_s, [] { return new frmConvert; });
        frmMain main(edition);
        main.setLayoutDirection(Qt::RightToLeft);
        main.resize(screen);
        main.show();
        ASSERT_TRUE(WaitUntilActive(&main));
        QWidget* window = main.showMenuWindow(menu);
        ASSERT_NE(window, nullptr);
        // Pending layout and paint events are handled before the picture is taken and the controls
        // are measured.
        QCoreApplication::processEvents();
        // The picture is saved before the check, so it is there to look at when a control is cut
        // off. With the name import, the first file is import-1366x768.png.
        main.grab().save(shots + u'/' + name + u"-%1x%2.png"_s.arg(screen.width()).arg(screen.height()));
        ExpectEveryControlWhole(window, main.centralWidget());
        // Deleted while the main window still exists, so Qt detaches it from its parent and it is
        // not deleted a second time.
        delete window;
    }
}
