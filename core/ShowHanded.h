#pragma once

#include "core/Edition.h"
#include "core/HandedWindow.h"

#include <QString>
#include <functional>

class QWidget;

// The one way a window handed a subject is shown. The window of that name is found, in the opener's main window
// when there is one and else among the program's windows, or made (a window outside the main window belongs to
// its opener); it is handed the subject, shown inside the main window when there is one, else on its own, and
// applies the subject, on its first showing and on every later one. `hand` returns false for a window of another
// kind.
QWidget* ShowHandedWindow(QWidget* opener, const QString& name, const WindowFactory& make,
                          const std::function<bool(QWidget&)>& hand);

// A window of a kind that takes its name at making: the name keys it and `make` makes it.
template <typename Window>
Window* ShowHanded(QWidget* opener, const QString& name, const WindowFactory& make,
                   const typename Window::HandedSubject& subject)
{
    QWidget* shown = ShowHandedWindow(opener, name, make, [&subject](QWidget& widget) {
        auto* window = qobject_cast<Window*>(&widget);
        if (window)
            window->hand(subject);
        return window != nullptr;
    });
    return qobject_cast<Window*>(shown);
}

template <typename Window> Window* ShowHanded(QWidget* opener, const typename Window::HandedSubject& subject)
{
    return ShowHanded<Window>(
        opener, Window::WindowName, [] { return new Window; }, subject);
}

// What the edition plugged in under a window name (a window of a folder the opener cannot name): the opener's
// main window's edition, else the running program's; empty where the edition has none.
HandedOpener PluggedIn(QWidget* opener, const QString& name);
