#include "core/clsConnection.h"

#include "core/AppContext.h"
#include "core/ErrorRows.h"
#include "core/WaitCursor.h"
#include "core/ServerSettings.h"
#include "core/frmServer.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <QUuid>

using namespace Qt::StringLiterals;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;

namespace {
const QString JetProviderText = u"Microsoft.Jet.OLEDB.4.0"_s;
const QString OldDatabaseFile = u"Dozovuvidor.db"_s;
// A connection that failed because its file or server is not there (the provider's E_FAIL family).
const QString NotFoundCode = u"0x80004005"_s;

const QString MsgEnterDatabaseName = u"Please Enter Your Database Name Before Using It"_s;
const QString MsgNotFound = u"يافت نشد."_s;
const QString MsgNotFoundTail = u" بانک اطلاعاتي"_s;
const QString MsgServerDown1 = u". راه اندازي نشده است ( "_s;
const QString MsgServerDown2 = u" ) سرويس دهنده بانك اطلاعاتي "_s;
const QString MsgOtherFailure1 = u".يافت نشد "_s;
const QString MsgOtherFailure2 = u" ،بانك اطلاعاتي "_s;
const QString MsgOtherFailure3 = u" در سرويس دهنده "_s;
const QString MsgNoTransaction = u".هيچ ترنزاكشني براي انجام وجود ندارد"_s;
const QString MsgOpenTransactions1 = u" ترنزاكشن ناتمام موجود ميباشد "_s;
const QString MsgOpenTransactions2 = u" تعداد  "_s;
const QString MsgServerChanged = u". تغيير نام سرور در برنامه اعمال شد"_s;
const QString MsgServerUnreachable = u". ارتباط با سرويس دهنده مذكور امكان پذير نيست"_s;

const QString RowMessages[] = {
    {},
    u".اطلاعات ثبت نشد ،لطفا از فرم خارج شويد و اطلاعات را مجددا ثبت نماييد"_s,
    u".بعلت وجود اطلاعات مربوط به اين رکورد در ساير پايگاهها امکان انجام عمليات نميباشد"_s,
    u".ثبت اطلاعات به دليل وجود كليد تكراري انجام نشد، لطفا مجددا سعي نماييد"_s,
    u".شما مجاز به انجام عمل حذف نميباشيد"_s,
    u".به علت استفاده از مقادير قبلي در ساير جداول، شما قادر به ثبت نيستيد"_s,
    u".ثبت اطلاعات به دليل وجود كليد تكراري انجام نشد، لطفا مجددا سعي نماييد"_s,
    u".ثبت اطلاعات به دليل عدم وجود اطلاعات در جدول مرتبط امكان پذير نيست"_s,
    u".به علت عدم رعايت مقادير جداول پايه سيستم قادر به ثبت نيست"_s,
    u".به علت وجود مقادير خالي در فيلدهاي اصلي سيستم قادر به ثبت نيست"_s,
    u" .مي باشد و امكان ثبت اطلاعات وجود ندارد Puase سرويس بانك اطلاعتي درحالت  "_s
    u"\r\n"_s
    u" . تماس بگيريد  Superviser براي ادامه كار با  "_s,
    u" .مي باشد و ارتباط با بانك اطلاعاتي برقرار نيست Stop سرويس بانك اطلاعتي درحالت  "_s
    u"\r\n"_s
    u" . تماس بگيريد  Superviser با  "_s,
    u" ارتباط با شبكه برقرار نيست، بعد ازكنترل كابل شبكه "_s
    u"\r\n"_s
    u" . تماس بگيريد  Superviser با  "_s,
    {},
    u".فضاي ديسک پر است و اطلاعات ثبت نشد"_s,
    u".در بانک اطلاعاتي نمي توان نوشت و اطلاعات ثبت نشد"_s,
    u".بانک اطلاعاتي در اختيار برنامه ديگري است و اطلاعات ثبت نشد"_s
    u"\r\n"_s
    u"دوباره سعي شود؟"_s,
};

// A database file that could not be connected, named on a line of its own.
const QString MsgFileNotDatabase = u".اين فايل بانک اطلاعاتي اين برنامه نيست يا آسيب ديده است"_s;
const QString MsgFileLocked = u".اين فايل در اختيار برنامه ديگري است"_s;
const QString MsgFileNotWritable = u".در اين فايل نمي توان نوشت"_s;
const QString MsgFileDiskFull = u".فضاي ديسک پر است"_s;
const QString MsgFileNotOpened = u".اين فايل باز نشد"_s;
const QString MsgTryAgain = u"دوباره سعي شود؟"_s;

// A server that refused the login says why, in its own words on a line of their own; the clerk tries again, names
// another server, or (only at start-up, before any window holds input) ends the program.
const QString MsgLoginRefused = u".سرويس دهنده نام كاربر يا كلمه عبور را نپذيرفت"_s;
const QString MsgCertificateMismatch = u".گواهي سرويس دهنده با نام آن يكي نيست"_s;
const QString MsgChoiceServer = u"خير: تغيير سرويس دهنده"_s;
const QString MsgChoiceEnd = u"انصراف: خروج از برنامه"_s;
const QString MsgChoiceGiveUp = u"انصراف: اين كار انجام نشود"_s;

// SQLite's primary result codes that name a fault of the file or of the disk rather than of the statement.
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteFormat = 24,
    SqliteNotADb = 26,
};

