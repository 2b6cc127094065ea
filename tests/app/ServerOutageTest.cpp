/*
 * Runs the real program against a PostgreSQL server owned by the fixture and checks what the clerk
 * is told, and what stays stored, when a login is refused or the server stops during a save or an
 * export. SetUp creates the database and writes the settings, which have to be in place before
 * start() connects. Answers to message boxes are queued before the step that raises them, and the
 * shown texts are taken out afterwards. In the two outage tests the same program and window stay
 * open while the server is away, so recovery goes through the program's own global connection.
 */
#include "app/VelmoraEdition.h"
#include "core/ClsRunSql.h"
#include "core/ErrorRows.h"
#include "core/ShowHanded.h"
#include "core/clsConnection.h"
#include "core/frmMain.h"
#include "core/frmServer.h"
#include "core/mdlMain.h"
#include "export/frmDiskette.h"
#include "masterdata/RecordForm.h"
#include "tests/support/ListFileGolden.h"
#include "tests/support/InMainWindow.h"
#include "tests/support/PrivateCluster.h"
#include "tests/support/TestContext.h"
#include "tests/support/Typing.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;
using Outcome = StartupRun::Outcome;

namespace {
const QString EditNotice = u".تغييرات ثبت شد"_s;
const QString LoginRefused = u".سرويس دهنده نام كاربر يا كلمه عبور را نپذيرفت"_s;
// Last line of the connection box: during start-up, cancelling ends the program, while in a
// running program it only drops the action at hand (GiveUpChoice).
const QString EndChoice = u"انصراف: خروج از برنامه"_s;
const QString GiveUpChoice = u"انصراف: اين كار انجام نشود"_s;
const QString ExportDone = u".عمليات انتقال اطلاعات به ديسكت با موفقيت انجام شد"_s;
const QString Database = u"velmora_office"_s;
} // namespace

// The program on an office's server of the test's own, which the test stops and starts again as a server goes away
// and comes back: through the real start-up and windows, answers given to every box.
class ServerOutage : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
        // asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!cluster.failure().isEmpty())
            GTEST_SKIP() << cluster.failure().toStdString();
        QString error;
        ASSERT_FALSE(cluster.createDatabase(Database, &error).isEmpty()) << error.toStdString();
        chooseServer(cluster.tcpAddress(), Database, QString::fromLatin1(PrivateCluster::Password));
    }
    void TearDown() override
    {
        // The pointer is null when no export window was opened or it is already destroyed, and
        // deleting null does nothing. Window and program go before the connections are released.
        delete diskette.data();
        run.reset();
        ReleaseGlobalConnections();
        TestContext::TearDown();
    }

    // The clerk's settings, as the administrator's settings command writes them.
    void chooseServer(const QString& server, const QString& database, const QString& password)
    {
        settings->setText(u"Server"_s, u"Provider"_s, u"0"_s);
        settings->setText(u"Server"_s, u"DatabaseName"_s, database);
        settings->setText(u"Server"_s, u"ServerName"_s, server);
        // User name and password are stored protected, unlike the server and database names.
        settings->setText(u"Server"_s, u"ServerUser"_s,
                          protection->protect(QString::fromLatin1(PrivateCluster::User)).value_or(QString()));
        settings->setText(u"Server"_s, u"ServerPassword"_s, protection->protect(password).value_or(QString()));
    }

    Outcome start()
    {
        // Main's result is built before emplace destroys an earlier run, so a test that starts the
        // program twice resets run in between.
        run.emplace(Main(VelmoraEdition()));
        return run->outcome;
    }

    QStringList onServer(const QString& sql)
    {
        // Reads through the program's own connection, so after an outage it also shows that this
        // connection works again. The result holds the first column of each row.
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        Recordset rs;
        EXPECT_TRUE(runner.RunMySql(rs, sql));
        QStringList result;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            result << rs.Fields(0).toString();
        return result;
    }

    void press(Qt::Key key)
    {
        // The key goes to whatever holds the focus, as a clerk's would, so some widget must have
        // it. The events are then processed to let queued work finish before the caller checks.
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }

    void retypeName(RecordForm* workshops, const QString& name)
    {
        // Selecting everything makes the typed name replace the old one. The form must already be
        // in its entry state, so callers press F3 first.
        workshops->txt(1)->setFocus();
        workshops->txt(1)->selectAll();
        TypeText(workshops->txt(1), name);
    }

    // Declared before run so that it is destroyed after it. The test framework makes a new fixture
    // for each test, so one test's stopped server doesn't reach the next.
    PrivateCluster cluster;
    std::optional<StartupRun> run;
    QPointer<frmDiskette> diskette;
};

