/*
 * Collects the windows willing to drop their input while it asks, so a Stay returns before
 * anything is discarded; windows that are no CloseGuard do not hinder closing.
 */
#include "core/CloseGuard.h"

#include <QWidget>

bool PrepareToClose(const QList<QWidget*>& windows)
{
    QList<CloseGuard*> discarding;
    for (QWidget* window : windows) {
        auto* guard = dynamic_cast<CloseGuard*>(window);
        if (!guard)
            continue;
        switch (guard->prepareClose()) {
        case CloseGuard::Decision::Stay: return false;
        case CloseGuard::Decision::DiscardThenClose: discarding << guard; break;
        case CloseGuard::Decision::Close: break;
        }
    }
    for (CloseGuard* guard : discarding)
        guard->discardChanges();
    return true;
}