// Rows 3 to 12 match phrases of the failure's description; SQLite's own wording joins the server's and Jet's.
struct PhraseRow
{
    int row;
    QStringList phrases;
};

const PhraseRow PhraseRows[] = {
    {3, {u"Cannot insert duplicate key"_s, u"UNIQUE constraint failed"_s}},
    {4, {u"The record cannot be deleted or changed because table"_s, u"DELETE statement"_s}},
    {5, {u"UPDATE statement conflicted with COLUMN REFRENCE"_s}},
    {6, {u"Violation of PRIMARY KEY constraint"_s}},
    {7,
     {u"You cannot add or change a record because a related record is required in table"_s,
      u"INSERT statement conflicted with COLUMN FOREIGN KEY constraint"_s}},
    {8, {u"INSERT statement conflicted with TABLE FOREIGN KEY constraint "_s}},
    {9, {u"Cannot insert the value NULL into column"_s, u"NOT NULL constraint failed"_s}},
    {10, {u"SQL Server has been paused"_s}},
    {11, {u"SQL Server does not exist or access denied"_s}},
    {12, {u"General network error"_s}},
};

const QString SqliteForeignKey = u"FOREIGN KEY constraint failed"_s;

bool IsBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

QString failureText(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

// Why the server refused a connection, as the driver words it.
enum class Refusal { Login, Certificate, NoDatabase, Unreachable, Other };

Refusal refusalOf(const QString& text)
{
    const auto has = [&](const char* phrase) { return text.contains(QLatin1StringView(phrase), Qt::CaseInsensitive); };
    if (has("does not match host name") || has("certificate"))
        return Refusal::Certificate;
    if (has("authentication failed") || has("no password supplied") || has("role \"") || has("not permitted to log"))
        return Refusal::Login;
    if (has("database \"") && has("does not exist"))
        return Refusal::NoDatabase;
    if (has("could not connect") || has("connection refused") || has("no such file or directory") ||
        has("timeout expired") || has("could not translate host name") || has("shutting down") || has("starting up") ||
        has("server closed the connection") || has("connection to server"))
        return Refusal::Unreachable;
    return Refusal::Other;
}
} // namespace

