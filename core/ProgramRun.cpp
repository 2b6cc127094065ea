/*
 * Runs the program from start to exit code: it builds the application object and the platform
 * services, publishes them through AppContext, lets Main do the startup and enters the event loop
 * only if that ended in Running. The services are locals of RunProgram and the context holds their
 * addresses, so they must outlive everything that uses it.
 */
#include "core/ProgramRun.h"

#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/PersianInterface.h"
#include "core/PubMessageClass.h"
#include "core/mdlMain.h"
#include "platform/DataProtection.h"
#include "platform/DialogFileChooser.h"
#include "platform/PrinterPrintService.h"
#include "platform/Settings.h"
#include "platform/WidgetMessageService.h"

#include <QApplication>

int RunProgram(int argc, char** argv, const Edition& edition)
{
    QApplication app(argc, argv);
    UsePersianInterface();
    WidgetMessageService messages;
    InstallProgramBox(messages);
    Settings settings(Settings::defaultPath(edition.programName));
    DataProtection protection(DataProtection::defaultKeyFile());
    DialogFileChooser files;
    PrinterPrintService printing;
    AppContext context;
    context.messages = &messages;
    context.settings = &settings;
    context.protection = &protection;
    context.files = &files;
    context.printing = &printing;
    context.programName = edition.programName;
    context.features = edition.features;
    context.handed = edition.handed;
    context.dataFolder = DataFolder::defaultPath();
    AppContext::install(&context);

    int code = 0;
    {
        StartupRun run = Main(edition);
        switch (run.outcome) {
        // No break follows these calls: the cases rely on EndProgramAtOnce not returning.
        case StartupRun::Outcome::SecondInstance: EndProgramAtOnce(0);
        case StartupRun::Outcome::ConnectionFailed:
        case StartupRun::Outcome::DataFolderUnusable: EndProgramAtOnce(1);
        case StartupRun::Outcome::Running: break;
        }
        code = QApplication::exec();
    }
    // The block above has already destroyed the StartupRun, so its cleanup still found the context
    // installed.
    AppContext::install(nullptr);
    return code;
}
