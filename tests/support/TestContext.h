#pragma once

#include "core/AppContext.h"
#include "core/clsConnection.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"
#include "tests/support/ScriptedFiles.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/ScriptedPrinting.h"

#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <stdexcept>

// Failures show texts as text, Persian included.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '{';
    for (const QString& text : texts)
        *out << ' ' << '"' << text.toStdString() << '"';
    *out << " }";
}

// Thrown where the program would end at once, so a test can see it happen.
struct ProgramEnded : std::runtime_error
{
    explicit ProgramEnded(int code)
        : std::runtime_error("program ended")
        , exitCode(code)
    {}
    int exitCode;
};

// A fresh run of the program in miniature: its own data folder with the delivered databases, its own settings,
// scripted message boxes. Every shown message must be read by the test.
class TestContext : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString dataFolder() const { return m_context.dataFolder; }
    QString workingDb() const;
    QString oldDb() const;
    QString tempPath(const QString& name) const;
    // Points the system's temporary folder at a new, empty folder of this test until the test ends; its path.
    QString scratchTemp();
    // A connection object of the test's own on the working database, connected as start-up connects one: the file,
    // or the test's server database when the suite runs on the server.
    std::unique_ptr<clsConnection> connectWorking();
    // Points a connection object at the working database without connecting it.
    void configureWorking(clsConnection& connection);
    bool onServer() const { return !m_serverDatabase.isEmpty(); }
    QString serverDatabase() const { return m_serverDatabase; }

    ScriptedMessages messages;
    ScriptedFiles files;
    ScriptedPrinting printing;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DataProtection> protection;
    AppContext m_context;

private:
    QTemporaryDir m_dir;
    std::optional<QByteArray> m_systemTemp;
    QString m_serverDatabase;
};

QString DeliveredFolder();

// For a test of what only the file database has (its file, its locks, its own statements).
#define SKIP_ON_SERVER() \
    do { \
        if (onServer()) \
            GTEST_SKIP() << "the file database only"; \
    } while (false)
