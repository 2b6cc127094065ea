/*
 * Exercises the path from a runner through clsConnection to the database and back into a
 * Recordset, with the stress on what happens when a step fails. The fixture connects, gives the
 * runner that connection and creates two small tables; tests then cause a fault and check the
 * return value, the texts collected by messages, the transaction count and the rows left behind.
 * Taking the texts empties the collection, so a later check sees only newer messages. The
 * remaining tests need no connection: they cover seeding a data folder and the cells of a
 * Recordset held in memory.
 */
#include "core/ClsRunSql.h"
#include "core/DataFolder.h"
#include "core/SqlDialect.h"
#include "core/clsConnection.h"
#include "tests/support/StorageFaults.h"
#include "tests/support/TestContext.h"

#include <QFile>
#include <QScopeGuard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <sqlite3.h>
#include <functional>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// The message for a missing file is NotFound, the path and NotFoundTail joined directly, so the
// spaces belong to the constants.
const QString NotFound = u"يافت نشد."_s;
const QString NotFoundTail = u" بانک اطلاعاتي"_s;
const QString NoTransaction = u".هيچ ترنزاكشني براي انجام وجود ندارد"_s;
const QString BadQuery = u" Query مقداردهي اشتباه در تعريف "_s;
const QString ServerLost = u"متاسفانه ارتباط با سرويس دهنده بانك اطلاعاتي برقرار نيست"_s;
const QString NotConnected = u".عدم ارتباط با بانك اطلاعاتي ،لطفا مجددا سعي نماييد"_s;
} // namespace

// A connected working database with a small parent/child pair of our own, so the tests do not hang on
// the shape of the delivered tables.
class DataLayer : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked here before connecting.
        if (IsSkipped() || HasFatalFailure())
            return;
        connection = connectWorking();
        ASSERT_EQ(connection->State(), 1);
        runner.setCnn(connection.get());
        // The order matters: the child table refers to the parent table, and the child row needs
        // the parent row, which gets P_ID 1 as the first one inserted. Tests count on this pair,
        // for example to have a delete refused.
        for (const QString& sql :
             {u"CREATE TABLE T_Parent (P_ID INTEGER PRIMARY KEY AUTOINCREMENT, Code TEXT NOT NULL UNIQUE)"_s,
              u"CREATE TABLE T_Child (C_ID INTEGER PRIMARY KEY, P_ID INTEGER NOT NULL REFERENCES T_Parent(P_ID))"_s,
              u"INSERT INTO T_Parent (Code) VALUES ('0001')"_s, u"INSERT INTO T_Child (C_ID, P_ID) VALUES (1, 1)"_s})
            ASSERT_TRUE(runner.IDU(SqlDialect::SchemaStatement(sql, connection->cnn())));
    }
    void TearDown() override
    {
        // The pointer is empty when SetUp stopped early or when the test released or moved the
        // connection itself.
        if (connection) {
            // Each call closes one level. All must be closed before the release below, because
            // releasing a connection with open levels puts up a message.
            while (connection->OpenTransactionCount() > 0)
                connection->RollBackTrans();
        }
        connection.reset();
        TestContext::TearDown();
    }

    // Gives the stored codes in the order of insertion, since P_ID grows with each row. A failed
    // query marks the test as failed but does not stop it.
    QStringList codes()
    {
        Recordset rs;
        EXPECT_TRUE(runner.RunMySql(rs, u"SELECT Code FROM T_Parent ORDER BY P_ID"_s));
        QStringList result;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            result << rs.Fields(u"code"_s).toString();
        return result;
    }

    // A change as a window stores one: in its own transaction, rolled back when a step fails.
    bool storeInTransaction(const QString& code)
    {
        if (!connection->BeginTrans())
            return false;
        // The commit is tried only after a successful insert, and a failure of either one falls
        // through to the rollback. A failed step may already have ended the transaction, and the
        // rollback must cope with that quietly.
        if (runner.IDU(u"INSERT INTO T_Parent (Code) VALUES (?)"_s, {code}) && connection->CommitTrans())
            return true;
        connection->RollBackTrans();
        return false;
    }

    // Goes straight to the database, past the runner, so it adds no message to those a test
    // counts. A failure here returns only from this helper.
    void pragma(const QString& sql)
    {
        QSqlQuery query(connection->cnn());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    std::unique_ptr<clsConnection> connection;
    // Works on the connection set by setCnn, so a test that replaces the connection must set it
    // again before using the runner.
    ClsRunSql runner;
};

