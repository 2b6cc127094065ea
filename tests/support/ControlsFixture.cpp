/*
 * Builds the stage for control tests: an open working database, a right-to-left host window, and
 * search boxes bound to code tables. A test usually fills a table, adds boxes to the host and then
 * shows it. The boxes keep using the fixture's connection, which determines the order of teardown.
 */
#include "tests/support/ControlsFixture.h"

#include "controls/SearchCombo.h"
#include "controls/mdlSearch.h"

#include <QApplication>
#include <QTest>

using namespace Qt::StringLiterals;

void ControlsTest::SetUp()
{
    TestContext::SetUp();
    connection = connectWorking();
    ASSERT_EQ(connection->State(), 1);
    runner.setCnn(connection.get());
    host = std::make_unique<QWidget>();
    host->setObjectName(u"frmTest"_s);
    host->setLayoutDirection(Qt::RightToLeft);
    host->setGeometry(50, 50, 500, 300);
}

void ControlsTest::TearDown()
{
    // The host goes first, taking its boxes with it while the connection they were given still
    // exists. The globals are then cleared so that the next test does not meet a pointer to a
    // destroyed box.
    host.reset();
    mdlSearch::ActiveSearchCombo = nullptr;
    mdlSearch::PopupOpening = false;
    connection.reset();
    TestContext::TearDown();
}

void ControlsTest::fill(const QString& table, const QString& codeColumn, const QString& descColumn,
                        const CodeRows& rows)
{
    // Names of tables and columns cannot be bound as parameters, so they are joined into the
    // statement; the row values are bound. A failed assertion leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(runner.IDU(u"DELETE FROM "_s + table));
    for (const auto& [code, desc] : rows)
        ASSERT_TRUE(
            runner.IDU(u"INSERT INTO "_s + table + u" ("_s + codeColumn + u", "_s + descColumn + u") VALUES (?, ?)"_s,
                       {code, desc}));
}

SearchCombo* ControlsTest::addBox(const QString& table, const QString& codeColumn, const QString& descColumn,
                                  int maxLength, int showValue)
{
    auto* box = new SearchCombo(host.get());
    // The new box is already a child of the host and is counted here, so the first one sits at y =
    // 80 and the second at 120.
    box->setGeometry(40, 40 + 40 * int(host->findChildren<SearchCombo*>().size()), 200, 26);
    box->TableName = table;
    box->CodeName = codeColumn;
    box->DescName = descColumn;
    box->SearchValue = 1;
    box->ShowValue = showValue;
    box->setSortValue(1);
    box->LeftX = 50;
    box->RightX = 50;
    box->CodeLen = 800;
    box->DescLen = 3800;
    box->setMaxLength(maxLength);
    box->setConnectionName(connection.get());
    return box;
}

void ControlsTest::showHost()
{
    host->show();
    host->activateWindow();
    ASSERT_TRUE(WaitUntilActive(host.get()));
}
