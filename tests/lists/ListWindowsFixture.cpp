#include "tests/lists/ListWindowsFixture.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "core/ShowHanded.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void ListWindows::SetUp()
{
    WindowTest::SetUp();
    exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES "
         u"(1, '0000000123', '001', 'نساجي البرز', 'رضا كريمي', 'تهران، خيابان آزادي')"_s);
    exec(u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq) VALUES "
         u"(10, 1, '001', '03', '02', '01'), (11, 1, '001', '03', '02', '02')"_s);
    exec(u"INSERT INTO Tab_Job (Job_Code, Job_Desc) VALUES ('000123', 'بافنده')"_s);
}

void ListWindows::TearDown()
{
    delete editorWindow.data();
    delete browser.data();
    WindowTest::TearDown();
}

void ListWindows::person(int perId, const QString& bim, const QString& lname, const QString& fname, const QString& job)
{
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName, Per_FName, Per_Sex, Per_Job, Per_JobName) "
         u"VALUES (?, ?, ?, ?, 1, ?, ?)"_s,
         {perId, bim, lname, fname, job, job.isEmpty() ? QString() : u"بافنده"_s});
}

void ListWindows::row(int listId, int perId, int radif, const Amounts& a)
{
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, "
         u"Wor_TotM, Wor_TotH, Wor_BimK, Wor_INC, Wor_SPOUSE, Wor_JobCod, Wor_JobName) "
         u"VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '000123', 'بافنده')"_s,
         {listId, perId, radif, a.days, a.wage, a.totW, a.rMaz, a.totE, a.totM, a.totH, a.bimK, a.inc, a.spouse});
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
    QCoreApplication::processEvents();
    input->selectAll();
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
