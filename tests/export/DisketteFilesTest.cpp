/*
 * Exports a list as a header file and a rows file, in table or text form, and checks that a
 * failure never leaves a damaged file at either target. The tests place an earlier pair at the
 * targets, run WriteDisketteFiles and compare the bytes found there with that pair or with the
 * golden one. A hook called at each DisketteStep stops the export at a chosen point. For kills, a
 * second process runs the DisketteChild test at the end of the export tests and the parent
 * examines what it left. The last test looks only at the order in which rows are read.
 */
#include "export/DisketteFiles.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/ByteCompare.h"
#include "tests/support/KilledChild.h"

#include <QDir>
#include <memory>

using namespace ListFileGolden;
using Outcome = DisketteResult::Outcome;
using namespace std::chrono_literals;

namespace {

// A written table with the golden files' date, so that its bytes compare whatever day the test runs.
QByteArray withGoldenDate(QByteArray table)
{
    // Bytes 1 to 3 of a table hold the date of its last change. An empty table stays empty, so a
    // missing file shows as missing in the comparison.
    return table.isEmpty() ? table : table.replace(1, 3, QByteArray::fromHex("7e0c11"));
}

QByteArray goldenTable(const QString& templatePath, quint32 count, int headerLength, int recordLength,
                       const QByteArray& records)
{
    // The field descriptors, from byte 32 to the header's end, come from the template itself,
    // since the export has to carry them over unchanged.
    return fileHeader(count, headerLength, recordLength) + readAll(templatePath).mid(32, headerLength - 32) + records +
           "\x1A";
}

} // namespace

class DisketteFiles : public ListFiles
{
protected:
    void SetUp() override
    {
        ListFiles::SetUp();
        QDir().mkpath(tempPath(u"stick"_s));
        // Set after the base SetUp and the folder, as the export does not create a missing folder.
        targets = {tempPath(u"stick/DSKKAR00.dbf"_s), tempPath(u"stick/DSKWOR00.dbf"_s)};
    }

    // Without a hook the export runs through all its steps.
    DisketteResult write(bool isDbf, const DisketteHook& hook = {})
    {
        return WriteDisketteFiles(runner, listId, isDbf, targets, dataFolder(), hook);
    }