clsConnection::clsConnection(bool withOldDatabase, QObject* parent)
    : QObject(parent)
    , m_withOld(withOldDatabase)
    , m_name(u"velmora-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{}

clsConnection::~clsConnection()
{
    if (m_openTransactions != 0) {
        Messages().plain(MsgOpenTransactions1 + QString::number(m_openTransactions) + MsgOpenTransactions2);
        return;
    }
    closeConnection(false);
    closeConnection(true);
    QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase::removeDatabase(m_name + u"-old"_s);
}

QSqlDatabase clsConnection::cnn() const
{
    return QSqlDatabase::database(m_name, false);
}

QSqlDatabase clsConnection::cnn2() const
{
    return m_withOld ? QSqlDatabase::database(m_name + u"-old"_s, false) : QSqlDatabase();
}

int clsConnection::State() const
{
    return ConnectionAlive(cnn()) ? 1 : 0;
}

int clsConnection::State2() const
{
    return ConnectionAlive(cnn2()) ? 1 : 0;
}

void clsConnection::CloseMe()
{
    closeConnection(false);
    closeConnection(true);
}

void clsConnection::closeConnection(bool second)
{
    const QString name = second ? m_name + u"-old"_s : m_name;
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    statements(second)->clear();
    if (db.isOpen())
        db.close();
}

void clsConnection::PointAtServer(QSqlDatabase& db, const QString& servername, const QString& database,
                                  const QString& user, const QString& password, const QString& sslMode)
{
    ServerSettings::PointAt(db, servername, database, user, password, sslMode);
}

QString clsConnection::buildConnectionString() const
{
    static const QString names[] = {u"SQLOLEDB.1"_s, u"MSDAORA.1"_s};
    QString text =
        u"Provider="_s + ((m_provider == SqlServer || m_provider == Oracle) ? names[m_provider] : JetProviderText);
    // The password never enters the string: other windows read it.
    text += u";Persist Security Info="_s + (m_userId.isEmpty() ? u"False"_s : u"True"_s);
    if (!m_userId.isEmpty())
        text += u";User ID="_s + m_userId;
    if (!m_databaseName.isEmpty())
        text += u";Initial Catalog="_s + m_databaseName;
    text += u";Data Source="_s + m_servername;
    if (m_provider != Jet)
        text += u";Connect Timeout=10"_s;
    return text;
}

bool clsConnection::openConnection(bool second)
{
    const QString name = second ? m_name + u"-old"_s : m_name;
    const bool sqlite = second || m_provider == Jet;
    QSqlError& error = second ? m_lastError2 : m_lastError;
    error = QSqlError();
    const QString driver = sqlite ? u"QSQLITE"_s : u"QPSQL"_s;
    // A provider changed since the last connect (the server dialog, or back to the file) needs the other driver.
    if (QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).driverName() != driver) {
        closeConnection(second);
        QSqlDatabase::removeDatabase(name);
    }
    if (!QSqlDatabase::contains(name))
        QSqlDatabase::addDatabase(driver, name);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isValid()) {
        error = QSqlError(u"The database driver is not available"_s, {}, QSqlError::ConnectionError);
        return false;
    }
    if (sqlite) {
        const QString path = second ? m_oldDatabasePath : m_servername;
        // SQLite would create a missing file; a missing database is a failure to connect.
        if (!QFileInfo(path).isFile()) {
            error =
                QSqlError(u"Could not find file '"_s + path + u"'."_s, {}, QSqlError::ConnectionError, NotFoundCode);
            return false;
        }
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_BUSY_TIMEOUT="_s + QString::number(LockWaitMs));
    } else {
        ServerSettings::PointAt(db, m_servername, m_databaseName, m_userId, m_password, ServerSettings::SslMode());
    }
    if (!db.open()) {
        error = db.lastError();
        db.close();
        return false;
    }
    if (!sqlite) {
        // Another clerk's lock is waited for as long as on the file, then the clerk is asked.
        const SqlOutcome session = ExecuteStatement(db, u"SET lock_timeout = "_s + QString::number(LockWaitMs));
        if (!session.ok) {
            error = session.error;
            db.close();
            return false;
        }
    }
    if (sqlite) {
        QSqlQuery check(db);
        if (!check.exec(u"PRAGMA foreign_keys=ON"_s) || !check.exec(u"SELECT name FROM sqlite_master"_s)) {
            error = check.lastError();
            db.close();
            return false;
        }
        QStringList missing = second ? QStringList() : m_requiredTables;
        while (check.next())
            missing.removeIf([&](const QString& table) {
                return table.compare(check.value(0).toString(), Qt::CaseInsensitive) == 0;
            });
        // SQLite opens a file it may not write for reading only, and every save would fail later.
        if (!missing.isEmpty() || OpenedReadOnly(db)) {
            error = missing.isEmpty()
                        ? QSqlError(u"Unable to open database"_s, u"attempt to write a readonly database"_s,
                                    QSqlError::ConnectionError, QString::number(SqliteReadOnly))
                        : QSqlError(u"Unable to open database"_s, u"no table "_s + missing.join(u", "_s),
                                    QSqlError::ConnectionError, QString::number(SqliteNotADb));
            check.finish();
            db.close();
            return false;
        }
    }
    return true;
}

