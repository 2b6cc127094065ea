/*
 * Runs one test of this same executable in a second process, so that it can die abruptly without
 * taking the parent test along. The parent passes the test's name and values through environment
 * variables, which the child reads back to learn its role. For a kill from outside, the child
 * prints a mark and the parent waits for it before starting its random delay.
 */
#include "tests/support/KilledChild.h"

#include "core/mdlMain.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString TestVariable = u"VELMORA_KILLED_CHILD"_s;
// Apart from what the test framework prints first, so that the kill waits for the operation itself.
const QByteArray Begun = "killed child begins\n";
// In milliseconds, so each wait gives up after one minute.
constexpr int Patience = 60000;

// The name is upper-cased: "folder" travels as the test variable plus _FOLDER, and names differing
// only in case would share one variable.
QString variableOf(const QString& name)
{
    return TestVariable + u'_' + name.toUpper();
}

} // namespace

KilledChild::KilledChild(const QString& test, const QMap<QString, QString>& values)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(TestVariable, test);
    for (auto it = values.begin(); it != values.end(); ++it)
        environment.insert(variableOf(it.key()), it.value());
    m_process.setProcessEnvironment(environment);
    m_process.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_also_run_disabled_tests"_s, u"--gtest_filter="_s + test});
}

KilledChild::~KilledChild()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(Patience);
    }
}

::testing::AssertionResult KilledChild::killedItself()
{
    if (!m_process.waitForFinished(Patience))
        return ::testing::AssertionFailure() << "the child did not end";
    if (m_process.exitStatus() != QProcess::CrashExit)
        return ::testing::AssertionFailure() << "the child was not killed:\n"
                                             << m_process.readAllStandardOutput().toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult KilledChild::killWithin(std::chrono::microseconds from, std::chrono::microseconds to)
{
    // Output is gathered across reads, because the mark may arrive in pieces or behind the
    // framework's own lines.
    QByteArray said;
    while (!said.contains(Begun)) {
        if (!m_process.waitForReadyRead(Patience))
            return ::testing::AssertionFailure() << "the child did not begin:\n" << said.toStdString();
        said += m_process.readAllStandardOutput();
    }
    // The upper bound is excluded, so from must be below to: 0 and 5000 give a pause of 0 to 4999
    // microseconds.
    QThread::usleep(QRandomGenerator::global()->bounded(qint64(from.count()), qint64(to.count())));
    m_process.kill();
    if (!m_process.waitForFinished(Patience))
        return ::testing::AssertionFailure() << "the child did not end";
    return ::testing::AssertionSuccess();
}

bool RunsAsKilledChild()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && qEnvironmentVariable(qPrintable(TestVariable)) ==
                       QString::fromLatin1(test->test_suite_name()) + u'.' + QString::fromLatin1(test->name());
}

QString ChildValue(const QString& name)
{
    return qEnvironmentVariable(qPrintable(variableOf(name)));
}

void SayBegun()
{
    fputs(Begun.constData(), stdout);
    // Standard output is a pipe here and is buffered; without the flush the parent could wait for
    // a mark that was already written.
    fflush(stdout);
}

void KillSelf()
{
    // SIGKILL can't be caught, so no destructor runs and no buffer is flushed.
    std::raise(SIGKILL);
    std::abort();
}

bool ChildProgram::open(const QString& dataFolder, const QString& database)
{
    context.messages = &messages;
    context.dataFolder = dataFolder;
    AppContext::install(&context);
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(database);
    runner.setCnn(&GlobalConnection());
    return GlobalConnection().ConnectMeToDB();
}
