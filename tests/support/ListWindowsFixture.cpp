/*
 * Drives the list rows window and its editor through key presses, on a database holding one
 * workshop, two lists and one job. Tests add people and rows, call openRows and then openEditor;
 * the helpers after that work on the two windows remembered here, so they need that order.
 */
#include "tests/support/ListWindowsFixture.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "core/ShowHanded.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void ListWindows::SetUp()
{
    WindowTest::SetUp();
    lists().workshop({1, u"0000000123"_s, u"001"_s, u"نساجي البرز"_s, u"رضا كريمي"_s, u"تهران، خيابان آزادي"_s});
    // Both lists share workshop, year and month and differ only in Mon_Seq, 01 and 02. Neither
    // names a pym, so the workshop must be written first.
    lists().list({.id = ListA, .karId = 1, .yy = u"03"_s, .mm = u"02"_s, .seq = u"01"_s});
    lists().list({.id = ListB, .karId = 1, .yy = u"03"_s, .mm = u"02"_s, .seq = u"02"_s});
    exec(u"INSERT INTO Tab_Job (Job_Code, Job_Desc) VALUES ('000123', 'بافنده')"_s);
}

void ListWindows::TearDown()
{
    // The editor goes before the browser it was opened from, and both before the base class tears
    // down. Deleting a null pointer does nothing, so unopened windows are fine.
    delete editorWindow.data();
    delete browser.data();
    WindowTest::TearDown();
}

void ListWindows::person(int perId, const QString& bim, const QString& lname, const QString& fname, const QString& job)
{
    lists().person({.id = perId,
                    .bim = bim,
                    .lname = lname,
                    .fname = fname,
                    .sex = 1,
                    .job = job,
                    .jobName = job.isEmpty() ? QString() : u"بافنده"_s});
}

void ListWindows::row(int listId, int perId, int radif, const Amounts& amounts)
{
    lists().row({.listId = listId,
                 .perId = perId,
                 .radif = radif,
                 .amounts = amounts,
                 .jobCode = u"000123"_s,
                 .jobName = u"بافنده"_s});
}

frmList_Work* ListWindows::openRows(int listId)
{
    browser = ShowHanded<frmList_Work>(nullptr, {ListKey(listId)});
    EXPECT_TRUE(WaitUntilActive(browser));
    return browser;
}

frmKar_Work* ListWindows::openEditor(Qt::Key key)
{
    activate(browser);
    press(key);
    editorWindow = browser->editor();
    // A key that opens no editor leaves this null, and the caller gets null back.
    if (editorWindow) {
        EXPECT_TRUE(WaitUntilActive(editorWindow));
    }
    return editorWindow;
}

void ListWindows::selectRow(int row)
{
    activate(browser);
    browser->grid()->setRow(row);
}

void ListWindows::retype(int index, const QString& text)
{
    QLineEdit* input = editorWindow->txt(index);
    ASSERT_NE(input, nullptr);
    input->setFocus();
    // Lets the input finish its reaction to gaining focus, which could otherwise undo the
    // selection made next.
    QCoreApplication::processEvents();
    input->selectAll();
    // Typing nothing would leave the old text, so it is deleted by key first; retyping an empty
    // text thus clears the input.
    if (!input->text().isEmpty())
        press(Qt::Key_Backspace);
    type(text);
}

QString ListWindows::box(int index) const
{
    return editorWindow->txt(index)->text();
}

QStringList ListWindows::listRows(int listId)
{
    return rows(u"SELECT Wor_Radif, Per_ID FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif, Per_ID"_s, {listId});
}
