#pragma once

#include <QList>

class QWidget;

// Closing the program asks every window that holds unsaved input, in two phases: each is asked first (a Yes saves
// at once), and only when no window refused does any window drop its input. So one window's Cancel keeps every
// other window's typing and its Save button.
class CloseGuard
{
public:
    enum class Decision { Close, DiscardThenClose, Stay };
    virtual ~CloseGuard() = default;
    virtual Decision prepareClose() = 0;
    virtual void discardChanges() = 0;
};

// Runs the two phases over the windows; true when every one of them may now close.
bool PrepareToClose(const QList<QWidget*>& windows);
