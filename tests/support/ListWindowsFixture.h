#pragma once

#include "lists/frmKar_Work.h"
#include "lists/frmList_Work.h"
#include "tests/support/WindowTest.h"

#include <QPointer>

// The rows browser and the row editor on a working database with one workshop, its lists and a job table; small
// builders for people, rows and wage rows, and the clerk's way around the two windows.
class ListWindows : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An employee; the insurance number is "00" and eight digits.
    void person(int perId, const QString& bim, const QString& lname, const QString& fname = {},
                const QString& job = {});
    using Amounts = ListBuilder::Amounts;
    void row(int listId, int perId, int radif, const Amounts& amounts = {});

    frmList_Work* openRows(int listId);
    // The browser's F2, F3 or F6 on its current row; the editor is then the active window.
    frmKar_Work* openEditor(Qt::Key key);
    void selectRow(int row);
    // Into a box of the editor as the clerk puts the cursor there: its old text replaced.
    void retype(int box, const QString& text);
    QString box(int index) const;

    QStringList listRows(int listId);

    static constexpr int ListA = 10; // 03/02, number 01
    static constexpr int ListB = 11; // same workshop and month, number 02
    QPointer<frmList_Work> browser;
    QPointer<frmKar_Work> editorWindow;
};
