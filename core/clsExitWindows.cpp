/*
 * Turns an option number into Windows exit flags, with the force flag in each set, and passes them
 * to the desktop session given at construction or, without one, to the current session.
 */
#include "core/clsExitWindows.h"

#include "platform/DesktopSession.h"

clsExitWindows::clsExitWindows(DesktopSession* session)
    : m_session(session ? *session : DesktopSession::current())
{}

void clsExitWindows::ExitWindows(qint32 option)
{
    using S = DesktopSession;
    m_session.EnableShutdownPrivilege();
    quint32 flags = 0;
    switch (option) {
    case 0: flags = S::EWX_LOGOFF | S::EWX_FORCE; break;
    case 1: flags = S::EWX_SHUTDOWN | S::EWX_FORCE; break;
    case 2: flags = S::EWX_REBOOT | S::EWX_SHUTDOWN | S::EWX_FORCE; break;
    case 8: flags = S::EWX_POWEROFF | S::EWX_FORCE; break;
    default: return;
    }
    m_session.ExitWindowsEx(flags, 0xFFFFFFFFu);
}