    // An earlier pair at the targets, to be found byte for byte after a failed export.
    void earlierPair()
    {
        // Each file holds its own path, so an exchange of the two would be noticed. Opening for
        // writing truncates, so this also resets the pair between rounds.
        for (const QString& path : {targets.header, targets.rows}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("earlier " + path.toUtf8());
        }
    }
    void expectEarlierPair()
    {
        for (const QString& path : {targets.header, targets.rows})
            EXPECT_EQ(readAll(path), "earlier " + path.toUtf8());
        // Hidden files are listed too, so that a temporary file with a hidden name is counted.
        EXPECT_EQ(QDir(tempPath(u"stick"_s)).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "a temporary file was left behind";
    }

    // 833 is 32 + 25 × 32 + 1, the header length for 25 fields; the rows table's 961 stands for 29
    // in the same way.
    QByteArray goldenKar() const { return goldenTable(dataFolder() + u"/DSKKAR00.DBF"_s, 1, 833, 581, KarRecord); }
    QByteArray goldenWor() const { return goldenTable(dataFolder() + u"/DSKWOR00.DBF"_s, 3, 961, 713, WorRecords); }

    std::unique_ptr<KilledChild> startChild(const QString& mode)
    {
        // The child is a process of its own, so a kill cannot hit the running test. It gets the
        // paths, the database and the list as named texts and splits the targets at the bar.
        return std::make_unique<KilledChild>(
            u"DisketteChild.ExportsUntilKilled"_s,
            QMap<QString, QString>{{u"mode"_s, mode},
                                   {u"db"_s, workingDb()},
                                   {u"data"_s, dataFolder()},
                                   {u"targets"_s, targets.header + u'|' + targets.rows},
                                   {u"list"_s, listId.text()}});
    }

    // The helpers above use the current value, so a test that changes it has to restore it before
    // expecting the earlier pair.
    DisketteTargets targets;
};

TEST_F(DisketteFiles, ExportedPairEqualsTheGoldenPairInBothForms)
{
    // Gives the export existing files to replace, not just free names.
    earlierPair();
    ASSERT_EQ(write(true).outcome, Outcome::Written);
    expectSameBytes(withGoldenDate(readAll(targets.header)), goldenKar());
    expectSameBytes(withGoldenDate(readAll(targets.rows)), goldenWor());
    const QDate today = QDate::currentDate();
    // The year is stored less 1900, so 2024 becomes 124.
    const char stamp[] = {char(today.year() - 1900), char(today.month()), char(today.day())};
    EXPECT_EQ(readAll(targets.header).mid(1, 3), QByteArray(stamp, 3));

    targets = {tempPath(u"stick/DSKKAR00.txt"_s), tempPath(u"stick/DSKWOR00.txt"_s)};
    ASSERT_EQ(write(false).outcome, Outcome::Written);
    expectSameBytes(readAll(targets.header), KarLine);
    expectSameBytes(readAll(targets.rows), WorLines);
    // Two tables and two text files; a fifth would be a leftover of one of the exports.
    EXPECT_EQ(QDir(tempPath(u"stick"_s)).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST_F(DisketteFiles, RefusalsComeBeforeAnythingIsWritten)
{
    QDir().mkpath(tempPath(u"Stick"_s));
    // Gives the folder a second path, so two different path texts can mean one file.
    QFile::link(tempPath(u"stick"_s), tempPath(u"linked"_s));
    struct Case
    {
        const char* name;
        QString header, rows;
        Outcome outcome;
    };
    const QString kar = tempPath(u"stick/DSKKAR00.dbf"_s);
    const QString wor = tempPath(u"stick/DSKWOR00.dbf"_s);
    // Targets count as the same when they differ only in letter case or lead through a link, and
    // the whole data folder is protected, not just the templates' own names.
    const Case cases[] = {
        {"one path for both", kar, kar, Outcome::SameFile},
        {"one file in other letters", kar, tempPath(u"stick/dskkar00.DBF"_s), Outcome::SameFile},
        {"one file through a link", kar, tempPath(u"linked/DSKKAR00.dbf"_s), Outcome::SameFile},
        {"the header template", dataFolder() + u"/DSKKAR00.DBF"_s, wor, Outcome::ProtectedTarget},
        {"the rows template in other letters", kar, dataFolder() + u"/dskwor00.dbf"_s, Outcome::ProtectedTarget},
        {"a file of the data folder", kar, dataFolder() + u"/DSKWOR00.txt"_s, Outcome::ProtectedTarget},
        {"a missing folder", tempPath(u"gone/DSKKAR00.dbf"_s), wor, Outcome::CannotCreate},
        {"a folder at the path", kar, tempPath(u"Stick"_s), Outcome::CannotCreate},
    };
    earlierPair();
    const QByteArray karTemplate = readAll(dataFolder() + u"/DSKKAR00.DBF"_s);
    const QStringList dataFiles = QDir(dataFolder()).entryList(QDir::Files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        targets = {c.header, c.rows};
        // The refusals have to be the same in both forms, although only the table form needs the
        // templates.
        for (bool isDbf : {true, false}) {
            const DisketteResult result = write(isDbf);
            EXPECT_EQ(result.outcome, c.outcome);
        }
        // expectEarlierPair looks at the current targets, so they go back to the pair written
        // before the loop.
        targets = {kar, wor};
        expectEarlierPair();
        // The list of names shows a new file in the data folder, and the comparison after it a
        // changed template.
        EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files), dataFiles);
        EXPECT_EQ(readAll(dataFolder() + u"/DSKKAR00.DBF"_s), karTemplate);
    }

    // A value that does not fit its field, and a template that is not the expected table.
    ASSERT_TRUE(runner.IDU(u"UPDATE Bim_Spec SET Per_IdNo = ? WHERE Per_Bim = '0011112222'"_s, {QString(16, u'9')}));
    const DisketteResult tooWide = write(true);
    EXPECT_EQ(tooWide.outcome, Outcome::ValueRefused);
    // The failure is optional and must be there before its field is read.
    ASSERT_TRUE(tooWide.failure);
    EXPECT_EQ(tooWide.failure->field, u"DSW_IDNO"_s);
    // A value that fits again, so the next refusal can only come from the template.
    ASSERT_TRUE(runner.IDU(u"UPDATE Bim_Spec SET Per_IdNo = '9' WHERE Per_Bim = '0011112222'"_s));
    // QFile::copy does not overwrite, so the old template has to go first. Its replacement is a
    // readable table with the wrong fields.
    ASSERT_TRUE(QFile::remove(dataFolder() + u"/DSKWOR00.DBF"_s));
    ASSERT_TRUE(QFile::copy(dataFolder() + u"/DSKKAR00.DBF"_s, dataFolder() + u"/DSKWOR00.DBF"_s));
    EXPECT_EQ(write(true).outcome, Outcome::BadTemplate);
    expectEarlierPair();
}

TEST_F(DisketteFiles, ARowsNegativeDaysAreNamedBeforeTheHeadersTotalOfThem)
{
    ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Work SET Wor_Days = -3 WHERE Per_ID = "
                           u"(SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = '0011112222')"_s));
    // Now the header's total is negative as well, and either value could be refused. The row has
    // to win, because its failure names the person to correct.
    ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Mon SET Mon_Tdd = -3"_s));
    earlierPair();
    for (bool isDbf : {true, false}) {
        SCOPED_TRACE(isDbf);
        const DisketteResult result = write(isDbf);
        // Stops the test before the failure is read, since another outcome may carry none.
        ASSERT_EQ(result.outcome, Outcome::ValueRefused);
        EXPECT_EQ(result.failure->field, u"DSW_DD"_s);
        EXPECT_TRUE(result.failure->person.endsWith(u"(0011112222)"_s)) << result.failure->person.toStdString();
    }
    expectEarlierPair();
}

