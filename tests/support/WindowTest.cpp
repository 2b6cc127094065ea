#include "tests/support/WindowTest.h"

#include "core/ClsRunSql.h"
#include "core/clsConnection.h"
#include "core/mdlMain.h"

#include <QApplication>
#include <QDeadlineTimer>

using namespace Qt::StringLiterals;

bool WaitUntilActive(QWidget* window)
{
    const QDeadlineTimer deadline(5000);
    while (QApplication::activeWindow() != window->window() && !deadline.hasExpired())
        QTest::qWait(5);
    return QApplication::activeWindow() == window->window();
}

void WindowTest::SetUp()
{
    TestContext::SetUp();
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(workingDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
}

void WindowTest::TearDown()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->hide();
    }
    ReleaseGlobalConnections();
    TestContext::TearDown();
}

void WindowTest::activate(QWidget* window)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(WaitUntilActive(window));
}

void WindowTest::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, modifiers);
    // Focus moves are queued after the key, as the clerk's next key would find them.
    QCoreApplication::processEvents();
}

void WindowTest::type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    TypeText(target, text);
    QCoreApplication::processEvents();
}

QStringList WindowTest::rows(const QString& sql, const QVariantList& params)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    Recordset rs;
    EXPECT_TRUE(runner.RunMySql(rs, sql, params));
    QStringList result;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList fields;
        for (int i = 0; i < rs.FieldCount(); ++i)
            fields << rs.Fields(i).toString();
        result << fields.join(u'|');
    }
    return result;
}

void WindowTest::exec(const QString& sql, const QVariantList& params)
{
    ClsRunSql runner;
    runner.setCnn(&GlobalConnection());
    ASSERT_TRUE(runner.IDU(sql, params));
}
