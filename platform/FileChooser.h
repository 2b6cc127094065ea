#pragma once

#include <QString>

class QWidget;

// The file-open chooser of the windows: the toolkit's own dialog in the program, answered paths in tests.
class FileChooser
{
public:
    struct Request
    {
        QString title;
        QString filter; // empty: every file
        QString folder;
    };

    virtual ~FileChooser() = default;
    // The chosen file's full path, or the empty text when the clerk cancelled.
    virtual QString openFile(QWidget* parent, const Request& request) = 0;
};

class DialogFileChooser : public FileChooser
{
public:
    QString openFile(QWidget* parent, const Request& request) override;
};