TEST_F(ServerOutage, ARefusedLoginSaysTheServersReasonAndEndsTheStartOnlyWhenTheClerkChooses)
{
    const QString wrong = u"not-the-password"_s;
    const QString right = QString::fromLatin1(PrivateCluster::Password);
    struct Case
    {
        const char* name;
        QString server;
        QString database;
        QString password;
        // The box has to begin with why and contain serverSays somewhere after or within it.
        QString why;
        QString serverSays;
    };
    // The port of the unreachable server is picked at run time, so the expected opening of that
    // case stops at the colon after 127.0.0.1.
    const Case cases[] = {
        {"wrong password", cluster.tcpAddress(), Database, wrong, LoginRefused, u"password authentication failed"_s},
        {"no such database", cluster.tcpAddress(), u"velmora_absent"_s, right,
         u".يافت نشد velmora_absent ،بانك اطلاعاتي "_s + cluster.tcpAddress(), u"does not exist"_s},
        {"server not reachable", u"127.0.0.1:"_s + QString::number(PrivateCluster::FreePort()), Database, right,
         u". راه اندازي نشده است ( 127.0.0.1:"_s, u"127.0.0.1"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chooseServer(c.server, c.database, c.password);
        // Queued before the start because the box comes up, and is answered, inside start().
        messages.answer(Answer::Cancel);
        EXPECT_EQ(start(), Outcome::ConnectionFailed) << "the clerk chose to end the program";
        EXPECT_EQ(run->window, nullptr);
        const QList<MessageService::Message> shown = messages.take();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].buttons, MessageService::Buttons::YesNoCancel);
        EXPECT_TRUE(shown[0].text.startsWith(c.why)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(c.serverSays)) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.endsWith(EndChoice));
        EXPECT_FALSE(shown[0].text.contains(right) || shown[0].text.contains(wrong)) << "a password was shown";
        // Without the release, the next case could meet a connection left from this one instead of
        // its own settings.
        run.reset();
        ReleaseGlobalConnections();
    }

    // Trying again meets the same refusal; the server dialog takes the right password and the program starts.
    chooseServer(cluster.tcpAddress(), Database, wrong);
    // Two refusals are expected: the first is answered by trying again, the second by opening the
    // server dialog.
    messages.answer(Answer::Yes);
    messages.answer(Answer::No);
    bool dialogShown = false;
    messages.whileShown = [&](const MessageService::Message&) {
        // The count of waiting answers differs between the two boxes, so the timer is set for just
        // one of them.
        if (messages.pendingAnswers() != 1)
            return;
        // The modal dialog blocks start(), so the typing is set up beforehand and runs from the
        // event loop. A failed assertion in here leaves only this lambda, which is why dialogShown
        // is checked afterwards.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmServer*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialogShown = true;
            dialog->txtPassword->setText(right);
            QTest::keyClick(dialog->txtPassword, Qt::Key_Return);
        });
    };
    EXPECT_EQ(start(), Outcome::Running);
    // The hook holds references to locals of this test, so it is dropped before they go.
    messages.whileShown = nullptr;
    EXPECT_TRUE(dialogShown);
    const QStringList texts = messages.takeTexts();
    // Exactly two boxes: the right password typed into the dialog brought no third one.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(LoginRefused) && texts[1].startsWith(LoginRefused));
    ASSERT_NE(run->window, nullptr);
    EXPECT_TRUE(run->window->isVisible());
    EXPECT_EQ(GlobalConnection().State(), 1);
}

