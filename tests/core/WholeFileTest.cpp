/*
 * Checks WholeFile::write, which puts one or several files in place as a whole by way of
 * temporaries and renames. Each test starts from A.TXT and B.TXT with known earlier bytes, runs
 * writes that succeed, are refused, are stopped by a hook or meet a real disk error, and compares
 * the folder's contents as well as the reported result. The hook receives a step and a piece
 * number, and stops the write by returning false. The last test covers writeMarked, which keeps a
 * mark file beside the targets while it works, and interrupted, which cleans up after a killed
 * run.
 */
#include "core/WholeFile.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using Outcome = WholeFile::Result::Outcome;
using WholeFile::Step;

class WholeFileWrite : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        folder = tempPath(u"out"_s);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // folder that was not created.
        ASSERT_TRUE(QDir().mkpath(folder));
        a = folder + u"/A.TXT"_s;
        b = folder + u"/B.TXT"_s;
        writeEarlier();
    }
    // Opening with WriteOnly truncates, so this also resets files that a write has replaced with
    // longer bytes. A failed ASSERT leaves this helper, not the test that called it.
    void writeEarlier()
    {
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            QFile file(folder + u'/' + it.key());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    }
    // The order counts: the hook and the expected results refer to A.TXT as piece 0 and to B.TXT
    // as piece 1.
    std::vector<WholeFile::Piece> pair() const { return {{a, "new a"}, {b, "new b"}}; }
    WholeFile::Guard guard() const { return {dataFolder(), {}}; }

    QString folder, a, b;
    // Serves both as the source for writeEarlier and as the expected folder after a refused or
    // failed write, so the two cannot drift apart.
    const QMap<QString, QByteArray> earlier{{u"A.TXT"_s, "earlier a"}, {u"B.TXT"_s, "earlier b"}};
};

TEST_F(WholeFileWrite, GroupReplacesEveryTargetAndLeavesNoTemporary)
{
    ASSERT_EQ(WholeFile::write(pair(), guard()).outcome, Outcome::Written);
    // The whole map is compared, so a leftover temporary would fail as an extra key even when both
    // targets are right.
    EXPECT_EQ(FolderBytes(folder), (QMap<QString, QByteArray>{{u"A.TXT"_s, "new a"}, {u"B.TXT"_s, "new b"}}));

    // A single file, a new one, with what a caller adds to the written bytes; guarded by the running data folder.
    AppContext::install(&m_context);
    const QString c = folder + u"/C.TXT"_s;
    // A finishing step reports success through its return value. " and more" is 9 bytes, so a
    // short write counts as a failure too.
    const auto append = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write(" and more") == 9;
    };
    ASSERT_EQ(WholeFile::write({c, "c", append}).outcome, Outcome::Written);
    EXPECT_EQ(FolderBytes(folder).value(u"C.TXT"_s), "c and more");
    EXPECT_EQ(QFile::permissions(c) & QFile::WriteOwner, QFile::WriteOwner);
    EXPECT_EQ(WholeFile::write({dataFolder() + u"/X.TXT"_s, "x"}).outcome, Outcome::ProtectedTarget);

    // A read-only earlier file is replaced by one that is read-only again, finished all the same by its owner.
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    QFile::setPermissions(a, readOnly);
    {
        // The scope ends the OrdinaryUser object before the checks. Under root the permission bits
        // would not stand in the way of the append, and the case would prove nothing.
        OrdinaryUser user(tempPath({}));
        ASSERT_EQ(WholeFile::write({a, "a", append}).outcome, Outcome::Written);
    }
    EXPECT_EQ(FolderBytes(folder).value(u"A.TXT"_s), "a and more");
    // Qt's User bits describe what the current user may do, which depends on who runs the tests.
    // They are masked out so that just the owner, group and other bits are compared.
    EXPECT_EQ(QFile::permissions(a) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
}

