/*
 * Keeps a long database operation whole and undisturbed by pairing a transaction with an event
 * filter on the application. While the filter is in place, input to widgets outside dialogs is
 * dropped and activations of other windows are put aside. The caller reports progress and calls
 * yield() from its loop so the screen can repaint. At the end the transaction is closed first,
 * then the filter goes and the activations put aside are sent to windows still active.
 */
#include "core/LongOperation.h"

#include "core/clsConnection.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace {

// A count and not a flag, so running() stays true until the last of several overlapping operations
// ends.
int g_running = 0;
constexpr qint64 PaintIntervalMs = 40;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close: return true;
    default: return false;
    }
}

} // namespace

// Filters the whole application while the operation runs. Dialogs (the message boxes a failure shows, a file
// chooser) keep their input: the clerk must be able to answer them.
class LongOperation::Guard : public QObject
{
public:
    explicit Guard(QWidget* window)
        : m_window(window)
    {
        ++g_running;
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    ~Guard() override
    {
        // The filter has to be gone before the waiting activations are sent, or it would put them
        // aside again.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(this);
        --g_running;
        // The reloads that waited run now, for the windows that are still the active ones.
        const auto waiting = std::exchange(m_waiting, {});
        for (const QPointer<QWidget>& widget : waiting) {
            if (widget && widget->isActiveWindow()) {
                QEvent activate(QEvent::WindowActivate);
                QCoreApplication::sendEvent(widget, &activate);
            }
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (inDialog(widget))
            return false;
        if (isInput(event->type())) {
            // Swallowing the event is not enough for a close: QWidget::close goes by the accepted
            // flag, which starts out true, so it is cleared here to keep the window open.
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::WindowActivate && !ownWidget(widget)) {
            // One entry per widget, so a window activated several times meanwhile reloads once.
            if (!m_waiting.contains(widget))
                m_waiting.append(widget);
            return true;
        }
        return false;
    }

private:
    static bool inDialog(const QWidget* widget) { return qobject_cast<const QDialog*>(widget->window()) != nullptr; }
    bool ownWidget(const QWidget* widget) const
    {
        return m_window && (widget == m_window || m_window->isAncestorOf(widget));
    }

    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_waiting;
};

// The guard is declared before the transaction and so is built first: other windows are already
// held back when the transaction begins.
LongOperation::LongOperation(QWidget* window, clsConnection& connection)
    : m_guard(std::make_unique<Guard>(window))
    , m_transaction(connection)
{
    m_sincePaint.start();
}

LongOperation::~LongOperation()
{
    // The rollback comes before the other windows may run their statements again.
    m_transaction.rollback();
    m_guard.reset();
}

bool LongOperation::commit()
{
    return m_transaction.commit();
}

bool LongOperation::running()
{
    return g_running > 0;
}

void LongOperation::setRange(QProgressBar* bar, qint64 maximum)
{
    if (!bar)
        return;
    // QProgressBar counts in int, so larger totals are capped. A maximum of 0 makes the range 0 to
    // 0, which Qt shows as a busy bar.
    bar->setRange(0, int(std::clamp<qint64>(maximum, 0, INT_MAX)));
    bar->setValue(0);
}

void LongOperation::setValue(QProgressBar* bar, qint64 value)
{
    if (bar)
        bar->setValue(int(std::clamp<qint64>(value, bar->minimum(), bar->maximum())));
}

void LongOperation::step(QProgressBar* bar, qint64 by)
{
    // Widened before adding, so the sum cannot overflow int before setValue clamps it.
    if (bar)
        setValue(bar, qint64(bar->value()) + by);
}

void LongOperation::yield()
{
    if (m_sincePaint.elapsed() < PaintIntervalMs)
        return;
    QCoreApplication::processEvents();
    // Restarted after the events are handled, so the time a slow repaint takes does not count
    // towards the next interval.
    m_sincePaint.restart();
}
