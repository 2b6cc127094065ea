/*
 * Runs the program's database layer against a live server database, with several connections in
 * one process standing in for separate clerks. The fixture picks or creates the database, hands
 * out connections to it and takes both down afterwards. Tests that compare with a file database
 * open one through connectWorking() and skip when the fixture itself already runs on the server.
 * Failures meant for the clerk are checked twice: by the return value and by the texts collected
 * in messages. The last test goes through the real dialog with key presses and then reads the
 * stored settings back.
 */
#include "core/ClsRunSql.h"
#include "core/ErrorRows.h"
#include "core/ServerSchema.h"
#include "core/ServerSettings.h"
#include "core/SqlExecutor.h"
#include "core/clsConnection.h"
#include "core/frmServer.h"
#include "lists/ListTotals.h"
#include "tests/core/OnCluster.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestContext.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

// The server itself: the schema command, moving a file database, and two clerks at once. Runs
// only where the test cluster is given (always under ./test.sh).
class Server : public OnCluster
{
protected:
    void SetUp() override
    {
        OnCluster::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be checked here before a database is created.
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        // When the whole fixture runs on the server its own database is used; otherwise a separate
        // one is created, and only that one is dropped in TearDown.
        m_database = onServer() ? serverDatabase() : ServerDatabase::Create(&error);
        ASSERT_FALSE(m_database.isEmpty()) << error.toStdString();
    }
    void TearDown() override
    {
        // The connection objects go before the database does, so none is left pointing at a
        // dropped one.
        clerks.clear();
        if (!onServer())
            ServerDatabase::Drop(m_database);
        TestContext::TearDown();
    }

    // A clerk's program: its own connection object on the shared server database.
    clsConnection& clerk(const QString& user = ServerDatabase::ClusterUser())
    {
        // Each connection is held by pointer, so a reference returned earlier stays valid when the
        // vector grows for a second clerk.
        clerks.push_back(std::make_unique<clsConnection>());
        ServerDatabase::Configure(*clerks.back(), *settings, *protection, m_database, user);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns a reference.
        EXPECT_TRUE(clerks.back()->ConnectMeToDB());
        return *clerks.back();
    }

    std::vector<std::unique_ptr<clsConnection>> clerks;
    QString m_database;
};

TEST_F(Server, SchemaCommandRefusesADatabaseThatHoldsTablesAndBuildsTheFilesViews)
{
    clsConnection& admin = clerk();
    // The clerk's database already has its tables, so this call must refuse and give the reason as
    // its error.
    const ServerSchema::Result again = ServerSchema::Create(admin.cnn());
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.error, u"the database already holds tables"_s);

    // Readers take view columns by position: the server's views give the file's columns in the file's order.
    auto file = connectWorking();
    // The comparison needs a file on one side and the server on the other; the refusal above has
    // been checked by now in either case.
    if (onServer())
        GTEST_SKIP() << "the fixture's own connection is on the server";
    Recordset names;
    ASSERT_TRUE(
        LoadRecordset(file->cnn(), u"SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY name"_s, {}, names)
            .ok);
    // Without this an empty list of views would let the loop pass with nothing compared.
    ASSERT_GT(names.RecordCount(), 5);
    for (names.MoveFirst(); !names.Eof(); names.MoveNext()) {
        const QString view = names.Fields(0).toString();
        SCOPED_TRACE(view.toStdString());
        Recordset onFile, onServer;
        // The false condition returns no rows but still describes the columns, so the views need
        // no data.
        ASSERT_TRUE(LoadRecordset(file->cnn(), u"SELECT * FROM "_s + view + u" WHERE 1 = 0"_s, {}, onFile).ok);
        ASSERT_TRUE(LoadRecordset(admin.cnn(), u"SELECT * FROM "_s + view + u" WHERE 1 = 0"_s, {}, onServer).ok);
        // Fatal on a mismatch, because the loop below uses the file's count to index both
        // recordsets. Names are then compared position by position, ignoring case.
        ASSERT_EQ(onServer.FieldCount(), onFile.FieldCount());
        for (int i = 0; i < onFile.FieldCount(); ++i)
            EXPECT_EQ(onServer.FieldName(i).toLower(), onFile.FieldName(i).toLower());
    }
}

