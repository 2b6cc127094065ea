#pragma once

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "tests/support/ScriptedMessages.h"

#include <QMap>
#include <QProcess>
#include <QString>
#include <chrono>
#include <gtest/gtest.h>

// A kill test runs what it kills in a process of its own: this test executable on one child test, named by the
// kill test and handed its values. The child either kills itself at a step of the operation, or says when the
// operation begins and is killed from outside at a random moment after.
class KilledChild
{
public:
    // `test` is the child test's whole name, "Suite.Name" (a disabled one too).
    KilledChild(const QString& test, const QMap<QString, QString>& values);
    // A child still running when a kill test stops early is not left behind.
    ~KilledChild();

    // The child ended by a signal, as it does where it kills itself.
    ::testing::AssertionResult killedItself();
    // Waits for the child's word that it begins, lets it run for a random time in [from, to), kills it and waits
    // for its end.
    ::testing::AssertionResult killWithin(std::chrono::microseconds from, std::chrono::microseconds to);

private:
    QProcess m_process;
};

// In the child: whether this test runs as a kill test's child, and a value its kill test handed it.
bool RunsAsKilledChild();
QString ChildValue(const QString& name);
// The child's word that the operation begins: a kill from here on lands part way through it.
void SayBegun();
// At the step the kill test waits for: the process ends here as a kill ends it.
[[noreturn]] void KillSelf();

#define RUN_ONLY_AS_KILLED_CHILD() \
    do { \
        if (!RunsAsKilledChild()) \
            GTEST_SKIP() << "runs only as a kill test's child process"; \
    } while (false)

// The program as a child runs it: a context on the data folder, with scripted boxes, and the shared connection on
// the file database.
struct ChildProgram
{
    bool open(const QString& dataFolder, const QString& database);

    ScriptedMessages messages;
    AppContext context;
    ClsRunSql runner;
};
