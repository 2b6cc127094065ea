#include "platform/WidgetMessageService.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

QString WidgetMessageService::asLeftToRight(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line.prepend(QChar(0x200E));
    return lines.join(u'\n');
}

namespace {
constexpr QChar LeftToRightIsolate(0x2066);
constexpr QChar PopDirectionalIsolate(0x2069);

bool rightToLeft(QChar c)
{
    return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
}

bool isolateMark(QChar c)
{
    return c.unicode() >= 0x2066 && c.unicode() <= 0x2069;
}

bool lineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool blank(QChar c)
{
    return c.isSpace() && !lineEnd(c);
}

bool separator(QChar c)
{
    return c == u'/' || c == u'\\';
}

bool opening(QChar c)
{
    return c == u'(' || c == u'[' || c == u'«' || c == u'"' || c == u'\'';
}

// Where a word may begin: the text's or a line's start, after a blank or an opening quote or bracket.
bool wordStart(const QString& text, qsizetype at)
{
    return at == 0 || text.at(at - 1).isSpace() || opening(text.at(at - 1));
}

// "/home", "\\server", "~/", "C:\" or "C:/" at the start of a word.
bool pathStart(const QString& text, qsizetype at)
{
    const auto charAt = [&text](qsizetype i) { return i < text.size() ? text.at(i) : QChar(); };
    if (!wordStart(text, at))
        return false;
    const QChar c = text.at(at);
    if (separator(c))
        return !charAt(at + 1).isNull() && !charAt(at + 1).isSpace();
    if (c == u'~')
        return separator(charAt(at + 1));
    return c.isLetter() && c.unicode() < 0x80 && charAt(at + 1) == u':' && separator(charAt(at + 2));
}

bool lineStartsAt(const QString& text, qsizetype at)
{
    for (qsizetype i = at - 1; i >= 0 && !lineEnd(text.at(i)); --i) {
        if (!blank(text.at(i)) && !opening(text.at(i)))
            return false;
    }
    return true;
}

qsizetype wordEnd(const QString& text, qsizetype at)
{
    while (at < text.size() && !text.at(at).isSpace())
        ++at;
    return at;
}

// A path runs to the end of its line where it begins the line (its folders and name may be Persian and hold
// blanks); inside a sentence it runs over its word and the words after it that hold no Persian letter.
qsizetype pathEnd(const QString& text, qsizetype at)
{
    qsizetype end = wordEnd(text, at);
    if (lineStartsAt(text, at)) {
        while (end < text.size() && !lineEnd(text.at(end)))
            ++end;
    } else {
        for (;;) {
            qsizetype next = end;
            while (next < text.size() && blank(text.at(next)))
                ++next;
            const qsizetype after = wordEnd(text, next);
            if (next == after || std::any_of(text.begin() + next, text.begin() + after, rightToLeft))
                break;
            end = after;
        }
    }
    return end;
}

// A Latin run goes on over blanks, digits and signs until a Persian letter or the line's end.
qsizetype latinEnd(const QString& text, qsizetype at)
{
    qsizetype end = at;
    while (end < text.size() && !rightToLeft(text.at(end)) && !lineEnd(text.at(end)))
        ++end;
    return end;
}

// Blanks, the sentence's stops and a closing bracket or quote that the run did not open stay outside it.
qsizetype trimmedEnd(const QString& text, qsizetype at, qsizetype end)
{
    const auto opened = [&](QChar open, QChar close, qsizetype upTo) {
        return text.mid(at, upTo - at).count(open) > text.mid(at, upTo - at).count(close);
    };
    while (end > at + 1) {
        const QChar last = text.at(end - 1);
        const QChar::Direction d = last.direction();
        if (d == QChar::DirL || d == QChar::DirEN || d == QChar::DirAN || d == QChar::DirR || d == QChar::DirAL ||
            separator(last))
            break;
        if ((last == u')' && opened(u'(', u')', end - 1)) || (last == u']' && opened(u'[', u']', end - 1)))
            break;
        --end;
    }
    return end;
}
} // namespace

QString WidgetMessageService::isolatingLeftToRight(const QString& text)
{
    // A text without Persian letters reads left to right as it is; one its writer isolated is left as written.
    if (std::none_of(text.begin(), text.end(), rightToLeft) || std::any_of(text.begin(), text.end(), isolateMark))
        return text;
    QString isolated;
    isolated.reserve(text.size() + 16);
    qsizetype at = 0;
    while (at < text.size()) {
        const bool path = pathStart(text, at);
        if (!path && text.at(at).direction() != QChar::DirL) {
            isolated += text.at(at++);
            continue;
        }
        const qsizetype end = trimmedEnd(text, at, path ? pathEnd(text, at) : latinEnd(text, at));
        isolated += LeftToRightIsolate + text.mid(at, end - at) + PopDirectionalIsolate;
        at = end;
    }
    return isolated;
}

MessageService::Answer WidgetMessageService::show(const Message& asked)
{
    Message message = asked;
    message.text = isolatingLeftToRight(asked.text);
    // A box asked for under the hourglass (a statement that waited, then failed) is answered with the pointer.
    const bool busy = QGuiApplication::overrideCursor() != nullptr;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto back = qScopeGuard([busy] {
        if (busy)
            QGuiApplication::restoreOverrideCursor();
    });
    if (message.kind == Kind::Program && m_programBox)
        return m_programBox(message);

    QMessageBox box;
    // A title and a close box only: a box is answered, not minimised or maximised.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.setLayoutDirection(Qt::LeftToRight);
    box.setWindowTitle(message.title.isEmpty() ? QApplication::applicationDisplayName() : message.title);
    box.setText(asLeftToRight(message.text));
    switch (message.icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Stop: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (message.buttons) {
    case Buttons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case Buttons::None: box.setStandardButtons(QMessageBox::NoButton); break;
    }
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::None;
    }
}
