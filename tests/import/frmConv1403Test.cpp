/*
 * Checks the window that upgrades a working database from the version before 1403. The fixture
 * first turns the current database back into that earlier form; tests then start the upgrade by
 * keys and compare the tables' columns and the queries' definitions with a freshly delivered
 * database. Failures must leave the content as it was, and a half-upgraded database must be
 * completed. Others cover the texts shown where the upgrade is not offered and the layout on small
 * screens. One test kills a child process during the upgrade, so it works on copies of the
 * database file and releases the connections around each copy.
 */
#include "core/ListSchema.h"
#include "core/Transaction.h"
#include "core/mdlMain.h"
#include "core/frmMain.h"
#include "import/frmConv1403.h"
#include "tests/support/DatabaseText.h"
#include "tests/support/KilledChild.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/WindowTest.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString Done = u"برنامه آماده استفاده مي باشد."_s + u"\r\n"_s + u"بروزرساني ديتابيس با موفقيت انجام شد."_s;
const QString AlreadyUpgraded = u"اين بانک اطلاعات قبلا بروزرساني شده است."_s;
const QString OwnerOnly = u"بانک اطلاعات سرور را فقط مدير آن با نام کاربري مالک جدول ها بروزرساني مي کند."_s;
const QString ClerkRole = u"velmora_upgrade_clerk"_s;

const QStringList ListViews = {u"QKar_Work"_s, u"QKar_Mon"_s, u"QSumOfKar_Work"_s, u"QFindKar_Mon"_s,
                               u"QFindKar_Work"_s};

// Binds the parameters by position and returns each row as one line, its fields joined by '|'.
// NULL reads as empty text, so it differs from 0 but not from an empty string. A failed statement
// fails the test without stopping it and gives an empty list.
QStringList query(QSqlDatabase db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    QStringList rows;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << q.value(i).toString();
        rows << fields.join(u'|');
    }
    return rows;
}

// What the upgrade touches, as text: both tables' columns and the five queries' definitions.
QStringList structureOf(QSqlDatabase db)
{
    QStringList all;
    for (const QString& table : {u"Kar_Work"_s, u"Kar_Mon"_s})
        all << DatabaseText::Columns(db, table);
    // The name goes in front of the definition, so that a differing or missing query can be
    // recognised in the failure text.
    for (const QString& view : ListViews)
        all << view + u": "_s + DatabaseText::ViewDefinition(db, view);
    return all;
}

// Everything in the database that a failed or interrupted upgrade must leave as it was.
QStringList contentOf(QSqlDatabase db)
{
    QStringList all = DatabaseText::Schema(db);
    // Ordered by ID because SQL promises no row order by itself, and two readings of unchanged
    // tables must give equal lists.
    all << query(db, u"SELECT * FROM Kar_Mon ORDER BY ID"_s) << query(db, u"SELECT * FROM Kar_Work ORDER BY ID"_s);
    return all;
}

// A working database as the version before 1403 left it: no six columns, older forms of four queries, one
// query missing, and a list with a row.
const QStringList PreviousVersion = {
    u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name) VALUES ('0000000001', '000', 'k')"_s,
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName) VALUES ('0000000001', '1', 'l')"_s,
    u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) SELECT Kar_ID, '000', '03', '07', '01' "
    "FROM Kar_Spec"_s,
    u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days) SELECT Kar_Mon.ID, Per_ID, '1', 30 FROM Kar_Mon, "
    "Bim_Spec"_s,
    u"DROP VIEW Qkar_work_new"_s,
    u"DROP VIEW QSumOfKar_Work"_s,
    u"DROP VIEW QKar_Work"_s,
    u"DROP VIEW QKar_Mon"_s,
    u"DROP VIEW QFindKar_Mon"_s,
    u"DROP VIEW QFindKar_Work"_s,
    u"ALTER TABLE Kar_Work DROP COLUMN Wor_INC"_s,
    u"ALTER TABLE Kar_Work DROP COLUMN Wor_SPOUSE"_s,
    u"ALTER TABLE Kar_Work DROP COLUMN Wor_INC_DD"_s,
    u"ALTER TABLE Kar_Mon DROP COLUMN Mon_INC"_s,
    u"ALTER TABLE Kar_Mon DROP COLUMN Mon_SPOUSE"_s,
    u"ALTER TABLE Kar_Mon DROP COLUMN Mon_DSK_INC"_s,
    u"CREATE VIEW QKar_Work AS SELECT ID, Per_ID FROM Kar_Work"_s,
    u"CREATE VIEW QKar_Mon AS SELECT ID FROM Kar_Mon"_s,
    u"CREATE VIEW QSumOfKar_Work AS SELECT ID, count(*) AS n FROM Kar_Work GROUP BY ID"_s,
    u"CREATE VIEW QFindKar_Mon AS SELECT ID FROM Kar_Mon"_s,
};

} // namespace

