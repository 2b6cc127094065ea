#include "tests/lists/ListWindowTest.h"

#include "core/mdlMain.h"
#include "lists/ListWindows.h"
#include "masterdata/RecordForm.h"

#include <QApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

void ListWindowTest::SetUp()
{
    WindowTest::SetUp();
    savedToday = TodayShamsi;
    TodayShamsi = u"1403/07/15"_s;
    exec(u"INSERT INTO Kar_Spec (Kar_ID, Kar_Code, Kar_pym, Kar_Name, Kar_Mang, Kar_Adrs) VALUES "
         u"(1, '0000000123', '000', 'نساجي البرز', 'رضا كريمي', 'تهران'), "
         u"(2, '0000000123', '007', 'نساجي البرز', 'رضا كريمي', 'كرج'), "
         u"(3, '0000004567', '000', 'صنايع پارس', '', 'قزوين')"_s);
    exec(u"INSERT INTO Bim_Spec (Per_ID, Per_Bim, Per_LName) VALUES (1, '0011111111', 'احمدي'), "
         u"(2, '0022222222', 'كريمي')"_s);
}

void ListWindowTest::TearDown()
{
    // The windows go without their close questions: what a test left typed is not asked about.
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<RecordForm*>(window) || qobject_cast<ListPlaceholder*>(window))
            windows << window;
    }
    for (const QPointer<QWidget>& window : std::as_const(windows))
        delete window.data();
    TodayShamsi = savedToday;
    WindowTest::TearDown();
}

void ListWindowTest::list(int id, int karId, const QString& yy, const QString& mm, const QString& seq)
{
    exec(
        u"INSERT INTO Kar_Mon (ID, Mon_Kar_ID, MonPym, Mon_YY, Mon_MM, Mon_Seq, Mon_Bimeh, Mon_Tdd, Mon_TRooz, "
        u"Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, Mon_BimK, Mon_BimF, Mon_BimB, Mon_BimH) "
        u"SELECT ?, Kar_ID, Kar_pym, ?, ?, ?, 1, 30, 0, 100, 0, 100, 100, 7, 20, 3, 0 FROM Kar_Spec WHERE Kar_ID = ?"_s,
        {id, yy, mm, seq, karId});
}

void ListWindowTest::row(int listId, int perId, int totM, int bimK)
{
    exec(u"INSERT INTO Kar_Work (ID, Per_ID, Wor_Radif, Wor_Days, Wor_TotM, Wor_BimK) VALUES (?, ?, ?, 30, ?, ?)"_s,
         {listId, perId, perId, totM, bimK});
}

QWidget* ListWindowTest::shownWindow(const QString& name) const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            return window;
    }
    return nullptr;
}
