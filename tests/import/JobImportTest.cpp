/*
 * Drives the job table import window by typed text, key presses and clicks, the way a clerk would,
 * with the answers to its questions queued beforehand. Most tests write a small dBASE table, run
 * the import on it, and then compare the exact messages, the rows left in Tab_Job and whether the
 * window is still there. A successful import closes the window; a refused or failed one keeps it
 * usable and the job table as it was. The last test needs none of this and reads an edition's menu
 * list directly.
 */
#include "import/frmImport.h"
#include "tests/support/ImportFixture.h"
#include "tests/support/StorageFaults.h"

#include "core/Edition.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <functional>
#include <QPushButton>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString Done = u".عمليات انتقال اطلاعات با موفقيت انجام شد"_s;
const QString Failed = u".عمليات انتقال اطلاعات با موفقيت انجام نشد"_s;
const QString Sure = u"آيا از انتقال اطلاعات جدول مشاغل اطمينان داريد؟"_s;
const QString NotValid = u".فايل جدول مشاغل معتبر نمي باشد"_s;
const QString NoPath = u".مسير و نام فايل جدول مشاغل را انتخاب نماييد"_s;
const QString Jobs = u"SELECT Job_Code, Job_Desc FROM Tab_Job ORDER BY Job_Code"_s;
} // namespace

class JobImportWindow : public ImportFixture
{
protected:
    // The window goes before the base fixture is torn down. After a successful import the pointer
    // is already null, and deleting null does nothing.
    void TearDown() override
    {
        delete window.data();
        ImportFixture::TearDown();
    }
    void open()
    {
        window = new frmImport;
        activate(window);
    }
    // The clerk types the path, then OK, and answers the question.
    void run(const QString& path, Answer answer = Answer::Yes)
    {
        // Focus comes first because typed keys go to the focused widget, and the field is cleared
        // so that a second run in the same window does not append to the earlier path. The answer
        // is queued before the click because the question is asked while the click is being
        // handled.
        window->txtDiskette[0]->setFocus();
        window->txtDiskette[0]->clear();
        type(path);
        messages.answer(answer);
        click(window->cmdOK);
    }
    QString writeJobs(const std::vector<DbfFieldDef>& fields, const std::vector<QMap<QString, QVariant>>& records)
    {
        const QString path = previous(u"jobs.dbf"_s);
        WritePreviousTable(path, {fields, records, {}});
        return path;
    }

    // Becomes null when the window object is destroyed, so tests read a false value as "closed"
    // and a true one as "still open".
    QPointer<frmImport> window;
};

TEST_F(JobImportWindow, FieldsAreFoundByNameAndRefusedRowsAreCounted)
{
    // The fields are in reverse order and in lower case, so the import has to find them by name.
    // Of the five records "000010" goes in, the one without a code counts as empty, " 000011 "
    // fits once its blanks are trimmed, "0000123" has seven characters and is too long, and the
    // second "000010" is a duplicate: 2 moved, 3 refused.
    const QString path = writeJobs({{"job_desc", 'C', 30, 0}, {"job_code", 'C', 8, 0}},
                                   {{{u"job_code"_s, QByteArray("000010")}, {u"job_desc"_s, Is(u"جوشکار"_s)}},
                                    {{u"job_desc"_s, Is(u"بي کد"_s)}},
                                    {{u"job_code"_s, QByteArray(" 000011 ")}, {u"job_desc"_s, Is(u"O'Neil"_s)}},
                                    {{u"job_code"_s, QByteArray("0000123")}, {u"job_desc"_s, Is(u"بلند"_s)}},
                                    {{u"job_code"_s, QByteArray("000010")}, {u"job_desc"_s, Is(u"دوباره"_s)}}});
    // Taken after the table is written and before the import, so the comparison at the end shows
    // that the import left the source folder's bytes alone.
    const auto before = FolderBytes(previousFolder());
    open();
    run(path);
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{Sure, Done + u"\r\n"_s +
                                     u"جدول مشاغل: 2 رکورد منتقل شد، 3 رکورد منتقل نشد (کد خالي 1، "
                                     "تکراري در بانک 1، طولاني تر از ستون 1)"_s}));
    EXPECT_FALSE(window);
    // The first "000010" is the one that stays, not the later duplicate. The text was written with
    // the Persian kaf (U+06A9) and is stored with the Arabic kaf (U+0643).
    EXPECT_EQ(rows(Jobs), (QStringList{u"000010|جوشكار"_s, u"000011|O'Neil"_s}));
    EXPECT_EQ(FolderBytes(previousFolder()), before);
}

TEST_F(JobImportWindow, FileWithoutRecordsEmptiesTheJobTable)
{
    // A valid header with no records is a successful import of nothing, not a damaged file, and
    // its notice has no part about refused records.
    const QString path = writeJobs({{"JOB_CODE", 'C', 6, 0}, {"JOB_DESC", 'C', 30, 0}}, {});
    open();
    run(path);
    EXPECT_EQ(messages.takeTexts(), (QStringList{Sure, Done + u"\r\n"_s + u"جدول مشاغل: 0 رکورد منتقل شد"_s}));
    EXPECT_EQ(rows(Jobs), QStringList());
}

TEST_F(JobImportWindow, RefusedQuestionsLeaveTheJobTable)
{
    const QString good = writeJobs({{"JOB_CODE", 'C', 6, 0}, {"JOB_DESC", 'C', 30, 0}},
                                   {{{u"JOB_CODE"_s, QByteArray("000010")}, {u"JOB_DESC"_s, Is(u"جوشکار"_s)}}});
    const QStringList before = rows(Jobs);
    // With an empty table the comparisons below would hold even if a refused import had emptied
    // it.
    ASSERT_FALSE(before.isEmpty());
    open();
    // None has to count as a refusal just like No. Both runs use the same window, which must stay
    // ready for the next try.
    for (Answer answer : {Answer::No, Answer::None}) {
        run(good, answer);
        EXPECT_EQ(messages.takeTexts(), QStringList{Sure});
        EXPECT_EQ(rows(Jobs), before);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->cmdOK->isEnabled());
    }
    // An empty path is caught before the question is asked, so the missing path notice is the
    // single message.
    window->txtDiskette[0]->clear();
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), QStringList{NoPath});
}