// Puts the database back into its previous form before each test, so a test that needs the
// upgraded form has to make it itself, by the window or by upgraded().
class Conv1403 : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The order of the statements matters. The list and its row go in first, and the queries
        // are dropped before the columns they read, since the engine refuses to drop a column that
        // a query still uses. The older queries are then created on the reduced tables.
        for (const QString& statement : PreviousVersion)
            exec(statement);
    }
    void TearDown() override
    {
        // After a success the window has already deleted itself and the pointer is null, which
        // delete accepts.
        delete window.data();
        WindowTest::TearDown();
    }

    // Asked for anew at each use: some tests release the global connection and open it again, and
    // a kept handle would still belong to the old one.
    QSqlDatabase db() { return GlobalConnection().cnn(); }
    // The database as the upgrade leaves it, without the window.
    void upgraded()
    {
        // Both steps run in one transaction, as a whole or not at all. The columns come before the
        // queries, which read them. A failing ASSERT returns from this helper before the commit,
        // but the calling test goes on.
        Transaction transaction(GlobalConnection());
        ASSERT_TRUE(transaction.began());
        ASSERT_TRUE(ListSchema::EnsureListColumns(db()).outcome.ok);
        ASSERT_TRUE(ListSchema::DefineListViews(db()).ok);
        ASSERT_TRUE(transaction.commit());
    }
    // The structure of a database as delivered today.
    QStringList freshStructure()
    {
        if (onServer())
            return ServerDatabase::ReadFresh(structureOf);
        QStringList structure;
        {
            // The inner block ends the life of the handle before removeDatabase is called; Qt
            // warns about a connection still in use otherwise.
            QSqlDatabase fresh = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"fresh"_s);
            fresh.setDatabaseName(DeliveredFolder() + u"/Dozovuvidor2.db"_s);
            // The delivered database is a reference here and must not be changed by reading it.
            fresh.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
            EXPECT_TRUE(fresh.open());
            structure = structureOf(fresh);
            fresh.close();
        }
        QSqlDatabase::removeDatabase(u"fresh"_s);
        return structure;
    }
    frmConv1403* open()
    {
        window = new frmConv1403;
        // Closing thus destroys the window and empties the pointer, which is how the tests see
        // that it closed itself.
        window->setAttribute(Qt::WA_DeleteOnClose);
        activate(window);
        return window;
    }

    QPointer<frmConv1403> window;
};

