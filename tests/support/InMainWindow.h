#pragma once

#include "core/frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

// The child window the clerk works in; none while no child is active.
inline QWidget* ActiveChild(const frmMain& main)
{
    QMdiSubWindow* sub = main.mdiArea()->activeSubWindow();
    return sub ? sub->widget() : nullptr;
}

// A menu item chosen as the clerk chooses it; the window that then has the clerk's hand, a window of its own
// included.
inline QWidget* FromMenu(frmMain& main, const QString& menuName)
{
    main.menuAction(menuName)->trigger();
    QCoreApplication::processEvents();
    if (QWidget* own = main.openWindow(menuName); own && own->isWindow())
        return own;
    return ActiveChild(main);
}
