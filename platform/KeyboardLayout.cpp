/*
 * Records layout requests without switching any keyboard; the newest counts as active.
 */
#include "platform/KeyboardLayout.h"

namespace KeyboardLayout {
namespace {
QList<Request> g_requests;
} // namespace

quint32 ActivateKeyboardLayout(quint32 layout, quint32 flags)
{
    // Read before the append, which changes what active() answers.
    const quint32 before = active();
    g_requests.append({layout, flags});
    return before;
}

quint32 active()
{
    return g_requests.isEmpty() ? UsEnglish : g_requests.constLast().layout;
}

QList<Request> requests()
{
    return g_requests;
}

void resetRecord()
{
    // Also puts active() back to UsEnglish.
    g_requests.clear();
}
} // namespace KeyboardLayout
