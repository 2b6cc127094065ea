/*
 * Exercises the window frmListKar_Mon, in which the clerk picks an existing list as the source for
 * another. It is opened with a target list and a mode: Work copies the chosen list's rows into the
 * target and goes on to the rows browser, while Mon opens the header editor on the chosen list.
 * The tests store lists and rows, open the picker, choose by key or button, and compare the tables
 * before and after. The last test shows the picker inside the main window and checks that it fits.
 */
#include "controls/VGrid.h"
#include "core/ShowHanded.h"
#include "core/mdlMain.h"
#include "lists/ListWindows.h"
#include "lists/frmKar_Mon.h"
#include "lists/frmListKar_Mon.h"
#include "lists/frmList_Mon.h"
#include "lists/frmList_Work.h"
#include "tests/lists/ListWindowTest.h"

#include "core/Edition.h"
#include "core/frmMain.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
const QString CopyQuestion = u"آيا مايل به كپي اطلاعات ،از ماه خاصي به اين ليست مي باشيد؟"_s;
// The list's own ID is left out, so rows of the source and of the target can be compared as equal
// strings.
const QString RowColumns = u"Wor_Radif, Per_ID, Wor_Pym, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, Wor_TotE, Wor_TotM, "
                           u"Wor_TotH, Wor_BimK, Wor_SDate, Wor_EDate, Wor_JobCod, Wor_JobName, Wor_INC, Wor_SPOUSE, "
                           u"Wor_INC_DD"_s;
} // namespace

// Keeps the current picker and supplies source data whose sums are easy to follow, along with
// readers for the rows and header of a list.
class ListPicker : public ListWindowTest
{
protected:
    // Some tests end with the picker still open, and it has no parent to delete it. It goes before
    // the base fixture is taken down.
    void TearDown() override
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<frmListKar_Mon*>(window))
                delete window;
        }
        ListWindowTest::TearDown();
    }

    // Opens the picker for a target list and puts the focus in the grid, since the tests choose
    // with Return, Enter or Escape.
    frmListKar_Mon* pick(const QString& target, const QString& karId, const QString& mode)
    {
        picker = ShowHanded<frmListKar_Mon>(nullptr, {ListKey::fromText(target), mode});
        // The picker reads the target's workshop row through the target's key.
        EXPECT_EQ(picker->targetKarId(), karId);
        activate(picker);
        picker->grdPer->setFocus();
        return picker;
    }
    // The offered lists as year/month/number.
    QStringList offered() const
    {
        QStringList lists;
        // Row 0 holds the column headings, so the lists start at row 1.
        for (int row = 1; row < picker->grdPer->Rows(); ++row)
            lists << picker->grdPer->TextMatrix(row, 2) + u'/' + picker->grdPer->TextMatrix(row, 3) + u'/' +
                         picker->grdPer->TextMatrix(row, 5);
        return lists;
    }
    // Column 1 holds the list id. An id that is not offered leaves the selection where it was, and
    // the ASSERT after the loop catches that.
    void choose(const QString& listId)
    {
        for (int row = 1; row < picker->grdPer->Rows(); ++row) {
            if (picker->grdPer->TextMatrix(row, 1) == listId)
                picker->grdPer->setRow(row);
        }
        ASSERT_EQ(picker->grdPer->TextMatrix(picker->grdPer->Row(), 1), listId);
    }
    // The list the rows browser was opened for; empty when it was not.
    QString rowsBrowserList() const
    {
        // The window of this name may be the real rows browser or a placeholder, and both can tell
        // which list they were opened for.
        QWidget* window = shownWindow(u"frmList_Work"_s);
        if (auto* rows = qobject_cast<frmList_Work*>(window))
            return rows->subject().ID.text();
        if (auto* placeholder = qobject_cast<ListPlaceholder*>(window))
            return placeholder->subject().ID.text();
        return {};
    }
    // Adds the persons from number 3 up to count, so a count below 3 adds nothing. The insurance
    // number is 00 followed by the id in eight digits: 3 becomes 0000000003.
    void people(int count)
    {
        for (int id = 3; id <= count; ++id)
            lists().person({.id = id, .bim = u"00%1"_s.arg(id, 8, 10, QChar(u'0')), .lname = u"شخص%1"_s.arg(id)});
    }
    // Five rows on the source list, stored last row first, one of them without seniority base and further pay.
    void fiveSourceRows(int listId)
    {
        people(5);
        for (int i = 5; i >= 1; --i) {
            // A null of type int, which is stored as NULL and so differs from a zero; row 3 uses
            // it to show that gaps are copied as gaps.
            const QVariant none = QVariant(QMetaType::fromType<int>());
            lists().row({.listId = listId,
                         .perId = i,
                         .radif = i,
                         .amounts = {.days = 30,
                                     .wage = 100 * i,
                                     .totW = 3000 * i,
                                     .rMaz = 10,
                                     .totE = i == 3 ? none : QVariant(5 * i),
                                     .totM = 3000 * i + 10,
                                     .totH = 3000 * i + 20,
                                     .bimK = 210 * i,
                                     .inc = i == 3 ? none : QVariant(2),
                                     .spouse = 4,
                                     .incDD = 60},
                         .jobCode = u"1111"_s,
                         .jobName = u"كارگر"_s,
                         .sdate = u"030101"_s,
                         .edate = u""_s,
                         .pym = u"999"_s});
        }
    }
    QStringList listRows(int listId)
    {
        return rows(u"SELECT "_s + RowColumns + u" FROM Kar_Work WHERE ID = ? ORDER BY Wor_Radif"_s, {listId});
    }
    // The columns are those a copy is expected to rewrite, in the order in which the expected
    // strings list them.
    QStringList headerOf(int listId)
    {
        return rows(u"SELECT Mon_LType, Mon_Bimeh, Mon_Tdd, Mon_TRooz, Mon_TMah, Mon_TMaz, Mon_TMash, Mon_TTotl, "
                    u"Mon_BimK, Mon_BimF, Mon_BimB, Mon_SPOUSE, Mon_DSK_INC FROM Kar_Mon WHERE ID = ?"_s,
                    {listId});
    }

    // Turns null when the picker deletes itself, which the tests use as the sign that it has
    // closed.
    QPointer<frmListKar_Mon> picker;
};

