#include "core/frmMain.h"

#include "core/AppContext.h"
#include "core/CloseGuard.h"
#include "core/ListSchema.h"
#include "core/clsConnection.h"
#include "core/frmMsgErr.h"
#include "core/GlobalConnection.h"
#include "core/Mdl_CheckLangNonUniCodePrg.h"
#include "platform/KeyboardLayout.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Role = MenuEntry::Role;

namespace {
const QString MsgUpdate1 = u"کاربر گرامي ورژن 6 آماده بروزرساني است. "_s;
const QString MsgUpdate2 = u" لطفا از منوي پشتيباني --> بروزرساني به ورژن جديد 1403 اقدام نماييد."_s;
const QString NotBuiltYet = u"این پنجره هنوز ساخته نشده است."_s;

// Until its own window is built, a menu item shows an empty window that says so.
QWidget* placeholderWindow(const QString& caption)
{
    auto* window = new QWidget;
    window->setWindowTitle(caption);
    window->setObjectName(u"placeholder"_s);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(NotBuiltYet, window), 0, Qt::AlignCenter);
    window->resize(400, 200);
    return window;
}

bool isFixedSize(const QWidget* widget)
{
    return widget->minimumSize() == widget->maximumSize();
}
} // namespace

frmMain::frmMain(const Edition& edition, QWidget* parent)
    : QMainWindow(parent)
    , m_edition(edition)
    , m_area(new QMdiArea(this))
{
    setWindowTitle(m_edition.title);
    m_area->setBackground(palette().button());
    // A child window taller or wider than the area is reached by scrolling, not cut off.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_area);
    buildMenus();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // A click leaves the area where the clerk has it: what he clicked is in sight, and a window that hands
        // its focus back to a box out of sight must not pull its toolbar away from under his hand.
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            scrollIntoView(now);
    });
    m_area->viewport()->installEventFilter(this);
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Close && watched->isWidgetType()) {
        // Before the area brings up another: only the window the clerk closed in front hands him back to its opener.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(static_cast<QWidget*>(watched)->parentWidget()))
            m_closedInFront.insert(sub, sub == m_area->activeSubWindow());
    }
    if (watched == m_area->viewport() && event->type() == QEvent::Resize) {
        // A window taller than the area brings up its scroll bar, which narrows the area: the windows standing
        // against its right edge, where a right-to-left window starts, move with the edge.
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int lost = resize->oldSize().width() - resize->size().width();
        if (resize->oldSize().isValid() && lost > 0) {
            for (QMdiSubWindow* sub : m_area->subWindowList()) {
                const int over = sub->geometry().right() - (resize->size().width() - 1);
                if (over > 0)
                    sub->move(sub->x() - qMin(over, qMax(0, sub->x())), sub->y());
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

frmMain::~frmMain()
{
    // Closing children while the window dies moves the focus; by then this is no longer a frmMain.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // Nor does a child that goes with it return to its opener; closed ones may still wait to be deleted.
    for (QMdiSubWindow* sub : m_area->findChildren<QMdiSubWindow*>()) {
        if (sub->widget())
            disconnect(sub->widget(), &QObject::destroyed, sub, nullptr);
    }
    KeyboardLayout::ActivateKeyboardLayout(KeyboardLayout::UsEnglish, KeyboardLayout::KLF_REORDER);
}

void frmMain::buildMenus()
{
    QHash<QString, QMenu*> tops;
    for (const MenuEntry& entry : std::as_const(m_edition.menus)) {
        QMenu* parentMenu = tops.value(entry.parent);
        if (entry.role == Role::Top || entry.role == Role::WindowList) {
            QMenu* menu = menuBar()->addMenu(entry.caption);
            menu->menuAction()->setObjectName(entry.name);
            m_actions.insert(entry.name, menu->menuAction());
            tops.insert(entry.name, menu);
            if (entry.role == Role::WindowList) {
                m_windowMenu = menu;
                connect(menu, &QMenu::aboutToShow, this, &frmMain::fillWindowList);
            }
            continue;
        }
        QAction* action = parentMenu ? parentMenu->addAction(entry.caption) : menuBar()->addAction(entry.caption);
        action->setObjectName(entry.name);
        m_actions.insert(entry.name, action);
        switch (entry.role) {
        case Role::Separator: action->setSeparator(true); break;
        case Role::Hidden: action->setVisible(false); break;
        case Role::Exit: connect(action, &QAction::triggered, this, &QWidget::close); break;
        default: connect(action, &QAction::triggered, this, [this, name = entry.name] { showMenuWindow(name); }); break;
        }
    }
}

void frmMain::fillWindowList()
{
    m_windowMenu->clear();
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        QAction* entry = m_windowMenu->addAction(sub->windowTitle());
        entry->setCheckable(true);
        entry->setChecked(sub == m_area->activeSubWindow());
        connect(entry, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
            if (sub)
                m_area->setActiveSubWindow(sub);
        });
    }
}

WindowFactory frmMain::factoryFor(const MenuEntry& entry) const
{
    if (const auto found = m_edition.windows.constFind(entry.name); found != m_edition.windows.constEnd())
        return *found;
    return [caption = entry.caption] { return placeholderWindow(caption); };
}

QWidget* frmMain::showMenuWindow(const QString& menuName)
{
    for (const MenuEntry& entry : std::as_const(m_edition.menus)) {
        if (entry.name != menuName)
            continue;
        if (entry.role == Role::Child)
            return showChild(entry.name, factoryFor(entry));
        if (entry.role == Role::OwnWindow)
            return showOwnWindow(entry.name, factoryFor(entry));
    }
    return nullptr;
}

QWidget* frmMain::showChild(const QString& key, const WindowFactory& make)
{
    // The window the clerk works in when another is shown from it is that one's opener: closing it returns there.
    QMdiSubWindow* opener = m_area->activeSubWindow();
    if (QWidget* open = m_open.value(key)) {
        auto* sub = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (sub) {
            if (opener && opener != sub)
                m_openers.insert(sub, opener);
            if (sub->isMinimized())
                sub->showNormal();
            m_area->setActiveSubWindow(sub);
        }
        return open;
    }
    QWidget* window = make();
    Qt::WindowFlags flags = Qt::SubWindow;
    // A window of fixed size has a single border and no minimise or maximise button.
    if (isFixedSize(window))
        flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    QMdiSubWindow* sub = m_area->addSubWindow(window, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    if (opener)
        m_openers.insert(sub, opener);
    sub->adjustSize();
    // However the window closes itself (its exit key, its button, an answer to its question), its frame goes
    // with it, and so does its entry in the window list.
    connect(window, &QObject::destroyed, sub, [this, sub] {
        if (sub->isVisible())
            sub->close();
        returnToOpener(sub);
    });
    window->installEventFilter(this);
    m_open.insert(key, window);
    sub->show();
    // The window may have grown to its font as it was first shown.
    sub->adjustSize();
    // A new window opens in sight where the area has room for it.
    const QRect room = m_area->viewport()->rect();
    QRect at = sub->geometry();
    at.moveRight(qMin(at.right(), room.right()));
    at.moveBottom(qMin(at.bottom(), room.bottom()));
    at.moveLeft(qMax(at.left(), room.left()));
    at.moveTop(qMax(at.top(), room.top()));
    sub->move(at.topLeft());
    m_area->setActiveSubWindow(sub);
    return window;
}

void frmMain::returnToOpener(QObject* closed)
{
    const QPointer<QMdiSubWindow> opener = m_openers.take(closed);
    // The area has brought up the next window in its own order; the clerk goes on where he came from. A window
    // closed behind another (a picker that opened the next window) leaves the front as it is.
    if (m_closedInFront.take(closed) && opener && opener->isVisible() && !opener->isMinimized())
        m_area->setActiveSubWindow(opener);
}

void frmMain::scrollIntoView(QWidget* focused)
{
    if (!focused || focused->window() != this || !subWindowOf(focused))
        return;
    QWidget* viewport = m_area->viewport();
    const QRect shown = viewport->rect();
    const QRect at(focused->mapTo(viewport, QPoint(0, 0)), focused->size());
    // Scrolling moves the sub-windows; a focused input comes fully into sight, nearest edge first.
    const auto shift = [](int start, int end, int low, int high) {
        if (start < low)
            return start - low;
        if (end > high)
            return qMin(end - high, start - low);
        return 0;
    };
    const int dy = shift(at.top(), at.bottom(), shown.top(), shown.bottom());
    const int dx = shift(at.left(), at.right(), shown.left(), shown.right());
    if (dy)
        m_area->verticalScrollBar()->setValue(m_area->verticalScrollBar()->value() + dy);
    if (dx) {
        QScrollBar* bar = m_area->horizontalScrollBar();
        // A right-to-left bar counts from the right.
        bar->setValue(bar->value() + (bar->isRightToLeft() ? -dx : dx));
    }
}

QMdiSubWindow* frmMain::subWindowOf(QWidget* widget) const
{
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea() == m_area)
            return sub;
    }
    return nullptr;
}

