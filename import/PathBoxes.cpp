/*
 * Serves any number of line edits through one event filter, which looks up the index a box was
 * added with and hands it to the handlers. The filter returns false on each path, so the box still
 * gets the event after the work done here. The last folder lives in the settings, apart from any
 * instance.
 */
#include "import/PathBoxes.h"

#include "core/AppContext.h"
#include "core/FormHelpers.h"
#include "platform/Settings.h"

#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString SettingsSection = u"Import"_s;
const QString FolderKey = u"Folder"_s;
} // namespace

// choose must hold a callable, since F4 calls it unchecked; left may stay empty.
PathBoxes::PathBoxes(QObject* parent, Handler choose, Handler left)
    : QObject(parent)
    , m_choose(std::move(choose))
    , m_left(std::move(left))
{}

void PathBoxes::add(QLineEdit* box, int index)
{
    m_boxes.insert(box, index);
    box->installEventFilter(this);
}

QString PathBoxes::lastFolder()
{
    Settings* settings = AppContext::current().settings;
    const QString kept = settings ? settings->text(SettingsSection, FolderKey) : QString();
    // A folder deleted or unplugged since then comes back as an empty string.
    return !kept.isEmpty() && QFileInfo(kept).isDir() ? kept : QString();
}

void PathBoxes::keepFolderOf(const QString& file)
{
    if (Settings* settings = AppContext::current().settings)
        settings->setText(SettingsSection, FolderKey, QFileInfo(file).absolutePath());
}

bool PathBoxes::eventFilter(QObject* watched, QEvent* event)
{
    const auto found = m_boxes.constFind(watched);
    // A box being destroyed still sends its focus change, no longer as a line edit.
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (found == m_boxes.constEnd() || !box)
        return false;
    const int index = *found;
    switch (event->type()) {
    case QEvent::FocusIn:
        box->setFrame(false);
        // Queued because the filter runs before the box's own focus handling, which could move the
        // caret again. With box as context, the call is dropped if the box dies first.
        QMetaObject::invokeMethod(
            box, [box] { box->setCursorPosition(0); }, Qt::QueuedConnection);
        break;
    case QEvent::FocusOut:
        box->setFrame(true);
        if (m_left)
            m_left(index);
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        FocusNextOnKey(key->key(), key->modifiers());
        break;
    }
    case QEvent::KeyRelease:
        // The clerk expects F4 to open the chooser, as "..." does.
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4 && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_choose(index);
        break;
    default: break;
    }
    return false;
}