bool clsConnection::ConnectMeToDB()
{
    if (m_provider != Jet && IsBlank(m_databaseName)) {
        Messages().plain(MsgEnterDatabaseName);
        return false;
    }
    // A reconnect would end the owner's transaction behind its back, or let the rest of a group that already failed
    // run on its own; the connections stay as they are until the owner has closed its scopes.
    if (m_openTransactions > 0 || m_endedByDatabase > 0)
        return State() == 1 && (!m_withOld || State2() == 1);
    if (m_provider != Jet)
        loadServerSettings();

    WaitCursor wait;
    CloseMe();
    m_lastError = m_lastError2 = QSqlError();
    MyConnectionString = buildConnectionString();
    m_oldDatabasePath = AppContext::current().dataFolder + u'/' + OldDatabaseFile;
    MyConnectionString2 =
        u"Provider="_s + JetProviderText + u";Persist Security Info=False;Data Source="_s + m_oldDatabasePath;

    for (bool second : {false, true}) {
        if (second && !m_withOld)
            break;
        while (!openConnection(second)) {
            wait.restore();
            if (!handleConnectFailure()) {
                m_lost = true;
                return false;
            }
        }
    }
    saveServerSettings();
    m_openTransactions = 0;
    m_oldDepth = 0;
    m_endedByDatabase = 0;
    m_lost = false;
    m_connectedOnce = true;
    return true;
}

bool clsConnection::ensureConnected()
{
    if (m_openTransactions > 0 || m_endedByDatabase > 0)
        return true;
    const QSqlDatabase db = cnn();
    if (!m_lost && (!db.isOpen() || ConnectionAlive(db)))
        return true;
    return ConnectMeToDB();
}

// Shows the failing connection's message; true when the user's answer asks for another try.
bool clsConnection::handleConnectFailure()
{
    QCoreApplication::processEvents();
    for (bool second : {false, true}) {
        const QSqlError& error = second ? m_lastError2 : m_lastError;
        if (!error.isValid())
            continue;
        if (!second && m_provider != Jet)
            return askAfterRefusedLogin(error);
        // A database file says what is wrong with it, and which file it is.
        const QString path = second ? m_oldDatabasePath : m_servername;
        if (error.nativeErrorCode() == NotFoundCode) {
            Messages().plain(MsgNotFound + path + MsgNotFoundTail);
            continue;
        }
        if (ErrorRowFor({false, 0, error}) == LockedRow) {
            if (Messages().plain(MsgFileLocked + u"\r\n"_s + path + u"\r\n"_s + MsgTryAgain, Buttons::YesNo,
                                 Icon::Question) == MessageService::Answer::Yes)
                return true;
            continue;
        }
        Messages().plain(fileFaultMessage(error, path), Buttons::Ok, Icon::Exclamation);
    }
    return false;
}

