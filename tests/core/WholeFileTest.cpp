#include "core/WholeFile.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/TestContext.h"

#include <QDir>
#include <QFile>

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
        ASSERT_TRUE(QDir().mkpath(folder));
        a = folder + u"/A.TXT"_s;
        b = folder + u"/B.TXT"_s;
        writeEarlier();
    }
    void writeEarlier()
    {
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it) {
            QFile file(folder + u'/' + it.key());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(it.value());
        }
    }
    std::vector<WholeFile::Piece> pair() const { return {{a, "new a"}, {b, "new b"}}; }
    WholeFile::Guard guard() const { return {dataFolder(), {}}; }

    QString folder, a, b;
    const QMap<QString, QByteArray> earlier{{u"A.TXT"_s, "earlier a"}, {u"B.TXT"_s, "earlier b"}};
};

TEST_F(WholeFileWrite, GroupReplacesEveryTargetAndLeavesNoTemporary)
{
    ASSERT_EQ(WholeFile::write(pair(), guard()).outcome, Outcome::Written);
    EXPECT_EQ(FolderBytes(folder), (QMap<QString, QByteArray>{{u"A.TXT"_s, "new a"}, {u"B.TXT"_s, "new b"}}));

    // A single file, a new one, with what a caller adds to the written bytes; guarded by the running data folder.
    AppContext::install(&m_context);
    const QString c = folder + u"/C.TXT"_s;
    const auto append = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::Append) && file.write(" and more") == 9;
    };
    ASSERT_EQ(WholeFile::write({c, "c", append}).outcome, Outcome::Written);
    EXPECT_EQ(FolderBytes(folder).value(u"C.TXT"_s), "c and more");
    EXPECT_EQ(QFile::permissions(c) & QFile::WriteOwner, QFile::WriteOwner);
    EXPECT_EQ(WholeFile::write({dataFolder() + u"/X.TXT"_s, "x"}).outcome, Outcome::ProtectedTarget);
}

TEST_F(WholeFileWrite, RefusalsComeBeforeAnythingIsWritten)
{
    QDir().mkpath(tempPath(u"Folder"_s));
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
    const auto data = FolderBytes(dataFolder());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WholeFile::Result result = WholeFile::write({{c.first, "x"}, {c.second, "y"}}, {dataFolder(), {kept}});
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.target, c.target);
        EXPECT_EQ(result.replaced, 0);
        EXPECT_EQ(FolderBytes(folder), earlier);
        EXPECT_EQ(FolderBytes(dataFolder()), data);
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
        const auto stop = [&](Step step, int piece) { return !(step == c.step && piece == c.piece); };
        const WholeFile::Result result = WholeFile::write(pair(), guard(), stop);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.replaced, c.replaced);
        if (c.replaced == 0) {
            EXPECT_EQ(FolderBytes(folder), earlier);
        } else {
            EXPECT_EQ(result.target, b);
            EXPECT_EQ(FolderBytes(folder),
                      (QMap<QString, QByteArray>{{u"A.TXT"_s, "new a"}, {u"B.TXT"_s, "earlier b"}}));
        }
        writeEarlier();
    }

    // A finishing step that fails is the write failing, for the file it finishes.
    const auto refuse = [](const QString&) { return false; };
    const WholeFile::Result unfinished = WholeFile::write({{a, "new a"}, {b, "new b", refuse}}, guard());
    EXPECT_EQ(unfinished.outcome, Outcome::WriteFailed);
    EXPECT_EQ(unfinished.target, b);
    EXPECT_EQ(FolderBytes(folder), earlier);
}

TEST_F(WholeFileWrite, FullDiskLeavesTheEarlierFilesAndSaysWhy)
{
    const QString disk = tempPath(u"disk"_s);
    ASSERT_TRUE(QDir().mkpath(disk));
    if (!MountSmallDisk(disk, 1 << 20))
        GTEST_SKIP() << "no small disk can be mounted here";
    const QString target = disk + u"/A.TXT"_s;
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    ASSERT_FALSE(FillDisk(disk, 4096).isEmpty());
    const WholeFile::Result result = WholeFile::write({target, QByteArray(64 * 1024, 'x')}, guard());
    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_EQ(result.target, target);
    EXPECT_FALSE(result.reason.isEmpty());
    EXPECT_EQ(FolderBytes(disk).value(u"A.TXT"_s), "earlier");
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left behind";
    UnmountSmallDisk(disk);
}
