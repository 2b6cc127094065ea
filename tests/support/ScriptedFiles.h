#pragma once

#include "platform/FileChooser.h"

#include <QList>
#include <QStringList>
#include <utility>

// Answers file and folder choosers from a script, as the clerk would pick them; an unscripted chooser is cancelled.
class ScriptedFiles : public FileChooser
{
public:
    QString openFile(QWidget*, const Request& request) override { return next(request); }
    QString saveFile(QWidget*, const Request& request) override { return next(request); }
    QString chooseFolder(QWidget*, const Request& request) override { return next(request); }

    void answer(const QString& path) { m_answers << path; }
    QStringList takeTitles() { return std::exchange(m_titles, {}); }
    // Where each chooser was asked to start.
    QStringList takeFolders() { return std::exchange(m_folders, {}); }
    QList<Request> takeRequests() { return std::exchange(m_requests, {}); }

private:
    QString next(const Request& request)
    {
        m_titles << request.title;
        m_folders << request.folder;
        m_requests << request;
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }

    QStringList m_answers;
    QStringList m_titles;
    QStringList m_folders;
    QList<Request> m_requests;
};
