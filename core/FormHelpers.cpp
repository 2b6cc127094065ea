#include "core/FormHelpers.h"

#include "core/FormFont.h"

#include <QApplication>
#include <QLabel>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QProgressBar>
#include <QToolBar>
#include <QWidget>

namespace {

bool keepsOwnFont(const QWidget* control)
{
    if (qobject_cast<const QToolBar*>(control) || qobject_cast<const QProgressBar*>(control))
        return true;
    if (auto* frame = qobject_cast<const QFrame*>(control)) {
        const auto shape = frame->frameShape();
        if (shape == QFrame::HLine || shape == QFrame::VLine)
            return true;
    }
    // The national-code box draws its own boxes; it lives in a folder above us, so it is known by class name.
    return control->inherits("melli");
}

void applyFont(QWidget& parent)
{
    for (QObject* child : parent.children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // Dialogs and menus the window owns are windows of their own.
        if (!control || control->isWindow() || keepsOwnFont(control))
            continue;
        control->setFont(FormFontFor(*control));
        applyFont(*control);
    }
}

bool isAsciiDigit(int code)
{
    return code >= '0' && code <= '9';
}

} // namespace

QFont FormFontFor(const QWidget& control)
{
    QFont font = control.font();
    const QString name = FormFontName.trimmed();
    if (!name.isEmpty())
        font.setFamily(name);
    if (FormFontSize > 0)
        font.setPointSize(FormFontSize);
    font.setBold(FormFontBold);
    return font;
}

void SetFormFont(QWidget& window)
{
    applyFont(window);
}

void FitFixedSize(QWidget& window, QSize design)
{
    QSize size = design;
    if (QLayout* layout = window.layout()) {
        // Fonts and widths given since the last layout pass wait in posted layout requests: the window is measured
        // with them in force, not by the sizes its frames remembered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        layout->activate();
        size = size.expandedTo(layout->totalMinimumSize());
    }
    window.setFixedSize(size);
}

void FocusNextOnKey(int KeyCode, Qt::KeyboardModifiers)
{
    bool forward = true;
    switch (KeyCode) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: break;
    case Qt::Key_Up: forward = false; break;
    default: return;
    }
    // Queued like a sent keystroke: the input handles its own key first, then whoever has the focus gets the Tab.
    QMetaObject::invokeMethod(
        qApp,
        [forward] {
            QWidget* target = QApplication::focusWidget();
            if (!target)
                return;
            QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                          forward ? Qt::NoModifier : Qt::ShiftModifier);
            QCoreApplication::sendEvent(target, &tab);
        },
        Qt::QueuedConnection);
}

void FoldTypedChar(int& KeyAscii)
{
    if (KeyAscii >= 0x06F0 && KeyAscii <= 0x06F9)
        KeyAscii = '0' + (KeyAscii - 0x06F0);
    else if (KeyAscii >= 0x0660 && KeyAscii <= 0x0669)
        KeyAscii = '0' + (KeyAscii - 0x0660);
    else if (KeyAscii == 0x06CC)
        KeyAscii = 0x064A;
}

QString FoldTypedText(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded) {
        int code = c.unicode();
        FoldTypedChar(code);
        c = QChar(code);
    }
    return folded;
}

void DigitsOnlyKeyPress(int& KeyAscii)
{
    FoldTypedChar(KeyAscii);
    if (KeyAscii >= 32 && !isAsciiDigit(KeyAscii))
        KeyAscii = 0;
}

void DigitsStrictKeyPress(int& KeyAscii)
{
    FoldTypedChar(KeyAscii);
    if (!isAsciiDigit(KeyAscii))
        KeyAscii = 0;
}

QLabel* StoredValueLabel(QWidget* parent, int minimumWidth)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    label->setMinimumWidth(minimumWidth);
    // A label aligns by its text's direction, which puts a number at the left.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}
