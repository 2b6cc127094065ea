#pragma once

#include "platform/MessageService.h"

#include <QList>
#include <functional>
#include <QStringList>

// Answers message boxes from a script and keeps what was shown. A box with a choice and no scripted answer
// fails the test; OK-only notices are answered OK. Fixtures fail a test that leaves shown messages unread.
class ScriptedMessages : public MessageService
{
public:
    Answer show(const Message& message) override;

    void answer(Answer next) { m_answers.append(next); }
    QList<Message> take();
    QStringList takeTexts();
    bool empty() const { return m_shown.isEmpty(); }
    int pendingAnswers() const { return int(m_answers.size()); }
    // Runs as each box shows, before it is answered: what another clerk does while this one reads it.
    std::function<void(const Message&)> whileShown;

private:
    QList<Answer> m_answers;
    QList<Message> m_shown;
};