// This year and the one before are offered, also across the turn of the century: in 1400 these are
// 00 and 99, with 99 first because it is older. Sorting the two digits as they stand would reverse
// that.
TEST_F(ListPicker, OffersThisAndLastYearsListsOfTheWorkshopRowOldestFirst)
{
    struct Case
    {
        const char* today;
        QStringList lists; // year, month, number of lists of workshop row 1
        QStringList expected;
    };
    // The lists are stored out of order, so an ordered result cannot come from the order of
    // storing. Years just outside the range, 04 and 01 or 98, have to drop out.
    const Case cases[] = {
        {"1403/07/15",
         {u"04/01/01"_s, u"03/02/01"_s, u"01/12/01"_s, u"02/11/02"_s, u"03/01/01"_s, u"02/11/01"_s},
         {u"02/11/01"_s, u"02/11/02"_s, u"03/01/01"_s, u"03/02/01"_s}},
        {"1400/01/10",
         {u"00/01/01"_s, u"99/12/01"_s, u"98/12/01"_s, u"99/01/01"_s},
         {u"99/01/01"_s, u"99/12/01"_s, u"00/01/01"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.today);
        exec(u"DELETE FROM Kar_Mon"_s);
        // The picker derives the two years from this global date, so it is set before the picker
        // opens.
        TodayShamsi = QString::fromLatin1(c.today);
        int id = 20;
        for (const QString& period : c.lists) {
            const QStringList parts = period.split(u'/');
            list(id++, 1, parts[0], parts[1], parts[2]);
        }
        // Another workshop row's list of the same period is not offered.
        list(id, 2, c.expected.constFirst().left(2), u"05"_s, u"01"_s);
        pick(u"20"_s, u"1"_s, u"Mon"_s);
        EXPECT_EQ(offered(), c.expected);
        EXPECT_EQ(picker->grdPer->toolTip(), u" تعداد ركوردها : %1"_s.arg(c.expected.size()));
        delete picker.data();
    }
}

// The copy takes the rows over with the target's contract row, 999 becoming 000, and builds the
// header from them. The insured share is the sum of the rows, 210 * (1+2+3+4+5) = 3150. The other
// two come from the subject total 45050: 20 percent is 9010, and 3 percent is 1351.5, rounded to
// 1352.
TEST_F(ListPicker, CopiesTheRowsIntoTheEmptyListAndRewritesItsHeader)
{
    list(10, 1, u"03"_s, u"06"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"01"_s);
    list(12, 1, u"03"_s, u"05"_s, u"01"_s); // without rows: not offered for a copy of rows
    fiveSourceRows(10);
    pick(u"11"_s, u"1"_s, u"Work"_s);
    EXPECT_EQ(offered(), QStringList{u"03/06/01"_s});
    EXPECT_EQ(picker->grdPer->Cols(), 7);
    press(Qt::Key_Return);

    QStringList expected;
    // The source rows with only the contract row exchanged are the expectation, so a change in any
    // other copied column would show.
    for (const QString& source : listRows(10))
        expected << QString(source).replace(u"|999|"_s, u"|000|"_s);
    EXPECT_EQ(listRows(11), expected);
    ASSERT_EQ(expected.size(), 5);
    // What the source row lacks, the copy lacks.
    EXPECT_EQ(expected[2], u"3|3|000|30|300|9000|10||9010|9020|630|030101||1111|كارگر||4|60"_s);
    // Totals as the rows add up: 5 persons, 150 days, wages 1500, 45000, benefits 50 + 5 * (1+2+4+5) + 0.
    EXPECT_EQ(headerOf(11), QStringList{u"1|5|150|1500|45000|110|45050|45100|3150|9010|1352|20|300"_s});
    EXPECT_EQ(rowsBrowserList(), u"11"_s);
    EXPECT_EQ(picker, nullptr);
}

// A copy goes through whole or not at all, and the rows browser opens for the target either way.
TEST_F(ListPicker, ARefusedOrFailedCopyLeavesTheListAsItWas)
{
    list(10, 1, u"03"_s, u"06"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"01"_s);
    fiveSourceRows(10);
    const QStringList header = headerOf(11);

    // The list got a row after the clerk was asked.
    pick(u"11"_s, u"1"_s, u"Work"_s);
    // Stored while the picker is already open, so the check for an empty target has to be made
    // again at the moment of copying.
    row(11, 1, 50, 4);
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList{u"اين ليست ريز کارکرد دارد؛ کپي انجام نشد."_s});
    EXPECT_EQ(rows(u"SELECT Wor_Radif, Per_ID FROM Kar_Work WHERE ID = 11"_s), QStringList{u"1|1"_s});
    EXPECT_EQ(headerOf(11), header);
    EXPECT_EQ(rowsBrowserList(), u"11"_s);

    // A statement fails on the third row.
    exec(u"DELETE FROM Kar_Work WHERE ID = 11"_s);
    // The trigger lets rows 1 and 2 in and stops row 3. An empty list afterwards shows that the
    // first two were taken back as well.
    refuse(u"Stop"_s, u"BEFORE INSERT ON Kar_Work"_s, u"stopped"_s, u"NEW.ID = 11 AND NEW.Wor_Radif = 3"_s);
    pick(u"11"_s, u"1"_s, u"Work"_s);
    // The Enter key of the number pad has to choose just as Return does.
    press(Qt::Key_Enter);
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(listRows(11), QStringList());
    EXPECT_EQ(headerOf(11), header);
    EXPECT_EQ(rowsBrowserList(), u"11"_s);
}