QWidget* frmMain::showOwnWindow(const QString& key, const WindowFactory& make)
{
    if (QWidget* open = m_open.value(key)) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    QWidget* window = make();
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setLayoutDirection(Qt::RightToLeft);
    m_open.insert(key, window);
    window->show();
    return window;
}

void frmMain::Load()
{
    setLayoutDirection(Qt::RightToLeft);
    if (!m_edition.features.loadChecks)
        return;
    if (!NonUnicodeLanguageIsPersian())
        showChild(u"frmMsgErr"_s, [] { return new frmMsgErr; });
    CheckForUpdated();
}

void frmMain::CheckForUpdated()
{
    if (ListSchema::IsDbUpdated(GlobalConnection().cnn()))
        return;
    Messages().plain(MsgUpdate1 + u"\r\n"_s + MsgUpdate2, MessageService::Buttons::Ok, MessageService::Icon::None,
                     m_edition.title);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    QList<QWidget*> open;
    for (const QPointer<QWidget>& window : std::as_const(m_open)) {
        if (window)
            open << window;
    }
    for (QMdiSubWindow* sub : m_area->subWindowList()) {
        if (sub->widget() && !open.contains(sub->widget()))
            open << sub->widget();
    }
    if (!PrepareToClose(open)) {
        event->ignore();
        return;
    }
    for (QWidget* window : std::as_const(open)) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        if (!(frame ? frame : window)->close()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
