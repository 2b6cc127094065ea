#include "core/AppContext.h"
#include "core/DataFolder.h"
#include "core/clsConnection.h"
#include "platform/DataProtection.h"
#include "platform/MessageService.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString programName = u"dursen"_s;
    WidgetMessageService messages;
    Settings settings(Settings::defaultPath(programName));
    DataProtection protection(DataProtection::defaultKeyFile());
    AppContext context;
    context.messages = &messages;
    context.settings = &settings;
    context.protection = &protection;
    context.programName = programName;
    context.dataFolder = DataFolder::defaultPath();
    AppContext::install(&context);

    const auto seeded = DataFolder::seed(DataFolder::deliveredPath(), context.dataFolder);
    if (!seeded.ok) {
        QTextStream(stderr) << "dursen: cannot write " << seeded.failure << '\n';
        return 1;
    }
    // The earlier edition works on the old-structure database alone.
    clsConnection working(false);
    working.setProvider(clsConnection::Jet);
    working.setServername(DataFolder::oldDatabase(context.dataFolder));
    if (!working.ConnectMeToDB())
        return 1;
    QTextStream(stdout) << "dursen: databases opened in " << context.dataFolder << '\n';
    return 0;
}
