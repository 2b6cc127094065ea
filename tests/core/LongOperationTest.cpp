/*
 * Checks a scoped object that joins a database transaction to a block on user input. While it
 * lives, the windows under test take no keys, refuse to close and have their activation held back;
 * destroying it without commit() undoes the writes. The fixture supplies the connection and the
 * table that the operations write to.
 */
#include "core/ClsRunSql.h"
#include "core/LongOperation.h"
#include "core/clsConnection.h"
#include "tests/support/WindowTest.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// A window of another kind that reloads when it is activated, as the record windows do.
class ReloadingWindow : public QLineEdit
{
public:
    int reloads = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate)
            ++reloads;
        return QLineEdit::event(event);
    }
};
} // namespace

class LongOperationTest : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        connection = connectWorking();
        runner.setCnn(connection.get());
        ASSERT_TRUE(runner.IDU(u"CREATE TABLE T_Code (Code TEXT)"_s));
    }
    void TearDown() override
    {
        // By now the test's operation has gone out of scope, which must have ended its transaction
        // as well. The connection is released before the base class cleans up.
        EXPECT_EQ(connection->OpenTransactionCount(), 0);
        EXPECT_FALSE(LongOperation::running());
        connection.reset();
        TestContext::TearDown();
    }
    int count()
    {
        Recordset rs;
        EXPECT_TRUE(runner.RunMySql(rs, u"SELECT COUNT(*) FROM T_Code"_s));
        return rs.Fields(0).toInt();
    }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
};

TEST_F(LongOperationTest, WritesStandOnlyWhenCommitted)
{
    QWidget window;
    // The operation is destroyed at the end of each pass. The first pass does not commit and its
    // row is rolled back; the second commits, so one of the two rows stands.
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit);
        LongOperation operation(&window, *connection);
        ASSERT_TRUE(operation.began());
        EXPECT_TRUE(LongOperation::running());
        ASSERT_TRUE(runner.IDU(u"INSERT INTO T_Code (Code) VALUES ('A')"_s));
        if (commit) {
            EXPECT_TRUE(operation.commit());
        }
    }
    EXPECT_EQ(count(), 1);
}

TEST_F(LongOperationTest, BarsStopAtTheirMaximum)
{
    QWidget window;
    QProgressBar bar;
    LongOperation operation(&window, *connection);
    operation.setRange(&bar, 3);
    EXPECT_EQ(bar.value(), 0);
    // A value past the maximum is held there: 7 becomes 3 and a further step changes nothing. With
    // a maximum of 0 even a step of 5 leaves 0.
    operation.setValue(&bar, 7);
    EXPECT_EQ(bar.value(), 3);
    operation.step(&bar);
    EXPECT_EQ(bar.value(), 3);
    operation.setRange(&bar, 0);
    operation.step(&bar, 5);
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(LongOperationTest, NoWindowTakesInputOrClosesAndActivationWaits)
{
    QLineEdit window;
    ReloadingWindow other;
    window.show();
    other.show();
    other.activateWindow();
    ASSERT_TRUE(WaitUntilActive(&other));
    {
        LongOperation operation(&window, *connection);
        // The activation further down is held back, through yield() too, so this count must not
        // change inside the block. Together with the reload from the first activation, the late
        // one makes 2.
        const int before = other.reloads;
        QTest::keyClick(&other, Qt::Key_A);
        QTest::keyClick(&window, Qt::Key_B);
        EXPECT_EQ(other.text(), QString());
        EXPECT_EQ(window.text(), QString());
        EXPECT_FALSE(window.close());
        EXPECT_FALSE(other.close());
        EXPECT_TRUE(window.isVisible());

        window.activateWindow();
        ASSERT_TRUE(WaitUntilActive(&window));
        other.activateWindow();
        ASSERT_TRUE(WaitUntilActive(&other));
        operation.yield();
        EXPECT_EQ(other.reloads, before);
    }
    // The activation that waited is delivered once the operation is over.
    EXPECT_EQ(other.reloads, 2);
    QTest::keyClick(&other, Qt::Key_A);
    EXPECT_EQ(other.text(), u"a"_s);
    EXPECT_TRUE(window.close());
}
