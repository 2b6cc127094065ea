/*
 * Opens the list that belongs to a SearchCombo, by F4 or by its picture button, over a table of
 * four education codes, and checks what it shows, how a row is chosen and where the window goes.
 * SetUp fills the table, adds the box and shows the host, in that order. Tests then call open(),
 * which waits until the list is the active window, because focus can only be checked in an active
 * window. A choice is read back from the box as its text, code, description and Change signal.
 */
#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/frmComboSearch.h"
#include "controls/mdlSearch.h"
#include "tests/support/ControlsFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Persian order puts peh between beh and teh; the order of code points puts it after both.
const CodeRows Educations = {
    {u"01"_s, u"تجربي"_s}, {u"02"_s, u"پرستاري"_s}, {u"03"_s, u"بازرگاني"_s}, {u"04"_s, u"كشاورزي"_s}};

// Grid rows count from 1 below the heading, and Rows() includes the heading, so a grid without
// records gives an empty list.
QStringList column(const VGrid* grid, int col)
{
    QStringList values;
    for (int row = 1; row < grid->Rows(); ++row)
        values << grid->TextMatrix(row, col);
    return values;
}

// Picture 0 is the button an enabled box shows.
void clickPicture(SearchCombo* box)
{
    QTest::mouseClick(box->picture(0), Qt::LeftButton);
}
} // namespace

class PopupList : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        fill(u"Education"_s, u"Code"_s, u"\"Desc\""_s, Educations);
        // With a maximum length of 2 a single typed digit is padded before the lookup, so "3"
        // finds code 03.
        box = addBox(u"Education"_s, u"Code"_s, u"\"Desc\""_s, 2);
        showHost();
    }
    // A failed wait is recorded but does not end the test here, as a fatal assertion cannot be
    // used in a function that returns a value.
    frmComboSearch* open(bool byKey)
    {
        if (byKey)
            QTest::keyClick(box->textBox(), Qt::Key_F4);
        else
            clickPicture(box);
        frmComboSearch* popup = box->popup();
        EXPECT_TRUE(WaitUntilActive(popup));
        return popup;
    }
    SearchCombo* box = nullptr;
};

TEST_F(PopupList, F4ListsEveryRowInPersianOrderAndEnterChoosesTheFirstOfTheNarrowedList)
{
    QSignalSpy changes(box, &SearchCombo::Change);
    frmComboSearch* popup = open(true);
    // The shared pointer names the box the open list serves, and the opening flag must be down
    // again once the list is active.
    EXPECT_EQ(mdlSearch::ActiveSearchCombo.data(), box);
    EXPECT_FALSE(mdlSearch::PopupOpening);
    // Column 0 holds the descriptions and column 1 the codes. Sorted by code point, the row
    // beginning with peh would come last, after the one with kaf.
    EXPECT_EQ(column(popup->flexSearch, 0), (QStringList{u"بازرگاني"_s, u"پرستاري"_s, u"تجربي"_s, u"كشاورزي"_s}));
    EXPECT_EQ(popup->flexSearch->Row(), 1);

    // The typed letter is the Persian kaf while the stored word has the Arabic one; the two must
    // count as equal for row 04 to stay.
    TypeText(popup->txtSearch, u"کشا"_s);
    EXPECT_EQ(column(popup->flexSearch, 1), QStringList{u"04"_s});
    QTest::keyClick(popup->txtSearch, Qt::Key_Return);

    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(box->Text(), u"04"_s);
    EXPECT_EQ(box->CodeValue, u"04"_s);
    EXPECT_EQ(box->DescValue, u"كشاورزي"_s);
    // The focus check needs the host active again, which the window system may do a little after
    // the list closes.
    EXPECT_TRUE(WaitUntilActive(host.get()));
    EXPECT_TRUE(box->textBox()->hasFocus());
    EXPECT_GE(changes.count(), 1);
}

