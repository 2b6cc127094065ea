#pragma once

#include "core/Edition.h"
#include "core/ClsRunSql.h"
#include "core/clsConnection.h"
#include "tests/support/TestContext.h"
#include "tests/support/Typing.h"
#include "tests/support/WindowTest.h"

#include <QPair>
#include <QWidget>
#include <memory>

class SearchCombo;

using CodeRows = QList<QPair<QString, QString>>;

// A connected working database and an empty host window the controls are placed on.
class ControlsTest : public TestContext
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The code table holds these rows and no others.
    void fill(const QString& table, const QString& codeColumn, const QString& descColumn, const CodeRows& rows);
    // A box set up the way the employee window sets up its own.
    SearchCombo* addBox(const QString& table, const QString& codeColumn, const QString& descColumn, int maxLength,
                        int showValue = 2);
    void showHost();
    // The switches of the program so named.
    void edition(const QString& programName)
    {
        const bool earlier = programName == Edition::Dursen().programName;
        m_context.features = (earlier ? Edition::Dursen() : Edition::Velmora()).features;
    }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
    std::unique_ptr<QWidget> host;
};