// Each round makes one fault, tries to store, lifts the fault and stores again over the same
// connection. This shows that a fault leaves neither rows nor an open level behind, and that the
// connection stays usable.
TEST_F(DataLayer, StorageFaultsAreReportedNothingIsStoredAndTheCountFollowsTheDatabase)
{
    SKIP_ON_SERVER();
    std::unique_ptr<LockHolder> holder;
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::function<void()> lift;
        int row;
        QList<Answer> answers; // to the question a held lock asks
    };
    // Long enough to need new pages, so a limit on the page count is hit. SQLite does not lower
    // that limit below the present size of the file, so a limit of 1 means no further growth.
    const QString big(200000, u'x');
    const Case cases[] = {
        {"disk full",
         [&] { pragma(u"PRAGMA max_page_count = 1"_s); },
         [&] { pragma(u"PRAGMA max_page_count = 1073741823"_s); },
         clsConnection::DiskFullRow,
         {}},
        {"read-only",
         [&] { pragma(u"PRAGMA query_only = 1"_s); },
         [&] { pragma(u"PRAGMA query_only = 0"_s); },
         clsConnection::NotWritableRow,
         {}},
        {"locked by another program, tried again once",
         [&] { holder = std::make_unique<LockHolder>(workingDb()); },
         [&] { holder.reset(); },
         clsConnection::LockedRow,
         {Answer::Yes, Answer::No}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // The question comes up inside the store, so the answers have to be queued before it.
        for (Answer answer : c.answers)
            messages.answer(answer);
        EXPECT_FALSE(storeInTransaction(big));
        // One message is expected for each try: the lock case answers Yes and then No, which makes
        // two, while the cases without a question have an empty list and qMax raises that to one.
        EXPECT_EQ(messages.takeTexts(),
                  QStringList(qMax(1, int(c.answers.size())), clsConnection::ErrorRowMessage(c.row)));
        EXPECT_EQ(connection->OpenTransactionCount(), 0);
        c.lift();
        // Read only after the fault is lifted, because a held lock would make the reading fail as
        // well.
        EXPECT_EQ(codes(), QStringList{u"0001"_s});
        EXPECT_TRUE(storeInTransaction(QString::fromLatin1(c.name)));
        EXPECT_EQ(codes().size(), 2);
        // Back to the one row from SetUp, so the counts hold for the next round.
        ASSERT_TRUE(runner.IDU(u"DELETE FROM T_Parent WHERE P_ID > 1"_s));
    }
}

TEST_F(DataLayer, ReadingWhileAnotherProgramHoldsTheFileAsksToTryAgain)
{
    SKIP_ON_SERVER();
    auto holder = std::make_unique<LockHolder>(workingDb());
    // Without the lock in place the read would succeed and the failure below would mean nothing.
    ASSERT_TRUE(holder->holding());
    messages.answer(Answer::No);
    Recordset rs;
    EXPECT_FALSE(runner.RunMySql(rs, u"SELECT Code FROM T_Parent"_s));
    EXPECT_EQ(messages.takeTexts(), QStringList{u".بانک اطلاعاتي در اختيار برنامه ديگري است\r\nدوباره سعي شود؟"_s});
    holder.reset();
    EXPECT_EQ(codes(), QStringList{u"0001"_s});
}

