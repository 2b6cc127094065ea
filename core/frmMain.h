#pragma once

#include "core/Edition.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;
class QMenu;

// The main window: every working window opens inside it, once, from its menu; the migration and upgrade
// windows open on their own. Closing it asks every open window first, and any of them may keep it open.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit frmMain(const Edition& edition, QWidget* parent = nullptr);
    ~frmMain() override;

    void Load();
    void CheckForUpdated();

    // The window of a menu item: made on the first choice, brought to the front on every later one.
    QWidget* showMenuWindow(const QString& menuName);
    // A child window kept once under its key, brought to the front when shown again (a window handed a subject is
    // shown through ShowHanded, which then applies it).
    QWidget* showChild(const QString& key, const WindowFactory& make);
    QWidget* openWindow(const QString& key) const { return m_open.value(key); }

    QMdiArea* mdiArea() const { return m_area; }
    QAction* menuAction(const QString& menuName) const { return m_actions.value(menuName); }
    QMenu* windowMenu() const { return m_windowMenu; }
    const Edition& edition() const { return m_edition; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void fillWindowList();
    QWidget* showOwnWindow(const QString& key, const WindowFactory& make);
    void scrollIntoView(QWidget* focused);
    void returnToOpener(QObject* closed);
    QMdiSubWindow* subWindowOf(QWidget* widget) const;
    WindowFactory factoryFor(const MenuEntry& entry) const;

    Edition m_edition;
    QMdiArea* m_area = nullptr;
    QMenu* m_windowMenu = nullptr;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QPointer<QWidget>> m_open;
    // Each child's opener: the window that was active when it was last shown.
    QHash<QObject*, QPointer<QMdiSubWindow>> m_openers;
    // Whether each child was the active one when it was last asked to close.
    QHash<QObject*, bool> m_closedInFront;
};