TEST_F(JobImportWindow, DamagedFileIsRefusedByNameAndReasonAndTheJobTableStays)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString&)> damage;
        QString reason;
        // Set for files that read as dBASE tables but lack a usable column; the notice that the
        // table is not valid then comes before the failure text.
        bool notValid = false;
    };
    // A record is one mark byte plus 6 and 30 bytes, 37 in all. Three records take 111 bytes, so
    // losing 20 leaves two whole records and a piece. Losing 150 reaches back into the header.
    const std::vector<Case> cases = {
        {"cut short", [](const QString& p) { Damage::cutShort(p, 20); },
         u"سرآيند 3 رکورد مي شمارد ولي فايل تنها 2 رکورد دارد؛ فايل ناقص است"_s},
        {"over-counted", [](const QString& p) { Damage::setCount(p, 1003); },
         u"سرآيند 1003 رکورد مي شمارد ولي فايل تنها 3 رکورد دارد؛ فايل ناقص است"_s},
        {"uncounted records", [](const QString& p) { Damage::setCount(p, 2); },
         u"سرآيند 2 رکورد مي شمارد ولي فايل بيش از آن دارد"_s},
        {"record length wrong", [](const QString& p) { Damage::setRecordLength(p, 0xFFFF); },
         u"طول رکورد در سرآيند 65535 است ولي فيلدها 37 بايت دارند"_s},
        {"header cut short", [](const QString& p) { Damage::cutShort(p, 150); }, u"در ميان سرآيند خود قطع شده است"_s},
        {"key field missing", [](const QString& p) { Damage::renameField(p, "JOB_CODE", "JOB_COD"); },
         u"فيلد JOB_CODE را ندارد"_s, true},
        {"description held as a memo", [](const QString& p) { Damage::setFieldType(p, "JOB_DESC", 'M'); },
         u"نوع فيلد JOB_DESC متن يا عدد نيست"_s, true},
        {"garbage", Damage::garbage, u"جدول dBASE نيست"_s},
        {"empty", Damage::empty, u"خالي است"_s},
        {"unreadable", Damage::unreadable, u"خوانده نمي شود"_s},
        {"missing", [](const QString& p) { QFile::remove(p); }, u"يافت نشد"_s},
    };
    const QStringList before = rows(Jobs);
    ASSERT_FALSE(before.isEmpty());
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = previous(u"damaged.dbf"_s);
        // Clears a folder standing at this path, which would keep the file from being written. On
        // a plain file or a free path it does nothing.
        QDir(path).removeRecursively();
        // A fresh table of three records for each case, so that one case's damage does not carry
        // over to the next.
        WritePreviousTable(path, {{{"JOB_CODE", 'C', 6, 0}, {"JOB_DESC", 'C', 30, 0}},
                                  {{{u"JOB_CODE"_s, QByteArray("000010")}, {u"JOB_DESC"_s, Is(u"جوشکار"_s)}},
                                   {{u"JOB_CODE"_s, QByteArray("000011")}, {u"JOB_DESC"_s, Is(u"نجار"_s)}},
                                   {{u"JOB_CODE"_s, QByteArray("000012")}, {u"JOB_DESC"_s, Is(u"بنا"_s)}}},
                                  {}});
        c.damage(path);
        run(path);
        QStringList expected = {Sure};
        if (c.notValid)
            expected << NotValid;
        expected << Failed + u"\r\nفايل "_s + Ltr(path) + u": "_s + c.reason;
        EXPECT_EQ(messages.takeTexts(), expected);
        EXPECT_EQ(rows(Jobs), before);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->cmdOK->isEnabled());
    }
}

// The chooser opens on dBASE tables, and a name typed without an extension is taken as a .dbf.
TEST_F(JobImportWindow, F4ChoosesTheFileAndACancelledChoiceChangesNothing)
{
    open();
    window->txtDiskette[0]->setFocus();
    // No answer is queued for the first F4, so it acts as a cancelled choice and the typed text
    // stays. The second F4 has an answer, which replaces the text.
    type(u"typed"_s);
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[0]->text(), u"typed"_s);
    files.answer(previous(u"JOBS.DBF"_s));
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[0]->text(), previous(u"JOBS.DBF"_s));
    EXPECT_EQ(files.takeTitles().size(), 2);
    const auto requests = files.takeRequests();
    ASSERT_EQ(requests.size(), 2);
    // The dBASE filter stands second in the list, so it has to be preselected explicitly.
    EXPECT_EQ(requests[1].filter, u"Text (*.txt);;DataBase (*.dbf)"_s);
    EXPECT_EQ(requests[1].selectedFilter, u"DataBase (*.dbf)"_s);
    EXPECT_EQ(requests[1].defaultSuffix, u"dbf"_s);
}

TEST_F(JobImportWindow, EveryInputIsWholeOnSmallScreens)
{
    ShowOnSmallScreens(u"mnuImport"_s, u"frmImport"_s);
}

TEST(ImportWindows, TheEarlierEditionHasNeither)
{
    for (const MenuEntry& entry : Edition::Dursen().menus) {
        EXPECT_NE(entry.name, u"mnuImport"_s);
        EXPECT_NE(entry.name, u"mnuConvert"_s);
    }
}
