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
    const QString alborz = u"نساجي البرز"_s, karimi = u"رضا كريمي"_s;
    lists().workshop({1, u"0000000123"_s, u"000"_s, alborz, karimi, u"تهران"_s});
    lists().workshop({2, u"0000000123"_s, u"007"_s, alborz, karimi, u"كرج"_s});
    lists().workshop({3, u"0000004567"_s, u"000"_s, u"صنايع پارس"_s, u""_s, u"قزوين"_s});
    lists().person({.id = 1, .bim = u"0011111111"_s, .lname = u"احمدي"_s});
    lists().person({.id = 2, .bim = u"0022222222"_s, .lname = u"كريمي"_s});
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
    lists().list({.id = id,
                  .karId = karId,
                  .yy = yy,
                  .mm = mm,
                  .seq = seq,
                  .totals = {1, 30, 0, 100, 0, 100, 100, 7, 20, 3, 0}});
}

void ListWindowTest::row(int listId, int perId, int totM, int bimK)
{
    lists().row(
        {.listId = listId, .perId = perId, .radif = perId, .amounts = {.days = 30, .totM = totM, .bimK = bimK}});
}

QWidget* ListWindowTest::shownWindow(const QString& name) const
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->objectName() == name)
            return window;
    }
    return nullptr;
}
