/*
 * Drives the frmConvert window as a clerk would, with keys, clicks and scripted answers, and
 * compares the database and the messages afterwards with what the dBASE files hold. A typical test
 * writes the files, opens the window, chooses one file, runs the transfer and reads the outcome
 * text, in that order. Answers are queued before the click that needs them, since the click itself
 * brings up the dialogs. A transfer that succeeds closes the window, while one that fails leaves
 * it open and the database equal to the dump taken before.
 */
#include "core/ClsRunSql.h"
#include "core/mdlMain.h"
#include "export/CheckListTotals.h"
#include "import/frmConvert.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StorageFaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// These texts are compared character for character with what the window shows, so the leading full
// stops and the mix of Arabic and Persian letters have to stay as they are.
const QString Done = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString Failed = u".عمليات انتقال اطلاعات با مشکل مواجه شد"_s;
const QString EmptySure = u"در صورت وجود اطلاعات در سيستم جديد اطلاعات قبلي پاک ميشود. آيا اطمينان داريد؟"_s;
const QString Sure = u"آيا از انتقال اطلاعات جداول اطمينان داريد؟"_s;
const QString Backup = u"اجراي اين قسمت سبب پاک شدن محتواي جداول فعلي مي شود.از محتواي جداول نسخه پشتيبان برداريد!"_s;
const QString NotFound = u"فايل يافت نشد"_s;

// These queries feed rows(), which joins the columns of a record with '|'. The fixed ORDER BY
// makes the results comparable as whole lists, and an empty column shows as nothing between two
// bars.
const QString Workshops = u"SELECT Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs, Kar_Rate, KAR_OPNO FROM Kar_Spec "
                          "ORDER BY Kar_ID"_s;
const QString Employees =
    u"SELECT Per_Bim, Per_Pers, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_BDate, Per_Sex, Per_Nat, per_NDATE, "
    "Per_Job, Per_JobName, Per_NatCod FROM Bim_Spec ORDER BY Per_ID"_s;
const QString Supports = u"SELECT risuID, risuFname, risuLname, risuBdate, SexCode, NationCode, risuNatCode, Bim_pers "
                         "FROM Support ORDER BY risuID"_s;
const QString Headers = u"SELECT k.Kar_Code, m.MonPym, m.Mon_YY, m.Mon_MM, m.Mon_Seq, m.Mon_Bimeh, m.Mon_BimK, "
                        "m.Mon_TMash, m.Mon_INC, m.Mon_SPOUSE, m.Mon_DSK_INC FROM Kar_Mon m JOIN Kar_Spec k ON "
                        "k.Kar_ID = m.Mon_Kar_ID ORDER BY m.ID"_s;
const QString ListRows = u"SELECT m.MonPym, m.Mon_MM, b.Per_Bim, w.Wor_Radif, w.Wor_Pym, w.Wor_Days, w.Wor_TotM, "
                         "w.Wor_SDate, w.Wor_JobCod, w.Wor_JobName, w.Wor_INC FROM Kar_Work w JOIN Kar_Mon m ON "
                         "m.ID = w.ID JOIN Bim_Spec b ON b.Per_ID = w.Per_ID ORDER BY w.ID, w.Wor_Radif"_s;
} // namespace