TEST_F(PopupList, ButtonOpensTheListAndADoubleClickChoosesTheRow)
{
    frmComboSearch* popup = open(false);
    ASSERT_TRUE(popup->isVisible());
    VGrid* grid = popup->flexSearch;
    // Model rows count from 0, so index 1 is the second row shown, code 02 in Persian order.
    const QRect second = grid->visualRect(grid->model()->index(1, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    // A single click only hands the focus to the search box; the double click makes the choice.
    EXPECT_TRUE(popup->txtSearch->hasFocus());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(box->CodeValue, u"02"_s);
    EXPECT_EQ(box->DescValue, u"پرستاري"_s);
    EXPECT_EQ(box->Text(), u"02"_s);
}

// The typed code stays in sight while the list is open; only a choice changes the box.
TEST_F(PopupList, TheBoxKeepsItsTextWhileTheListIsOpenAndEscLeavesIt)
{
    TypeText(box->textBox(), u"3"_s);
    ASSERT_EQ(box->CodeValue, u"03"_s);
    // The spy starts after the typing, so the final count of 0 covers just the two rounds of
    // opening and leaving.
    QSignalSpy changes(box, &SearchCombo::Change);
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "F4" : "button");
        frmComboSearch* popup = open(byKey);
        EXPECT_EQ(box->Text(), u"3"_s);
        EXPECT_EQ(box->CodeValue, u"03"_s);
        EXPECT_EQ(popup->txtSearch->text(), QString());

        // Esc is sent to the grid here, so it must close the list from there as well as from the
        // search box.
        QTest::keyClick(popup->flexSearch, Qt::Key_Escape);
        EXPECT_FALSE(popup->isVisible());
        EXPECT_EQ(box->Text(), u"3"_s);
        EXPECT_EQ(box->DescValue, u"بازرگاني"_s);
    }
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(PopupList, OnlyOneListIsOpenAndGoingElsewhereClosesIt)
{
    SearchCombo* other = addBox(u"Education"_s, u"Code"_s, u"\"Desc\""_s, 2);
    frmComboSearch* first = open(true);
    // The key goes straight to the second box although the first list is still open; opening the
    // second list has to close the first.
    QTest::keyClick(other->textBox(), Qt::Key_F4);
    ASSERT_TRUE(WaitUntilActive(other->popup()));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(mdlSearch::ActiveSearchCombo.data(), other);

    host->activateWindow();
    ASSERT_TRUE(WaitUntilActive(host.get()));
    EXPECT_FALSE(other->popup()->isVisible());
}

TEST_F(PopupList, ShortListShrinksToItsRowsAndGetsNoMoreThanItsColumnsWidth)
{
    frmComboSearch* popup = open(true);
    const VGrid* grid = popup->flexSearch;
    EXPECT_LT(popup->height(), 2595 / 15);
    // The sum is 4860 / 15 = 324, while the two columns take 253 and 68 after integer division,
    // together 321.
    EXPECT_EQ(popup->width(), (800 + 3800 + 260) / 15);
    EXPECT_EQ(grid->columnWidth(0), 3800 / 15);
    EXPECT_EQ(grid->columnWidth(1), (800 + 220) / 15);
}

TEST_F(PopupList, TypingOverTheListGoesOnInTheSearchBox)
{
    frmComboSearch* popup = open(true);
    popup->flexSearch->setFocus();
    TypeText(popup->flexSearch, u"ج"_s);
    EXPECT_TRUE(popup->txtSearch->hasFocus());
    EXPECT_EQ(popup->txtSearch->text(), u"ج"_s);
    EXPECT_EQ(column(popup->flexSearch, 1), QStringList{u"01"_s});
    // A bracket typed over the list is dropped, so the search text stays as it was.
    TypeText(popup->flexSearch, u"("_s);
    EXPECT_EQ(popup->txtSearch->text(), u"ج"_s);
}

TEST_F(PopupList, ListGoesBelowTheBoxUnlessTheScreenEndsFirst)
{
    struct Case
    {
        const char* name;
        int hostTop;
        bool above;
    };
    // The second case relies on a screen low enough that a box in a host at 650 has no room for
    // the list beneath it.
    for (const Case& c : {Case{"room below", 50, false}, Case{"near the screen bottom", 650, true}}) {
        SCOPED_TRACE(c.name);
        host->move(host->x(), c.hostTop);
        frmComboSearch* popup = open(true);
        const int boxTop = box->mapToGlobal(QPoint(0, 0)).y();
        // This is the first pixel row under the box, whereas QRect::bottom() is the last row
        // inside a rectangle; hence the added 1 in the upper case.
        const int boxBottom = boxTop + box->height();
        // The list touches the box, over it or under it, and stays on the screen.
        if (c.above)
            EXPECT_EQ(popup->frameGeometry().bottom() + 1, boxTop);
        else
            EXPECT_EQ(popup->frameGeometry().top(), boxBottom);
        EXPECT_TRUE(box->screen()->availableGeometry().contains(popup->frameGeometry()));
        // The list must be closed and the host active before the next round moves the host and
        // opens the list again.
        QTest::keyClick(popup->txtSearch, Qt::Key_Escape);
        ASSERT_TRUE(WaitUntilActive(host.get()));
    }
}
