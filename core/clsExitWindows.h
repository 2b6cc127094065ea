#pragma once

#include <QtGlobal>

class DesktopSession;

// Ends the user's session or the machine without asking other programs. Nothing in the program uses it.
class clsExitWindows
{
public:
    explicit clsExitWindows(DesktopSession* session = nullptr);

    // 0 log off, 1 shut down, 2 restart, 8 power off; any other option does nothing.
    void ExitWindows(qint32 option);

private:
    DesktopSession& m_session;
};
