#include "core/InputBehaviour.h"

#include "core/AppContext.h"
#include "core/FormHelpers.h"
#include "core/clsNumber.h"
#include "platform/MessageService.h"

#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTimer>
#include <QToolTip>

using namespace Qt::StringLiterals;

namespace {
const QString MsgPasteTooLong = u"متن چسبانده شده در «%1» جا نمي گيرد"_s;
const QString MsgPasteRefused = u"متن چسبانده شده در «%1» نويسه نادرست دارد"_s;
const QString ThisBox = u"اين خانه"_s;
const QString MsgFull = u"«%1» بيش از %2 نويسه نمي گيرد"_s;

// Thousands are grouped with the Latin or the Arabic separator, or the Persian comma in its place.
const QString ThousandsSeparators = u",\u066C\u060C"_s;

bool isControl(QChar c)
{
    const auto category = c.category();
    return category == QChar::Other_Control || category == QChar::Separator_Line ||
           category == QChar::Separator_Paragraph;
}

QString withoutThousandsSeparators(const QString& text)
{
    static const QRegularExpression grouped(u"^[0-9]{1,3}(["_s + ThousandsSeparators + u"][0-9]{3})+$"_s);
    if (!grouped.match(text).hasMatch())
        return text;
    QString digits = text;
    digits.removeIf([](QChar c) { return ThousandsSeparators.contains(c); });
    return digits;
}

// The box as the clerk knows it: by its caption.
QString boxName(const QLineEdit& input)
{
    for (const QLabel* label : input.window()->findChildren<QLabel*>()) {
        if (label->buddy() == &input) {
            QString caption = label->text().remove(u'&').trimmed();
            while (caption.endsWith(u':'))
                caption.chop(1);
            return caption.trimmed();
        }
    }
    return input.accessibleName().isEmpty() ? ThisBox : input.accessibleName();
}
// An input's key filter over one character code; 0 when the key is dropped.
int keptChar(KeyFilter keys, int code)
{
    switch (keys) {
    case KeyFilter::Any: FoldTypedChar(code); break;
    case KeyFilter::DigitsOnly: DigitsOnlyKeyPress(code); break;
    case KeyFilter::DigitsStrict: DigitsStrictKeyPress(code); break;
    }
    return code;
}
} // namespace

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
    m_current = m_previous = input.text();
    // The box's own text, not the signal's: a change taken back inside textEdited is signalled after it.
    connect(&input, &QLineEdit::textChanged, this, [this] {
        if (m_input.text() == m_current)
            return;
        m_previous = m_current;
        m_current = m_input.text();
    });
    // Text that arrives other than by the keys and pastes below (a direct paste, an input method) is judged too.
    connect(&input, &QLineEdit::textEdited, this, &InputBehaviour::judgeEdit);
}

int InputBehaviour::filteredChar(int code) const
{
    return keptChar(m_rule.keys, code);
}

InputBehaviour::Paste InputBehaviour::judgePaste(const QString& pasted, KeyFilter keys, const QString& pastedAlso,
                                                 int room)
{
    Paste judged{FoldTypedText(pasted)};
    if (keys != KeyFilter::Any)
        judged.text = withoutThousandsSeparators(judged.text);
    for (QChar c : std::as_const(judged.text)) {
        if (isControl(c) || (!pastedAlso.contains(c) && keptChar(keys, c.unicode()) != c.unicode())) {
            judged.refusal = Refusal::Characters;
            return judged;
        }
    }
    if (judged.text.size() > room)
        judged.refusal = Refusal::TooLong;
    return judged;
}

bool InputBehaviour::admit(const QString& pasted, Paste& judged) const
{
    const int room = m_input.maxLength() - int(m_input.text().size()) + int(m_input.selectedText().size());
    judged = judgePaste(pasted, m_rule.keys, m_pastedAlso, room);
    if (judged.refusal == Refusal::None)
        return true;
    const QString& message = judged.refusal == Refusal::TooLong ? MsgPasteTooLong : MsgPasteRefused;
    Messages().plain(message.arg(boxName(m_input)), MessageService::Buttons::Ok, MessageService::Icon::Exclamation);
    return false;
}