// The disk fills only when the changes reach the file, at the commit; SQLite may then end the transaction itself.
TEST_F(DataLayer, DiskFullAtCommitIsReportedAndLeavesNoTransactionOpen)
{
    SKIP_ON_SERVER();
    const QString disk = tempPath(u"small"_s);
    // The disk is sized from the database, with 256 KiB on top for the copy to work in before the
    // filler takes most of it.
    const qint64 size = QFileInfo(workingDb()).size() + 256 * 1024;
    if (!MountSmallDisk(disk, size))
        GTEST_SKIP() << "no small disk on this machine";
    // Also runs when an ASSERT leaves the test early. The connection goes first, since its file
    // lies on the disk being unmounted.
    const auto unmount = qScopeGuard([&] {
        connection.reset();
        UnmountSmallDisk(disk);
    });
    // Without free pages to reuse, stored pages are added at the end of the file, which happens at the commit.
    ASSERT_TRUE(connection->Execute(u"VACUUM"_s));
    // Closed before the copy, so the file is complete and no longer in use.
    connection.reset();
    const QString file = disk + u"/Dozovuvidor2.db"_s;
    ASSERT_TRUE(QFile::copy(workingDb(), file));
    connection = std::make_unique<clsConnection>();
    connection->setServername(file);
    ASSERT_TRUE(connection->ConnectMeToDB());
    // The runner was still set to the connection released above.
    runner.setCnn(connection.get());
    // Room for the journal of the pages changed, none for the pages added.
    const QString filler = FillDisk(disk, 48 * 1024);
    ASSERT_FALSE(filler.isEmpty());

    // Watches the new connection, so it has to be made after the replacement.
    QSignalSpy failures(connection.get(), &clsConnection::ErrorConn);
    // The row needs about 100000 bytes of new pages, more than the 48 * 1024 = 49152 bytes left
    // free.
    EXPECT_FALSE(storeInTransaction(QString(100000, u'x')));
    EXPECT_EQ(messages.takeTexts(), QStringList{clsConnection::ErrorRowMessage(clsConnection::DiskFullRow)});
    ASSERT_EQ(failures.size(), 1);
    // Shows that the insert went through and the commit was the step that failed.
    EXPECT_TRUE(failures[0][1].toString().startsWith(u"CommitTrans"_s));
    EXPECT_EQ(connection->OpenTransactionCount(), 0);
    EXPECT_EQ(codes(), QStringList{u"0001"_s});
    // With the filler gone, the same connection must store again without reconnecting.
    QFile::remove(filler);
    EXPECT_TRUE(storeInTransaction(u"0002"_s));
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0002"_s}));
    connection.reset();
}

// Connecting opens two files, the working one and the old-structure one beside it. Each round
// makes one of them missing and expects the message to name that one.
TEST_F(DataLayer, MissingDatabaseNamesTheFileThatCouldNotBeOpened)
{
    SKIP_ON_SERVER();
    struct Case
    {
        const char* name;
        bool removeOld;
    };
    for (const Case& c : {Case{"working", false}, Case{"old-structure", true}}) {
        SCOPED_TRACE(c.name);
        const QString missing = c.removeOld ? oldDb() : tempPath(u"nowhere/Dozovuvidor2.db"_s);
        // QFile::copy does not overwrite, so in the second round the copy from the first stays in
        // place. It is renamed back at the end of that round, once the old file has been removed.
        QFile::copy(oldDb(), oldDb() + u".keep"_s);
        if (c.removeOld)
            QFile::remove(oldDb());
        clsConnection other;
        // In the second round the given name is valid and only the old file is missing, yet the
        // message must show the path of the old one.
        other.setServername(c.removeOld ? workingDb() : missing);
        EXPECT_FALSE(other.ConnectMeToDB());
        EXPECT_EQ(messages.takeTexts(), QStringList{NotFound + missing + NotFoundTail});
        EXPECT_FALSE(QFile::exists(tempPath(u"nowhere/Dozovuvidor2.db"_s)));
        if (c.removeOld)
            QFile::rename(oldDb() + u".keep"_s, oldDb());
    }
}

