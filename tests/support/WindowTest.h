#pragma once

#include "tests/support/ListBuilder.h"
#include "tests/support/TestContext.h"
#include "tests/support/Typing.h"

#include <QVariantList>

// A record window test: the program's shared connection on a fresh working database, and the clerk's hands.
class WindowTest : public TestContext
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window on its own and makes it the active one, as a clerk's click would.
    void activate(QWidget* window);
    // A key into whatever has the focus, as the clerk's keyboard delivers it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString& text);
    // The rows a query gives, each as its columns' texts joined by "|".
    QStringList rows(const QString& sql, const QVariantList& params = {});
    void exec(const QString& sql, const QVariantList& params = {});
    // Rows of the list tables on the program's connection.
    ListBuilder lists() const;
    // The database refuses the event with the message (see RefusingTrigger), on either engine.
    void refuse(const QString& name, const QString& event, const QString& message, const QString& condition = {});
};

bool WaitUntilActive(QWidget* window);
// A child window of the main window as the clerk sees it on a small screen: its frame inside the main window's
// working area, and every visible control of it inside it, wide enough for its text, numbers at the right.
void ExpectEveryControlWhole(QWidget* window, QWidget* area);
// The boxes and labels of a window whose number (or date) stands at the left, where a Persian form has it at the
// right.
QStringList NumbersStandingLeft(QWidget* window);
