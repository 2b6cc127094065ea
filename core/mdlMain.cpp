/*
 * Starts the program step by step and ends the run early when a step fails. Main takes the
 * instance lock first, picks font and keyboard layout, seeds the data folder, connects the working
 * database, opens the main window and then connects the old-structure database if the edition has
 * one. The early steps pass their results through globals: readProductName fills the name that
 * chooseFontAndLayout tests, and that sets the font name readOrResetFontSettings compares, so
 * their order is fixed. The StartupRun handed back carries the outcome and owns what must be
 * released at the end.
 */
#include "core/mdlMain.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/FormFont.h"
#include "core/GlobalConnection.h"
#include "core/PersianInterface.h"
#include "core/clsConnection.h"
#include "core/clsTime.h"
#include "core/frmMain.h"
#include "core/RegKeys.h"
#include "core/ServerSettings.h"
#include "platform/KeyboardLayout.h"
#include "platform/MachineRegistry.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

using namespace Qt::StringLiterals;

QString TodayShamsi;
QString NowruzSuffix;
QString KeyboardLayoutId;
QString WindowsProductName;

namespace {
const QString MsgAlreadyRunning = u"برنامه قبلا اجرا شده است"_s;
// The data folder or a file in it that cannot be written, named on a line of its own.
const QString MsgFolderNotWritable = u".در اين پوشه نمي توان نوشت"_s;
const QString MsgFileNotWritable = u".در اين فايل نمي توان نوشت"_s;
const QString MsgDiskFull = u".فضاي ديسک پر است"_s;
// A working database lacking any of these is not one of this program's.
const QStringList SystemTables = {u"Kar_Spec"_s, u"Bim_Spec"_s, u"Bim_Wage"_s,
                                  u"Kar_Mon"_s,  u"Kar_Work"_s, u"Tab_Job"_s};
// Less room than this on the data folder's disk is a full disk.
constexpr qint64 DiskFullBelow = 64 * 1024;

const QString WindowsKey = u"software\\microsoft\\windows\\currentversion"_s;
const QString WindowsNtKey = u"software\\microsoft\\windows NT\\currentversion"_s;
const QString ProductNameValue = u"ProductName"_s;
const QString AssumedProduct = u"Microsoft Windows XP"_s;
const QString Windows98 = u"Microsoft Windows 98"_s;

const QString FontSection = u"Font"_s;
const QString NameKey = u"Name"_s;
const QString SizeKey = u"Size"_s;
const QString BoldKey = u"Bold"_s;

constexpr int ProductNameWidth = 30;
constexpr int FontNameWidth = 20;
constexpr quint8 DefaultFontSize = 10;

// Cuts or fills the text to exactly this width: Tahoma at 20 becomes six letters and 14 blanks.
// Code that needs the bare name trims it first.
QString fixedWidth(const QString& text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

// The stored size must name a usable point size and the boldness a Boolean; anything else is reset.
struct StoredFont
{
    bool usable = false;
    quint8 size = 0;
    bool bold = false;
};

StoredFont readStoredFont(const Settings& settings)
{
    StoredFont font;
    bool isNumber = false;
    const int size = settings.text(FontSection, SizeKey).trimmed().toInt(&isNumber);
    const QString bold = settings.text(FontSection, BoldKey).trimmed();
    const bool isTrue = bold.compare(u"True"_s, Qt::CaseInsensitive) == 0;
    const bool isFalse = bold.compare(u"False"_s, Qt::CaseInsensitive) == 0;
    // 255 is the most a quint8 holds; without the bound a stored 256 would wrap to 0.
    if (!isNumber || size < 1 || size > 255 || (!isTrue && !isFalse))
        return font;
    font.usable = true;
    font.size = quint8(size);
    font.bold = isTrue;
    return font;
}

void chooseFontAndLayout()
{
    if (WindowsProductName.trimmed() == Windows98) {
        KeyboardLayoutId = u"1025"_s;
        FormFontName = fixedWidth(u"MS Sans Serif"_s, FontNameWidth);
    } else {
        KeyboardLayoutId = u"1065"_s;
        FormFontName = fixedWidth(u"Tahoma"_s, FontNameWidth);
    }
    SubstituteMissingFont(FormFontName.trimmed());
}

void readOrResetFontSettings(Settings& settings)
{
    const StoredFont stored = readStoredFont(settings);
    // The name is compared with its padding, as it is written below. Another name discards the
    // stored size and boldness too and brings back 10, not bold.
    if (settings.text(FontSection, NameKey) != FormFontName || !stored.usable) {
        FormFontSize = DefaultFontSize;
        FormFontBold = false;
        settings.setText(FontSection, NameKey, FormFontName);
        settings.setText(FontSection, SizeKey, QString::number(DefaultFontSize));
        settings.setText(FontSection, BoldKey, u"False"_s);
        settings.sync();
        return;
    }
    FormFontSize = stored.size;
    FormFontBold = stored.bold;
}

// Tries the Windows key, then the Windows NT key, then settles for the assumed product. A failed
// read leaves the name empty, so a result that is all blanks is what sends it on to the next
// source.
QString readProductName()
{
    QString name;
    ReadRegistryValue(MachineRegistry::HKEY_LOCAL_MACHINE, WindowsKey, ProductNameValue, name);
    WindowsProductName = fixedWidth(name, ProductNameWidth);
    if (WindowsProductName.trimmed().isEmpty()) {
        ReadRegistryValue(MachineRegistry::HKEY_LOCAL_MACHINE, WindowsNtKey, ProductNameValue, name);
        WindowsProductName = fixedWidth(name, ProductNameWidth);
    }
    if (WindowsProductName.trimmed().isEmpty())
        WindowsProductName = fixedWidth(AssumedProduct, ProductNameWidth);
    return WindowsProductName;
}

// An empty requiredTables marks the old-structure database, so that call stays on Jet even when
// the settings name another provider. An edition without the old database stays on Jet as well.
bool connect(clsConnection& global, bool withOldDatabase, const QString& file, const QStringList& requiredTables = {})
{
    global.setProvider(clsConnection::Jet);
    global.setServername(file);
    global.setRequiredTables(requiredTables);
    // The working database may be on the office's server, as the clerk's settings say; the old-structure
    // database is always the file.
    if (withOldDatabase && !requiredTables.isEmpty() && ServerSettings::ConfiguredProvider() != clsConnection::Jet) {
        global.setProvider(ServerSettings::ConfiguredProvider());
        global.setDatabaseName(ServerSettings::ConfiguredDatabaseName());
    }
    return global.ConnectMeToDB();
}

bool diskFull(const QString& path)
{
    QString existing = path;
    // The path may not exist yet, so the search climbs to the nearest folder that does; a root is
    // its own parent and ends the loop.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).path())
        existing = QFileInfo(existing).path();
    const QStorageInfo disk(existing);
    // A disk that cannot be examined does not count as full.
    return disk.isValid() && disk.bytesAvailable() < DiskFullBelow;
}

// Something in the data folder could not be written: a full disk says so, anything else names what it was.
void reportUnwritable(const QString& path, bool isFolder, const QString& title)
{
    const QString head = diskFull(path) ? MsgDiskFull : isFolder ? MsgFolderNotWritable : MsgFileNotWritable;
    Messages().plain(head + u"\r\n"_s + QDir::toNativeSeparators(path), MessageService::Buttons::Ok,
                     MessageService::Icon::Exclamation, title);
}
} // namespace

bool ReadRegistryValue(quint32 root, const QString& path, const QString& name, QString& value)
{
    const RegKeys::Query query = RegKeys::QueryValue(root, path, name);
    if (!query.ok) {
        // Emptied so that a caller cannot take an older value for this one; readProductName counts
        // on it.
        value.clear();
        return false;
    }
    QByteArray data = query.data;
    // A NUL left at the end would survive trimming and make the comparison with Windows98 fail.
    if (data.endsWith('\0'))
        data.chop(1);
    if (query.kind == MachineRegistry::REG_SZ)
        value = QString::fromUtf8(data);
    else if (query.kind == MachineRegistry::REG_DWORD)
        value = QString::number(query.dword);
    return true;
}

// The source's instance is null after the move, so its destructor returns at once and leaves the
// connections to the new run.
StartupRun::StartupRun(StartupRun&& other) noexcept
    : outcome(other.outcome)
    , instance(std::move(other.instance))
    , window(std::move(other.window))
{}

StartupRun::~StartupRun()
{
    // A run without the lock has opened no connections to release. With it the window goes before
    // the connections, and the lock object last, as a member destroyed after this body.
    if (!instance)
        return;
    window.reset();
    ReleaseGlobalConnections();
}

StartupRun Main(const Edition& edition)
{
    AppContext& context = AppContext::current();
    StartupRun run;
    auto instance = std::make_unique<SingleInstance>(context.dataFolder + u'/' + edition.programName + u".lock"_s);
    if (!instance->acquire()) {
        // There are two ways to miss the lock: another run holds it, or it cannot be had in the
        // data folder, which is then reported as unwritable.
        if (!instance->heldByAnother()) {
            reportUnwritable(context.dataFolder, true, edition.title);
            run.outcome = StartupRun::Outcome::DataFolderUnusable;
            return run;
        }
        Messages().plain(MsgAlreadyRunning, MessageService::Buttons::Ok, MessageService::Icon::None, edition.title);
        run.outcome = StartupRun::Outcome::SecondInstance;
        return run;
    }
    // From here on each return carries the lock, so the run's destructor releases the connections
    // even after a failed start.
    run.instance = std::move(instance);
    QApplication::setApplicationDisplayName(edition.title);

    readProductName();
    chooseFontAndLayout();
    if (context.settings)
        readOrResetFontSettings(*context.settings);

    // A file the data folder lacks comes from the delivered set; one that cannot be copied is named with the cause.
    const DataFolder::SeedResult seeded = DataFolder::seed(DataFolder::deliveredPath(), context.dataFolder);
    if (!seeded.ok) {
        reportUnwritable(seeded.failure, seeded.failure == context.dataFolder, edition.title);
        run.outcome = StartupRun::Outcome::DataFolderUnusable;
        return run;
    }
    const bool withOld = edition.features.withOldDatabase;
    if (!connect(RenewGlobalConnection(withOld), withOld, edition.workingDatabase(context.dataFolder), SystemTables)) {
        run.outcome = StartupRun::Outcome::ConnectionFailed;
        return run;
    }
    KeyboardLayout::ActivateKeyboardLayout(KeyboardLayoutId.toUInt(), KeyboardLayout::KLF_REORDER);
    run.window = std::make_unique<frmMain>(edition);
    run.window->Load();
    run.window->showMaximized();

    TodayShamsi = GlobalTime().ConvertMToSh(QDate::currentDate());

    // The window is already open, so a failure here only changes the outcome; the run still goes
    // back with its window.
    if (withOld && !connect(RenewOldGlobalConnection(), true, DataFolder::oldDatabase(context.dataFolder)))
        run.outcome = StartupRun::Outcome::ConnectionFailed;
    return run;
}
