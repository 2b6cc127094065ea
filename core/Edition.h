#pragma once

#include "core/EditionFeatures.h"
#include "core/ListKey.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class QWidget;

// What one program of the family is: its name, which databases it opens, which checks it makes and which
// menus it offers. Each main() picks a profile and plugs into it, by name, the windows of the higher folders.
struct MenuEntry
{
    enum class Role {
        Top,       // a menu of the menu bar
        Child,     // opens its window inside the main window
        OwnWindow, // opens its window on its own
        Hidden,    // kept in the menu, never shown
        Separator,
        Exit,
        WindowList, // lists the open child windows
    };
    QString name;
    QString caption;
    Role role = Role::Child;
    QString parent; // the top menu it belongs to; empty for a top menu
};

// Makes the window a menu item shows; the main window owns it from then on.
using WindowFactory = std::function<QWidget*()>;
// Shows a window of a higher folder for the list a window of a lower one hands it.
using HandedOpener = std::function<void(QWidget* opener, ListKey list)>;

struct Edition
{
    QString programName; // the executable's name, which also names its settings
    QString title;
    QString (*workingDatabase)(const QString& dataFolder) = nullptr;
    EditionFeatures features;
    QList<MenuEntry> menus;
    QHash<QString, WindowFactory> windows; // by menu name
    // By window name, the windows a lower folder opens but cannot name: the export window, the earlier edition's
    // report, next the imports' and conversions'.
    QHash<QString, HandedOpener> handed;

    void registerWindow(const QString& menuName, WindowFactory factory)
    {
        windows.insert(menuName, std::move(factory));
    }
    void registerHanded(const QString& name, HandedOpener open) { handed.insert(name, std::move(open)); }

    static Edition Velmora();
    static Edition Dursen();
};