// Holds the window under test and the steps the tests share. The scripted message boxes, file
// dialogs, settings and databases come from ImportFixture.
class ConvertWindow : public ImportFixture
{
protected:
    // The window goes before the fixture it works on. After a successful transfer the pointer is
    // already null, and deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        ImportFixture::TearDown();
    }

    // The clerk starts in the first box and leaves it: the backup warning comes, once.
    frmConvert* open()
    {
        // The new window must be active before focus can be checked. The warning is taken off the
        // message list here, so later checks see just what followed the opening.
        window = new frmConvert;
        activate(window);
        EXPECT_EQ(QApplication::focusWidget(), window->txtDiskette[0]);
        press(Qt::Key_Down);
        EXPECT_EQ(messages.takeTexts(), QStringList{Backup});
        return window;
    }
    // The clerk picks the workshop file with "..." and lets the window find the others.
    void choose()
    {
        files.answer(previous(u"KAR_SPEC.DBF"_s));
        click(window->cmdPath[0]);
    }
    // Both questions answered Yes (the first only when the tables are to be emptied).
    void transfer(bool emptyFirst)
    {
        // The answers are used up in the order they are queued: first the one for emptying the
        // tables, then the one for the transfer itself. Without emptying there is a single
        // question, so a second Yes would stay in the queue.
        window->Check2->setChecked(emptyFirst);
        if (emptyFirst)
            messages.answer(Answer::Yes);
        messages.answer(Answer::Yes);
        click(window->cmdOK);
    }
    // Returns the outcome texts without the two questions, so a test need not care which of them
    // were asked. Taking the texts also clears them, so a second call returns just what came in
    // between.
    QStringList shown()
    {
        QStringList texts = messages.takeTexts();
        texts.removeAll(Sure);
        texts.removeAll(EmptySure);
        return texts;
    }

    // A QPointer turns null when the window is destroyed, which is how the tests tell a window
    // that closed itself from one that stayed open.
    QPointer<frmConvert> window;
};

TEST_F(ConvertWindow, ChoosingOneFileFillsTheOthersFromItsFolderInAnyLetterCase)
{
    writeStandardFiles();
    open();
    files.answer(previous(u"Kar_Mon.DBF"_s));
    // F4 inside a box opens the same choice as its "..." button. The dialog title checked below
    // shows that box 4 asked for its own file, the monthly lists, though the other boxes are
    // filled too.
    window->txtDiskette[4]->setFocus();
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[0]->text(), previous(u"KAR_SPEC.DBF"_s));
    EXPECT_EQ(window->txtDiskette[1]->text(), previous(u"bim_spec.dbf"_s));
    EXPECT_EQ(window->txtDiskette[2]->text(), previous(u"Bim_Wage.dbf"_s));
    // Nothing in the folder matches box 3, so it stays empty and no message comes for it.
    EXPECT_EQ(window->txtDiskette[3]->text(), QString());
    EXPECT_EQ(window->txtDiskette[4]->text(), previous(u"Kar_Mon.DBF"_s));
    EXPECT_EQ(window->txtDiskette[5]->text(), previous(u"Kar_Work.dbf"_s));
    EXPECT_EQ(files.takeTitles(), QStringList{u"مسير و نام فايل ليست ماهانه را مشخص نماييد"_s});

    // A cancelled choice changes nothing; a missing file leaves the other boxes empty.
    click(window->cmdPath[1]);
    // No answer was queued for this dialog, which counts as a cancelled choice.
    EXPECT_EQ(window->txtDiskette[1]->text(), previous(u"bim_spec.dbf"_s));
    files.answer(previous(u"Gone.dbf"_s));
    click(window->cmdPath[1]);
    EXPECT_EQ(messages.takeTexts(), QStringList{NotFound});
    EXPECT_EQ(window->txtDiskette[1]->text(), previous(u"Gone.dbf"_s));
    EXPECT_EQ(window->txtDiskette[0]->text(), QString());

    // The next time the window opens, it starts from the folder last used.
    delete window.data();
    // The missing file had just emptied the other boxes, so a filled box 5 can only come from the
    // remembered folder and not from leftover box contents.
    open();
    EXPECT_EQ(window->txtDiskette[5]->text(), previous(u"Kar_Work.dbf"_s));
}

TEST_F(ConvertWindow, BackupWarningComesOnceEachTimeTheWindowOpens)
{
    // open() has already seen the warning once. Leaving the first box again must stay silent, and
    // the second round shows that a new window starts over and warns again.
    for (int opening = 0; opening < 2; ++opening) {
        open();
        window->txtDiskette[0]->setFocus();
        press(Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), window->txtDiskette[0]);
        EXPECT_EQ(messages.takeTexts(), QStringList());
        delete window.data();
    }
}