// The target is fixed when the picker opens. Were it read from the browser at the moment of
// copying, the rows would land in list 12, which is selected by then.
TEST_F(ListPicker, CopiesIntoTheListItWasShownForWhateverTheBrowserSelectsMeanwhile)
{
    list(10, 1, u"03"_s, u"06"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"01"_s);
    list(12, 1, u"03"_s, u"08"_s, u"01"_s);
    fiveSourceRows(10);
    auto* browser = new frmList_Mon;
    activate(browser);
    // In the browser's grid the list id stands in column 0, not in column 1 as in the picker.
    for (int row = 1; row <= browser->recordCount(); ++row) {
        if (browser->grid()->TextMatrix(row, 0) == u"11"_s)
            browser->grid()->setRow(row);
    }
    answer(Answer::Yes);
    press(Qt::Key_F8);
    EXPECT_EQ(shown(), QStringList{CopyQuestion});
    picker = qobject_cast<frmListKar_Mon*>(shownWindow(u"frmListKar_Mon"_s));
    ASSERT_NE(picker, nullptr);

    activate(browser);
    for (int row = 1; row <= browser->recordCount(); ++row) {
        if (browser->grid()->TextMatrix(row, 0) == u"12"_s)
            browser->grid()->setRow(row);
    }
    // Makes sure the selection really moved; otherwise the test would pass without proving
    // anything.
    ASSERT_EQ(browser->currentList().text(), u"12"_s);
    activate(picker);
    picker->cmdOK->click();
    EXPECT_EQ(listRows(11).size(), 5);
    EXPECT_EQ(listRows(12), QStringList());
    EXPECT_EQ(rowsBrowserList(), u"11"_s);
}

