#pragma once

#include <QString>

class QWidget;

// The file and folder choosers of the windows: the toolkit's own dialogs in the program, answered paths in tests.
class FileChooser
{
public:
    struct Request
    {
        QString title;
        QString filter;             // empty: every file
        QString folder;             // where the chooser starts; for a file to save, it may name the proposed file
        bool confirmReplace = true; // a file to save that exists is replaced only when the clerk says so
        QString selectedFilter{};   // the filter the chooser opens with; empty: the first
        QString defaultSuffix{};    // put after a name the clerk types without one
    };

    virtual ~FileChooser() = default;
    // The chosen file's full path, or the empty text when the clerk cancelled.
    virtual QString openFile(QWidget* parent, const Request& request) = 0;
    // The path of the file to write, which may not exist yet; empty when the clerk cancelled.
    virtual QString saveFile(QWidget* parent, const Request& request) = 0;
    // The chosen folder's full path; empty when the clerk cancelled.
    virtual QString chooseFolder(QWidget* parent, const Request& request) = 0;
};