TEST_F(ConvertWindow, NothingHappensWithoutAYesToEveryQuestion)
{
    writeStandardFiles();
    const QStringList before = dump();
    open();
    window->Check2->setChecked(true);
    // Scripted: a No to the first question, a box closed unanswered, then a Yes followed by a closed box.
    const QList<QList<Answer>> scripts = {{Answer::No}, {Answer::None}, {Answer::Yes, Answer::None}};
    choose();
    for (const auto& script : scripts) {
        for (Answer answer : script)
            messages.answer(answer);
        // One click has to use up the whole script and show as many boxes as it has answers: {No}
        // ends after one question, while {Yes, None} reaches the second and stops there.
        click(window->cmdOK);
        EXPECT_EQ(messages.pendingAnswers(), 0);
        EXPECT_EQ(messages.takeTexts().size(), script.size());
    }
    // The emptying box was checked throughout, so a table cleared before the last Yes would show
    // up as a difference here.
    EXPECT_EQ(dump(), before);

    // An empty box is named before any question but the emptying one.
    window->Check2->setChecked(false);
    // Boxes 0 and 2 are both empty, yet the single message names the wages file of box 2. The
    // check stops at the first gap it meets, and it does not go in box order.
    window->txtDiskette[2]->clear();
    window->txtDiskette[0]->clear();
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".مسير و نام فايل دستمزدها را انتخاب نماييد"_s});
}

TEST_F(ConvertWindow, EmptiedTablesGetThePreviousProgramsDataAndTheFilesStayAsTheyWere)
{
    writeStandardFiles();
    // The bytes of the folder are kept from before the transfer, because the previous program's
    // files must be read without being changed.
    const auto filesBefore = FolderBytes(previousFolder());
    open();
    choose();
    transfer(true);
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(Done + u"\r\n"_s)) << texts[0].toStdString();
    EXPECT_FALSE(window);
    EXPECT_EQ(FolderBytes(previousFolder()), filesBefore);

    // The third workshop is contract row 005 of the first one. It repeats the name, manager,
    // address, rate and last number of row 000, and comes after the other workshop.
    EXPECT_EQ(rows(Workshops), (QStringList{
                                   u"1234567890|000|كارگاه اول|احمد كريمي|تهران|23|7"_s,
                                   u"2222222222|000|O'Hara \"B\"|رضا||0|"_s,
                                   u"1234567890|005|كارگاه اول|احمد كريمي|تهران|23|7"_s,
                               }));
    // The lowest job code in the table, with firstJobDesc, is what the first employee ends up
    // with. It is read from the database so that the test does not depend on the contents of the
    // job table.
    const QString job = rows(u"SELECT Job_Code FROM Tab_Job ORDER BY Job_Code"_s).value(0);
    // Insurance numbers come out as ten digits, padded with zeros on the left: 34567890 becomes
    // 0034567890. The birth date with month 13 comes over as it stands and does not hold the
    // employee back.
    EXPECT_EQ(rows(Employees),
              (QStringList{
                  u"0023456789|102|مريم|يي رضا|||1360/01/01|2|1||"_s + job + u'|' + firstJobDesc + u"|0012345678"_s,
                  u"0012345678|101|علي|كريمي|حسن|55|1358/03/12|1|1|58/03/12|000000|نامشخص|"_s,
                  u"0034567890|||نادري|||1358/13/12|0|0||123456|برنامه نويس|0087654321"_s,
              }));
    // Support is keyed by the same insurance number and holds the birth date without slashes, so
    // 1358/03/12 is 13580312 here. An empty sex or nationality stays empty, where Bim_Spec has 0.
    EXPECT_EQ(rows(Supports), (QStringList{
                                  u"0012345678|علي|كريمي|13580312|1|1||101"_s,
                                  u"0023456789|مريم|يي رضا|13600101|2|1|0012345678|102"_s,
                                  u"0034567890||نادري|13581312|||0087654321|"_s,
                              }));
    // The totals follow from the rows checked below: list 01 has two people with 20000 + 30000 =
    // 50000, and 7 percent of that is 3500. List 02 has one person with 10000, which gives 700.
    EXPECT_EQ(rows(Headers), (QStringList{
                                 u"1234567890|000|02|01|01|2|3500|50000|0|0|0"_s,
                                 u"1234567890|005|02|02|01|1|700|10000|0|0|0"_s,
                             }));
    // Row numbers start again at 1 in each list. The total is the days times a daily wage of 1000,
    // so 20 days give 20000.
    EXPECT_EQ(rows(ListRows),
              (QStringList{
                  u"000|01|0023456789|1|000|20|20000|1302/01/01|"_s + job + u'|' + firstJobDesc + u"|0"_s,
                  u"000|01|0012345678|2|000|30|30000|1302/01/01|000002|جوشکار|0"_s,
                  u"005|02|0034567890|1|005|10|10000|1302/01/01|123456|برنامه نويس|0"_s,
              }));
    // The wages file has to be chosen, but the transfer leaves no rows in the Bim_Wage table.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Bim_Wage"_s), QStringList{u"0"_s});
}

