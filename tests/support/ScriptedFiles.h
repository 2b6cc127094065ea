#pragma once

#include "platform/FileChooser.h"

#include <QStringList>
#include <utility>

// Answers file choosers from a script, as the clerk would pick a file; an unscripted chooser is cancelled.
class ScriptedFiles : public FileChooser
{
public:
    QString openFile(QWidget*, const Request& request) override
    {
        m_titles << request.title;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }

    void answer(const QString& path) { m_answers << path; }
    QStringList takeTitles() { return std::exchange(m_titles, {}); }

private:
    QStringList m_answers;
    QStringList m_titles;
};