// Each statement runs twice: silenced, where only the return value tells of the failure, and then
// normally, where the message must be the expected row. None of them may change the data, so the
// second run meets the same state as the first.
TEST_F(DataLayer, ConstraintFailuresShowTheirRowOfTheErrorTable)
{
    struct Case
    {
        const char* name;
        QString sql;
        int row;
    };
    // The second and third cases both break the same foreign key but expect different rows, 4 for
    // the delete and 7 for the insert, so the kind of statement matters as well as the constraint.
    const Case cases[] = {
        {"duplicate key", u"INSERT INTO T_Parent (Code) VALUES ('0001')"_s, 3},
        {"delete of a referenced row", u"DELETE FROM T_Parent WHERE P_ID = 1"_s, 4},
        {"insert without its parent", u"INSERT INTO T_Child (C_ID, P_ID) VALUES (2, 99)"_s, 7},
        {"empty required value", u"INSERT INTO T_Parent (Code) VALUES (NULL)"_s, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(runner.IDU(c.sql, {}, true));
        EXPECT_TRUE(messages.empty());
        EXPECT_FALSE(runner.IDU(c.sql));
        EXPECT_EQ(messages.takeTexts(), QStringList{clsConnection::ErrorRowMessage(c.row)});
    }
    EXPECT_EQ(codes(), QStringList{u"0001"_s});
}

// A failure that is no constraint violation has no row to show, so the database's own text
// appears, with a line break at its end. Afterwards both the working and the old-structure
// connection must be open.
TEST_F(DataLayer, AnyOtherFailureShowsItsOwnTextAndReconnectsUnlessSilenced)
{
    const QString sql = u"INSERT INTO T_Nowhere VALUES (1)"_s;
    EXPECT_FALSE(runner.IDU(sql, {}, true));
    EXPECT_TRUE(messages.empty());

    EXPECT_FALSE(runner.IDU(sql));
    const QStringList shown = messages.takeTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(onServer() ? u"\"t_nowhere\" does not exist"_s : u"no such table: T_Nowhere"_s))
        << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(u"\r\n"_s));
    EXPECT_EQ(connection->State(), 1);
    EXPECT_EQ(connection->State2(), 1);
}

TEST_F(DataLayer, FailureInsideATransactionEndsItBeforeTheClerkIsTold)
{
    // Another clerk saves while this one reads the message: no lock of the failed group may be left to stop him.
    auto other = connectWorking();
    bool otherSaved = false;
    // Runs while the message is up. The second connection can write at that moment only if the
    // failed group has already given up its locks.
    messages.whileShown = [&](const MessageService::Message&) {
        otherSaved = other->Execute(u"INSERT INTO T_Parent (Code) VALUES ('0005')"_s, true);
    };
    ASSERT_TRUE(connection->BeginTrans());
    // Two levels, so the failure has to end the whole group and not just the inner one.
    ASSERT_TRUE(connection->BeginTrans());
    ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0002')"_s));
    EXPECT_FALSE(runner.IDU(u"INSERT INTO T_Nowhere VALUES (1)"_s));
    EXPECT_EQ(messages.takeTexts().size(), 1);
    // The hook refers to local variables and would insert 0005 again at a later message.
    messages.whileShown = nullptr;
    EXPECT_TRUE(otherSaved);
    EXPECT_EQ(connection->OpenTransactionCount(), 0);
    // The rest of the group cannot run alone, and its owner's scopes close without a word.
    EXPECT_FALSE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0003')"_s));
    EXPECT_TRUE(messages.empty());
    // These two calls close the two levels the owner still believes open. The rollback succeeds as
    // there is nothing left to undo, the commit reports false, and neither shows a message.
    EXPECT_TRUE(connection->RollBackTrans());
    EXPECT_FALSE(connection->CommitTrans()) << "nothing of the group is committed";
    // 0002 went with the failed group; 0005 came from the other connection.
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0005"_s}));
    EXPECT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0004')"_s)) << "the owner's next group runs";
    EXPECT_TRUE(messages.empty());
}

TEST_F(DataLayer, TransactionsCountAndNestAsSavepoints)
{
    // With no level open, both calls fail and each shows its own message.
    EXPECT_FALSE(connection->CommitTrans());
    EXPECT_FALSE(connection->RollBackTrans());
    EXPECT_EQ(messages.takeTexts(), (QStringList{NoTransaction, NoTransaction}));

    ASSERT_TRUE(connection->BeginTrans());
    ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0002')"_s));
    ASSERT_TRUE(connection->BeginTrans());
    EXPECT_EQ(connection->OpenTransactionCount(), 2);
    ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0003')"_s));
    // Undoes the inner level only: 0003 goes, 0002 stays, and the count drops from 2 to 1.
    ASSERT_TRUE(connection->RollBackTrans());
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0002"_s}));
    ASSERT_TRUE(connection->CommitTrans());
    EXPECT_EQ(connection->OpenTransactionCount(), 0);

    // A connection of its own sees only committed rows, so a count of 2 proves that the outer
    // commit reached the database.
    clsConnection reader;
    configureWorking(reader);
    ASSERT_TRUE(reader.ConnectMeToDB());
    ClsRunSql readerRunner;
    readerRunner.setCnn(&reader);
    Recordset rs;
    ASSERT_TRUE(readerRunner.RunMySql(rs, u"SELECT Code FROM T_Parent"_s));
    EXPECT_EQ(rs.RecordCount(), 2);
}

