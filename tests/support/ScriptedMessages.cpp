/*
 * Records each message box, runs the whileShown hook and then answers from a queue, first in,
 * first out.
 */
#include "tests/support/ScriptedMessages.h"

#include <gtest/gtest.h>

MessageService::Answer ScriptedMessages::show(const Message& message)
{
    m_shown.append(message);
    if (whileShown)
        whileShown(message);
    // An OK-only notice also uses up a queued answer, so answers are queued for the boxes in the
    // order they appear.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (message.buttons == Buttons::Ok)
        return Answer::Ok;
    ADD_FAILURE() << "unscripted message box: " << message.text.toStdString();
    return Answer::None;
}

QList<MessageService::Message> ScriptedMessages::take()
{
    QList<Message> shown;
    shown.swap(m_shown);
    return shown;
}

QStringList ScriptedMessages::takeTexts()
{
    QStringList texts;
    for (const Message& message : take())
        texts << message.text;
    return texts;
}
