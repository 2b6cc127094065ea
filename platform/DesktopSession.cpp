#include "platform/DesktopSession.h"

#include <QProcess>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
DesktopSession* g_installed = nullptr;
} // namespace

DesktopSession& DesktopSession::current()
{
    static DesktopSession session;
    return g_installed ? *g_installed : session;
}

void DesktopSession::install(DesktopSession* session)
{
    g_installed = session;
}

// The session manager decides whether this user may do it; a refusal is silent, as the caller expects.
void DesktopSession::ExitWindowsEx(quint32 flags, quint32)
{
    QStringList command;
    if (flags & EWX_POWEROFF)
        command = {u"systemctl"_s, u"poweroff"_s};
    else if (flags & EWX_REBOOT)
        command = {u"systemctl"_s, u"reboot"_s};
    else if (flags & EWX_SHUTDOWN)
        command = {u"systemctl"_s, u"poweroff"_s};
    else
        command = {u"loginctl"_s, u"terminate-session"_s, qEnvironmentVariable("XDG_SESSION_ID")};
    // Forcing means that other programs' objections to ending the session are not waited for.
    if ((flags & EWX_FORCE) && command.front() == u"systemctl"_s)
        command.insert(1, u"--ignore-inhibitors"_s);
    QProcess::startDetached(command.takeFirst(), command);
}