TEST_F(Conv1403, YesByKeysMakesThePreviousVersionEqualToAFreshDatabase)
{
    // Makes sure that the fixture really produced an old database; otherwise the upgrade below
    // would prove nothing.
    ASSERT_FALSE(ListSchema::IsDbUpdated(db()));
    open();
    EXPECT_TRUE(window->Command1()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), window->Command1()) << "the question's Yes takes the first key";
    // Queued before the key press because the success notice is shown while the key is still being
    // handled.
    messages.answer(MessageService::Answer::Ok);
    press(Qt::Key_Space);
    EXPECT_EQ(messages.takeTexts(), QStringList{Done});
    EXPECT_FALSE(window) << "the window closes itself after a success";

    EXPECT_TRUE(ListSchema::IsDbUpdated(db()));
    EXPECT_EQ(structureOf(db()), freshStructure());
    // The new columns hold 0 in the existing rows. Columns left NULL would read as "||".
    EXPECT_EQ(rows(u"SELECT Wor_INC, Wor_SPOUSE, Wor_INC_DD FROM Kar_Work"_s), QStringList{u"0|0|0"_s});
    EXPECT_EQ(rows(u"SELECT Mon_INC, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon"_s), QStringList{u"0|0|0"_s});
    EXPECT_EQ(rows(u"SELECT DSK_INC FROM QKar_Work"_s), QStringList{u"0"_s});

    // With Yes disabled, the same Space that started the upgrade before now reaches No and closes
    // the window.
    open();
    EXPECT_FALSE(window->Command1()->isEnabled()) << "an upgraded database is not offered the upgrade again";
    press(Qt::Key_Space);
    EXPECT_FALSE(window) << "No closes the window";
}

TEST_F(Conv1403, AFailureOnTheSecondTableLeavesTheDatabaseAsItWas)
{
    // The trigger refuses updates of Kar_Mon, so the upgrade breaks when it comes to fill that
    // table's new columns. What it did to Kar_Work by then has to be undone.
    refuse(u"no_update"_s, u"BEFORE UPDATE ON Kar_Mon"_s, u"no update"_s);
    // Taken with the trigger already in place, so both sides of the later comparison describe the
    // same database apart from what the upgrade does.
    const QStringList before = contentOf(db());
    open();
    press(Qt::Key_Space);
    EXPECT_EQ(messages.takeTexts(), QStringList{u"Error: no update"_s});
    ASSERT_TRUE(window) << "the window stays open after a failure";
    EXPECT_TRUE(window->Command1()->isEnabled());
    EXPECT_EQ(contentOf(db()), before);
    EXPECT_FALSE(ListSchema::IsDbUpdated(db()));

    // The same window is used for the second try, without reopening it.
    exec(DroppingTrigger(db(), u"no_update"_s, u"Kar_Mon"_s));
    messages.answer(MessageService::Answer::Ok);
    press(Qt::Key_Space);
    EXPECT_EQ(messages.takeTexts(), QStringList{Done}) << "a second try after the cause is gone completes it";
    EXPECT_TRUE(ListSchema::IsDbUpdated(db()));
}

TEST_F(Conv1403, AHalfUpgradedDatabaseIsCompletedWithZerosWhereEmpty)
{
    // What older software left when it stopped after the list rows' columns: empty in every row, then one value
    // typed by the clerk since.
    for (const char* column : {"Wor_INC", "Wor_SPOUSE", "Wor_INC_DD"})
        exec(u"ALTER TABLE Kar_Work ADD COLUMN "_s + QLatin1StringView(column) + u" REAL"_s);
    // A second row with 7 in one of the new columns, next to the fixture's row where all three are
    // empty.
    exec(u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName) VALUES ('0000000002', '2', 'm')"_s);
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_INC) SELECT Kar_Mon.ID, Per_ID, '2', 10, 7 "
         "FROM Kar_Mon, Bim_Spec WHERE Per_Bim = '0000000002'"_s);
    open();
    // Having some of the columns is not enough to count as upgraded, so Yes is still offered.
    EXPECT_TRUE(window->Command1()->isEnabled());
    EXPECT_TRUE(window->Unavailable()->isHidden());
    messages.answer(MessageService::Answer::Ok);
    press(Qt::Key_Space);
    EXPECT_EQ(messages.takeTexts(), QStringList{Done});
    EXPECT_EQ(structureOf(db()), freshStructure());
    EXPECT_EQ(rows(u"SELECT Wor_Radif, Wor_INC, Wor_SPOUSE, Wor_INC_DD FROM Kar_Work ORDER BY Wor_Radif"_s),
              QStringList({u"1|0|0|0"_s, u"2|7|0|0"_s}))
        << "empty columns become 0; a typed value is kept";
    EXPECT_EQ(rows(u"SELECT Mon_INC, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon"_s), QStringList{u"0|0|0"_s});
    // The row with Wor_INC 7 and 10 days shows 70, the other row 0, so the redefined query already
    // works on the completed columns.
    EXPECT_EQ(rows(u"SELECT DSK_INC FROM QKar_Work ORDER BY DSK_INC"_s), QStringList({u"0"_s, u"70"_s}));
}