// The server's own sentence is shown beside ours: the clerk or the office's administrator reads there what to mend.
// The driver's text never holds the password.
bool clsConnection::askAfterRefusedLogin(const QSqlError& error)
{
    const QString told = failureText(error).trimmed();
    QString why;
    switch (refusalOf(told)) {
    case Refusal::Login: why = MsgLoginRefused + u"\r\n"_s + m_userId + u" @ "_s + m_servername; break;
    case Refusal::Certificate: why = MsgCertificateMismatch + u"\r\n"_s + m_servername; break;
    case Refusal::NoDatabase:
        why =
            MsgOtherFailure1 + m_databaseName.trimmed() + MsgOtherFailure2 + m_servername.trimmed() + MsgOtherFailure3;
        break;
    case Refusal::Unreachable: why = MsgServerDown1 + m_servername + MsgServerDown2; break;
    case Refusal::Other: why = MsgServerUnreachable + u"\r\n"_s + m_servername; break;
    }
    const QString choices =
        MsgTryAgain + u"\r\n"_s + MsgChoiceServer + u"\r\n"_s + (m_connectedOnce ? MsgChoiceGiveUp : MsgChoiceEnd);
    switch (
        Messages().plain(why + u"\r\n"_s + told + u"\r\n\r\n"_s + choices, Buttons::YesNoCancel, Icon::Exclamation)) {
    case MessageService::Answer::Yes: return true;
    case MessageService::Answer::No:
        askServer();
        MyConnectionString = buildConnectionString();
        return true;
    default: return false;
    }
}

void clsConnection::loadServerSettings()
{
    const ServerSettings::Login login = ServerSettings::ReadLogin();
    if (!AppContext::current().settings)
        return;
    m_servername = login.servername;
    m_userId = login.user;
    m_password = login.password;
}

void clsConnection::SaveServerChoice(const QString& sslMode)
{
    ServerSettings::SaveChoice(m_provider, m_databaseName, sslMode);
    saveServerSettings();
    if (Settings* settings = AppContext::current().settings)
        settings->sync();
}

void clsConnection::askServer()
{
    ServerChoice choice{m_servername, m_databaseName, m_userId, {}, ServerSettings::SslMode()};
    if (!(m_serverDialog ? m_serverDialog : ServerDialog(&frmServer::Ask))(choice))
        return;
    // A server provider is chosen only here or by the administrator: the file stays the file otherwise.
    if (m_provider == Jet)
        m_provider = SqlServer;
    m_servername = choice.server;
    m_databaseName = choice.database;
    m_userId = choice.user;
    m_password = choice.password;
    SaveServerChoice(choice.sslMode);
}

void clsConnection::saveServerSettings()
{
    ServerSettings::SaveLogin({m_servername, m_userId, m_password}, m_provider == Jet);
}

bool clsConnection::ChangServer()
{
    askServer();
    WaitCursor wait;
    CloseMe();
    MyConnectionString = buildConnectionString();
    // The old-structure database is named by the connect; a change of server before any connect names it too.
    m_oldDatabasePath = AppContext::current().dataFolder + u'/' + OldDatabaseFile;
    if (openConnection(false) && (!m_withOld || openConnection(true))) {
        saveServerSettings();
        Messages().plain(MsgServerChanged);
        m_openTransactions = 0;
        m_oldDepth = 0;
        m_endedByDatabase = 0;
        m_lost = false;
        return true;
    }
    wait.restore();
    Messages().plain(MsgServerUnreachable, Buttons::Ok, Icon::Question);
    loadServerSettings();
    MyConnectionString = buildConnectionString();
    m_lost = !openConnection(false) || (m_withOld && !openConnection(true));
    return false;
}

namespace {
// The server's SQLSTATE codes on the table's rows. A class (two characters) stands for every code in it.
int serverRow(const QString& state, bool isDelete)
{
    static const QHash<QString, int> rows = {
        {u"23505"_s, ErrorRow::DuplicateKey},        // unique or primary key
        {u"23502"_s, ErrorRow::EmptyValue},          // not null
        {u"22001"_s, ErrorRow::NotStored},           // text too long for its column
        {u"22003"_s, ErrorRow::NotStored},           // number out of range
        {u"22P02"_s, ErrorRow::NotStored},           // text that is not a number where one is stored
        {u"42501"_s, clsConnection::NotWritableRow}, // permission denied
        {u"55P03"_s, clsConnection::LockedRow},      // lock not available within the wait
        {u"40P01"_s, clsConnection::LockedRow},      // deadlock
        {u"40001"_s, clsConnection::LockedRow},      // serialization failure
        {u"53100"_s, clsConnection::DiskFullRow},    // disk full
        {u"57P01"_s, ErrorRow::ServerStopped},       // the server shut down
        {u"57P02"_s, ErrorRow::ServerStopped},
        {u"57P03"_s, ErrorRow::ServerStopped}, // the server is starting or stopping
    };
    if (state == u"23503"_s) // foreign key
        return isDelete ? ErrorRow::DeleteRefused : ErrorRow::RelatedMissing;
    if (state.startsWith(u"08"_s)) // connection exception: the connection is gone
        return ErrorRow::ServerStopped;
    return rows.value(state, clsConnection::OtherRow);
}
} // namespace