// In mode Mon the lists need no rows, and the target itself is offered too. Choosing one only
// opens the editor in mode I: the table stays as it was, since nothing is stored before the clerk
// saves there.
TEST_F(ListPicker, MonOpensTheHeaderEditorForTheChosenListAndCancelDoesNothing)
{
    list(10, 1, u"03"_s, u"06"_s, u"01"_s);
    list(11, 1, u"03"_s, u"07"_s, u"01"_s);
    const QStringList before = rows(u"SELECT * FROM Kar_Mon ORDER BY ID"_s);
    pick(u"11"_s, u"1"_s, u"Mon"_s);
    EXPECT_EQ(offered(), (QStringList{u"03/06/01"_s, u"03/07/01"_s}));
    EXPECT_GT(picker->grdPer->Cols(), 7);
    press(Qt::Key_Escape);
    EXPECT_EQ(picker, nullptr);
    EXPECT_EQ(shownWindow(u"frmKar_Mon"_s), nullptr);

    pick(u"11"_s, u"1"_s, u"Mon"_s);
    choose(u"10"_s);
    press(Qt::Key_Return);
    auto* header = qobject_cast<frmKar_Mon*>(shownWindow(u"frmKar_Mon"_s));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->subject().ID.text(), u"10"_s);
    EXPECT_EQ(header->SaveType, u"I"_s);
    EXPECT_EQ(picker, nullptr);
    EXPECT_EQ(rows(u"SELECT * FROM Kar_Mon ORDER BY ID"_s), before);
}

// The only list is the target and has no rows, so the grid is empty. Return must then neither
// close the picker nor open the rows browser.
TEST_F(ListPicker, WithoutAnyListNothingCanBeChosen)
{
    list(11, 1, u"03"_s, u"07"_s, u"01"_s);
    pick(u"11"_s, u"1"_s, u"Work"_s);
    EXPECT_EQ(offered(), QStringList());
    EXPECT_FALSE(picker->cmdOK->isEnabled());
    press(Qt::Key_Return);
    EXPECT_NE(picker, nullptr);
    EXPECT_EQ(rowsBrowserList(), QString());
}