TEST_F(WholeFileWrite, RefusalsComeBeforeAnythingIsWritten)
{
    QDir().mkpath(tempPath(u"Folder"_s));
    // Makes linked/A.TXT a second path to the very file that `a` names, which comparing path texts
    // would not reveal.
    QFile::link(folder, tempPath(u"linked"_s));
    const QString kept = tempPath(u"kept.dbf"_s);
    QFile::copy(a, kept);
    struct Case
    {
        const char* name;
        QString first, second;
        Outcome outcome;
        QString target;
    };
    // For two paths to one file the result names the second piece, in the spelling the caller
    // gave. In the other rows it names the piece that cannot be written, whether it comes first or
    // second.
    const Case cases[] = {
        {"one path twice", a, a, Outcome::SameFile, a},
        {"one file in other letters", a, folder + u"/a.txt"_s, Outcome::SameFile, folder + u"/a.txt"_s},
        {"one file through a link", a, tempPath(u"linked/A.TXT"_s), Outcome::SameFile, tempPath(u"linked/A.TXT"_s)},
        {"a file of the data folder", a, dataFolder() + u"/new.txt"_s, Outcome::ProtectedTarget,
         dataFolder() + u"/new.txt"_s},
        {"the data folder itself", dataFolder(), b, Outcome::ProtectedTarget, dataFolder()},
        {"a protected file in other letters", tempPath(u"KEPT.DBF"_s), b, Outcome::ProtectedTarget,
         tempPath(u"KEPT.DBF"_s)},
        {"a missing folder", a, tempPath(u"gone/B.TXT"_s), Outcome::CannotCreate, tempPath(u"gone/B.TXT"_s)},
        {"a folder at the path", tempPath(u"Folder"_s), b, Outcome::CannotCreate, tempPath(u"Folder"_s)},
    };
    // Taken once before the loop: no case may change the data folder, so the same snapshot holds
    // for each of them.
    const auto data = FolderBytes(dataFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The guard protects the data folder and, beyond it, the single file kept.dbf, which lies
        // outside that folder. Both pieces have valid bytes, so a refusal can come from the paths
        // alone.
        const WholeFile::Result result = WholeFile::write({{c.first, "x"}, {c.second, "y"}}, {dataFolder(), {kept}});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.target, c.target);
        EXPECT_EQ(result.replaced, 0);
        EXPECT_EQ(FolderBytes(folder), earlier);
        EXPECT_EQ(FolderBytes(dataFolder()), data);
        // kept.dbf was copied from A.TXT, hence its expected "earlier a".
        QFile file(kept);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "earlier a");
    }
}

TEST_F(WholeFileWrite, FailureBeforeTheLastRenameSaysWhatWasReplaced)
{
    struct Case
    {
        const char* name;
        Step step;
        int piece;
        Outcome outcome;
        int replaced;
    };
    const Case cases[] = {
        {"first written", Step::Written, 0, Outcome::WriteFailed, 0},
        {"second written", Step::Written, 1, Outcome::WriteFailed, 0},
        {"before the renames", Step::BeforeRenames, -1, Outcome::WriteFailed, 0},
        {"first replaced", Step::Replaced, 0, Outcome::PartlyReplaced, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Returns false at exactly one combination of step and piece and lets the others pass.
        // BeforeRenames belongs to no piece and is reported with -1.
        const auto stop = [&](Step step, int piece) { return !(step == c.step && piece == c.piece); };
        const WholeFile::Result result = WholeFile::write(pair(), guard(), stop);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.replaced, c.replaced);
        if (c.replaced == 0) {
            EXPECT_EQ(FolderBytes(folder), earlier);
        } else {
            // With one rename done, the target named is the first file not replaced: A.TXT is new,
            // B.TXT still has its earlier bytes.
            EXPECT_EQ(result.target, b);
            EXPECT_EQ(FolderBytes(folder),
                      (QMap<QString, QByteArray>{{u"A.TXT"_s, "new a"}, {u"B.TXT"_s, "earlier b"}}));
        }
        // The last case really replaces A.TXT, and the checks below the loop expect the earlier
        // pair again.
        writeEarlier();
    }

    // A finishing step that fails is the write failing, for the file it finishes.
    const auto refuse = [](const QString&) { return false; };
    const WholeFile::Result unfinished = WholeFile::write({{a, "new a"}, {b, "new b", refuse}}, guard());
    EXPECT_EQ(unfinished.outcome, Outcome::WriteFailed);
    EXPECT_EQ(unfinished.target, b);
    EXPECT_EQ(FolderBytes(folder), earlier);
}