int clsConnection::ErrorRowFor(const SqlOutcome& outcome)
{
    if (outcome.fromServer)
        return serverRow(outcome.sqlState(), outcome.isDelete);
    switch (outcome.sqliteCode()) {
    case 18: // SQLITE_TOOBIG
    case 20: // SQLITE_MISMATCH
    case 25: // SQLITE_RANGE
        return 1;
    default: break;
    }
    if (outcome.error.nativeErrorCode() == NotFoundCode)
        return 2;
    switch (outcome.sqliteCode()) {
    case SqliteFull: return DiskFullRow;
    case SqlitePerm:
    case SqliteReadOnly:
    case SqliteCantOpen: return NotWritableRow;
    case SqliteBusy:
    case SqliteLocked: return LockedRow;
    default: break;
    }
    const QString text = failureText(outcome.error);
    if (text.isEmpty())
        return 13;
    if (text.contains(SqliteForeignKey))
        return outcome.isDelete ? 4 : 7;
    for (const PhraseRow& entry : PhraseRows) {
        for (const QString& phrase : entry.phrases) {
            if (text.contains(phrase))
                return entry.row;
        }
    }
    return 13;
}

QString clsConnection::ErrorRowMessage(int row)
{
    return row >= 1 && row <= LockedRow && row != OtherRow ? RowMessages[row] : QString();
}

QString clsConnection::fileFaultMessage(const QSqlError& error, const QString& path) const
{
    QString head;
    switch (ErrorRowFor({false, 0, error})) {
    case DiskFullRow: head = MsgFileDiskFull; break;
    case NotWritableRow: head = MsgFileNotWritable; break;
    default:
        switch (SqlOutcome{false, 0, error}.sqliteCode()) {
        case SqliteCorrupt:
        case SqliteFormat:
        case SqliteNotADb: head = MsgFileNotDatabase; break;
        default: return MsgFileNotOpened + u"\r\n"_s + path + u"\r\n"_s + failureText(error);
        }
    }
    return head + u"\r\n"_s + path;
}

void clsConnection::showFailure(const SqlOutcome& outcome)
{
    const int row = ErrorRowFor(outcome);
    if (row == OtherRow)
        Messages().plain(failureText(outcome.error) + u"\r\n"_s);
    else
        Messages().plain(RowMessages[row], Buttons::Ok, row > OtherRow ? Icon::Exclamation : Icon::Question);
}

bool clsConnection::askRetryWhenLocked() const
{
    return Messages().plain(RowMessages[LockedRow], Buttons::YesNo, Icon::Question) == MessageService::Answer::Yes;
}

void clsConnection::translateFailure(const SqlOutcome& outcome)
{
    showFailure(outcome);
    switch (ErrorRowFor(outcome)) {
    case OtherRow:
    case ErrorRow::ServerStopped:
    case ErrorRow::NetworkLost:
        // A server that has gone is connected again by the next action, not under this message: it may be back
        // by then, and the clerk's windows keep their input meanwhile.
        if (!m_lost)
            ConnectMeToDB();
        break;
    default: break;
    }
}

// SQLite ends a transaction by itself after some failures (a full disk, an I/O error, a failed commit). The count
// follows it, the other connection is taken back to the same state, and the owner's rollbacks still to come count
// as done.
void clsConnection::followDatabaseState()
{
    // The driver closes a connection whose server has gone; either way the next action connects again.
    if (!ConnectionAlive(cnn()))
        m_lost = true;
    if (m_openTransactions == 0)
        return;
    const std::optional<bool> first = InTransaction(cnn());
    const std::optional<bool> second = m_oldDepth > 0 ? InTransaction(cnn2()) : first;
    if (first.value_or(true) && second.value_or(true))
        return;
    // A statement that failed on the server aborted its transaction: it is ended here, before anything else runs
    // or any message waits for the clerk, so that no lock outlives it.
    endOpenLevels();
}