TEST_F(ConvertWindow, BothProgressBarsEndFull)
{
    writeStandardFiles();
    open();
    choose();
    // The window closes on success and takes its bars with it, so the last value and the maximum
    // are noted while they still change. Reading the bars after the transfer would touch deleted
    // objects.
    QList<std::pair<int, int>> ends(2);
    for (int i = 0; i < 2; ++i) {
        QProgressBar* bar = i == 0 ? window->FWProgressBar1 : window->FWProgressBar2;
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&ends, i, bar](int value) {
            ends[i] = {value, bar->maximum()};
        });
    }
    transfer(true);
    shown();
    EXPECT_EQ(ends[0], std::pair(7, 7));
    EXPECT_EQ(ends[1], std::pair(18, 18));
}

TEST_F(ConvertWindow, OverExistingDataNothingIsDuplicatedAndTheListKeepsItsRows)
{
    writeStandardFiles();
    // An employee of the file already here (with a photo), one whose national code a file's employee repeats,
    // the file's first list with one row of its own, and a workshop of the file.
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Pers, Per_LName) VALUES (50, '0012345678', '0000000050', 'x')"_s);
    exec(u"INSERT INTO Support (risuID, risuLname, Photo, PhotoSize1) VALUES ('0012345678', 'x', ?, 3)"_s,
         {QByteArray("abc")});
    // Employee 51 holds national code 0087654321, which the file gives to 0034567890. That one
    // cannot be added, although its insurance number is new.
    exec(
        u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_NatCod, Per_LName) VALUES (51, '0055555555', '0087654321', 'y')"_s);
    exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (7, '1234567890', '000', 'here')"_s);
    // The header says 0 although its one row carries 2170, so the total checked below can only
    // come from adding up the rows, not from adding to the old header.
    exec(u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_BimK) "
         "VALUES (70, 7, '000', '02', '01', '01', 0)"_s);
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Pym, Wor_Days, Wor_TotM, Wor_BimK) "
         "VALUES (70, 51, 1, '000', 31, 31000, 2170)"_s);
    // A list the files do not touch keeps its numbers, gaps and all.
    exec(
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (71, 7, '000', '01', '12', '01')"_s);
    // Rows 3 and 7 leave gaps on purpose of the check below: a transfer that renumbered lists it
    // did not add to would turn them into 1 and 2.
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (71, 50, 3), (71, 51, 7)"_s);
    open();
    choose();
    transfer(false);
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(Done)) << texts[0].toStdString();

    // The file has this employee with number 101 and another name. The record already here wins
    // and no field of it is overwritten, and the same holds for the Support record and its photo.
    EXPECT_EQ(rows(u"SELECT Per_ID, Per_Pers, Per_LName FROM Bim_Spec WHERE Per_Bim = '0012345678'"_s),
              QStringList{u"50|0000000050|x"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Bim_Spec WHERE Per_Bim = '0034567890'"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT risuLname, Photo, PhotoSize1 FROM Support WHERE risuID = '0012345678'"_s),
              QStringList{u"x|abc|3"_s});
    // The existing workshop keeps number 7. The new contract row 005 copies the name 'here' from
    // the database and not the name in the file, and gets 9 because the file's other workshop
    // comes before it.
    EXPECT_EQ(rows(u"SELECT Kar_ID, Kar_Name FROM Kar_Spec WHERE Kar_Code = '1234567890' ORDER BY Kar_ID"_s),
              (QStringList{u"7|here"_s, u"9|here"_s}));
    // The list's own row keeps number 1; the file's rows follow in file order, the existing employee among them.
    EXPECT_EQ(rows(u"SELECT Per_ID, Wor_Radif FROM Kar_Work WHERE ID = 70 ORDER BY Wor_Radif"_s),
              (QStringList{u"51|1"_s, u"52|2"_s, u"50|3"_s}));
    // Three rows now count: 2170 of the list's own row plus 3500 from the two rows of the file
    // make 5670.
    EXPECT_EQ(rows(u"SELECT Mon_Bimeh, Mon_BimK FROM Kar_Mon WHERE ID = 70"_s), QStringList{u"3|5670"_s});
    EXPECT_EQ(rows(u"SELECT Per_ID, Wor_Radif FROM Kar_Work WHERE ID = 71 ORDER BY Wor_Radif"_s),
              (QStringList{u"50|3"_s, u"51|7"_s}));
    // The list of contract row 005 has no row: its employee's national code is another employee's.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Kar_Work w JOIN Kar_Mon m ON m.ID = w.ID WHERE m.MonPym = '005'"_s),
              QStringList{u"0"_s});
    const QString report = texts[0];
    // The reasons have to add up to the records left out: 1 + 1 + 1 + 1 = 4. With the one employee
    // transferred, that accounts for the five records of the file.
    EXPECT_TRUE(report.contains(u"افراد: 1 رکورد منتقل شد، 4 رکورد منتقل نشد (کد خالي 1، تکراري در بانک 1، "
                                "از قبل موجود 1، علامت حذف خورده 1)"_s))
        << report.toStdString();
}