TEST_F(Server, AmountsAndTheirSumsStayExact)
{
    clsConnection& c = clerk();
    ASSERT_TRUE(c.Execute(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES ('1', '001')"_s));
    ASSERT_TRUE(
        c.Execute(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym) VALUES ((SELECT MAX(Kar_ID) FROM Kar_Spec), '001')"_s));
    ASSERT_TRUE(c.Execute(u"INSERT INTO Bim_Spec (Per_Bim) VALUES ('1'), ('2'), ('3')"_s));
    for (const QString& bim : {u"1"_s, u"2"_s, u"3"_s})
        ASSERT_TRUE(c.Execute(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_TotW) SELECT MAX(Kar_Mon.ID), Per_ID, ? "
                              "FROM Kar_Mon, Bim_Spec WHERE Per_Bim = ? GROUP BY Per_ID"_s,
                              {qlonglong(999999999999), bim}));
    // 3 x 999999999999 = 2999999999997, far above the 32-bit limit of 2147483647. Comparing text
    // also catches a rounded sum or one written with an exponent.
    EXPECT_EQ(value(c, u"SELECT SUM(Wor_TotW) FROM Kar_Work"_s), u"2999999999997"_s);
}

TEST_F(Server, MovingAFileDatabaseCarriesEveryRowAndKeysGoOnAfterIt)
{
    SKIP_ON_SERVER();
    auto file = connectWorking();
    // The key is given explicitly so that the next one the server hands out can be predicted
    // below.
    ASSERT_TRUE(file->Execute(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym) VALUES (41, '0000000041', '001')"_s));
    ASSERT_TRUE(file->Execute(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_Sex) VALUES (7, '0000000007', '')"_s));
    // The length of 8 is needed because the first byte is zero and would otherwise end the string.
    // The zero and 0xff bytes show whether the photo travels as raw bytes rather than text.
    ASSERT_TRUE(file->Execute(u"INSERT INTO Support (risuID, Photo) VALUES ('0000000007', ?)"_s,
                              {QByteArray("\x00\xff photo", 8)}));
    clsConnection& server = clerk();
    // Emptied first, so rows counted in Tab_Job after the move can only have come from the file.
    ASSERT_TRUE(server.Execute(u"DELETE FROM Tab_Job"_s));
    const ServerSchema::Result moved = ServerSchema::MoveData(file->cnn(), server.cnn());
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_TRUE(moved.counts.contains(qMakePair(u"Kar_Spec"_s, 1)));
    EXPECT_TRUE(moved.counts.contains(qMakePair(u"Support"_s, 1)));
    EXPECT_EQ(value(server, u"SELECT COUNT(*) FROM Tab_Job"_s), value(*file, u"SELECT COUNT(*) FROM Tab_Job"_s));
    Recordset photo;
    ASSERT_TRUE(LoadRecordset(server.cnn(), u"SELECT Photo FROM Support"_s, {}, photo).ok);
    photo.MoveFirst();
    EXPECT_EQ(photo.Fields(0).toByteArray(), QByteArray("\x00\xff photo", 8));
    ASSERT_TRUE(server.Execute(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES ('2', '001')"_s));
    // The highest moved key is 41 and the insert names none, so the server must continue at 42; a
    // key counter left behind by the move would give another number or collide later.
    EXPECT_EQ(LastInsertRowId(server.cnn()).toLongLong(), 42);

    const ServerSchema::Result twice = ServerSchema::MoveData(file->cnn(), server.cnn());
    EXPECT_FALSE(twice.ok) << "a database in use is never written over";
}

TEST_F(Server, TwoClerksSavingOneCodeOrARowTheOtherDeletedAreToldAndNothingChanges)
{
    clsConnection& first = clerk();
    clsConnection& second = clerk();
    const QString insert = u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES (?, ?)"_s;
    ASSERT_TRUE(first.Execute(insert, {u"0000000001"_s, u"001"_s}));
    // The same code from the other connection must fail with exactly one message, the duplicate
    // key one. Taking the texts also empties the collection, which the count of one further down
    // relies on.
    EXPECT_FALSE(second.Execute(insert, {u"0000000001"_s, u"001"_s}));
    EXPECT_EQ(messages.takeTexts(), QStringList{clsConnection::ErrorRowMessage(ErrorRow::DuplicateKey)});
    EXPECT_EQ(value(second, u"SELECT COUNT(*) FROM Kar_Spec"_s), u"1"_s) << "each sees the other's saved rows";

    ASSERT_TRUE(first.Execute(u"INSERT INTO Bim_Spec (Per_Bim, Per_LName) VALUES ('0000000009', 'a')"_s));
    // The second clerk reads the key while the row still exists, then the first deletes it, so the
    // update below matches no row. IDUOneRow must report that as a failure, although the SQL
    // itself is valid.
    const QString id = value(second, u"SELECT Per_ID FROM Bim_Spec"_s);
    ASSERT_TRUE(first.Execute(u"DELETE FROM Bim_Spec WHERE Per_ID = ?"_s, {id}));
    ClsRunSql run;
    run.setCnn(&second);
    EXPECT_FALSE(run.IDUOneRow(u"UPDATE Bim_Spec SET Per_LName = 'b' WHERE Per_ID = ?"_s, {id}));
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_EQ(value(first, u"SELECT COUNT(*) FROM Bim_Spec"_s), u"0"_s);
}

TEST_F(Server, RowsOfOneListSavedByTwoClerksLeaveTheHeaderEqualToTheirSums)
{
    clsConnection& first = clerk();
    clsConnection& second = clerk();
    ASSERT_TRUE(first.Execute(u"INSERT INTO Kar_Spec (Kar_Code, Kar_pym) VALUES ('1', '001')"_s));
    ASSERT_TRUE(first.Execute(u"INSERT INTO Kar_Mon (Mon_Kar_ID, MonPym) SELECT Kar_ID, '001' FROM Kar_Spec"_s));
    ASSERT_TRUE(first.Execute(u"INSERT INTO Bim_Spec (Per_Bim) VALUES ('1'), ('2')"_s));
    const ListKey list(value(first, u"SELECT ID FROM Kar_Mon"_s).toLongLong());
    const QString row = u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Days, Wor_TotW, Wor_TotM) "
                        "SELECT ?, Per_ID, 30, ?, ? FROM Bim_Spec WHERE Per_Bim = ?"_s;
    ClsRunSql one, two;
    one.setCnn(&first);
    two.setCnn(&second);
    // Both rows are written before either clerk sums: each sum must still see the other's row once it is saved.
    ASSERT_TRUE(first.BeginTrans());
    ASSERT_TRUE(second.BeginTrans());
    ASSERT_TRUE(one.IDU(row, {list.bound(), 1000, 1000, u"1"_s}));
    ASSERT_TRUE(two.IDU(row, {list.bound(), 2000, 2000, u"2"_s}));
    // The order matters: both clerks run in one thread and total the same header row, so the first
    // must commit before the second sums. If the second had to wait for the first's change, no one
    // would be left to commit it.
    ASSERT_TRUE(UpdateListTotals(one, list));
    ASSERT_TRUE(first.CommitTrans());
    ASSERT_TRUE(UpdateListTotals(two, list));
    ASSERT_TRUE(second.CommitTrans());
    // The second sum sees both rows: 1000 + 2000 = 3000, over 2 people, hence 3000/2. Had it
    // missed the first clerk's saved row, the header would show 2000/1.
    EXPECT_EQ(value(first, u"SELECT Mon_TMah || '/' || Mon_Bimeh FROM Kar_Mon"_s), u"3000/2"_s);
}

TEST_F(Server, ChangingTheServerThroughTheDialogConnectsAndKeepsThePasswordProtected)
{
    clsConnection connection;
    // Only stored here; ChangServer() below calls it. The dialog fills choice through the
    // reference, and the returned bool tells whether the clerk accepted.
    connection.setServerDialog([&](ServerChoice& choice) {
        frmServer dialog(choice);
        dialog.resize(dialog.sizeHint());
        dialog.show();
        dialog.activateWindow();
        // Without an active window focusWidget() can be null and the key presses would have no
        // target. ADD_FAILURE with a return is used because ASSERT cannot leave a lambda that
        // returns a bool.
        if (!QTest::qWaitForWindowActive(&dialog)) {
            ADD_FAILURE() << "the server dialog did not come up";
            return false;
        }
        dialog.txtServer->setFocus();
        // The clerk's keys: each box emptied and typed, Tab to the next, Enter for OK.
        for (const QString& text : {ServerDatabase::ClusterAddress(), m_database, ServerDatabase::ClusterUser(),
                                    u"not-needed-on-this-cluster"_s}) {
            // Selecting everything first makes the typed text replace what the box held. The list
            // of texts must follow the dialog's tab order, since each Tab decides where the next
            // text goes.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The fourth Tab has moved past the password, and Down changes the choice in the control
        // reached there; the SslMode check below depends on it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        dialog.grab().save(QStringLiteral(VELMORA_SHOTS_DIR) + u"/frmServer.png"_s);
        // Sent to the password box by name, as focus has moved on. The dialog was opened with
        // show(), so its result can be read straight after the key.
        QTest::keyClick(dialog.txtPassword, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return dialog.result() == QDialog::Accepted;
    });
    ASSERT_TRUE(connection.ChangServer());
    EXPECT_EQ(messages.takeTexts(), QStringList{u". تغيير نام سرور در برنامه اعمال شد"_s});
    EXPECT_EQ(connection.State(), 1);
    EXPECT_EQ(connection.Provider(), int(clsConnection::SqlServer));
    EXPECT_EQ(ServerSettings::SslMode(), u"require"_s);
    EXPECT_EQ(ServerSettings::ConfiguredDatabaseName(), m_database);
    EXPECT_FALSE(connection.MyConnectionString.contains(u"not-needed"_s));
    // QSettings may hold changes in memory, so they are written out before the file's raw bytes
    // are searched.
    settings->sync();
    QFile stored(settings->fileName());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains("not-needed")) << "the password is stored protected only";
}