void clsConnection::RollBackBeforeAsking()
{
    if (m_openTransactions > 0)
        endOpenLevels();
}

void clsConnection::endOpenLevels()
{
    m_statements.resetAll();
    m_statements2.resetAll();
    for (const QSqlDatabase& db : {cnn(), cnn2()}) {
        if (db.isValid() && (InTransaction(db).value_or(false) || TransactionAborted(db)))
            ExecuteStatement(db, u"ROLLBACK"_s);
    }
    m_endedByDatabase += m_openTransactions;
    m_openTransactions = 0;
    m_oldDepth = 0;
}

bool clsConnection::runStatement(bool second, const QString& sql, const QVariantList& params, bool notMessage,
                                 int* affected)
{
    ++m_writes;
    // The rest of a group whose transaction the database has already ended would run on its own, half a group.
    if (m_endedByDatabase > 0) {
        (second ? m_lastError2 : m_lastError) =
            QSqlError(u"The transaction has already ended"_s, {}, QSqlError::TransactionError);
        return false;
    }
    if (!second && !ensureConnected()) {
        m_lastError = QSqlError(u"Not connected"_s, {}, QSqlError::ConnectionError);
        return false;
    }
    for (;;) {
        // A lock held by another program is waited for under the hourglass.
        WaitCursor wait;
        SqlOutcome outcome = second ? joinOld() : SqlOutcome();
        if (!second || outcome.ok)
            outcome = ExecuteStatement(second ? cnn2() : cnn(), sql, params, statements(second));
        wait.restore();
        (second ? m_lastError2 : m_lastError) = outcome.error;
        if (affected)
            *affected = outcome.rowsAffected;
        if (outcome.ok)
            return true;
        followDatabaseState();
        if (notMessage)
            return false;
        // Trying again alone what failed inside a group that is now undone would write it without the group; and
        // the group's locks are let go before the clerk reads why it failed.
        if (ErrorRowFor(outcome) != LockedRow || m_endedByDatabase > 0 || m_openTransactions > 0) {
            RollBackBeforeAsking();
            translateFailure(outcome);
            return false;
        }
        if (!askRetryWhenLocked())
            return false;
    }
}

bool clsConnection::Execute(const QString& CommandText, bool NotMessage, int* RecordsAffected)
{
    return runStatement(false, CommandText, {}, NotMessage, RecordsAffected);
}

bool clsConnection::Execute(const QString& CommandText, const QVariantList& params, bool NotMessage,
                            int* RecordsAffected)
{
    return runStatement(false, CommandText, params, NotMessage, RecordsAffected);
}

bool clsConnection::Execute2(const QString& CommandText, bool NotMessage, int* RecordsAffected)
{
    return runStatement(true, CommandText, {}, NotMessage, RecordsAffected);
}

bool clsConnection::Execute2(const QString& CommandText, const QVariantList& params, bool NotMessage,
                             int* RecordsAffected)
{
    return runStatement(true, CommandText, params, NotMessage, RecordsAffected);
}

namespace {
QString savepointName(int depth)
{
    return u"velmora_"_s + QString::number(depth);
}
} // namespace

SqlOutcome clsConnection::beginOn(const QSqlDatabase& db, int depth)
{
    if (depth > 0)
        return ExecuteStatement(db, u"SAVEPOINT "_s + savepointName(depth));
    // The write lock on the database the windows write to is taken at the start: a lock held by another program is
    // met before any work is done, where waiting and trying again is always safe. The old-structure connection
    // begins as usual, so that the two never wait for each other, even on one file.
    const bool first = db.connectionName() == m_name;
    return ExecuteStatement(db, first && db.driverName() == u"QSQLITE"_s ? u"BEGIN IMMEDIATE"_s : u"BEGIN"_s);
}