TEST_F(ConvertWindow, AmountsNoListFileCarriesAreRefusedAndCounted)
{
    writeStandardFiles();
    // The wage as text, as another program may have left it: it holds what no numeric field of 12 does.
    for (DbfFieldDef& field : listRows.fields) {
        if (field.name == "WOR_WAGE") {
            field.type = 'C';
            field.length = 25;
        }
    }
    // Builds a row that would be accepted but for one field. Inserting under an existing key
    // replaces its value, so WOR_WAGE or WOR_DAYS is swapped, while WOR_TOTM is added. The
    // employee has no other row in list 01, so finding none there at the end shows that these were
    // refused.
    const auto bad = [](const char* field, const QVariant& value) {
        QMap<QString, QVariant> row = {{u"WOR_KAR"_s, QByteArray("1234567890")},
                                       {u"WOR_PYM"_s, QByteArray("000")},
                                       {u"WOR_YY"_s, QByteArray("02")},
                                       {u"WOR_MM"_s, QByteArray("01")},
                                       {u"WOR_SEQ"_s, QByteArray("01")},
                                       {u"WOR_BIM"_s, QByteArray("34567890")},
                                       {u"WOR_DAYS"_s, 10},
                                       {u"WOR_WAGE"_s, 1000}};
        row.insert(QString::fromLatin1(field), value);
        return row;
    };
    // The first two amounts are too large: 1000000000000 has 13 digits, one more than a field of
    // 12 can hold. The next two are negative, and are counted under that reason instead.
    listRows.records.push_back(bad("WOR_WAGE", 1e20));
    listRows.records.push_back(bad("WOR_WAGE", qlonglong(1000000000000)));
    listRows.records.push_back(bad("WOR_TOTM", qlonglong(-99999999999)));
    listRows.records.push_back(bad("WOR_DAYS", -5));
    // A header with a negative premium is left out as a whole, so month 03 must not exist
    // afterwards.
    headers.records.push_back({{u"MON_KAR"_s, QByteArray("1234567890")},
                               {u"MON_YY"_s, QByteArray("02")},
                               {u"MON_MM"_s, QByteArray("03")},
                               {u"MON_SEQ"_s, QByteArray("01")},
                               {u"MON_BIMK"_s, -1}});
    writeFiles();
    open();
    choose();
    transfer(true);
    const QStringList texts = shown();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith(Done)) << texts[0].toStdString();
    // The file has four headers, three standard ones and the one added here, so two transferred
    // and two left out account for all of them.
    EXPECT_TRUE(texts[0].contains(u"ليست هاي ماهانه: 2 رکورد منتقل شد، 2 رکورد منتقل نشد (از قبل موجود 1، "
                                  "عدد منفي 1)"_s))
        << texts[0].toStdString();
    // Seven standard rows and the four added here make eleven: 3 transferred and 1 + 2 + 1 + 2 + 2
    // = 8 left out.
    EXPECT_TRUE(texts[0].contains(u"ريز کارکرد: 3 رکورد منتقل شد، 8 رکورد منتقل نشد (کد خالي 1، يافت نشد 2، "
                                  "از قبل موجود 1، عدد منفي 2، بزرگتر از فيلد فايل ليست 2)"_s))
        << texts[0].toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Kar_Mon WHERE Mon_MM = '03'"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM Kar_Work w JOIN Bim_Spec b ON b.Per_ID = w.Per_ID JOIN Kar_Mon m ON "
                   "m.ID = w.ID WHERE b.Per_Bim = '0034567890' AND m.Mon_MM = '01'"_s),
              QStringList{u"0"_s});
}