TEST_F(DataLayer, ReleaseWithOpenTransactionsReportsTheCount)
{
    ASSERT_TRUE(connection->BeginTrans());
    ASSERT_TRUE(connection->BeginTrans());
    // Two begins and one commit leave one level open, the 1 in the message below.
    ASSERT_TRUE(connection->CommitTrans());
    // Moved out so that TearDown finds no connection and does not roll back first.
    auto released = std::move(connection);
    // QSqlDatabase is a handle to a shared connection, so this copy can still be asked after the
    // owner is gone.
    QSqlDatabase db = released->cnn();
    released.reset();
    EXPECT_EQ(messages.takeTexts(), QStringList{u" ترنزاكشن ناتمام موجود ميباشد "_s
                                                u"1"_s
                                                u" تعداد  "_s});
    EXPECT_TRUE(db.isOpen());
    // The release leaves the transaction open, so it is ended by hand.
    db.rollback();
}

// Values are bound and never become part of the statement: quotes, SQL text, Arabic letters and
// outer spaces must come back unchanged.
TEST_F(DataLayer, OutsideValuesAreStoredVerbatim)
{
    const QStringList values = {u"O'Neil"_s, u"x'; DROP TABLE T_Parent; --"_s, u"علي'ي"_s, u"  03 "_s};
    for (const QString& value : values)
        ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES (?)"_s, {value}));
    EXPECT_EQ(codes(), QStringList{u"0001"_s} + values);

    Recordset rs;
    // A bound value must also match in a condition, here the one that looks like a statement.
    ASSERT_TRUE(runner.RunMySql(rs, u"SELECT P_ID FROM T_Parent WHERE Code = ?"_s, {values[1]}));
    EXPECT_EQ(rs.RecordCount(), 1);
}

TEST_F(DataLayer, UpdateThatMatchesNothingReportsNoRowsAffected)
{
    ASSERT_TRUE(runner.IDU(u"UPDATE T_Parent SET Code = ? WHERE P_ID = ?"_s, {u"0009"_s, 1}));
    EXPECT_EQ(runner.RecordsAffected(), 1);
    // Matching no row is not a failure: IDU returns true, and only RecordsAffected tells the two
    // outcomes apart.
    ASSERT_TRUE(runner.IDU(u"UPDATE T_Parent SET Code = ? WHERE P_ID = ?"_s, {u"0009"_s, 42}));
    EXPECT_EQ(runner.RecordsAffected(), 0);
}

