/*
 * Finds or makes the window of a name, gives it its subject and brings it up. The subject is
 * handed over before showing and applied after it, on a fresh window and a found one alike.
 * Whether the opener sits inside a frmMain decides where windows and plugged-in openers are looked
 * up.
 */
#include "core/ShowHanded.h"

#include "core/AppContext.h"
#include "core/frmMain.h"

#include <QApplication>

namespace {
// Outside a main window the program has one window of each name, wherever it was opened from.
QWidget* ownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == name)
            return window;
    }
    return nullptr;
}
} // namespace

QWidget* ShowHandedWindow(QWidget* opener, const QString& name, const WindowFactory& make,
                          const std::function<bool(QWidget&)>& hand)
{
    auto* main = opener ? qobject_cast<frmMain*>(opener->window()) : nullptr;
    QWidget* window = main ? main->openWindow(name) : ownWindow(name);
    if (!window || !hand(*window)) {
        window = make();
        // Setting a parent alone would embed the widget in its opener; the Qt::Window flag keeps
        // it a separate window.
        if (!main && opener)
            window->setParent(opener, window->windowFlags() | Qt::Window);
        hand(*window);
    }
    if (main) {
        main->showChild(name, [window] { return window; });
    } else {
        window->show();
        window->raise();
        window->activateWindow();
    }
    if (auto* handed = dynamic_cast<HandedWindow*>(window))
        handed->applyOpener();
    return window;
}

HandedOpener PluggedIn(QWidget* opener, const QString& name)
{
    auto* main = opener ? qobject_cast<frmMain*>(opener->window()) : nullptr;
    return main ? main->edition().handed.value(name) : AppContext::current().handed.value(name);
}