TEST_F(ConvertWindow, ImportedListPassesTheTotalsCheckOfTheExport)
{
    writeStandardFiles();
    open();
    choose();
    transfer(true);
    shown();
    // The export's own check is run on each imported list. A header whose totals differ from its
    // rows would bring a message or a false result.
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    for (const QString& id : rows(u"SELECT ID FROM Kar_Mon"_s)) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_TRUE(CheckListTotals(run, ListKey::fromText(id)));
        EXPECT_EQ(messages.takeTexts(), QStringList());
    }
}

TEST_F(ConvertWindow, ListOfAWorkshopThatIsNowhereFailsAndChangesNothing)
{
    writeStandardFiles();
    // Code 4444444444 is neither in the workshop file nor in the database. Unlike a bad row, which
    // is counted and left out, this stops the whole transfer.
    headers.records.push_back({{u"MON_KAR"_s, QByteArray("4444444444")}, {u"MON_YY"_s, QByteArray("02")}});
    writeFiles();
    for (bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        const QStringList before = dump();
        open();
        choose();
        transfer(emptyFirst);
        EXPECT_EQ(shown(), QStringList{Failed + u"\r\n"_s +
                                       u"کارگاهي با کد 4444444444 در فايل هويتي کارگاه ها و بانک "
                                       "اطلاعاتي يافت نشد"_s});
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->cmdOK->isEnabled());
        EXPECT_EQ(dump(), before);
        // A failed transfer leaves the window open, so it is deleted here before the next round's
        // open() overwrites the pointer.
        delete window.data();
    }
}

