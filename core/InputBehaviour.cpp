#include "core/InputBehaviour.h"

#include "core/FormHelpers.h"
#include "core/clsNumber.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

void InputBehaviour::install(QWidget& window)
{
    for (QLineEdit* input : window.findChildren<QLineEdit*>()) {
        // The text parts of spin and combo boxes belong to those boxes' own keys.
        QWidget* owner = input->parentWidget();
        if (!qobject_cast<QAbstractSpinBox*>(owner) && !qobject_cast<QComboBox*>(owner))
            of(*input);
    }
}

InputBehaviour& InputBehaviour::of(QLineEdit& input)
{
    if (auto* existing = input.findChild<InputBehaviour*>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new InputBehaviour(input);
}

InputBehaviour::InputBehaviour(QLineEdit& input)
    : QObject(&input)
    , m_input(input)
{
    input.installEventFilter(this);
    // Text that arrives other than by keys (context menu, drag and drop, middle click) gets the same filter.
    connect(&input, &QLineEdit::textEdited, this, &InputBehaviour::refilterEdit);
}

int InputBehaviour::filteredChar(int code) const
{
    switch (m_rule.keys) {
    case KeyFilter::Any:
        FoldTypedChar(code);
        break;
    case KeyFilter::DigitsOnly:
        DigitsOnlyKeyPress(code);
        break;
    case KeyFilter::DigitsStrict:
        DigitsStrictKeyPress(code);
        break;
    }
    return code;
}

QString InputBehaviour::filtered(const QString& text) const
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (const int code = filteredChar(c.unicode()))
            kept.append(QChar(char16_t(code)));
    }
    return kept;
}

bool InputBehaviour::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_input)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        m_input.setFrame(false);
        m_input.selectAll();
        // A click places the caret after the focus arrives; select again once it has.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, &m_input, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        // A context menu or a completer over the input is not leaving it.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason)
            break;
        m_input.setFrame(true);
        if (m_rule.codeWidth > 0) {
            const QString padded = GlobalNumber.GetCod(m_input.text(), m_rule.codeWidth);
            if (padded != m_input.text())
                m_input.setText(padded);
        }
        break;
    case QEvent::KeyPress:
        return keyPressed(*static_cast<QKeyEvent*>(event));
    default:
        break;
    }
    return false;
}

bool InputBehaviour::keyPressed(QKeyEvent& key)
{
    // The clerk expects Enter and the arrows to walk the inputs; the input still sees the key.
    FocusNextOnKey(key.key(), key.modifiers());
    if (key.matches(QKeySequence::Paste)) {
        pasteFiltered();
        return true;
    }
    // Only characters are filtered: Enter, Tab and Escape stay with the window and the toolbar keys.
    int code = 0;
    if (key.key() == Qt::Key_Backspace)
        code = 8;
    else if (key.text().size() == 1 && key.text().at(0).unicode() >= 32)
        code = key.text().at(0).unicode();
    if (code == 0)
        return false;
    const int kept = filteredChar(code);
    if (kept == code)
        return false;
    if (kept != 0) {
        // Typed again as the folded character, so selection, maximum length and undo behave as for any key.
        const QString text{QChar(char16_t(kept))};
        const int qtKey = kept >= '0' && kept <= '9' ? Qt::Key_0 + (kept - '0') : key.key();
        QKeyEvent retyped(QEvent::KeyPress, qtKey, key.modifiers(), text, key.isAutoRepeat());
        QCoreApplication::sendEvent(&m_input, &retyped);
    }
    return true;
}

void InputBehaviour::pasteFiltered()
{
    if (m_input.isReadOnly())
        return;
    const QString text = filtered(QGuiApplication::clipboard()->text());
    if (!text.isEmpty() || m_input.hasSelectedText())
        m_input.insert(text);
}

void InputBehaviour::refilterEdit()
{
    const QString text = m_input.text();
    const QString kept = filtered(text);
    if (kept == text)
        return;
    const int cursor = m_input.cursorPosition();
    const int keptBeforeCursor = int(filtered(text.left(cursor)).size());
    m_input.setText(kept);
    m_input.setCursorPosition(keptBeforeCursor);
}