TEST_F(DataLayer, RunMySqlReportsFaultyQueriesAndReconnectsOtherwise)
{
    Recordset rs;
    ASSERT_TRUE(runner.RunMySql(rs, u"SELECT P_ID, Code FROM T_Parent"_s));
    // The second query replaces the two columns of the first, so one field is left and nothing is
    // added to the old result.
    ASSERT_TRUE(runner.RunMySql(rs, u"SELECT Code FROM T_Parent"_s));
    EXPECT_EQ(rs.FieldCount(), 1);

    EXPECT_FALSE(runner.RunMySql(rs, u"SELECT Nothing FROM T_Parent"_s));
    EXPECT_EQ(messages.takeTexts(), QStringList{BadQuery});
    // A failed query closes the recordset, so the rows of the earlier query cannot be taken for
    // its result.
    EXPECT_FALSE(rs.isOpen());

    // The next query finds the connection closed, says so once, reconnects and still returns its
    // rows, so the caller sees success.
    connection->CloseMe();
    ASSERT_TRUE(runner.RunMySql(rs, u"SELECT Code FROM T_Parent"_s));
    EXPECT_EQ(messages.takeTexts(), QStringList{NotConnected});
    EXPECT_EQ(connection->State(), 1);
    // No override cursor may be left on the application after the failure and the reconnect.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DataLayer, FileDatabaseStoresOnlyItsPath)
{
    SKIP_ON_SERVER();
    EXPECT_EQ(settings->text(u"Server"_s, u"ServerName"_s), workingDb());
    EXPECT_FALSE(settings->contains(u"Server"_s, u"ServerUser"_s));
    EXPECT_FALSE(settings->contains(u"Server"_s, u"ServerPassword"_s));
    EXPECT_EQ(connection->MyConnectionString,
              u"Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source="_s + workingDb());
}

// SQLite enforces foreign keys per connection, so a second one has to turn this on for itself. The
// child row from SetUp makes the delete fail.
TEST_F(DataLayer, ForeignKeysAreEnforcedOnEveryConnection)
{
    clsConnection second;
    second.setServername(workingDb());
    ASSERT_TRUE(second.ConnectMeToDB());
    EXPECT_FALSE(second.Execute(u"DELETE FROM T_Parent"_s, true));
}

TEST_F(DataLayer, ReusedStatementsTakeNewValuesAndLetTheConnectionClose)
{
    SKIP_ON_SERVER();
    const QString insert = u"INSERT INTO T_Parent (Code) VALUES (?)"_s;
    for (const QString& code : {u"0002"_s, u"0003"_s})
        ASSERT_TRUE(runner.IDU(insert, {code}));
    // A reused statement still fails on its own values, and the next values go in.
    EXPECT_FALSE(runner.IDU(insert, {u"0002"_s}, true));
    ASSERT_TRUE(runner.IDU(insert, {u"0004"_s}));
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s, u"0004"_s}));
    // One value for two placeholders must fail rather than leave the second one empty or holding
    // an earlier value.
    EXPECT_FALSE(runner.IDU(u"UPDATE T_Parent SET Code = ? WHERE P_ID = ?"_s, {u"0009"_s}, true));
    // Two statements in one text are refused as a whole. Had the first one run, the child row
    // would be gone.
    EXPECT_FALSE(runner.IDU(u"DELETE FROM T_Child; DELETE FROM T_Parent"_s, {}, true));
    EXPECT_EQ(codes().size(), 4);

    // Kept statements must not keep the old connection from closing, nor outlive it.
    ASSERT_TRUE(connection->ConnectMeToDB());
    // Closing a SQLite connection with unfinalized statements fails as busy, which would leave an
    // error here.
    EXPECT_FALSE(connection->cnn().lastError().isValid());
    // The same text as before the reconnect, so a statement kept from the old connection would be
    // noticed.
    ASSERT_TRUE(runner.IDU(insert, {u"0005"_s}));
    EXPECT_EQ(codes().size(), 5);
}

