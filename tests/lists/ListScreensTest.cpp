#include "controls/VGrid.h"
#include "core/Edition.h"
#include "core/FormFont.h"
#include "core/PersianInterface.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "controls/SearchCombo.h"
#include "lists/frmKar_Mon.h"
#include "lists/frmKar_Work.h"
#include "lists/frmList_Mon.h"
#include "lists/frmList_Work.h"
#include "tests/lists/ListWindowTest.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {
// Every input and label of the window lies inside it and shows its whole text.
void ExpectAllInSight(QWidget* window)
{
    const QRect inside = window->rect();
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisible() || !(qobject_cast<QLineEdit*>(widget) || qobject_cast<QLabel*>(widget)))
            continue;
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        EXPECT_TRUE(inside.contains(place))
            << widget->objectName().toStdString() << " of " << window->objectName().toStdString();
        // A box shows its whole text: the frame and the text margins take about four pixels a side.
        if (auto* box = qobject_cast<QLineEdit*>(widget)) {
            EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()), box->width() - 8) << box->text().toStdString();
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            EXPECT_GE(label->width(), label->sizeHint().width() - label->margin() * 2) << label->text().toStdString();
        }
    }
}

// Each caption of the browser's detail area stands against its value, however wide the area.
void ExpectCaptionsAgainstTheirValues(const frmList_Mon* browser)
{
    for (const QString& name : {u"lblYY"_s, u"lblMM"_s, u"lblSeq"_s, u"lblPym"_s}) {
        const QLabel* value = browser->detailValue(name);
        if (!value)
            continue;
        // The caption is the nearest label on the value's right, on its line.
        const QLabel* caption = nullptr;
        for (const QLabel* label : value->parentWidget()->findChildren<QLabel*>()) {
            const bool onTheLine = qAbs(label->geometry().center().y() - value->geometry().center().y()) < 4;
            if (onTheLine && label->x() > value->geometry().right() && (!caption || label->x() < caption->x()))
                caption = label;
        }
        ASSERT_NE(caption, nullptr) << name.toStdString();
        EXPECT_LE(caption->x() - value->geometry().right() - 1, 12) << caption->text().toStdString();
    }
}

QString shotsFolder()
{
    const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(folder);
    return folder;
}
} // namespace

class ListScreens : public ListWindowTest
{
protected:
    // The four list windows one after another in the main window (1366x768 unless told), each written into the screenshots
    // folder for a look by eye: the browser, the header editor, the rows browser and the row editor.
    void shootAll(const Edition& edition, const QString& suffix, const QString& share, QSize screen = {1366, 768})
    {
        Edition withLists = edition;
        withLists.registerWindow(u"mnuKar_Work"_s, [] { return new frmList_Mon; });
        frmMain main(withLists);
        main.resize(screen);
        main.show();
        ASSERT_TRUE(WaitUntilActive(&main));
        const auto shoot = [&](QWidget* window, const QString& name) {
            QCoreApplication::processEvents();
            main.grab().save(shotsFolder() + u"/list-"_s + name + u'-' + suffix + u".png"_s);
            SCOPED_TRACE(name.toStdString());
            ExpectAllInSight(window);
            EXPECT_EQ(NumbersStandingLeft(window), QStringList{});
        };
        const auto active = [&main] { return main.mdiArea()->activeSubWindow()->widget(); };

        auto* browser = qobject_cast<frmList_Mon*>(main.showMenuWindow(u"mnuKar_Work"_s));
        ASSERT_NE(browser, nullptr);
        shoot(browser, u"frmList_Mon"_s);
        ExpectCaptionsAgainstTheirValues(browser);

        browser->setFocus();
        press(Qt::Key_F3);
        auto* header = qobject_cast<frmKar_Mon*>(active());
        ASSERT_NE(header, nullptr);
        header->txt(frmKar_Mon::Persons)->setFocus();
        shoot(header, u"frmKar_Mon"_s);
        // Hidden first, as closing does: the focused box is left before the window goes.
        header->hide();
        delete header;

        main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
        for (int row = 1; row <= browser->recordCount(); ++row) {
            if (browser->grid()->TextMatrix(row, 0) == u"10"_s)
                browser->grid()->setRow(row);
        }
        browser->setFocus();
        press(Qt::Key_F8);
        auto* rows = qobject_cast<frmList_Work*>(active());
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->recordCount(), 2);
        shoot(rows, u"frmList_Work"_s);

        press(Qt::Key_F3);
        auto* editor = qobject_cast<frmKar_Work*>(active());
        ASSERT_NE(editor, nullptr);
        editor->txt(PremiumComputation::Days)->setFocus();
        shoot(editor, u"frmKar_Work"_s);
        EXPECT_EQ(editor->scboWork()->Text(), u"0011111111"_s);
        EXPECT_EQ(editor->lblDsc(16)->text(), u"1"_s);
        EXPECT_EQ(editor->txt(PremiumComputation::InsuredShare)->text(), share);
        editor->hide();
        delete editor;
        delete rows;
        delete browser;
    }
    // The earlier edition's database with one list of two rows.
    void earlierList();
};