TEST_F(ServerOutage, ASaveCutOffByTheServerStoppingLosesNothingAndTheFirstSaveAfterItsReturnSucceeds)
{
    ASSERT_TRUE(cluster.admin(Database, {u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) "
                                         u"VALUES ('0000000123', '000', 'نساجي', 'رضا كريمي', 'تهران')"_s}));
    ASSERT_EQ(start(), Outcome::Running);
    auto* workshops = qobject_cast<RecordForm*>(FromMenu(*run->window, u"mnuKar_Spec"_s));
    ASSERT_NE(workshops, nullptr);
    press(Qt::Key_F3);
    retypeName(workshops, u"صنايع نو"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice}) << "acknowledged before the stop";

    // The next save runs into the server's stop: its update waits in a trigger while the server shuts down.
    ASSERT_TRUE(cluster.admin(Database, {u"CREATE FUNCTION slow() RETURNS trigger AS $$ BEGIN PERFORM pg_sleep(60); "
                                         u"RETURN NEW; END $$ LANGUAGE plpgsql"_s,
                                         u"CREATE TRIGGER slow BEFORE UPDATE ON Kar_Spec FOR EACH ROW "
                                         u"EXECUTE FUNCTION slow()"_s}));
    press(Qt::Key_F3);
    retypeName(workshops, u"صنايع پارس"_s);
    // Scheduled before F5 because the save blocks. The stop comes after 1.5 seconds while the
    // trigger sleeps for 60, so it lands inside the running update.
    cluster.stopAfter(1500);
    press(Qt::Key_F5);
    // The next F5 must find no server at all, not one still shutting down.
    ASSERT_TRUE(cluster.waitStopped());
    EXPECT_EQ(messages.takeTexts(), QStringList{clsConnection::ErrorRowMessage(ErrorRow::ServerStopped)});
    EXPECT_TRUE(workshops->isEntryState());
    EXPECT_EQ(workshops->txt(1)->text(), u"صنايع پارس"_s) << "the clerk's input stays";
    EXPECT_EQ(GlobalConnection().OpenTransactionCount(), 0);

    // While the server is away, saving again says why and offers no end to the program.
    messages.answer(Answer::Cancel);
    press(Qt::Key_F5);
    const QList<MessageService::Message> away = messages.take();
    ASSERT_EQ(away.size(), 1);
    EXPECT_TRUE(away[0].text.endsWith(GiveUpChoice)) << away[0].text.toStdString();
    EXPECT_TRUE(workshops->isEntryState());

    ASSERT_TRUE(cluster.start());
    // The trigger is stored in the database and survives the restart; left in place, it would hold
    // the next save for 60 seconds.
    ASSERT_TRUE(cluster.admin(Database, {u"DROP TRIGGER slow ON Kar_Spec"_s}));
    // No F3 or retyping: the form is still in its entry state with the clerk's text, so F5 alone
    // repeats the save.
    press(Qt::Key_F5);
    EXPECT_EQ(messages.takeTexts(), QStringList{EditNotice}) << "the first save after the server's return";
    EXPECT_EQ(onServer(u"SELECT Kar_Name FROM Kar_Spec"_s), QStringList{u"صنايع پارس"_s});
}

TEST_F(ServerOutage, AnExportCutOffByTheServerStoppingLeavesTheEarlierFilesAndTheNextExportSucceeds)
{
    ASSERT_EQ(start(), Outcome::Running);
    ListKey listId;
    {
        ClsRunSql runner;
        runner.setCnn(&GlobalConnection());
        ListFileGolden::insertGoldenList(runner, listId);
        ASSERT_TRUE(runner.IDU(u"UPDATE Kar_Mon SET Mon_TMaz = 1200300, Mon_TRooz = 500100"_s));
    }
    const QString stick = tempPath(u"stick"_s);
    QDir().mkpath(stick);
    settings->setText(u"Diskette"_s, u"Folder"_s, stick);
    const QStringList targets{stick + u"/DSKKAR00.dbf"_s, stick + u"/DSKWOR00.dbf"_s};
    for (const QString& path : targets) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Known old content, so that any write to either target by the cut-off export shows up
        // below.
        file.write("earlier");
    }
    // COALESCE turns a counter that was never set into 0, so the comparison at the end works for a
    // first export too.
    const QString counterBefore = onServer(u"SELECT COALESCE(Mon_Disk, 0) FROM Kar_Mon"_s).value(0);

    diskette = ShowHanded<frmDiskette>(nullptr, {listId, {}});
    ASSERT_NE(diskette, nullptr);
    // The server stops once the list is read and the first file written.
    diskette->setWriter([&](ClsRunSql& runner, ListKey list, bool isDbf, const DisketteTargets& to,
                            const QString& folder, const DisketteHook& hook) {
        // The real writer does the work; only its step hook is wrapped, and each step is still
        // passed on to the window's own hook.
        return WriteDisketteFiles(runner, list, isDbf, to, folder, [&](DisketteStep step) {
            if (step == DisketteStep::HeaderWritten) {
                // EXPECT, since a fatal assertion can't be used in a lambda that returns a value.
                EXPECT_TRUE(cluster.stop());
            }
            return hook(step);
        });
    });
    diskette->cmdOK->click();
    const QStringList told = messages.takeTexts();
    EXPECT_TRUE(told.contains(clsConnection::ErrorRowMessage(ErrorRow::ServerStopped)))
        << told.join(u" | "_s).toStdString();
    EXPECT_FALSE(told.contains(ExportDone));
    for (const QString& path : targets) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "earlier") << "nothing half-written";
    }
    // Hidden files are counted as well, so a leftover temporary file would make this more than the
    // two targets.
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden).size(), 2);

    ASSERT_TRUE(cluster.start());
    // Puts the plain writer back; the wrapped one would stop the server again during this export.
    diskette->setWriter(&WriteDisketteFiles);
    diskette->cmdOK->click();
    EXPECT_EQ(messages.takeTexts(), QStringList{ExportDone}) << "the first export after the server's return";
    // One more than before both attempts: starting from 0 it must be 1, as 2 would mean the
    // cut-off export was counted too.
    EXPECT_EQ(onServer(u"SELECT COALESCE(Mon_Disk, 0) FROM Kar_Mon"_s).value(0).toInt(), counterBefore.toInt() + 1);
}
