#pragma once

#include <QtGlobal>

// Ending the user's session or the machine: the desktop session is asked to do it. The flags are those the
// program passes, so a recorder can stand in for the session in tests.
class DesktopSession
{
public:
    static constexpr quint32 EWX_LOGOFF = 0;
    static constexpr quint32 EWX_SHUTDOWN = 1;
    static constexpr quint32 EWX_REBOOT = 2;
    static constexpr quint32 EWX_FORCE = 4;
    static constexpr quint32 EWX_POWEROFF = 8;

    virtual ~DesktopSession() = default;
    virtual void EnableShutdownPrivilege() {}
    // No result: the caller does not look at it.
    virtual void ExitWindowsEx(quint32 flags, quint32 reason);

    static DesktopSession& current();
    static void install(DesktopSession* session);
};
