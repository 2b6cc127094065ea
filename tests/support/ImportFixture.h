#pragma once

#include "tests/support/PreviousFiles.h"
#include "tests/support/WindowTest.h"

#include <QAbstractButton>
#include <QPointer>

// A working database and a folder of the previous program's files, and the clerk at an import window.
class ImportFixture : public WindowTest
{
protected:
    void SetUp() override;

    QString previous(const QString& name) const { return m_previous + u'/' + name; }
    QString previousFolder() const { return m_previous; }
    void click(QAbstractButton* button);
    // Every table of the working database, row by row in stored order: two equal dumps are the same database.
    QStringList dump();

    // The five files of the standard case (see ImportFixture.cpp for what each holds).
    void writeStandardFiles();
    PreviousTable workshops, employees, wages, headers, listRows;
    void writeFiles();
    QString firstJobDesc;

private:
    QString m_previous;
};

// A path as a Persian notice holds it: a left-to-right run of its own.
inline QString Ltr(const QString& path)
{
    return QChar(0x2066) + path + QChar(0x2069);
}

// Opens the menu's window in the main window at 1366x768 and 1280x800, saves both pictures as
// <shots>/<name>-<width>x<height>.png and checks that every visible input lies whole inside the window.
void ShowOnSmallScreens(const QString& menu, const QString& name);
