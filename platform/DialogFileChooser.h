/*
 * Implements FileChooser; openFile runs a modal QFileDialog and returns empty text unless a file
 * was accepted.
 */
#pragma once

#include "platform/FileChooser.h"

class DialogFileChooser : public FileChooser
{
public:
    QString openFile(QWidget* parent, const Request& request) override;
    QString saveFile(QWidget* parent, const Request& request) override;
    QString chooseFolder(QWidget* parent, const Request& request) override;
};
