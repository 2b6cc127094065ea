#include "import/frmImport.h"
#include "tests/import/ImportFixture.h"
#include "tests/support/StorageFaults.h"

#include "core/Edition.h"

#include <QLineEdit>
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

    QPointer<frmImport> window;
};

TEST_F(JobImportWindow, FieldsAreFoundByNameAndRefusedRowsAreCounted)
{
    const QString path = writeJobs({{"job_desc", 'C', 30, 0}, {"job_code", 'C', 8, 0}},
                                   {{{u"job_code"_s, QByteArray("000010")}, {u"job_desc"_s, Is(u"جوشکار"_s)}},
                                    {{u"job_desc"_s, Is(u"بي کد"_s)}},
                                    {{u"job_code"_s, QByteArray(" 000011 ")}, {u"job_desc"_s, Is(u"O'Neil"_s)}},
                                    {{u"job_code"_s, QByteArray("0000123")}, {u"job_desc"_s, Is(u"بلند"_s)}},
                                    {{u"job_code"_s, QByteArray("000010")}, {u"job_desc"_s, Is(u"دوباره"_s)}}});
    const auto before = FolderBytes(previousFolder());
    open();
    run(path);
    EXPECT_EQ(messages.takeTexts(),
              (QStringList{Sure, Done + u"\r\n"_s +
                                     u"جدول مشاغل: 2 رکورد منتقل شد، 3 رکورد منتقل نشد (کد خالي 1، "
                                     "تکراري در بانک 1، طولاني تر از ستون 1)"_s}));
    EXPECT_FALSE(window);
    EXPECT_EQ(rows(Jobs), (QStringList{u"000010|جوشكار"_s, u"000011|O'Neil"_s}));
    EXPECT_EQ(FolderBytes(previousFolder()), before);
}

TEST_F(JobImportWindow, FileWithoutRecordsEmptiesTheJobTable)
{
    const QString path = writeJobs({{"JOB_CODE", 'C', 6, 0}, {"JOB_DESC", 'C', 30, 0}}, {});
    open();
    run(path);
    EXPECT_EQ(messages.takeTexts(), (QStringList{Sure, Done + u"\r\n"_s + u"جدول مشاغل: 0 رکورد منتقل شد"_s}));
    EXPECT_EQ(rows(Jobs), QStringList());
}

TEST_F(JobImportWindow, FailuresAndRefusedQuestionsLeaveTheJobTable)
{
    const QString invalid =
        writeJobs({{"JOB_CODE", 'C', 6, 0}, {"JOB_NAME", 'C', 30, 0}}, {{{u"JOB_CODE"_s, QByteArray("000010")}}});
    const QString good = previous(u"good.dbf"_s);
    WritePreviousTable(good, {{{"JOB_CODE", 'C', 6, 0}, {"JOB_DESC", 'C', 30, 0}},
                              {{{u"JOB_CODE"_s, QByteArray("000010")}, {u"JOB_DESC"_s, Is(u"جوشکار"_s)}}},
                              {}});
    const QStringList before = rows(Jobs);
    ASSERT_FALSE(before.isEmpty());
    open();
    struct Case
    {
        const char* name;
        QString path;
        Answer answer;
        QStringList shown;
    };
    const std::vector<Case> cases = {
        {"missing file", previous(u"none.dbf"_s), Answer::Yes, {Sure, Failed}},
        {"not a dBASE table", previous(u"../"_s), Answer::Yes, {Sure, Failed}},
        {"no description field", invalid, Answer::Yes, {Sure, NotValid, Failed}},
        {"answered No", good, Answer::No, {Sure}},
        {"closed unanswered", good, Answer::None, {Sure}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c.path, c.answer);
        EXPECT_EQ(messages.takeTexts(), c.shown);
        EXPECT_EQ(rows(Jobs), before);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->cmdOK->isEnabled());
    }
    window->txtDiskette[0]->clear();
    click(window->cmdOK);
    EXPECT_EQ(messages.takeTexts(), QStringList{NoPath});
}

TEST_F(JobImportWindow, F4ChoosesTheFileAndACancelledChoiceChangesNothing)
{
    open();
    window->txtDiskette[0]->setFocus();
    type(u"typed"_s);
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[0]->text(), u"typed"_s);
    files.answer(previous(u"JOBS.DBF"_s));
    press(Qt::Key_F4);
    EXPECT_EQ(window->txtDiskette[0]->text(), previous(u"JOBS.DBF"_s));
    EXPECT_EQ(files.takeTitles().size(), 2);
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
