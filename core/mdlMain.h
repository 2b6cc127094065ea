#pragma once

#include "core/Edition.h"
#include "core/GlobalConnection.h"

#include <QString>
#include <memory>

class frmMain;
class SingleInstance;

// The program-wide globals of the start module, the shared connection objects among them.
extern QString TodayShamsi;
extern QString NowruzSuffix;       // "/20/03" or "/03/20", set by the print actions
extern QString KeyboardLayoutId;   // "1025" or "1065"
extern QString WindowsProductName; // exactly 30 characters

bool ReadRegistryValue(quint32 root, const QString& path, const QString& name, QString& value);

// One run of the program: it holds the instance lock, the main window and the global connections, and
// releases them in that order when it ends (the main window's Terminate first).
struct StartupRun
{
    enum class Outcome { Running, SecondInstance, DataFolderUnusable, ConnectionFailed };

    StartupRun() = default;
    StartupRun(StartupRun&&) noexcept;
    StartupRun& operator=(StartupRun&&) = delete;
    ~StartupRun();

    Outcome outcome = Outcome::Running;
    std::unique_ptr<SingleInstance> instance;
    std::unique_ptr<frmMain> window;
};

// Starts the program in the data folder and with the services of the installed AppContext. Where the
// program would end at once the run says why instead; the caller ends the process.
StartupRun Main(const Edition& edition);
