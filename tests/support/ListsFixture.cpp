/*
 * Opens a working connection and a statement runner for each test and turns short builder calls
 * into table rows. Statements with parameters go through one helper that prepares, binds in order
 * and executes them; insert and value fail the test when a statement fails, while exec reports it
 * to the caller. The workshop, person, list and row builders work through a ListBuilder on the
 * same connection, and wage goes through insert. They dereference the connection, so SetUp must
 * have run first.
 */
#include "tests/support/ListsFixture.h"

#include "tests/support/ServerDatabase.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

void ListsFixture::SetUp()
{
    TestContext::SetUp();
    connection = connectWorking();
    run = std::make_unique<ClsRunSql>();
    run->setCnn(connection.get());
}

void ListsFixture::TearDown()
{
    // The runner was given the connection's raw pointer in SetUp, so it is destroyed before the
    // connection.
    run.reset();
    connection.reset();
    TestContext::TearDown();
}

namespace {
QSqlQuery execute(QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    q.exec();
    return q;
}
} // namespace

qlonglong ListsFixture::insert(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = execute(connection->cnn(), sql, params);
    EXPECT_TRUE(q.isActive()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // The key is taken straight after the insert, before KeysFollowInsert works on the same
    // connection.
    const qlonglong key = q.lastInsertId().toLongLong();
    ServerDatabase::KeysFollowInsert(connection->cnn(), sql);
    return key;
}

bool ListsFixture::exec(const QString& sql, const QVariantList& params)
{
    const bool done = execute(connection->cnn(), sql, params).isActive();
    if (done)
        ServerDatabase::KeysFollowInsert(connection->cnn(), sql);
    return done;
}

QVariant ListsFixture::value(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = execute(connection->cnn(), sql, params);
    EXPECT_TRUE(q.isActive()) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    // Only the first column of the first row counts; a query without rows gives an invalid
    // QVariant.
    return q.next() ? q.value(0) : QVariant();
}

qlonglong ListsFixture::workshop(const QString& code, const QString& pym)
{
    return lists().workshop({.code = code, .pym = pym, .name = code});
}

qlonglong ListsFixture::person(const QString& bim)
{
    return lists().person({.bim = bim, .lname = bim});
}

qlonglong ListsFixture::list(qlonglong karId, const QString& pym, const QString& yy, const QString& mm,
                             const QString& seq)
{
    return lists().list({.karId = karId, .pym = pym, .yy = yy, .mm = mm, .seq = seq});
}

void ListsFixture::row(qlonglong listId, qlonglong perId, int radif, const Row& amounts)
{
    lists().row({.listId = listId, .perId = perId, .radif = radif, .amounts = amounts});
}

void ListsFixture::wage(qlonglong perId, const QString& yy, const QString& mm, int dailyWage)
{
    // Per_RMaz is a tenth of the daily wage in integer division: 1005 gives 100.
    insert(u"INSERT INTO Bim_Wage (Per_ID, Per_YY, Per_MM, Per_Wage, Per_RMaz) VALUES (?, ?, ?, ?, ?)"_s,
           {perId, yy, mm, dailyWage, dailyWage / 10});
}