TEST_F(DisketteFiles, FailureBeforeTheRenamesLeavesTheEarlierPair)
{
    // At each of these steps both new files are still under temporary names, so giving up costs
    // the targets nothing.
    for (DisketteStep failing : {DisketteStep::HeaderWritten, DisketteStep::RowsWritten, DisketteStep::BeforeRenames}) {
        SCOPED_TRACE(int(failing));
        for (bool isDbf : {true, false}) {
            earlierPair();
            // The hook returns true to go on and false to fail the export at that step.
            EXPECT_EQ(write(isDbf, [&](DisketteStep step) { return step != failing; }).outcome, Outcome::WriteFailed);
            expectEarlierPair();
        }
    }

    // After the header's rename the export has failed all the same, and says which file it replaced.
    earlierPair();
    // Two renames are not one operation: once the header is replaced, a failure leaves a new
    // header beside the old rows. That is why it has its own outcome and the result names the
    // replaced file.
    const DisketteResult half = write(true, [](DisketteStep step) { return step != DisketteStep::HeaderReplaced; });
    EXPECT_EQ(half.outcome, Outcome::RowsNotReplaced);
    EXPECT_EQ(half.target, targets.header);
    expectSameBytes(withGoldenDate(readAll(targets.header)), goldenKar());
    EXPECT_EQ(readAll(targets.rows), "earlier " + targets.rows.toUtf8());
}

TEST_F(DisketteFiles, KilledExportLeavesEachTargetWholeOldOrNew)
{
    SKIP_ON_SERVER();
    // An undisturbed export first, to get the whole new files that the killed ones are compared
    // with.
    ASSERT_EQ(write(true).outcome, Outcome::Written);
    const QByteArray newKar = readAll(targets.header);
    const QByteArray newWor = readAll(targets.rows);

    // Killed at a fixed point before the first rename: the earlier pair byte for byte.
    earlierPair();
    auto child = startChild(u"before-renames"_s);
    EXPECT_TRUE(child->killedItself());
    EXPECT_EQ(readAll(targets.header), "earlier " + targets.header.toUtf8());
    EXPECT_EQ(readAll(targets.rows), "earlier " + targets.rows.toUtf8());
    // The kill is found afterwards: the files to check are named, and nothing of it stays in the folder.
    const QString stick = tempPath(u"stick"_s);
    // Proves that the kill left temporary files, without which the cleaning checked next would
    // have nothing to do.
    EXPECT_GT(QDir(stick).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // The call both names the interrupted targets and removes their leftovers, so the second call
    // below finds nothing.
    EXPECT_EQ(WholeFile::interrupted(stick), (QStringList{targets.header, targets.rows}));
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), (QStringList{u"DSKKAR00.dbf"_s, u"DSKWOR00.dbf"_s}));
    EXPECT_EQ(WholeFile::interrupted(stick), QStringList());

    // Killed at random moments of exports in a loop: each target is the earlier file or the new one.
    for (int i = 0; i < 12; ++i) {
        earlierPair();
        child = startChild(u"loop"_s);
        ASSERT_TRUE(child->killWithin(0ms, 40ms));
        // Each target is judged by itself, because a kill between the two renames leaves a new
        // header with old rows.
        for (auto [path, fresh] : {std::pair{targets.header, newKar}, {targets.rows, newWor}}) {
            const QByteArray found = readAll(path);
            EXPECT_TRUE(found == "earlier " + path.toUtf8() || found == fresh)
                << "kill " << i << " left " << found.size() << " bytes at " << path.toStdString();
        }
        // Clears up before the next round. The answer is not checked, as a kill may fall where
        // nothing was left behind.
        WholeFile::interrupted(stick);
        EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden).size(), 2) << "kill " << i << " left files";
    }
}