void InputBehaviour::paste(const QString& pasted)
{
    Paste judged;
    if (m_input.isReadOnly() || !admit(pasted, judged))
        return;
    if (!judged.text.isEmpty() || m_input.hasSelectedText())
        m_input.insert(judged.text);
}

void InputBehaviour::showContextMenu(const QPoint& globalPos)
{
    QMenu* menu = m_input.createStandardContextMenu();
    // The menu's Paste is the one that shows the paste keys; it goes through the same judgement.
    const QString pasteKeys = u'\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction* action : menu->actions()) {
        if (!action->text().endsWith(pasteKeys))
            continue;
        disconnect(action, &QAction::triggered, nullptr, nullptr);
        connect(action, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

// An edit that did not come through the paths above: whatever it brought in is judged as a paste would be.
void InputBehaviour::judgeEdit(const QString& text)
{
    const QString before = m_current == text ? m_previous : m_current;
    qsizetype prefix = 0;
    while (prefix < text.size() && prefix < before.size() && text[prefix] == before[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < text.size() - prefix && suffix < before.size() - prefix &&
           text[text.size() - 1 - suffix] == before[before.size() - 1 - suffix])
        ++suffix;
    const QString brought = text.mid(prefix, text.size() - prefix - suffix);
    if (brought.isEmpty()) {
        // What is left after a deletion is held to the typing filter: a shown date cut short is digits again.
        const auto typed = [this](const QString& part) {
            QString kept;
            for (QChar c : part) {
                if (const int code = filteredChar(c.unicode()))
                    kept.append(QChar(char16_t(code)));
            }
            return kept;
        };
        if (typed(text) != text) {
            const int cursor = m_input.cursorPosition();
            m_input.setText(typed(text));
            m_input.setCursorPosition(int(typed(text.left(cursor)).size()));
        }
        return;
    }
    const Paste judged = judgePaste(brought, m_rule.keys, m_pastedAlso, m_input.maxLength());
    if (judged.refusal == Refusal::None && judged.text == brought)
        return;
    if (judged.refusal == Refusal::None) {
        m_input.setText(text.left(prefix) + judged.text + text.right(suffix));
        m_input.setCursorPosition(int(prefix + judged.text.size()));
        return;
    }
    m_input.setText(before);
    m_input.setCursorPosition(int(prefix));
    Paste shown;
    admit(brought, shown);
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
    case QEvent::KeyPress: return keyPressed(*static_cast<QKeyEvent*>(event));
    case QEvent::ContextMenu: showContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos()); return true;
    case QEvent::Drop: {
        // A dropped text is judged before the box would cut it to its length.
        auto* drop = static_cast<QDropEvent*>(event);
        Paste judged;
        if (drop->mimeData()->hasText() && !admit(drop->mimeData()->text(), judged)) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->accept();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // The middle button pastes the selection where the system has one.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            m_input.setCursorPosition(m_input.cursorPositionAt(mouse->position().toPoint()));
            paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        break;
    }
    default: break;
    }
    return false;
}

bool InputBehaviour::keyPressed(QKeyEvent& key)
{
    // The clerk expects Enter and the arrows to walk the inputs; the input still sees the key.
    FocusNextOnKey(key.key(), key.modifiers());
    if (key.matches(QKeySequence::Paste)) {
        paste(QGuiApplication::clipboard()->text());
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
    if (code != 8 && kept != 0 && full()) {
        refuseFull();
        return true;
    }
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

bool InputBehaviour::full() const
{
    return !m_input.isReadOnly() && !m_input.hasSelectedText() && m_input.text().size() >= m_input.maxLength();
}

// The clerk typing on past the box's length sees why the key did nothing, without a box to answer.
void InputBehaviour::refuseFull()
{
    QString hint = MsgFull.arg(boxName(m_input)).arg(m_input.maxLength());
    if (!m_input.toolTip().trimmed().isEmpty())
        hint += u'\n' + m_input.toolTip().trimmed();
    QToolTip::showText(m_input.mapToGlobal(QPoint(0, m_input.height())), hint, &m_input);
}
