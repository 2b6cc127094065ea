#pragma once

#include "core/Edition.h"

#include <QString>
#include <functional>

class MessageService;
class Settings;
class DataProtection;
class FileChooser;
class PrintService;

// The services a program run hands to everything it builds: main() installs the real ones, tests their doubles.
struct AppContext
{
    MessageService* messages = nullptr;
    Settings* settings = nullptr;
    DataProtection* protection = nullptr;
    FileChooser* files = nullptr;
    PrintService* printing = nullptr;
    QString dataFolder;  // the DataBase folder with the working files
    QString programName; // the executable's name: "velmora" or "dursen"
    EditionFeatures features;
    // The edition's windows by window name that a lower folder opens (Edition::handed).
    QHash<QString, HandedOpener> handed;
    // Ending "at once" skips every window's close handler; tests record it instead of dying.
    std::function<void(int)> endProgram;

    static AppContext& current();
    static void install(AppContext* context);
};

// The switches of the edition that runs.
const EditionFeatures& Features();

// The installed message service; before one is installed, messages go nowhere and answer nothing.
MessageService& Messages();

[[noreturn]] void EndProgramAtOnce(int exitCode = 1);
