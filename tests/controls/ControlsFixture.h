#pragma once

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
    void edition(const QString& programName) { m_context.programName = programName; }

    std::unique_ptr<clsConnection> connection;
    ClsRunSql runner;
    std::unique_ptr<QWidget> host;
};