TEST_F(ConvertWindow, DamagedFileIsRefusedByNameAndReasonAndNothingIsEmptied)
{
    // What the clerk has: with the tables to be emptied first, any write would show.
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName) VALUES (50, '0055555555', 'x')"_s);
    exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name) VALUES (7, '3333333333', '000', 'here')"_s);
    exec(
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES (70, 7, '000', '02', '01', '01')"_s);
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) VALUES (70, 50, 1)"_s);
    // One way to damage one file, with the reason the window must give for it. notValid is a
    // further message that comes before the failure text, and stays empty where there is none.
    struct Case
    {
        const char* name;
        QString file;
        std::function<void(const QString&)> damage;
        QString reason;
        QString notValid = {};
    };
    // The damage is matched by exact numbers: a count of 1003 is reported against the 3 records
    // present. The count 2^31 does not fit a signed 32-bit number, so it must come out as
    // 2147483648 and not as a negative one.
    const std::vector<Case> cases = {
        {"list rows cut short", u"Kar_Work.dbf"_s, [](const QString& p) { Damage::cutShort(p, 50); },
         u"سرآيند 7 رکورد مي شمارد ولي فايل تنها 6 رکورد دارد؛ فايل ناقص است"_s},
        {"list headers over-counted", u"Kar_Mon.DBF"_s, [](const QString& p) { Damage::setCount(p, 1003); },
         u"سرآيند 1003 رکورد مي شمارد ولي فايل تنها 3 رکورد دارد؛ فايل ناقص است"_s},
        {"list headers counted to 2^31", u"Kar_Mon.DBF"_s, [](const QString& p) { Damage::setCount(p, 1u << 31); },
         u"سرآيند 2147483648 رکورد مي شمارد ولي فايل تنها 3 رکورد دارد؛ فايل ناقص است"_s},
        {"employees' record length wrong", u"bim_spec.dbf"_s,
         [](const QString& p) { Damage::setRecordLength(p, 0xFFFF); },
         u"طول رکورد در سرآيند 65535 است ولي فيلدها 196 بايت دارند"_s},
        {"list rows without the insurance number", u"Kar_Work.dbf"_s,
         [](const QString& p) { Damage::renameField(p, "WOR_BIM", "WOR_BIX"); }, u"فيلد WOR_BIM را ندارد"_s,
         u".فايل ريز کارکرد معتبر نمي باشد"_s},
        {"workshops garbage", u"KAR_SPEC.DBF"_s, Damage::garbage, u"جدول dBASE نيست"_s},
        {"wages unreadable", u"Bim_Wage.dbf"_s, Damage::unreadable, u"خوانده نمي شود"_s},
        {"list headers empty", u"Kar_Mon.DBF"_s, Damage::empty, u"خالي است"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is built anew for each case, so that the damage done by one case cannot reach
        // the next.
        QDir(previousFolder()).removeRecursively();
        QDir().mkpath(previousFolder());
        writeStandardFiles();
        c.damage(previous(c.file));
        // The dump must equal this one although emptying was asked for and agreed to, so a refused
        // file may not cost the clerk the rows inserted above.
        const QStringList before = dump();
        open();
        choose();
        transfer(true);
        QStringList expected;
        if (!c.notValid.isEmpty())
            expected << c.notValid;
        expected << Failed + u"\r\nفايل "_s + Ltr(previous(c.file)) + u": "_s + c.reason;
        EXPECT_EQ(shown(), expected);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->cmdOK->isEnabled());
        EXPECT_EQ(dump(), before);
        delete window.data();
    }
}