TEST_F(ListScreens, EveryListWindowShowsAllItsInputsOnASmallScreen)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    list(11, 3, u"03"_s, u"06"_s, u"02"_s);
    exec(u"UPDATE Bim_Spec SET Per_FName = 'عليرضا', Per_DName = 'محمدحسين', Per_IdNo = '1234567890', "
         u"Per_IdPl1 = 'تهران', Per_BDate = '1365/04/12', Per_NatCod = '0012345678', Per_Sex = 1 WHERE Per_ID = 1"_s);
    exec(u"DELETE FROM Tab_Job WHERE Job_Code = '000123'"_s);
    const QString job = u"كارگر ساده ساختماني"_s;
    exec(u"INSERT INTO Tab_Job (Job_Code, Job_Desc) VALUES ('000123', 'كارگر ساده ساختماني')"_s);
    // The widest values each box can hold.
    lists().row({.listId = 10,
                 .perId = 1,
                 .radif = 1,
                 .amounts = {31, 99999999, 3099999969LL, 999999999, 999999999, 5099999967LL, 5099999967LL, 356999998,
                             999999, 99999999},
                 .jobCode = u"000123"_s,
                 .jobName = job,
                 .sdate = u"14030105"_s});
    lists().row({.listId = 10,
                 .perId = 2,
                 .radif = 2,
                 .amounts = {30, 2500000, 75000000, 13000000, 0, 88000000, 88000000, 6160000, 0, 5000000},
                 .jobCode = u"000123"_s,
                 .jobName = job,
                 .sdate = u"14030105"_s});
    shootAll(Edition::Velmora(), u"velmora"_s, u"356999998"_s);
    shootAll(Edition::Velmora(), u"velmora-1280"_s, u"356999998"_s, QSize(1280, 800));
}

void ListScreens::earlierList()
{
    m_context.features = EditionFeatures::Earlier();
    // The earlier edition keeps its file whichever engine the working database is on.
    GlobalConnection().setProvider(clsConnection::Jet);
    GlobalConnection().setServername(oldDb());
    ASSERT_TRUE(GlobalConnection().ConnectMeToDB());
    lists().workshop({.id = 1,
                      .code = u"0000000123"_s,
                      .name = u"نساجي البرز"_s,
                      .employer = u"رضا كريمي"_s,
                      .address = u"تهران"_s});
    lists().list({.id = 10, .karId = 1, .pym = u"000"_s, .yy = u"1403"_s, .mm = u"07"_s, .seq = u"001"_s});
    lists().person({.id = 1, .bim = u"0011111111"_s, .lname = u"احمدي"_s, .fname = u"علي"_s, .sex = 1});
    lists().person({.id = 2, .bim = u"0022222222"_s, .lname = u"كريمي"_s, .fname = u"مريم"_s, .sex = 2});
    lists().row(
        {.listId = 10,
         .perId = 1,
         .radif = 1,
         .amounts = {31, 99999999, 3099999969LL, 999999999, 999999999, 5099999967LL, 5099999967LL, 356999997.69},
         .sdate = u"1403/01/05"_s});
    lists().row({.listId = 10,
                 .perId = 2,
                 .radif = 2,
                 .amounts = {30, 2500000, 75000000, 13000000, 0, 88000000, 88000000, 6160000},
                 .sdate = u""_s});
}

TEST_F(ListScreens, EveryListWindowOfTheEarlierEditionShowsAllItsInputs)
{
    earlierList();
    shootAll(Edition::Dursen(), u"dursen"_s, u"356999997.69"_s);
    shootAll(Edition::Dursen(), u"dursen-1280"_s, u"356999997.69"_s, QSize(1280, 800));
}

// The program's face is the one the start chooses: "Tahoma", or the face with Persian letters that stands in for
// it. DejaVu Sans is wider. Boxes and captions take their room from the face the window shows, whichever it is.
TEST_F(ListScreens, EveryListWindowOfTheEarlierEditionShowsAllItsInputsInEachFace)
{
    SubstituteMissingFont(u"Tahoma"_s);
    earlierList();
    for (const QString& face : {u"Tahoma"_s, u"DejaVu Sans"_s}) {
        SCOPED_TRACE(face.toStdString());
        const QScopedValueRollback name(FormFontName, face.leftJustified(20, u' '));
        const QScopedValueRollback size(FormFontSize, quint8(10));
        const QString suffix = u"dursen-"_s + face.section(u' ', 0, 0).toLower();
        shootAll(Edition::Dursen(), suffix, u"356999997.69"_s);
        shootAll(Edition::Dursen(), suffix + u"-1280"_s, u"356999997.69"_s, QSize(1280, 800));
    }
}