// The clerk hears why from the error the write got, whatever room the disk has once the temporaries are gone.
TEST_F(WholeFileWrite, FailedWriteSaysWhyFromTheErrorItGot)
{
    const QString disk = tempPath(u"disk"_s);
    const bool mounted = MountSmallDisk(disk, 2 << 20);
    const QString onDisk = disk + u"/A.TXT"_s;
    const QString closed = tempPath(u"closed"_s);
    QDir().mkpath(closed);
    // Shared with the damage lambda of one case: created there, before the write, and released
    // right after it.
    std::unique_ptr<OrdinaryUser> user;
    // A dBASE table appends its records after the bytes: its own write meets the full disk.
    const auto appendMore = [](const QString& path) {
        QFile file(path);
        // Unbuffered sends the bytes straight to the file, so a full disk shows in write()'s own
        // return value. The shift binds tighter than ==, so that value is compared with 1,048,576.
        return file.open(QIODevice::Append | QIODevice::Unbuffered) && file.write(QByteArray(1 << 20, 'r')) == 1 << 20;
    };
    struct Case
    {
        const char* name;
        bool needsDisk;
        std::function<void()> damage;
        WholeFile::Piece piece;
        Outcome outcome;
        int error;
        QString told;
    };
    // The order of the disk cases matters. The second has no damage of its own and meets the disk
    // the first one filled; the read-only case comes last because the earlier file could not be
    // written after it. The told text ends in the file's path for a full disk or a folder at the
    // path, and in the folder's path for the other causes.
    const Case cases[] = {
        {"a full disk with room left once the temporary goes",
         true,
         [&] { FillDisk(disk, 300 * 1024); },
         {onDisk, QByteArray(1 << 20, 'x')},
         Outcome::WriteFailed,
         ENOSPC,
         u".جاي خالي در ديسک نمانده است\r\n"_s + onDisk},
        {"a full disk met by what finishes the file",
         true,
         [] {},
         {onDisk, "header", appendMore},
         Outcome::WriteFailed,
         ENOSPC,
         u".جاي خالي در ديسک نمانده است\r\n"_s + onDisk},
        {"a read-only disk",
         true,
         [&] { RemountReadOnly(disk); },
         {onDisk, "x"},
         Outcome::CannotCreate,
         EROFS,
         u".اين ديسک فقط خواندني است\r\n"_s + disk},
        {"a folder without the right to write",
         false,
         [&] {
             user = std::make_unique<OrdinaryUser>(closed);
             QFile::setPermissions(closed, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
         },
         {closed + u"/A.TXT"_s, "x"},
         Outcome::CannotCreate,
         EACCES,
         u".در اين پوشه نمي توان فايل نوشت\r\n"_s + closed},
        {"a missing folder",
         false,
         [] {},
         {tempPath(u"gone/A.TXT"_s), "x"},
         Outcome::CannotCreate,
         ENOENT,
         u".اين پوشه وجود ندارد\r\n"_s + tempPath(u"gone"_s)},
        {"a folder at the path",
         false,
         [] {},
         {folder, "x"},
         Outcome::CannotCreate,
         EISDIR,
         u".اين فايل نوشته نشد\r\n"_s + folder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mounting may be impossible where the tests run, so these cases are skipped with a
        // printed note instead of failing.
        if (c.needsDisk && !mounted) {
            std::printf("skipped (no small disk can be mounted here): %s\n", c.name);
            continue;
        }
        // Must precede damage(), which may leave the disk unwritable.
        if (c.needsDisk) {
            QFile earlierFile(onDisk);
            ASSERT_TRUE(earlierFile.open(QIODevice::WriteOnly));
            earlierFile.write("earlier");
        }
        c.damage();
        // Taken after the damage, so that the comparison below shows what the write changed and
        // not what damage() did.
        const auto before = FolderBytes(QFileInfo(c.piece.target).absolutePath());
        const WholeFile::Result result = WholeFile::write(c.piece, guard());
        user.reset();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.target, c.piece.target);
        EXPECT_EQ(result.error, c.error) << result.reason.toStdString();
        // Rebuilds the message from the target and the stored error number alone, after the
        // temporary has gone, so the text cannot depend on the disk's present state.
        EXPECT_EQ(WholeFile::whyNotWritten(result.target, result.error), c.told);
        EXPECT_EQ(FolderBytes(QFileInfo(c.piece.target).absolutePath()), before) << "the folder changed";
    }
    if (mounted)
        UnmountSmallDisk(disk);
}

// A marked write names its targets beside the first while it runs; only a kill leaves the mark, and the next look
// into the folder clears it with the temporaries and names the files to check.
TEST_F(WholeFileWrite, MarkStandsOnlyWhileTheWriteRunsAndAKillsLeftoversAreSwept)
{
    const QString mark = folder + u"/DSKEXPORT.UNFINISHED"_s;
    QByteArray seen;
    // Reads the mark at BeforeRenames, while the write is still running; afterwards it is gone and
    // could not be examined.
    const auto look = [&](Step step, int) {
        if (step == Step::BeforeRenames)
            seen = FolderBytes(folder).value(u"DSKEXPORT.UNFINISHED"_s);
        return true;
    };
    ASSERT_EQ(WholeFile::writeMarked(pair(), guard(), look).outcome, Outcome::Written);
    EXPECT_EQ(seen, QFile::encodeName(a) + '\n' + QFile::encodeName(b) + '\n');
    EXPECT_FALSE(QFile::exists(mark));
    const auto stop = [](Step step, int) { return step != Step::Written; };
    EXPECT_EQ(WholeFile::writeMarked(pair(), guard(), stop).outcome, Outcome::WriteFailed);
    EXPECT_FALSE(QFile::exists(mark));
    // A refusal must leave no mark either, or the next look would report files that were never
    // touched.
    EXPECT_EQ(WholeFile::writeMarked({{a, "x"}, {a, "y"}}, guard()).outcome, Outcome::SameFile);
    EXPECT_FALSE(QFile::exists(mark));
    EXPECT_EQ(WholeFile::interrupted(folder), QStringList());

    // What a kill leaves: the mark, the temporaries, a file of the clerk's that only looks like one.
    writeEarlier();
    // "x1Y2z3" has the six characters of a temporary's random ending, while "notes" has five and
    // must survive the sweep.
    for (const auto& [name, bytes] : {std::pair{u"DSKEXPORT.UNFINISHED"_s, QFile::encodeName(a) + '\n'},
                                      {u"A.TXT.x1Y2z3"_s, QByteArray("half")},
                                      {u"A.TXT.notes"_s, QByteArray("clerk's")}}) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The call both reports and cleans, so the folder is examined after it. The mark lists A.TXT
    // alone, and therefore B.TXT is not returned.
    EXPECT_EQ(WholeFile::interrupted(folder), QStringList{a});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"A.TXT"_s, u"A.TXT.notes"_s, u"B.TXT"_s}));
}
