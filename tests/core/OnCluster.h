#pragma once

#include "core/clsConnection.h"
#include "tests/support/ServerDatabase.h"
#include "tests/support/TestContext.h"

// A case of the server's own: on the test cluster whatever the engine of the run, skipped where no cluster is given
// (under ./test.sh there always is one).
class OnCluster : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!ServerDatabase::ClusterGiven())
            GTEST_SKIP() << "no server for the tests: run them through ./test.sh";
    }

    static QString value(clsConnection& on, const QString& sql, const QVariantList& params = {})
    {
        return ServerDatabase::Value(on.cnn(), sql, params);
    }
};