TEST_F(ConvertWindow, CorruptRecordIsNamedAndChangesNothing)
{
    writeStandardFiles();
    // A list row whose days field holds no number: the table layer cannot read it.
    QFile file(previous(u"Kar_Work.dbf"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The search finds insurance number 23456789 followed by 20 days, and adding 8 skips the
    // number to reach the days. Two characters replace two, so the record length and the header
    // still fit and just this value is unreadable.
    const int days = bytes.indexOf("2345678920") + 8;
    bytes.replace(days, 2, "x!");
    // Reading the file left the position at its end. Without going back to the start, the bytes
    // would be appended instead of replacing the old ones.
    file.seek(0);
    file.write(bytes);
    file.close();
    for (bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        const QStringList before = dump();
        open();
        choose();
        transfer(emptyFirst);
        EXPECT_EQ(shown(), QStringList{Failed + u"\r\nفايل "_s + Ltr(previous(u"Kar_Work.dbf"_s)) +
                                       u": مقدار فيلد WOR_DAYS در رکورد 1 خوانده نمي شود"_s});
        EXPECT_EQ(dump(), before);
        delete window.data();
    }
}

TEST_F(ConvertWindow, FullDiskStopsTheTransferAndChangesNothing)
{
    SKIP_ON_SERVER();
    writeStandardFiles();
    // 400 more employees make the transfer need more space than the full disk can give.
    for (int i = 0; i < 400; ++i)
        employees.records.push_back(
            {{u"per_Bim"_s, QByteArray::number(50000000 + i)}, {u"per_Lname"_s, Is(u"نام خانوادگي بلند"_s)}});
    writeFiles();
    // VACUUM rebuilds the database file without free pages, so new rows cannot go into space
    // already inside the file.
    exec(u"VACUUM"_s);
    const QString disk = tempPath(u"small"_s);
    if (!MountSmallDisk(disk, QFileInfo(workingDb()).size() + 1024 * 1024))
        GTEST_SKIP() << "no small disk on this machine";
    // Set up as soon as the disk is mounted, so it also runs when an assertion below ends the test
    // early. The window and the connections go first, because a file still open would keep the
    // disk busy.
    const auto unmount = qScopeGuard([&] {
        delete window.data();
        ReleaseGlobalConnections();
        UnmountSmallDisk(disk);
    });
    const QString file = disk + u'/' + QFileInfo(workingDb()).fileName();
    ASSERT_TRUE(QFile::copy(workingDb(), file));
    GlobalConnection().setServername(file);
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    // The disk is filled after the database has been copied and opened, since the copy itself
    // needs room.
    const QString filler = FillDisk(disk, 32 * 1024);
    ASSERT_FALSE(filler.isEmpty());
    for (bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        const QStringList before = dump();
        open();
        choose();
        transfer(emptyFirst);
        const QStringList texts = shown();
        EXPECT_TRUE(texts.contains(clsConnection::ErrorRowMessage(clsConnection::DiskFullRow)))
            << texts.join(u'\n').toStdString();
        // The failure text comes last, after the message about the disk. With no texts at all,
        // value() gives an empty string for index -1, so the check fails instead of crashing.
        EXPECT_EQ(texts.value(texts.size() - 1), Failed);
        // A transaction left open would hold the half-done changes and reach into the second round
        // on the same connection.
        EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);
        EXPECT_EQ(dump(), before);
        delete window.data();
    }
}

// Run only by the test below, in a process of its own that is killed part way through the list rows.
TEST_F(ConvertWindow, DISABLED_TransferKilledPartWay)
{
    RUN_ONLY_AS_KILLED_CHILD();
    // The database, the folder and the emptying choice come from the parent test under these three
    // names, which must match the ones it passes.
    GlobalConnection().setServername(ChildValue(u"db"_s));
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    // The remembered folder fills the boxes when the window opens, so no file has to be chosen
    // here.
    settings->setText(u"Import"_s, u"Folder"_s, ChildValue(u"files"_s));
    open();
    QObject::connect(window->FWProgressBar2, &QProgressBar::valueChanged, [this](int value) {
        // With the standard files the second bar ends at 18, so the process dies at 15, when much
        // has been written but the transfer is not finished.
        if (value >= window->FWProgressBar2->maximum() - 3)
            KillSelf();
    });
    transfer(ChildValue(u"empty"_s) == u"1"_s);
    ADD_FAILURE() << "the transfer was not killed";
}

TEST_F(ConvertWindow, KilledTransferLeavesTheDatabaseAsItWas)
{
    SKIP_ON_SERVER();
    writeStandardFiles();
    for (bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        const QStringList before = dump();
        // The parent lets go of the database before the child opens it. The dump to compare with
        // is already in memory.
        ReleaseGlobalConnections();
        KilledChild child(
            u"ConvertWindow.DISABLED_TransferKilledPartWay"_s,
            {{u"db"_s, workingDb()}, {u"files"_s, previousFolder()}, {u"empty"_s, emptyFirst ? u"1"_s : u"0"_s}});
        EXPECT_TRUE(child.killedItself());
        // The comparison goes through a new connection, so it sees what the killed process really
        // left in the database and nothing held over from before.
        GlobalConnection().setServername(workingDb());
        ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
        EXPECT_EQ(dump(), before);
    }
}

// Not only a check: the window as the clerk sees it on two small screens, written beside the build.
TEST_F(ConvertWindow, EveryInputIsWholeOnSmallScreens)
{
    writeStandardFiles();
    // Setting the folder fills the path boxes, so the window is seen with real paths in them.
    settings->setText(u"Import"_s, u"Folder"_s, previousFolder());
    ShowOnSmallScreens(u"mnuConvert"_s, u"frmConvert"_s);
    // The messages that came up on the way are dropped, as this test does not check them.
    messages.takeTexts();
}