TEST_F(Conv1403, WhereYesIsNotOfferedTheWindowSaysWhy)
{
    // The upgrade is done before the window opens, because the state of Yes and the text are
    // checked straight after opening.
    upgraded();
    open();
    EXPECT_FALSE(window->Command1()->isEnabled());
    EXPECT_FALSE(window->Unavailable()->isHidden());
    EXPECT_EQ(window->Unavailable()->text(), AlreadyUpgraded);
}

TEST_F(Conv1403, OnTheServerAClerkIsToldThatTheOwnerUpgrades)
{
    if (!onServer())
        GTEST_SKIP() << "the file has no owner";
    // A clerk's login as an office makes one: by the cluster's superuser, with a password, and row rights only.
    const QString password = u"clerk-password"_s;
    // Roles belong to the whole server cluster and can outlive a test database, so the role is
    // created only if it is absent. ALTER ROLE then sets the same rights and password whether it
    // is new or left from an earlier run.
    for (const QString& statement :
         {u"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%1') THEN CREATE ROLE %1 LOGIN; "
          "END IF; END $$"_s.arg(ClerkRole),
          u"ALTER ROLE %1 LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '%2'"_s.arg(ClerkRole, password),
          u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"_s.arg(ClerkRole),
          u"GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1"_s.arg(ClerkRole)}) {
        QSqlQuery query(db());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    // The existing connection belongs to the earlier user. It is released and configured again, so
    // that the following connection logs in as the clerk.
    ReleaseGlobalConnections();
    ServerDatabase::Configure(GlobalConnection(), *settings, *protection, serverDatabase(), ClerkRole, password);
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    // The database is still old, so the disabled Yes below comes from the clerk's role and not
    // from a finished upgrade.
    ASSERT_FALSE(ListSchema::IsDbUpdated(db()));
    open();
    EXPECT_FALSE(window->Command1()->isEnabled()) << "the clerk's role cannot change the tables";
    EXPECT_FALSE(window->Unavailable()->isHidden());
    EXPECT_EQ(window->Unavailable()->text(), OwnerOnly);
    // The text wraps, so it is whole only if the label is at least as high as the text needs at
    // the label's width.
    EXPECT_GE(window->Unavailable()->height(), window->Unavailable()->heightForWidth(window->Unavailable()->width()));
    window->grab().save(QStringLiteral(VELMORA_SHOTS_DIR) + u"/frmConv1403-clerk.png"_s);
}

TEST_F(Conv1403, TheMainWindowsNoticeAndMenuLeadToTheWorkingWindow)
{
    Edition edition = Edition::Velmora();
    // The entry opens the window through this factory, so the test goes through the main window's
    // own menu handling.
    edition.registerWindow(u"mnuConv1403"_s, [] { return new frmConv1403; });
    frmMain main(edition);
    main.Load();
    EXPECT_EQ(messages.takeTexts().size(), 1) << "the notice that the upgrade waits";
    QWidget* shown = main.showMenuWindow(u"mnuConv1403"_s);
    // The cast gives null if the entry opened another kind of window. Keeping the result in the
    // fixture's pointer lets TearDown delete this parentless window after the main window is gone.
    window = qobject_cast<frmConv1403*>(shown);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->parentWidget()) << "a window of its own";
    EXPECT_TRUE(window->Command1()->isEnabled());
}