// The earlier edition copies fewer columns: contract row, job code and Wor_INC stay empty in the
// target, and its header is not rewritten.
TEST_F(ListPicker, TheEarlierEditionOffersFourDigitYearsAndCopiesThirteenColumns)
{
    m_context.features = EditionFeatures::Earlier();
    list(10, 1, u"1401"_s, u"06"_s, u"01"_s);
    list(11, 1, u"1402"_s, u"06"_s, u"01"_s);
    list(12, 1, u"1403"_s, u"07"_s, u"01"_s);
    fiveSourceRows(11);
    // Gives each source row a value in Wor_INC, so an empty one in the copy can only mean that the
    // column was not taken over.
    exec(u"UPDATE Kar_Work SET Wor_INC = 2, Wor_TotE = 0"_s);
    const QStringList header = headerOf(12);
    // List 10 gets a row as well, so only its year 1401 can be the reason it is not offered.
    lists().row({.listId = 10, .perId = 1, .radif = 1, .amounts = {.days = 30}});
    pick(u"12"_s, u"1"_s, u"Work"_s);
    EXPECT_EQ(offered(), QStringList{u"1402/06/01"_s});
    QStringList visible;
    for (int column = 0; column < picker->grdPer->Cols(); ++column) {
        if (!picker->grdPer->isColumnHidden(column))
            visible << picker->grdPer->TextMatrix(0, column);
    }
    EXPECT_EQ(visible, (QStringList{u"سال"_s, u"ماه"_s, u"ش.ليست"_s}));
    press(Qt::Key_Return);
    const QStringList copied = rows(u"SELECT Wor_Radif, Per_ID, Wor_Pym, Wor_Days, Wor_TotM, Wor_JobCod, Wor_INC "
                                    u"FROM Kar_Work WHERE ID = 12 ORDER BY Wor_Radif"_s);
    ASSERT_EQ(copied.size(), 5);
    EXPECT_EQ(copied.constFirst(), u"1|1||30|3010||"_s);
    EXPECT_EQ(headerOf(12), header);
}

// Writes the picker of both editions as the clerk sees it at 1366x768 into the build folder, for a look by eye.
TEST_F(ListPicker, ShowsItsListsAndBothButtonsWholeOnASmallScreen)
{
    // Each round builds its own main window, since the edition and the features are fixed before
    // it is created.
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier);
        exec(u"DELETE FROM Kar_Mon"_s);
        m_context.features = earlier ? EditionFeatures::Earlier() : EditionFeatures();
        TodayShamsi = u"1403/07/15"_s;
        const QString yy = earlier ? u"1402"_s : u"02"_s;
        for (int month = 1; month <= 12; ++month)
            list(20 + month, 1, yy, u"%1"_s.arg(month, 2, 10, QChar(u'0')), u"01"_s);
        frmMain main(earlier ? Edition::Dursen() : Edition::Velmora());
        main.resize(1366, 768);
        main.show();
        ASSERT_TRUE(WaitUntilActive(&main));
        auto* opener = new QWidget;
        main.mdiArea()->addSubWindow(opener)->show();
        // The opener sits in the main window's MDI area, and the check below confirms that the
        // picker became the active window there, not a separate one.
        picker = ShowHanded<frmListKar_Mon>(opener, {ListKey(21), u"Mon"_s});
        // Lets pending layout and paint events run, so the picture and the measured positions are
        // those of the finished window.
        QCoreApplication::processEvents();
        ASSERT_EQ(main.mdiArea()->activeSubWindow()->widget(), picker.data());
        const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
        QDir().mkpath(folder);
        main.grab().save(QDir(folder).filePath(earlier ? u"frmListKar_Mon_earlier.png"_s : u"frmListKar_Mon.png"_s));
        // Positions are mapped into the picker's own coordinates, so a grid or button reaching
        // past its edge is found even when it is nested in another widget.
        const QRect inside = picker->rect();
        for (QWidget* widget : {static_cast<QWidget*>(picker->grdPer), static_cast<QWidget*>(picker->cmdOK),
                                static_cast<QWidget*>(picker->cmdCancel)})
            EXPECT_TRUE(inside.contains(QRect(widget->mapTo(picker, QPoint(0, 0)), widget->size())));
        for (QPushButton* button : {picker->cmdOK, picker->cmdCancel})
            EXPECT_GE(button->width(), button->sizeHint().width());
        // Hidden first, as closing does.
        picker->hide();
        // Picker and opener go before main, which is destroyed at the end of each round.
        delete picker.data();
        delete opener;
    }
}
