/*
 * Checks that a Transaction ties the fate of its rows to a C++ scope: they stay only if commit()
 * is reached, and leaving in another way undoes them. The ScopedTransaction tests write through
 * ClsRunSql on the program's own connection class and read the table back after the scope has
 * ended. The last test does the same on a plain QSqlDatabase.
 */
#include "core/ClsRunSql.h"
#include "core/Transaction.h"
#include "core/clsConnection.h"
#include "tests/support/TestContext.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <stdexcept>

using namespace Qt::StringLiterals;

class ScopedTransaction : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        connection = connectWorking();
        runner.setCnn(connection.get());
        // UNIQUE is what lets a test make an insert fail on purpose, by repeating a code.
        ASSERT_TRUE(runner.IDU(u"CREATE TABLE T_Code (Code TEXT NOT NULL UNIQUE)"_s));
    }
    void TearDown() override
    {
        // Checked while the connection still exists: a scope that was opened but never ended would
        // leave the count above 0.
        EXPECT_EQ(connection->OpenTransactionCount(), 0);
        connection.reset();
        TestContext::TearDown();
    }

    bool insert(const QString& code) { return runner.IDU(u"INSERT INTO T_Code (Code) VALUES (?)"_s, {code}); }
    QStringList codes()
    {
        Recordset rs;
        EXPECT_TRUE(runner.RunMySql(rs, u"SELECT Code FROM T_Code ORDER BY Code"_s));
        QStringList result;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            result << rs.Fields(0).toString();
        return result;
    }
    // Two rows in one scope; the scope is left after the first when told to.
    bool writeTwo(bool leaveEarly)
    {
        Transaction t(*connection);
        // Returning here skips commit(), so the destructor of t undoes the "A" already inserted.
        if (!insert(u"A"_s) || leaveEarly)
            return false;
        return insert(u"B"_s) && t.commit();
    }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
};

TEST_F(ScopedTransaction, CommittedScopeKeepsItsRowsAndAnEarlyReturnUndoesThem)
{
    EXPECT_FALSE(writeTwo(true));
    EXPECT_EQ(codes(), QStringList());
    EXPECT_TRUE(writeTwo(false));
    EXPECT_EQ(codes(), (QStringList{u"A"_s, u"B"_s}));
}

TEST_F(ScopedTransaction, ExceptionLeavingTheScopeUndoesItsRows)
{
    // Unwinding the stack destroys t before the exception is caught, so the rows are gone by the
    // time the table is read.
    EXPECT_THROW(
        {
            Transaction t(*connection);
            insert(u"A"_s);
            throw std::runtime_error("interrupted");
        },
        std::runtime_error);
    EXPECT_EQ(codes(), QStringList());
}

TEST_F(ScopedTransaction, InnerScopeIsASavepointTheOuterScopeStillDecides)
{
    {
        Transaction outer(*connection);
        insert(u"A"_s);
        {
            Transaction inner(*connection);
            insert(u"B"_s);
            // The outer scope counts as 1 and the nested one as 2. Ending the inner one without a
            // commit takes back "B" alone.
            EXPECT_EQ(connection->OpenTransactionCount(), 2);
        }
        {
            Transaction inner(*connection);
            insert(u"C"_s);
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_EQ(codes(), (QStringList{u"A"_s, u"C"_s}));
    }
    // "C" was committed by its inner scope, but the outer one never commits, so "A" and "C" are
    // both undone.
    EXPECT_EQ(codes(), QStringList());
}

TEST_F(ScopedTransaction, FailedStatementMakesTheGroupFailAsAWhole)
{
    ASSERT_TRUE(insert(u"B"_s));
    const auto group = [this] {
        Transaction t(*connection);
        // "A" goes in, the second "B" breaks the UNIQUE rule, and && then skips commit(). Only the
        // "B" written before the group remains.
        return insert(u"A"_s) && insert(u"B"_s) && t.commit();
    };
    EXPECT_FALSE(group());
    EXPECT_EQ(messages.takeTexts().size(), 1);
    EXPECT_EQ(codes(), QStringList{u"B"_s});
}

// A connection of its own, as a source the program only reads: the scope still decides what stays.
TEST(PlainConnectionTransaction, AnUncommittedScopeIsUndoneAndACommittedOneKept)
{
    QTemporaryDir folder;
    const QString name = u"plain-transaction"_s;
    {
        // The block destroys db and the queries before removeDatabase drops the connection by
        // name.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(folder.filePath(u"plain.db"_s));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(u"CREATE TABLE T_Code (Code TEXT)"_s));
        const auto write = [&db](const QString& code, bool keep) {
            Transaction t(db);
            EXPECT_TRUE(t.began());
            // Declared after t and so destroyed before it, which means the statement is finished
            // when the transaction ends.
            QSqlQuery insert(db);
            insert.prepare(u"INSERT INTO T_Code (Code) VALUES (?)"_s);
            insert.addBindValue(code);
            return insert.exec() && keep && t.commit();
        };
        EXPECT_FALSE(write(u"A"_s, false));
        EXPECT_TRUE(write(u"B"_s, true));
        QSqlQuery read(db);
        ASSERT_TRUE(read.exec(u"SELECT Code FROM T_Code"_s));
        QStringList codes;
        while (read.next())
            codes << read.value(0).toString();
        EXPECT_EQ(codes, QStringList{u"B"_s});
    }
    QSqlDatabase::removeDatabase(name);
}