TEST(DisketteChild, ExportsUntilKilled)
{
    // The body is meant for the process that startChild launches, not for an ordinary run of the
    // tests.
    RUN_ONLY_AS_KILLED_CHILD();
    ChildProgram program;
    ASSERT_TRUE(program.open(ChildValue(u"data"_s), ChildValue(u"db"_s)));
    const QStringList paths = ChildValue(u"targets"_s).split(u'|');
    const DisketteTargets targets{paths.value(0), paths.value(1)};
    const ListKey id = ListKey::fromText(ChildValue(u"list"_s));
    const QString data = program.context.dataFolder;
    if (ChildValue(u"mode"_s) == u"before-renames"_s) {
        WriteDisketteFiles(program.runner, id, true, targets, data, [](DisketteStep step) {
            // Both new files are written at this step and neither is renamed, which is the state
            // the parent expects to find.
            if (step == DisketteStep::BeforeRenames)
                KillSelf();
            return true;
        });
        // Reached only if the export came back, and so never got to the step.
        FAIL() << "not killed";
    }
    // Said after the database is open, so the parent's 0 to 40 ms fall among the exports, not in
    // the start-up.
    SayBegun();
    // Has no end of its own; the parent's kill stops it.
    for (;;)
        WriteDisketteFiles(program.runner, id, true, targets, data);
}

TEST_F(ListFiles, RowsFollowPersianNameOrderWithTies)
{
    // Two more people: one with the last name and first name of another (row number decides), one whose
    // last name only a Persian order puts first (پ comes after ب, before ت; by code point it follows ي).
    ASSERT_TRUE(runner.IDU(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName, Per_FName, Per_DName, Per_IdPl1) "
                           "VALUES ('0099999999', 'رضا', 'زرين', 'دارو', 'قم'), "
                           "('0088888888', 'پارسا', 'علي', 'دارو', 'قم')"_s));
    // The other person of the same name gets number 4 below and so comes before this one, although
    // entered later.
    ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Work SET Wor_Radif = 5 WHERE Per_ID = (SELECT Per_ID FROM Bim_Spec "
                           "WHERE Per_Bim = '0011112222')"_s));
    // The person whose name comes first gets the highest number, 6, so an order by row number
    // alone would fail.
    ASSERT_TRUE(runner.IDU(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif) SELECT ?, Per_ID, CASE Per_Bim WHEN "
                           "'0099999999' THEN 4 ELSE 6 END FROM Bim_Spec WHERE Per_Bim IN ('0099999999', "
                           "'0088888888')"_s,
                           {listId.bound()}));
    ListFileSource list;
    ASSERT_TRUE(readListFileSource(runner, listId, list));
    QStringList order;
    // A missing insurance number becomes an empty text and shows up in the comparison.
    for (const ListRow& row : list.rows)
        order << row.Per_Bim.value_or(QString());
    // The third and fourth entries are the two of the same name, numbers 4 and 5; the first is the
    // name that code point order would move back.
    EXPECT_EQ(order,
              (QStringList{u"0088888888"_s, u"0087654321"_s, u"0099999999"_s, u"0011112222"_s, u"0012345678"_s}));
}
