#pragma once

#include "core/ClsRunSql.h"
#include "tests/support/ListBuilder.h"
#include "tests/support/TestContext.h"

#include <QVariantList>
#include <memory>

// The working database of a test run, with a runner on it as the list windows have one, and small builders for
// workshops, people, lists, rows and wage rows.
class ListsFixture : public TestContext
{
protected:
    void SetUp() override;
    void TearDown() override;

    ListBuilder lists() const { return ListBuilder(connection->cnn()); }
    qlonglong insert(const QString& sql, const QVariantList& params);
    bool exec(const QString& sql, const QVariantList& params = {});
    QVariant value(const QString& sql, const QVariantList& params = {});

    qlonglong workshop(const QString& code, const QString& pym);
    qlonglong person(const QString& bim);
    qlonglong list(qlonglong karId, const QString& pym, const QString& yy, const QString& mm, const QString& seq);
    using Row = ListBuilder::Amounts;
    void row(qlonglong listId, qlonglong perId, int radif, const Row& amounts);
    void wage(qlonglong perId, const QString& yy, const QString& mm, int dailyWage);

    std::unique_ptr<clsConnection> connection;
    std::unique_ptr<ClsRunSql> run;
};