// Not only a check: the window as the clerk sees it, written beside the build.
TEST_F(Conv1403, EveryTextShowsWholeOnASmallScreen)
{
    const QString shots = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(shots);
    // The old state has to come first, because the upgrade done for the second pass is not undone.
    // The second pass shows the window with the text that explains why Yes is disabled.
    for (const QString& state : {u""_s, u"-upgraded"_s}) {
        if (!state.isEmpty())
            upgraded();
        for (const QSize& screen : {QSize(1366, 768), QSize(1280, 800)}) {
            open();
            QWidget desktop;
            desktop.resize(screen);
            QImage image(screen, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            QPainter painter(&image);
            // The window is drawn into an image and centred on a canvas of the screen's size, so
            // the picture does not depend on the real screen.
            const QImage shot = window->grab().toImage();
            painter.drawImage((screen.width() - shot.width()) / 2, (screen.height() - shot.height()) / 2, shot);
            painter.end();
            image.save(shots + u"/frmConv1403%1-%2x%3.png"_s.arg(state).arg(screen.width()).arg(screen.height()));
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->isHidden())
                    continue;
                // A wrapping label may be narrower than its text but must be high enough for all
                // lines; a single-line label must be wide enough.
                if (label->wordWrap())
                    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().toStdString();
                else
                    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
            for (QPushButton* button : window->findChildren<QPushButton*>())
                EXPECT_GT(button->width(), button->sizeHint().width()) << button->text().toStdString();
            // Deleted here so that the next screen size gets a newly opened window.
            delete window.data();
        }
    }
}

TEST_F(Conv1403, AKilledUpgradeLeavesTheDatabaseOldOrUpgraded)
{
    // The test copies and replaces the database as a file, which is possible only without a
    // server.
    SKIP_ON_SERVER();
    const QStringList old = contentOf(db());
    // The connection is closed before the file is copied and replaced, so that no open handle
    // holds on to the old file.
    ReleaseGlobalConnections();
    const QString original = workingDb() + u".previous"_s;
    ASSERT_TRUE(QFile::copy(workingDb(), original));
    int seenOld = 0;
    int seenNew = 0;
    for (int i = 0; i < 12; ++i) {
        QFile::remove(workingDb());
        ASSERT_TRUE(QFile::copy(original, workingDb()));
        KilledChild child(u"Conv1403Child.UpgradesUntilKilled"_s, {{u"db"_s, workingDb()}});
        // The upper limit grows by 8 ms a round, from 8 ms to 96 ms, to spread the kills over
        // different moments of the upgrade.
        ASSERT_TRUE(child.killWithin(0ms, (i + 1) * 8ms));

        GlobalConnection().setServername(workingDb());
        ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
        // Either result is accepted, but only as a whole: an upgraded database must equal a fresh
        // one, and any other must still have its old content.
        if (ListSchema::IsDbUpdated(db())) {
            ++seenNew;
            EXPECT_EQ(structureOf(db()), freshStructure()) << "kill " << i;
        } else {
            ++seenOld;
            EXPECT_EQ(contentOf(db()), old) << "kill " << i;
        }
        ReleaseGlobalConnections();
    }
    // The loop ends with the connections released, so the working one is opened again for the base
    // fixture's teardown.
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(workingDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    // The counts are recorded, not checked: how many kills land before or after the commit depends
    // on the machine's speed.
    RecordProperty("old", seenOld);
    RecordProperty("upgraded", seenNew);
}

TEST(Conv1403Child, UpgradesUntilKilled)
{
    // This test is the program that the killing test starts; in an ordinary run it must not do its
    // work.
    RUN_ONLY_AS_KILLED_CHILD();
    const QString path = ChildValue(u"db"_s);
    ChildProgram program;
    ASSERT_TRUE(program.open(QFileInfo(path).absolutePath(), path));
    frmConv1403 window;
    // Reported once the database and the window are ready, so what follows is the upgrade alone.
    SayBegun();
    window.Upgrade();
    // Keeps the process alive after the upgrade, so that it ends by the parent's kill and not by
    // itself, even when the upgrade was quicker.
    for (;;)
        QThread::msleep(10);
}
