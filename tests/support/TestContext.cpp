#include "tests/support/TestContext.h"

#include "core/DataFolder.h"
#include "tests/support/ServerDatabase.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString DeliveredFolder()
{
    return QStringLiteral(VELMORA_DELIVERED_DIR);
}

void TestContext::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    settings = std::make_unique<Settings>(tempPath(u"settings.ini"_s));
    protection = std::make_unique<DataProtection>(tempPath(u"protection.key"_s));
    m_context.messages = &messages;
    m_context.files = &files;
    m_context.printing = &printing;
    m_context.settings = settings.get();
    m_context.protection = protection.get();
    m_context.programName = u"velmora"_s;
    m_context.dataFolder = tempPath(u"DataBase"_s);
    // Throwing unwinds to the test with the exit code instead of ending the whole test process.
    m_context.endProgram = [](int code) { throw ProgramEnded(code); };
    AppContext::install(&m_context);
    ASSERT_TRUE(DataFolder::seed(DeliveredFolder(), m_context.dataFolder).ok);
    if (ServerDatabase::Selected()) {
        if (!ServerDatabase::ClusterGiven())
            GTEST_SKIP() << "no server for the tests: run them through ./test.sh";
        QString error;
        m_serverDatabase = ServerDatabase::Create(&error);
        ASSERT_FALSE(m_serverDatabase.isEmpty()) << error.toStdString();
    }
}

// GoogleTest calls this even when SetUp failed or skipped, so it has to cope with a half-built
// context; the server database name may be empty here.
void TestContext::TearDown()
{
    EXPECT_TRUE(messages.empty()) << "unread message: " << messages.takeTexts().join(u" | "_s).toStdString();
    AppContext::install(nullptr);
    if (m_systemTemp) {
        // A null array records that TMPDIR was not set, so it is removed again rather than set to
        // an empty text.
        if (m_systemTemp->isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", *m_systemTemp);
        m_systemTemp.reset();
    }
    ServerDatabase::Drop(m_serverDatabase);
}

QString TestContext::workingDb() const
{
    return DataFolder::workingDatabase(m_context.dataFolder);
}

QString TestContext::oldDb() const
{
    return DataFolder::oldDatabase(m_context.dataFolder);
}

QString TestContext::tempPath(const QString& name) const
{
    return m_dir.filePath(name);
}

QString TestContext::scratchTemp()
{
    const QString folder = tempPath(u"scratch"_s);
    EXPECT_TRUE(QDir().mkpath(folder));
    // Saved at the first call only; a second call would otherwise record the scratch folder as the
    // system's own.
    if (!m_systemTemp)
        m_systemTemp = qEnvironmentVariableIsSet("TMPDIR") ? qgetenv("TMPDIR") : QByteArray();
    qputenv("TMPDIR", QFile::encodeName(folder));
    return folder;
}

void TestContext::configureWorking(clsConnection& connection)
{
    if (onServer()) {
        ServerDatabase::Configure(connection, *settings, *protection, m_serverDatabase);
        return;
    }
    connection.setProvider(clsConnection::Jet);
    connection.setServername(workingDb());
}

std::unique_ptr<clsConnection> TestContext::connectWorking()
{
    auto connection = std::make_unique<clsConnection>();
    configureWorking(*connection);
    // A failed connection marks the test as failed but still returns the object, so the caller
    // gets no null pointer.
    EXPECT_TRUE(connection->ConnectMeToDB());
    return connection;
}