// A result too large to hold goes over a batch at a time, in its order; the reader may stop it, and may run other
// queries between batches (more texts than the statement cache keeps, which must not end the read).
TEST_F(DataLayer, SteppedReadHandsRowsOverInBatchesInOrder)
{
    QStringList all{u"0001"_s};
    for (int i = 2; i <= 10; ++i) {
        all << u"%1"_s.arg(i, 4, 10, QChar(u'0'));
        ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES (?)"_s, {all.back()}));
    }
    const QString sql = u"SELECT P_ID, Code FROM T_Parent WHERE P_ID > ? ORDER BY P_ID"_s;
    QStringList read;
    int batches = 0;
    const auto collect = [&](const Recordset& batch) {
        ++batches;
        // A file database hands over at most the four rows asked for, while the server may deliver
        // all ten at once.
        EXPECT_LE(batch.RecordCount(), onServer() ? 10 : 4);
        for (int row = 0; row < batch.RecordCount(); ++row)
            read << batch.value(row, batch.FieldIndex(u"code"_s)).toString();
        // The number makes each text different, so 70 new statements pass through the cache while
        // the read is still under way. Once, during the first batch, is enough.
        for (int i = 0; batches == 1 && i < 70; ++i) {
            Recordset other;
            EXPECT_TRUE(runner.RunMySql(other, u"SELECT %1 FROM T_Child"_s.arg(i)));
        }
        return true;
    };
    ASSERT_TRUE(runner.StepMySql(sql, {0}, 4, collect));
    EXPECT_EQ(read, all);
    // Ten rows in fours make batches of 4, 4 and 2.
    EXPECT_EQ(batches, onServer() ? 1 : 3);

    read.clear();
    batches = 0;
    // Turns the true of collect into false, which asks for a stop after the first batch. A stop by
    // the reader still counts as success.
    ASSERT_TRUE(runner.StepMySql(sql, {0}, 4, [&](const Recordset& batch) { return !collect(batch); }));
    EXPECT_EQ(batches, 1);
    ASSERT_TRUE(runner.StepMySql(sql, {100}, 4, collect));
    // No row matches, so collect is not called and the count keeps its 1 from the read before.
    EXPECT_EQ(batches, 1);

    EXPECT_FALSE(runner.StepMySql(u"SELECT Nothing FROM T_Parent"_s, {}, 4, collect));
    EXPECT_EQ(messages.takeTexts(), QStringList{BadQuery});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A kept statement left part way through (a write that returns rows, read to its first) would hold the transaction
// open, and the commit would fail as busy.
TEST_F(DataLayer, KeptStatementLeftPartWayDoesNotStopTheCommit)
{
    SKIP_ON_SERVER();
    // The driver hands out its handle as a QVariant holding a sqlite3 pointer. constData gives the
    // address of that pointer, hence the extra dereference.
    sqlite3* handle = *static_cast<sqlite3* const*>(connection->cnn().driver()->handle().constData());
    ASSERT_TRUE(connection->BeginTrans());
    sqlite3_stmt* kept = connection->statements()->statement(
        handle, u"INSERT INTO T_Parent (Code) VALUES ('0002'), ('0003') RETURNING P_ID"_s);
    ASSERT_NE(kept, nullptr);
    // SQLite makes all changes of a RETURNING statement in the first step and hands the rows out
    // afterwards. Both codes are stored by now, but the second P_ID has not been read.
    ASSERT_EQ(sqlite3_step(kept), SQLITE_ROW);
    EXPECT_TRUE(connection->CommitTrans());
    EXPECT_EQ(messages.takeTexts(), QStringList());
    EXPECT_EQ(connection->OpenTransactionCount(), 0);
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0002"_s, u"0003"_s}));
}

// The old-structure database is another program's file: a transaction of the working database leaves it free for
// writing, and the old connection joins the open levels only when it is written itself.
TEST_F(DataLayer, OldStructureConnectionJoinsATransactionOnlyWhenWritten)
{
    ASSERT_TRUE(connection->BeginTrans());
    ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Parent (Code) VALUES ('0002')"_s));
    // The working database is two levels deep here, while the old connection has not begun any.
    ASSERT_TRUE(connection->BeginTrans());
    EXPECT_EQ(InTransaction(connection->cnn2()), std::optional<bool>(false));
    {
        // Opens the old file as its own working database and writes to it, which a lock held by
        // the transaction above would prevent. It is closed again before the old connection
        // writes.
        clsConnection other;
        other.setServername(oldDb());
        ASSERT_TRUE(other.ConnectMeToDB());
        ASSERT_TRUE(other.BeginTrans());
        EXPECT_TRUE(other.Execute(u"CREATE TABLE T_Old (Code TEXT)"_s));
        ASSERT_TRUE(other.CommitTrans());
    }

    ClsRunSql old;
    old.setCnn2(connection.get());
    // The first write brings the old connection into both open levels, so a belongs to the inner
    // one and goes with the rollback below. Then b is written at the outer level and stays with
    // the commit.
    ASSERT_TRUE(old.IDU2(u"INSERT INTO T_Old (Code) VALUES ('a')"_s));
    EXPECT_EQ(InTransaction(connection->cnn2()), std::optional<bool>(true));
    ASSERT_TRUE(connection->RollBackTrans());
    ASSERT_TRUE(old.IDU2(u"INSERT INTO T_Old (Code) VALUES ('b')"_s));
    ASSERT_TRUE(connection->CommitTrans());
    EXPECT_EQ(InTransaction(connection->cnn2()), std::optional<bool>(false));
    EXPECT_EQ(messages.takeTexts(), QStringList());

    Recordset rs;
    ASSERT_TRUE(old.RunMySql2(rs, u"SELECT Code FROM T_Old"_s));
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Fields(u"Code"_s).toString(), u"b"_s);
    EXPECT_EQ(codes(), (QStringList{u"0001"_s, u"0002"_s}));
}

