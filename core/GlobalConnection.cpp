#include "core/GlobalConnection.h"

#include "core/clsConnection.h"

#include <QCoreApplication>
#include <memory>

namespace {
std::unique_ptr<clsConnection> g_global;
std::unique_ptr<clsConnection> g_oldGlobal;

// The connection objects hold Qt SQL connections, which must go before the application object does: a static
// released after it crashes at exit. So they are released when the application object ends the run.
void releaseWithTheRun()
{
    static bool registered = false;
    if (registered || !QCoreApplication::instance())
        return;
    registered = true;
    qAddPostRoutine(ReleaseGlobalConnections);
}

clsConnection& made(std::unique_ptr<clsConnection>& global, bool withOldDatabase)
{
    releaseWithTheRun();
    global = std::make_unique<clsConnection>(withOldDatabase);
    return *global;
}
} // namespace

clsConnection& GlobalConnection()
{
    return g_global ? *g_global : made(g_global, true);
}

clsConnection& OldGlobalConnection()
{
    return g_oldGlobal ? *g_oldGlobal : made(g_oldGlobal, true);
}

void ReleaseGlobalConnections()
{
    g_oldGlobal.reset();
    g_global.reset();
}

clsConnection& RenewGlobalConnection(bool withOldDatabase)
{
    return made(g_global, withOldDatabase);
}

clsConnection& RenewOldGlobalConnection()
{
    return made(g_oldGlobal, true);
}