SqlOutcome clsConnection::commitOn(const QSqlDatabase& db, int depth)
{
    return ExecuteStatement(db, depth == 1 ? u"COMMIT"_s : u"RELEASE "_s + savepointName(depth - 1));
}

SqlOutcome clsConnection::rollbackOn(const QSqlDatabase& db, int depth)
{
    if (depth == 1)
        return ExecuteStatement(db, u"ROLLBACK"_s);
    const QString name = savepointName(depth - 1);
    const SqlOutcome back = ExecuteStatement(db, u"ROLLBACK TO "_s + name);
    return back.ok ? ExecuteStatement(db, u"RELEASE "_s + name) : back;
}

SqlOutcome clsConnection::joinOld()
{
    for (; m_oldDepth < m_openTransactions; ++m_oldDepth) {
        const SqlOutcome begun = beginOn(cnn2(), m_oldDepth);
        if (!begun.ok)
            return begun;
    }
    SqlOutcome joined;
    joined.ok = true;
    return joined;
}

clsConnection::StepResult clsConnection::transactionStep(const QString& what, Step step)
{
    const int depth = m_openTransactions;
    for (;;) {
        if (step != &clsConnection::beginOn) {
            m_statements.resetAll();
            m_statements2.resetAll();
        }
        WaitCursor wait;
        SqlOutcome outcome = (this->*step)(cnn(), depth);
        const bool firstDone = outcome.ok;
        // The old-structure connection ends only the levels it joined.
        if (firstDone && step != &clsConnection::beginOn && m_oldDepth >= depth)
            outcome = (this->*step)(cnn2(), depth);
        wait.restore();
        if (outcome.ok) {
            if (step != &clsConnection::beginOn)
                m_oldDepth = std::min(m_oldDepth, depth - 1);
            return StepResult::Done;
        }
        (firstDone ? m_lastError2 : m_lastError) = outcome.error;
        Q_EMIT ErrorConn(outcome.error.nativeErrorCode().toInt(), what + u": "_s + failureText(outcome.error));
        followDatabaseState();
        const bool ended = m_openTransactions < depth;
        // Undoing what the database has already undone is done, not failed.
        if (ended && step == &clsConnection::rollbackOn)
            return StepResult::EndedByDatabase;
        if (!ended && !firstDone && ErrorRowFor(outcome) == LockedRow) {
            if (askRetryWhenLocked())
                continue;
            return StepResult::Failed;
        }
        showFailure(outcome);
        return ended ? StepResult::EndedByDatabase : StepResult::Failed;
    }
}

bool clsConnection::BeginTrans()
{
    if (m_openTransactions == 0)
        m_endedByDatabase = 0;
    if (!ensureConnected())
        return false;
    if (transactionStep(u"BeginTrans"_s, &clsConnection::beginOn) != StepResult::Done)
        return false;
    ++m_openTransactions;
    return true;
}

bool clsConnection::CommitTrans()
{
    if (m_openTransactions <= 0) {
        // The database rolled this level back after a failure that was reported then: nothing is committed.
        if (m_endedByDatabase > 0) {
            --m_endedByDatabase;
            return false;
        }
        Messages().plain(MsgNoTransaction);
        return false;
    }
    // A commit that failed leaves its level to the owner's rollback, whether or not the database has undone it.
    if (transactionStep(u"CommitTrans"_s, &clsConnection::commitOn) != StepResult::Done)
        return false;
    --m_openTransactions;
    return true;
}

bool clsConnection::RollBackTrans()
{
    if (m_openTransactions <= 0) {
        if (m_endedByDatabase > 0) {
            --m_endedByDatabase;
            return true;
        }
        Messages().plain(MsgNoTransaction);
        return false;
    }
    switch (transactionStep(u"RollBackTrans"_s, &clsConnection::rollbackOn)) {
    case StepResult::Done: --m_openTransactions; return true;
    case StepResult::EndedByDatabase: --m_endedByDatabase; return true;
    case StepResult::Failed: return false;
    }
    return false;
}