// Seeds the same folder twice. In between, one file is changed and two are deleted, so the second
// run must bring back just those two and report no others.
TEST(DataFolderSeed, CopiesWhatIsMissingAndNeverOverwrites)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"DataBase"_s);
    auto first = DataFolder::seed(DeliveredFolder(), target);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.copied.contains(u"Dozovuvidor2.db"_s));
    EXPECT_TRUE(first.copied.contains(u"Dozovuvidor.db"_s));
    EXPECT_TRUE(first.copied.contains(u"earlier/DSKKAR00.DBF"_s));

    // Stands for data entered since the first run. It is no longer a valid database, so any
    // overwriting shows up in the bytes read at the end.
    QFile mine(DataFolder::workingDatabase(target));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mine.write("the clerk's data");
    mine.close();
    QFile::remove(DataFolder::oldDatabase(target));
    QFile::remove(target + u"/earlier/DSKWOR00.DBF"_s);

    auto second = DataFolder::seed(DeliveredFolder(), target);
    ASSERT_TRUE(second.ok);
    EXPECT_EQ(second.copied, (QStringList{u"Dozovuvidor.db"_s, u"earlier/DSKWOR00.DBF"_s}));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("the clerk's data"));
}

TEST(RecordsetFields, ByPositionAndByNameInAnyCase)
{
    // The values form one flat list read row by row: four values over two columns make two rows.
    Recordset rs({u"Per_ID"_s, u"Per_Bim"_s}, {1, u"0012345678"_s, 2, u"0087654321"_s});
    EXPECT_EQ(rs.RecordCount(), 2);
    rs.MoveFirst();
    EXPECT_EQ(rs.Fields(u"PER_BIM"_s).toString(), u"0012345678"_s);
    rs.MoveNext();
    EXPECT_EQ(rs.Fields(0).toInt(), 2);
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
    // Past the last row a field is an invalid QVariant, so reading at Eof does no harm.
    EXPECT_FALSE(rs.Fields(0).isValid());
    EXPECT_EQ(rs.FieldIndex(u"missing"_s), -1);
}

TEST(RecordsetFields, CellsKeepTheirKindAndRowsChangeInPlace)
{
    // The second row holds a typed null and an empty byte array, and the photo of the first
    // contains a zero byte, which is why its length of 2 is given.
    Recordset rs(
        {u"ID"_s, u"Name"_s, u"Amount"_s, u"Photo"_s},
        {1, u"علي"_s, 2.5, QByteArray("\0x", 2), 2, QVariant(QMetaType::fromType<QString>()), 7, QByteArray()});
    // The plain int passed in comes back as a 64-bit integer.
    EXPECT_EQ(rs.value(0, 0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(rs.value(0, 1).toString(), u"علي"_s);
    EXPECT_EQ(rs.value(0, 2).toDouble(), 2.5);
    EXPECT_EQ(rs.value(0, 3).toByteArray(), QByteArray("\0x", 2));
    EXPECT_TRUE(rs.value(1, 1).isNull());
    // A null cell still reports the type of its column, so kind or isNull has to be asked to
    // recognise it.
    EXPECT_EQ(rs.value(1, 1).typeId(), QMetaType::QString);
    EXPECT_EQ(rs.kind(1, 1), Recordset::Kind::Null);

    const Recordset copy = rs;
    const Recordset fresh({u"ID"_s, u"Name"_s, u"Amount"_s, u"Photo"_s}, {3, u"حسن"_s, 4, QByteArray("p")});
    // By ID the rows go from 1, 2 to 3, 2, then 3, 2, 2 and back to 3, 2. The append takes its row
    // from the recordset being changed, so it must survive its own storage growing.
    rs.replaceRow(0, fresh, 0);
    rs.appendRow(rs, 1);
    rs.removeRow(1);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.value(0, 1).toString(), u"حسن"_s);
    EXPECT_EQ(rs.value(1, 0).toInt(), 2);
    EXPECT_TRUE(rs.value(1, 1).isNull());
    // A copy taken before keeps what it saw.
    EXPECT_EQ(copy.value(0, 1).toString(), u"علي"_s);
    EXPECT_EQ(copy.RecordCount(), 2);
}
