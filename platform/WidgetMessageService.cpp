#include "platform/WidgetMessageService.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStringList>

using namespace Qt::StringLiterals;

QString WidgetMessageService::asLeftToRight(const QString& text)
{
    QStringList lines = text.split(u'\n');
    for (QString& line : lines)
        line.prepend(QChar(0x200E));
    return lines.join(u'\n');
}

MessageService::Answer WidgetMessageService::show(const Message& message)
{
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
