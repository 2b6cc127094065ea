/*
 * Checks how the program starts and how its main window behaves, by running the real start-up code
 * against prepared files and a registry held in memory. The Startup tests prepare the databases,
 * the registry and the stored settings, call Main through start(), and then read what the run left
 * in the globals, the message record, the keyboard layout record and the settings. The MainWindow
 * tests skip Main and build frmMain directly, so neither a database nor a registry is prepared for
 * them. State such as the font globals, the connections and the layout record is shared across
 * runs, so a run has to be ended and the records reset before the next one is judged.
 */
#include "core/DataFolder.h"
#include "core/Edition.h"
#include "core/FormFont.h"
#include "core/FrmAbout.h"
#include "core/clsConnection.h"
#include "core/clsTime.h"
#include "core/frmHelp.h"
#include "core/frmMain.h"
#include "core/frmMsgErr.h"
#include "core/mdlMain.h"
#include "platform/KeyboardLayout.h"
#include "platform/MachineRegistry.h"
#include "platform/SingleInstance.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/TestContext.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using Outcome = StartupRun::Outcome;

namespace {
const QString WindowsKey = u"software\\microsoft\\windows\\currentversion"_s;
const QString WindowsNtKey = u"software\\microsoft\\windows NT\\currentversion"_s;
const QString LanguageKey = u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language"_s;
constexpr quint32 HKLM = MachineRegistry::HKEY_LOCAL_MACHINE;

// Runs one statement on a database file outside the program's connections.
void runOn(const QString& file, const QStringList& statements)
{
    // The connection has a name of its own, so it does not replace Qt's default connection.
    const QString name = u"fixture"_s;
    {
        // The inner block ends the life of db and query before removeDatabase is called below; Qt
        // warns and leaves queries unusable when a connection is removed while objects still refer
        // to it.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // ASSERT_TRUE returns from this helper only, so the calling test carries on after a failed
        // statement, though it is marked as failed.
        for (const QString& sql : statements)
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// A small working database: the system's tables, empty, and the list rows with or without the 1403 column.
void writeWorkingFixture(const QString& file, bool with1403)
{
    // Starting from no file means CREATE TABLE cannot meet tables left by an earlier call; SQLite
    // makes the file anew on opening. This lets a test call the helper again over the one from
    // SetUp.
    QFile::remove(file);
    QStringList statements;
    for (const char* table : {"Kar_Spec", "Bim_Spec", "Bim_Wage", "Kar_Mon", "Tab_Job"})
        statements << u"CREATE TABLE "_s + QLatin1StringView(table) + u" (ID INTEGER)"_s;
    statements << u"CREATE TABLE Kar_Work (ID INTEGER, Wor_Radif TEXT)"_s;
    // These statements come after the CREATE TABLE ones because they alter Kar_Work and Kar_Mon.
    // The first entry becomes "ALTER TABLE Kar_Work ADD COLUMN Wor_INC NUMBER".
    if (with1403) {
        // The 1403 state in miniature: its six columns and its five queries, whatever they hold.
        for (const char* column :
             {"Kar_Work ADD COLUMN Wor_INC", "Kar_Work ADD COLUMN Wor_SPOUSE", "Kar_Work ADD COLUMN Wor_INC_DD",
              "Kar_Mon ADD COLUMN Mon_INC", "Kar_Mon ADD COLUMN Mon_SPOUSE", "Kar_Mon ADD COLUMN Mon_DSK_INC"})
            statements << u"ALTER TABLE "_s + QLatin1StringView(column) + u" NUMBER"_s;
        for (const char* view : {"QKar_Work", "QKar_Mon", "QSumOfKar_Work", "QFindKar_Mon", "QFindKar_Work"})
            statements << u"CREATE VIEW "_s + QLatin1StringView(view) + u" AS SELECT 1 AS x"_s;
    }
    runOn(file, statements);
}

void writeBytes(const QString& file, const QByteArray& bytes)
{
    // Truncate drops the old content first, so writing an empty array leaves an existing file with
    // 0 bytes, which one of the damage cases relies on.
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    // The fixed seed gives the same bytes on each run, so a failing case can be repeated.
    // bounded(256) yields 0 to 255.
    QRandomGenerator generator(1403);
    for (char& b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

// What lies at a path, byte for byte: a folder's files by name, or a file's bytes.
QMap<QString, QByteArray> bytesAt(const QString& path)
{
    if (QFileInfo(path).isDir())
        return FolderBytes(path);
    QFile file(path);
    // A single file is stored under an empty key. One that cannot be opened yields "absent", so a
    // file that disappears between two calls shows up as a difference.
    return {{QString(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("absent")}};
}

// A widget that may refuse to close, as an editor with unsaved input does.
class StubbornWindow : public QWidget
{
public:
    // Starts out refusing; the test clears it when the window may go.
    bool refuse = true;

protected:
    // An ignored close event leaves the widget open and makes close() return false, which is how a
    // child can stop the main window from closing.
    void closeEvent(QCloseEvent* event) override { refuse ? event->ignore() : event->accept(); }
};

// The titles come in the order the windows were created, which is the default order of
// subWindowList(), and not in stacking order. Comparisons with a fixed list depend on that.
QStringList subWindowTitles(const frmMain& window)
{
    QStringList titles;
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList())
        titles << sub->widget()->windowTitle();
    return titles;
}

// Separators are included, so a menu's exact order can be compared, dividing lines and all.
QStringList namesOf(const QList<QAction*>& actions)
{
    QStringList names;
    for (const QAction* action : actions)
        names << action->objectName();
    return names;
}

// Finds the first child window of type W by its run-time type. The result is nullptr when there is
// none, so a test can also check that a window was not opened.
template <typename W> W* childOf(const frmMain& window)
{
    for (QMdiSubWindow* sub : window.mdiArea()->subWindowList()) {
        if (auto* found = qobject_cast<W*>(sub->widget()))
            return found;
    }
    return nullptr;
}
} // namespace

// Runs Main under controlled conditions. The defaults describe a start with nothing to report: a
// Windows 10 product name, Persian as the system language and a working database already in the
// 1403 state. A test changes just the part it is about, before calling start().
class Startup : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        // Installed by address, so the registry object has to outlive its installation; TearDown
        // withdraws it while the member still exists.
        MachineRegistry::install(&registry);
        registry.setText(HKLM, WindowsNtKey, u"ProductName"_s, u"Windows 10 Pro"_s);
        registry.setText(HKLM, LanguageKey, u"Default"_s, u"0429"_s);
        KeyboardLayout::resetRecord();
        writeWorkingFixture(workingDb(), true);
    }

    void TearDown() override
    {
        // The run ends first, so its window is destroyed while the registry and the base context
        // are still in place.
        run.reset();
        MachineRegistry::install(nullptr);
        TestContext::TearDown();
    }

    StartupRun& start(const Edition& edition = Edition::Velmora())
    {
        // Main runs before emplace destroys the run held so far. Two starts in one test therefore
        // need run.reset() between them, or the second would meet the first one still alive and
        // its lock still held.
        run.emplace(Main(edition));
        return *run;
    }

    MachineRegistry registry{MachineRegistry::Derivation::None};
    // Empty until start() is called. It is declared after registry, so it is also destroyed before
    // it.
    std::optional<StartupRun> run;
};

TEST_F(Startup, FirstRunWritesTheFontSectionOpensBothDatabasesAndShowsTheWindow)
{
    StartupRun& started = start();
    ASSERT_EQ(started.outcome, Outcome::Running);
    // The values are synced and then read through a second Settings object on the same file, so
    // the check covers what was stored and not just what the first object remembers.
    settings->sync();
    const Settings stored(settings->fileName());
    // The font name is padded with blanks to 20 characters: the 6 of "Tahoma" and 14 blanks.
    EXPECT_EQ(stored.text(u"Font"_s, u"Name"_s), u"Tahoma              "_s);
    EXPECT_EQ(stored.text(u"Font"_s, u"Size"_s), u"10"_s);
    EXPECT_EQ(stored.text(u"Font"_s, u"Bold"_s), u"False"_s);
    EXPECT_EQ(FormFontName, u"Tahoma              "_s);
    EXPECT_EQ(FormFontSize, 10);
    EXPECT_EQ(FormFontBold, false);

    EXPECT_EQ(GlobalConnection().servername(), workingDb());
    EXPECT_EQ(GlobalConnection().State(), 1);
    EXPECT_EQ(GlobalConnection().State2(), 1);
    EXPECT_EQ(OldGlobalConnection().servername(), oldDb());
    EXPECT_EQ(OldGlobalConnection().State(), 1);
    EXPECT_EQ(TodayShamsi, GlobalTime().ConvertMToSh(QDate::currentDate()));

    ASSERT_EQ(KeyboardLayout::requests().size(), 1);
    // 1065 is 0x0429, the Persian language identifier, so this is the decimal form of the "0429"
    // in the registry.
    EXPECT_EQ(KeyboardLayout::requests()[0].layout, 1065u);
    EXPECT_EQ(KeyboardLayout::requests()[0].flags, KeyboardLayout::KLF_REORDER);
    ASSERT_TRUE(started.window);
    EXPECT_TRUE(started.window->isVisible());
    EXPECT_EQ(started.window->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(subWindowTitles(*started.window).isEmpty());
}

// The three font values stand or fall together. One unusable value resets name, size and bold to
// the defaults: size "big" with bold "True" ends as 10 and False, although the bold value itself
// could be read.
TEST_F(Startup, StoredFontSettingsAreKeptOnlyWhenNameMatchesAndValuesRead)
{
    const QString padded = u"Tahoma              "_s;
    struct Case
    {
        const char* what;
        QString name, size, bold;
        int expectedSize;
        bool expectedBold;
        bool rewritten;
    };
    // The size limits show in the table: "0" and "256" are refused, "255" is taken. Bold is read
    // without regard to case, yet "Yes" is not accepted. The name has to match with its padding,
    // so plain "Tahoma" fails.
    const Case cases[] = {
        {"stored size 12 bold", padded, u"12"_s, u"True"_s, 12, true, false},
        {"name without padding", u"Tahoma"_s, u"12"_s, u"True"_s, 10, false, true},
        {"other system's font", u"MS Sans Serif       "_s, u"8"_s, u"False"_s, 10, false, true},
        {"size not a number", padded, u"big"_s, u"True"_s, 10, false, true},
        {"size zero", padded, u"0"_s, u"True"_s, 10, false, true},
        {"size past a byte", padded, u"256"_s, u"False"_s, 10, false, true},
        {"bold not a Boolean", padded, u"12"_s, u"Yes"_s, 10, false, true},
        {"largest size, lower-case bold", padded, u"255"_s, u"true"_s, 255, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings->setText(u"Font"_s, u"Name"_s, c.name);
        settings->setText(u"Font"_s, u"Size"_s, c.size);
        settings->setText(u"Font"_s, u"Bold"_s, c.bold);
        ASSERT_EQ(start().outcome, Outcome::Running);
        EXPECT_EQ(FormFontSize, c.expectedSize);
        EXPECT_EQ(FormFontBold, c.expectedBold);
        EXPECT_EQ(settings->text(u"Font"_s, u"Name"_s), padded);
        // Accepted values stay in the settings exactly as they were written, so "true" is not
        // turned into "True".
        EXPECT_EQ(settings->text(u"Font"_s, u"Size"_s), c.rewritten ? u"10"_s : c.size);
        EXPECT_EQ(settings->text(u"Font"_s, u"Bold"_s), c.rewritten ? u"False"_s : c.bold);
        // Ends this run before the next case starts, as its lock would otherwise make the next
        // start a second instance.
        run.reset();
    }
}

// The product name is taken from the first key, from the NT key if the first is missing or blank,
// and otherwise falls back to Windows XP. Only the exact text "Microsoft Windows 98", after
// trimming, selects layout 1025 and MS Sans Serif; the lower-case spelling gets the same as newer
// systems.
TEST_F(Startup, ProductNameChoosesFontAndKeyboardLayout)
{
    struct Case
    {
        const char* what;
        // An empty optional means the value is not written at all, which differs from the blank
        // text in "blank first key".
        std::optional<QString> windows, windowsNt;
        QString product;
        QString layout;
        QString font;
    };
    const QString xp = u"Microsoft Windows XP"_s;
    const Case cases[] = {
        {"Windows 98", u"Microsoft Windows 98"_s, {}, u"Microsoft Windows 98"_s, u"1025"_s, u"MS Sans Serif"_s},
        {"98 with blanks", u"Microsoft Windows 98   "_s, {}, u"Microsoft Windows 98"_s, u"1025"_s, u"MS Sans Serif"_s},
        {"98 in other case", u"microsoft windows 98"_s, {}, u"microsoft windows 98"_s, u"1065"_s, u"Tahoma"_s},
        {"only the NT key", {}, u"Windows 10 Pro"_s, u"Windows 10 Pro"_s, u"1065"_s, u"Tahoma"_s},
        {"blank first key", u"  "_s, u"Windows 7"_s, u"Windows 7"_s, u"1065"_s, u"Tahoma"_s},
        {"neither key", {}, {}, xp, u"1065"_s, u"Tahoma"_s},
        {"longer than 30",
         u"Microsoft Windows Server 2003 R2 Enterprise"_s,
         {},
         u"Microsoft Windows Server 2003 R2"_s,
         u"1065"_s,
         u"Tahoma"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A registry for this case alone keeps the NT product name written in SetUp from showing
        // through where a case says there is none.
        MachineRegistry own(MachineRegistry::Derivation::None);
        own.setText(HKLM, LanguageKey, u"Default"_s, u"0429"_s);
        if (c.windows)
            own.setText(HKLM, WindowsKey, u"ProductName"_s, *c.windows);
        if (c.windowsNt)
            own.setText(HKLM, WindowsNtKey, u"ProductName"_s, *c.windowsNt);
        MachineRegistry::install(&own);
        // Clears the requests recorded by the previous case, including any made when its window
        // was destroyed.
        KeyboardLayout::resetRecord();
        ASSERT_EQ(start().outcome, Outcome::Running);
        // The third argument makes leftJustified cut as well as pad. For the server name, the
        // expected 32 characters are cut to 30, giving "Microsoft Windows Server 2003 " with a
        // blank at the end.
        EXPECT_EQ(WindowsProductName, c.product.leftJustified(30, u' ', true));
        EXPECT_EQ(KeyboardLayoutId, c.layout);
        // The settings carry over between cases. When the product calls for another font, the
        // stored name no longer matches and is replaced, so the global follows the current case.
        EXPECT_EQ(FormFontName, c.font.leftJustified(20, u' '));
        EXPECT_EQ(KeyboardLayout::active(), c.layout.toUInt());
        run.reset();
        // The local registry dies at the end of this pass, so the fixture's one is put back while
        // the local one still exists.
        MachineRegistry::install(&registry);
    }
}

// The instruction window is opened unless the language value is "0429" once blanks are trimmed. A
// value that cannot be read counts as another language, so the user is told rather than left
// without the hint.
TEST_F(Startup, LanguageOtherThanPersianOpensTheInstructionWindow)
{
    struct Case
    {
        const char* what;
        std::optional<QString> value;
        bool instructed;
    };
    const Case cases[] = {
        {"Persian", u"0429"_s, false},
        {"Persian with blanks", u" 0429 "_s, false},
        {"US English", u"0409"_s, true},
        {"not readable", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineRegistry own(MachineRegistry::Derivation::None);
        // The key is written here with a trailing backslash and in SetUp without one. Both
        // spellings have to lead to the same value, or the Persian cases would open the window.
        if (c.value)
            own.setText(HKLM, LanguageKey + u'\\', u"Default"_s, *c.value);
        MachineRegistry::install(&own);
        ASSERT_EQ(start().outcome, Outcome::Running);
        frmMsgErr* instructions = childOf<frmMsgErr>(*run->window);
        EXPECT_EQ(instructions != nullptr, c.instructed);
        if (instructions) {
            EXPECT_EQ(instructions->windowTitle(), u"تنظيم فونت فارسي"_s);
            EXPECT_EQ(instructions->size(), QSize(855, 670));
            // QMdiArea wraps a child in a QMdiSubWindow, which becomes its parent. The title bar
            // buttons belong to that frame, so the flags are checked there and not on the form.
            const auto* frame = qobject_cast<QMdiSubWindow*>(instructions->parentWidget());
            EXPECT_FALSE(frame->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_FALSE(frame->windowFlags() & Qt::WindowMinimizeButtonHint);
        }
        run.reset();
        MachineRegistry::install(&registry);
    }
}

TEST_F(Startup, WorkingDatabaseWithoutThe1403ColumnGetsTheNotice)
{
    // Replaces the database from SetUp with one that has neither the 1403 columns nor the views.
    writeWorkingFixture(workingDb(), false);
    ASSERT_EQ(start().outcome, Outcome::Running);
    const auto shown = messages.take();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, u"کاربر گرامي ورژن 6 آماده بروزرساني است. "_s + u"\r\n"_s +
                                 u" لطفا از منوي پشتيباني --> بروزرساني به ورژن جديد 1403 اقدام نماييد."_s);
    EXPECT_EQ(shown[0].kind, MessageService::Kind::Plain);
    EXPECT_EQ(shown[0].buttons, MessageService::Buttons::Ok);
    // The notice changes nothing: the program goes on with its old-structure connection.
    EXPECT_EQ(run->outcome, Outcome::Running);
    EXPECT_EQ(OldGlobalConnection().State(), 1);
}

TEST_F(Startup, SecondInstanceOnlySaysSoAndOpensNoDatabase)
{
    // Holds the same lock file that Main tries to take, so the start below finds it occupied
    // without a second process.
    SingleInstance first(dataFolder() + u"/velmora.lock"_s);
    ASSERT_TRUE(first.acquire());
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();

    StartupRun& second = start();
    EXPECT_EQ(second.outcome, Outcome::SecondInstance);
    EXPECT_EQ(messages.takeTexts(), QStringList{u"برنامه قبلا اجرا شده است"_s});
    // The unchanged list of connection names shows that the run stopped before it registered a
    // database connection.
    EXPECT_EQ(QSqlDatabase::connectionNames(), connectionsBefore);
    EXPECT_FALSE(second.window);
    // Together with the next check this fixes the order in Main: the lock is tried before the
    // keyboard layout is requested and before the font section is written.
    EXPECT_TRUE(KeyboardLayout::requests().isEmpty());
    EXPECT_FALSE(settings->contains(u"Font"_s, u"Name"_s));
}

TEST_F(Startup, ProgramStartsAgainOnceTheFirstCopyHasEnded)
{
    ASSERT_EQ(start().outcome, Outcome::Running);
    // Destroying the run gives the lock back; without this the second start would end as
    // SecondInstance.
    run.reset();
    EXPECT_EQ(start().outcome, Outcome::Running);
}

TEST_F(Startup, MissingWorkingDatabaseStopsBeforeTheWindow)
{
    QFile::remove(workingDb());
    StartupRun& started = start();
    EXPECT_EQ(started.outcome, Outcome::ConnectionFailed);
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_FALSE(started.window);
    // No layout request means the databases are opened before the keyboard is switched, so a
    // failed start leaves the user's layout alone.
    EXPECT_TRUE(KeyboardLayout::requests().isEmpty());
}

// Each damaged data folder is named for what it is, the right file with it, and nothing in it is changed.
TEST_F(Startup, DamagedDataFolderIsReportedForWhatItIsAndLeftAsItWas)
{
    const QString NotDatabase = u".اين فايل بانک اطلاعاتي اين برنامه نيست يا آسيب ديده است\r\n"_s;
    const QString Locked = u".اين فايل در اختيار برنامه ديگري است\r\n"_s;
    const QString FileNotWritable = u".در اين فايل نمي توان نوشت\r\n"_s;
    const QString FolderNotWritable = u".در اين پوشه نمي توان نوشت\r\n"_s;
    const QString TryAgain = u"\r\nدوباره سعي شود؟"_s;
    // Both are owned by the test and not by the damage functions, because the lock and the
    // restricted user must last through start(). The loop releases them after each case.
    std::unique_ptr<LockHolder> holder;
    std::unique_ptr<OrdinaryUser> user;
    const auto asOrdinaryUser = [&](const QString& path, QFileDevice::Permissions permissions) {
        user = std::make_unique<OrdinaryUser>(tempPath({}));
        QFile::setPermissions(path, permissions);
    };
    const auto readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // A folder needs its execute bits for the files inside to be reached. With them the folder can
    // still be read, and only writing in it fails.
    const auto folderReadOnly =
        readOnly | QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    struct Case
    {
        const char* name;
        // A function rather than a prepared state, since the damage can be done only after the
        // loop has rebuilt the folder.
        std::function<void()> damage;
        Outcome outcome;
        QString message;
    };
    // The messages name the file at fault, so a damaged old-structure database has to be reported
    // with oldDb() and not with the working one. Dropping Bim_Wage leaves a sound SQLite file, so
    // that case passes only if the tables are checked as well as the file format.
    const Case cases[] = {
        {"0-byte working database", [&] { writeBytes(workingDb(), {}); }, Outcome::ConnectionFailed,
         NotDatabase + workingDb()},
        {"truncated working database",
         [&] {
             // QFile::copy does not overwrite, so the fixture's file has to go first.
             QFile::remove(workingDb());
             QFile::copy(DeliveredFolder() + u"/Dozovuvidor2.db"_s, workingDb());
             // QFile::copy takes over the permissions of the source. The owner's write right is
             // added so that the file can be shortened even if the delivered one is read-only.
             QFile::setPermissions(workingDb(), readOnly | QFileDevice::WriteOwner);
             // Half of the file keeps its beginning, so it still starts like an SQLite database
             // while its later part is gone.
             QFile(workingDb()).resize(QFileInfo(workingDb()).size() / 2);
         },
         Outcome::ConnectionFailed, NotDatabase + workingDb()},
        {"random bytes for a working database", [&] { writeBytes(workingDb(), randomBytes(8192)); },
         Outcome::ConnectionFailed, NotDatabase + workingDb()},
        {"a database of another program", [&] { runOn(workingDb(), {u"DROP TABLE Bim_Wage"_s}); },
         Outcome::ConnectionFailed, NotDatabase + workingDb()},
        {"old-structure database damaged", [&] { writeBytes(oldDb(), randomBytes(8192)); }, Outcome::ConnectionFailed,
         NotDatabase + oldDb()},
        {"working database locked by another program",
         [&] {
             holder = std::make_unique<LockHolder>(workingDb());
             // This is the one message here that asks a question, so its answer is set before the
             // start. No ends the attempt instead of trying again.
             messages.answer(MessageService::Answer::No);
         },
         Outcome::ConnectionFailed, Locked + workingDb() + TryAgain},
        {"working database not writable", [&] { asOrdinaryUser(workingDb(), readOnly); }, Outcome::ConnectionFailed,
         FileNotWritable + workingDb()},
        {"data folder read-only", [&] { asOrdinaryUser(dataFolder(), folderReadOnly); }, Outcome::DataFolderUnusable,
         FolderNotWritable + QDir::toNativeSeparators(dataFolder())},
        {"data folder replaced by a file",
         [&] {
             QDir(dataFolder()).removeRecursively();
             writeBytes(dataFolder(), "not a folder");
         },
         Outcome::DataFolderUnusable, FolderNotWritable + QDir::toNativeSeparators(dataFolder())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case may have left a plain file where the folder belongs. The first call
        // removes a folder, the second a file, and the one that does not apply has no effect.
        QDir(dataFolder()).removeRecursively();
        QFile::remove(dataFolder());
        ASSERT_TRUE(DataFolder::seed(DeliveredFolder(), dataFolder()).ok);
        // Written over the seeded working database, so the cases start from the small fixture
        // while the other seeded files stay in place.
        writeWorkingFixture(workingDb(), true);
        c.damage();
        // Taken after the damage and before the start, so a difference later can come only from
        // the program.
        const auto before = bytesAt(dataFolder());
        EXPECT_EQ(start().outcome, c.outcome);
        EXPECT_EQ(messages.takeTexts(), QStringList{c.message});
        EXPECT_FALSE(run->window);
        // The run ends before the lock, the rights and the user are restored, so nothing it does
        // while closing escapes the conditions of the case or the comparison below.
        run.reset();
        holder.reset();
        // Gives the owner write access again, without which the next pass could not clear a
        // read-only folder.
        QFile::setPermissions(dataFolder(), folderReadOnly | QFileDevice::WriteOwner);
        user.reset();
        EXPECT_EQ(bytesAt(dataFolder()), before);
        // The global connections are not part of the run. They are released here because the next
        // pass deletes and rebuilds the files they may refer to.
        ReleaseGlobalConnections();
    }
}

// A full disk under the data folder is named as such, not taken for another copy of the program running.
TEST_F(Startup, FullDiskUnderTheDataFolderIsReportedAsFull)
{
    if (!MountSmallDisk(dataFolder(), 256 * 1024))
        GTEST_SKIP() << "no small disk on this machine";
    // The guard also runs when an ASSERT leaves the test early, so the disk does not stay mounted
    // over the data folder when TearDown begins.
    const auto unmount = qScopeGuard([&] { UnmountSmallDisk(dataFolder()); });
    ASSERT_FALSE(FillDisk(dataFolder()).isEmpty());
    const auto before = FolderBytes(dataFolder());
    EXPECT_EQ(start().outcome, Outcome::DataFolderUnusable);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".فضاي ديسک پر است\r\n"_s + QDir::toNativeSeparators(dataFolder())});
    EXPECT_FALSE(run->window);
    // Ended before the guard unmounts the disk, so the run holds nothing open on it.
    run.reset();
    EXPECT_EQ(FolderBytes(dataFolder()), before);
}

// Sets up the two conditions that make the other edition speak up, a database without the 1403
// state and a language other than Persian, and expects no child window here. The single connection
// uses the old database's file, and the second global connection stays closed with state 0.
TEST_F(Startup, EarlierEditionOpensOneConnectionOnItsOwnDatabaseWithoutChecks)
{
    writeWorkingFixture(workingDb(), false);
    registry.setText(HKLM, LanguageKey, u"Default"_s, u"0409"_s);
    StartupRun& started = start(Edition::Dursen());
    ASSERT_EQ(started.outcome, Outcome::Running);
    EXPECT_FALSE(GlobalConnection().hasOldDatabase());
    EXPECT_EQ(GlobalConnection().servername(), oldDb());
    EXPECT_EQ(GlobalConnection().State(), 1);
    EXPECT_EQ(OldGlobalConnection().State(), 0);
    EXPECT_TRUE(subWindowTitles(*started.window).isEmpty());
    EXPECT_EQ(KeyboardLayoutId, u"1065"_s);
    EXPECT_EQ(settings->text(u"Font"_s, u"Size"_s), u"10"_s);
}

// Builds frmMain without Main. With the layout record cleared in SetUp, a request found later was
// made by the window itself.
class MainWindow : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        KeyboardLayout::resetRecord();
    }
};

TEST_F(MainWindow, MenusCarryTheirCaptionsInTheirPlaces)
{
    struct Item
    {
        const char* name;
        QString caption;
        // Tested below by its first character, so an empty string means there is no parent menu to
        // look into.
        const char* parent; // empty: on the menu bar
        bool visible;
    };
    const Item items[] = {
        {"mnuBase", u"اطلاعات پايه"_s, "", true},
        {"mnuKar_Spec", u"مشخصات كارگاه"_s, "mnuBase", true},
        {"mnuBim_Spec", u"مشخصات كاركنان"_s, "mnuBase", true},
        {"mnuBim_Wage", u"دستمزد و مزاياي مستمر روزانه"_s, "mnuBase", false},
        {"mnuLine1", u"-"_s, "mnuBase", true},
        {"mnuExit", u"خروج"_s, "mnuBase", true},
        {"mnuAction", u"عمليات"_s, "", true},
        {"mnuKar_Work", u"ليست ماهانه"_s, "mnuAction", true},
        {"mnuMainTrans", u"پشتيباني"_s, "", true},
        {"mnuHelp", u"راهنما"_s, "mnuMainTrans", true},
        {"mnuImport", u"دريافت جدول مشاغل"_s, "mnuMainTrans", true},
        {"mnuConvert", u"انتقال اطلاعات از  سيستم قبل"_s, "mnuMainTrans", true},
        {"mnuconv2", u"انتقال اطلاعات بعلت تغيير ساختار"_s, "mnuMainTrans", true},
        {"mnuConv1403", u"بروزرساني به ورژن جديد پاييز 1403"_s, "mnuMainTrans", true},
        {"mnuWindow", u"پنجره ها"_s, "", true},
        {"mnu_abt", u"درباره..."_s, "", true},
    };
    frmMain window(Edition::Velmora());
    // The menu bar is compared as a whole, which fixes its order. The items below it are only
    // checked to be in the right menu, not at a certain position.
    EXPECT_EQ(namesOf(window.menuBar()->actions()),
              (QStringList{u"mnuBase"_s, u"mnuAction"_s, u"mnuMainTrans"_s, u"mnuWindow"_s, u"mnu_abt"_s}));
    for (const Item& item : items) {
        SCOPED_TRACE(item.name);
        QAction* action = window.menuAction(QString::fromLatin1(item.name));
        ASSERT_NE(action, nullptr);
        // A separator is recognised by its kind and not by its text; "-" in the table marks which
        // entry is expected to be one.
        if (action->isSeparator())
            EXPECT_EQ(item.caption, u"-"_s);
        else
            EXPECT_EQ(action->text(), item.caption);
        // mnuBim_Wage is expected to exist but to be hidden, so visibility is checked apart from
        // presence.
        EXPECT_EQ(action->isVisible(), item.visible);
        if (*item.parent) {
            QMenu* parent = window.menuAction(QString::fromLatin1(item.parent))->menu();
            ASSERT_NE(parent, nullptr);
            EXPECT_TRUE(parent->actions().contains(action));
        }
    }
}

TEST_F(MainWindow, EarlierEditionHasNoSupportHelpOrAbout)
{
    frmMain window(Edition::Dursen());
    EXPECT_EQ(namesOf(window.menuBar()->actions()), (QStringList{u"mnuBase"_s, u"mnuAction"_s, u"mnuWindow"_s}));
    EXPECT_EQ(namesOf(window.menuAction(u"mnuBase"_s)->menu()->actions()),
              (QStringList{u"mnuKar_Spec"_s, u"mnuBim_Spec"_s, u"mnuBim_Wage"_s, u"mnuLine1"_s, u"mnuExit"_s}));
    // menuAction returns nullptr for an item the edition does not have, so absence is different
    // from being hidden.
    EXPECT_EQ(window.menuAction(u"mnuHelp"_s), nullptr);
    EXPECT_EQ(window.menuAction(u"mnu_abt"_s), nullptr);
    ASSERT_NE(window.menuAction(u"mnuKar_Work"_s), nullptr);
}

TEST_F(MainWindow, EachMenuItemOpensItsWindowOnce)
{
    Edition edition = Edition::Velmora();
    // Counts the calls of the factory, so a second window would be noticed even if the titles
    // looked right.
    int made = 0;
    edition.registerWindow(u"mnuKar_Work"_s, [&made] {
        ++made;
        auto* browser = new QWidget;
        browser->setWindowTitle(u"browser"_s);
        return browser;
    });
    frmMain window(edition);
    window.show();
    // Six triggers for four items: the last two repeat earlier ones. They must bring the existing
    // window to the front and create nothing, so four titles remain in creation order and
    // "browser" is active at the end.
    for (const char* name : {"mnuKar_Spec", "mnuKar_Work", "mnuHelp", "mnu_abt", "mnuKar_Spec", "mnuKar_Work"})
        window.menuAction(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(subWindowTitles(window), (QStringList{u"مشخصات كارگاه"_s, u"browser"_s, u"راهنما"_s, u"درباره..."_s}));
    EXPECT_EQ(window.mdiArea()->activeSubWindow()->widget()->windowTitle(), u"browser"_s);
    // Until its window is built, an item shows an empty window that says so.
    EXPECT_EQ(window.mdiArea()->subWindowList()[0]->widget()->objectName(), u"placeholder"_s);
}

// These two open as separate top-level windows and not inside the MDI area, so its list stays
// empty. Asking again returns the same pointer, and closing the main window also closes them.
TEST_F(MainWindow, MigrationAndUpgradeOpenOnTheirOwnOnce)
{
    frmMain window(Edition::Velmora());
    window.show();
    QWidget* migration = window.showMenuWindow(u"mnuconv2"_s);
    QWidget* upgrade = window.showMenuWindow(u"mnuConv1403"_s);
    EXPECT_EQ(window.showMenuWindow(u"mnuconv2"_s), migration);
    EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(migration->isWindow());
    EXPECT_TRUE(migration->isVisible());
    EXPECT_EQ(upgrade->windowTitle(), u"بروزرساني به ورژن جديد پاييز 1403"_s);
    EXPECT_EQ(migration->layoutDirection(), Qt::RightToLeft);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(migration->isVisible());
}

TEST_F(MainWindow, WindowListHasOneEntryPerOpenChildAndActivatesIt)
{
    frmMain window(Edition::Velmora());
    window.show();
    window.menuAction(u"mnuKar_Spec"_s)->trigger();
    window.menuAction(u"mnuBim_Spec"_s)->trigger();
    // Opened to show that a window outside the MDI area gets no entry: three windows are open, but
    // two entries are expected.
    window.menuAction(u"mnuconv2"_s)->trigger();
    // The list is rebuilt when the menu is about to open. The test never pops it up, so it sends
    // the signal itself.
    Q_EMIT window.windowMenu()->aboutToShow();
    const QList<QAction*> entries = window.windowMenu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), u"مشخصات كارگاه"_s);
    EXPECT_EQ(entries[1]->text(), u"مشخصات كاركنان"_s);
    // The window opened last among the children is the active one, and its entry carries the check
    // mark.
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    EXPECT_EQ(window.mdiArea()->activeSubWindow()->widget()->windowTitle(), u"مشخصات كارگاه"_s);

    window.mdiArea()->subWindowList()[0]->close();
    // No event loop is running, so deferred deletions are carried out by hand. Otherwise the
    // closed window could still be in the list when it is rebuilt.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Q_EMIT window.windowMenu()->aboutToShow();
    ASSERT_EQ(window.windowMenu()->actions().size(), 1);
    // A closed window opens anew from its menu item.
    window.menuAction(u"mnuKar_Spec"_s)->trigger();
    EXPECT_EQ(window.mdiArea()->subWindowList().size(), 2);
    window.close();
}

// A list browser, a workshop window, the rows browser opened from the browser and the row editor opened from the
// rows browser: closing the editor goes back to the rows browser, whatever the clerk clicked in between, and
// closing that goes back to the browser.
TEST_F(MainWindow, ClosingAWindowReturnsToTheWindowThatOpenedIt)
{
    frmMain window(Edition::Velmora());
    window.show();
    // showChild identifies a window by its name and uses the factory only when none is open under
    // it. That is why showing "rows" a second time leaves the pointer held by the test valid.
    const auto show = [&window](const QString& name) {
        return window.showChild(name, [name] {
            auto* child = new QWidget;
            child->setWindowTitle(name);
            // Closing then destroys the widget, so the pointers to editor and rows must not be
            // used after their close().
            child->setAttribute(Qt::WA_DeleteOnClose);
            return child;
        });
    };
    const auto active = [&window] {
        // There may be no active child, which gives an empty title instead of a null access.
        QMdiSubWindow* sub = window.mdiArea()->activeSubWindow();
        return sub ? sub->widget()->windowTitle() : QString();
    };
    const auto activate = [&window](QWidget* child) {
        window.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    };
    QWidget* browser = show(u"browser"_s);
    QWidget* workshop = show(u"workshop"_s);
    activate(browser);
    QWidget* rows = show(u"rows"_s);
    QWidget* editor = show(u"editor"_s);
    // Moves away and back. If closing simply returned to the window used before, it would go to
    // the workshop; the expected result is rows, from which the editor was opened.
    activate(workshop);
    activate(editor);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active(), u"rows"_s);

    // Shown again from another window, that one is where it returns.
    activate(workshop);
    // The window is already open, so this only brings it forward and records workshop as its
    // opener in place of browser.
    show(u"rows"_s);
    rows->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active(), u"workshop"_s);
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindow, AnOpenWindowCanKeepTheProgramOpenAndLayoutReturnsOnlyAtTheEnd)
{
    Edition edition = Edition::Velmora();
    StubbornWindow* editor = nullptr;
    // The factory also stores the new window in editor, which stays null until the menu item is
    // triggered.
    edition.registerWindow(u"mnuKar_Spec"_s, [&editor] { return editor = new StubbornWindow; });
    auto window = std::make_unique<frmMain>(edition);
    window->show();
    window->menuAction(u"mnuKar_Spec"_s)->trigger();
    window->menuAction(u"mnuBim_Spec"_s)->trigger();

    // One refusing child is enough: the main window stays visible and the keyboard layout is not
    // given back yet.
    window->menuAction(u"mnuExit"_s)->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(KeyboardLayout::requests().isEmpty());

    editor->refuse = false;
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
    // The layout is checked only after the window is destroyed, so a request made while closing or
    // while destroying is counted, and there must be exactly one. 0x0409 is US English.
    window.reset();
    ASSERT_EQ(KeyboardLayout::requests().size(), 1);
    EXPECT_EQ(KeyboardLayout::requests()[0].layout, 0x0409u);
    EXPECT_EQ(KeyboardLayout::requests()[0].flags, KeyboardLayout::KLF_REORDER);
}

