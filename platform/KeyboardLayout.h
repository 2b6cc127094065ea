#pragma once

#include <QList>

// Keyboard layout activation: the layouts the program asks for are recorded; the desktop's own layout is left
// to the user, since switching it would reach outside the program.
namespace KeyboardLayout {
constexpr quint32 KLF_REORDER = 8;
constexpr quint32 UsEnglish = 0x0409;

struct Request
{
    quint32 layout = 0;
    quint32 flags = 0;
};

// Returns the layout that was active before, as the system call does.
quint32 ActivateKeyboardLayout(quint32 layout, quint32 flags);
quint32 active();
QList<Request> requests();
void resetRecord();
} // namespace KeyboardLayout