TEST_F(MainWindow, HelpShowsThePageFillingTheWindowAndIsNavigatedOnce)
{
    frmMain window(Edition::Velmora());
    window.show();
    auto* help = qobject_cast<frmHelp*>(window.showMenuWindow(u"mnuHelp"_s));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->windowTitle(), u"راهنما"_s);
    EXPECT_EQ(help->Brw1()->source(), frmHelp::HelpPage());
    EXPECT_TRUE(help->Brw1()->toPlainText().contains(u"DSKKAR00"_s));
    // Attached after the page has loaded, so it counts only what the second showing does. Zero
    // means the reader's place in the page is kept.
    QSignalSpy navigated(help->Brw1(), &QTextBrowser::sourceChanged);
    EXPECT_EQ(window.showMenuWindow(u"mnuHelp"_s), help);
    EXPECT_EQ(navigated.count(), 0);

    auto* frame = qobject_cast<QMdiSubWindow*>(help->parentWidget());
    // Resizing the frame must carry through to the browser, which is expected to cover the whole
    // form without a margin.
    frame->resize(300, 200);
    EXPECT_EQ(help->Brw1()->geometry(), help->rect());
}

// Opens the window through its menu item, as a user would, and compares text and size exactly, so
// a new version number has to be changed here as well.
TEST_F(MainWindow, AboutShowsVersionSix)
{
    frmMain window(Edition::Velmora());
    window.show();
    auto* about = qobject_cast<FrmAbout*>(window.showMenuWindow(u"mnu_abt"_s));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), u"درباره..."_s);
    EXPECT_EQ(about->lblVersion()->text(), u"نسخه 6"_s);
    EXPECT_EQ(about->size(), QSize(462, 148));
}
