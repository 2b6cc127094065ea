/*
 * Runs the search dialog of a grid window over four city records and checks which row becomes
 * current, which message appears and what is remembered for the next opening. RecordWindow stands
 * in for a real window: it holds the grid and the dialog and answers the dialog's questions about
 * the entry state and the selection width. A test opens the dialog, picks a column in Combo1, a
 * match kind and a direction, types the text and presses CmdSer. The outcome is read from the
 * grid's row, the AfterFound signal and the collected messages.
 */
#include "controls/FrmGridSearch.h"
#include "controls/GridSearchHost.h"
#include "controls/VGrid.h"
#include "platform/WidgetMessageService.h"
#include "tests/support/ControlsFixture.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
class RecordWindow : public QWidget, public GridSearchHost
{
public:
    explicit RecordWindow(const QString& name)
    {
        // The dialog's remembered column and text are stored under this object name, so two
        // windows with different names do not share them.
        setObjectName(name);
        setGeometry(50, 50, 500, 300);
        grid = new VGrid(this);
        grid->setGeometry(0, 0, 480, 280);
        search = new FrmGridSearch(this);
        search->setThisFrm(this);
        search->setThisGrid(grid);
    }
    bool isEditing() const override { return editing; }
    // A negative selectionEnd stands for the last column: with 15 columns the answer is 14.
    int searchSelectionEnd(int columns) const override { return selectionEnd >= 0 ? selectionEnd : columns - 1; }

    VGrid* grid;
    FrmGridSearch* search;
    bool editing = false;
    int selectionEnd = -1;
};

const QString NothingFound = u".مقدار جستجو در فهرست يافت نشد"_s;
const QString NoMore = u".مقدار جستجو بيش از اين در فهرست يافت نشد"_s;

// The values form one flat list, record after record, so each record must add exactly as many
// values as there are names. With 15 columns the extra ones are C3 to C14, each holding its own
// number. Fewer than three columns cannot be had.
Recordset cities(int columns = 3)
{
    QStringList names = {u"ID"_s, u"Code"_s, u"Name"_s};
    for (int i = 3; i < columns; ++i)
        names << u"C%1"_s.arg(i);
    const QStringList rows = {u"كرمان"_s, u"تهران"_s, u"كرج"_s, u"Karaj"_s};
    QVector<QVariant> values;
    for (int r = 0; r < rows.size(); ++r) {
        values << r + 1 << u"000%1"_s.arg(r + 1) << rows[r];
        for (int i = 3; i < columns; ++i)
            values << i;
    }
    return Recordset(names, values);
}

void click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}
} // namespace

class GridSearch : public ControlsTest
{
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        window = std::make_unique<RecordWindow>(u"frmKar_Spec"_s);
        window->grid->reload(cities());
        // A column of width 0 is left out of the dialog's column list. With ID hidden, index 0 of
        // Combo1 is Code and index 1 is Name.
        window->grid->setColWidth(0, 0);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(WaitUntilActive(window.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the services set up by the base fixture still exist.
        window.reset();
        ControlsTest::TearDown();
    }
    FrmGridSearch* openSearch(RecordWindow& record)
    {
        record.search->Show();
        EXPECT_TRUE(WaitUntilActive(record.search));
        return record.search;
    }
    // The old text is removed by a key press because a reopened dialog comes up with the
    // remembered text. An empty argument leaves the box empty.
    void typeSearchText(FrmGridSearch* dialog, const QString& text)
    {
        dialog->Text1->setFocus();
        dialog->Text1->selectAll();
        QTest::keyClick(dialog->Text1, Qt::Key_Delete);
        TypeText(dialog->Text1, text);
    }
    std::unique_ptr<RecordWindow> window;
};

TEST_F(GridSearch, WholeGridSearchContinuesAfterEachMatchAndStartsOverAfterTheLast)
{
    FrmGridSearch* dialog = openSearch(*window);
    QSignalSpy found(dialog, &FrmGridSearch::AfterFound);
    ASSERT_EQ(dialog->Combo1->count(), 2);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"ک"_s);
    // Kaf occurs in rows 1 and 3. The third press finds no more, leaves the row at 3 and gives the
    // single message; the fourth starts again from the top and finds row 1.
    for (int expected : {1, 3, 3, 1}) {
        click(dialog->CmdSer);
        EXPECT_EQ(window->grid->Row(), expected);
    }
    EXPECT_EQ(found.count(), 3);
    EXPECT_EQ(messages.takeTexts(), QStringList{NoMore});
}

TEST_F(GridSearch, OpensReadyForTheTextAndSaysWhenNothingMatches)
{
    FrmGridSearch* dialog = openSearch(*window);
    EXPECT_EQ(QApplication::focusWidget(), dialog->Text1);
    dialog->Combo1->setCurrentIndex(1);
    QTest::keyClick(dialog->Text1, Qt::Key_Delete);
    TypeText(dialog->Text1, u"ژژژ"_s);
    EXPECT_EQ(dialog->Text1->text(), u"ژژژ"_s);
    click(dialog->CmdSer);
    EXPECT_EQ(messages.takeTexts(), QStringList{NothingFound});
    // A search without a match has gone through all four rows, so the bar stands at its end.
    EXPECT_EQ(dialog->Pb1->value(), 4);

    // The bar shows where the search stood: the match on the second of four rows.
    typeSearchText(dialog, u"تهران"_s);
    click(dialog->CmdSer);
    EXPECT_EQ(window->grid->Row(), 2);
    EXPECT_EQ(dialog->Pb1->text(), u"50%"_s);
}

// The bar's text reads on the empty part of a right-to-left bar as on the filled part.
TEST_F(GridSearch, TheProgressBarShowsItsTextEmptyAndFull)
{
    FrmGridSearch* dialog = openSearch(*window);
    // Counts the dark pixels of the drawn bar, leaving out a margin of 3 pixels so that the frame
    // is not taken for text.
    const auto darkPixels = [dialog] {
        const QImage image = dialog->Pb1->grab().toImage();
        int dark = 0;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                dark += image.pixelColor(x, y).lightness() < 100;
        return dark;
    };
    // With a maximum of 4 these values draw the bar empty, half full and full.
    for (int value : {0, 2, 4}) {
        SCOPED_TRACE(value);
        dialog->Pb1->setMaximum(4);
        dialog->Pb1->setValue(value);
        EXPECT_FALSE(dialog->Pb1->text().isEmpty());
        EXPECT_GT(darkPixels(), 20);
    }
}

TEST_F(GridSearch, TheDialogStaysOpenUnderItsOwnBoxAndSearchesOn)
{
    WidgetMessageService real;
    // The context now points at a local object, so the collecting service must be put back before
    // this test returns.
    m_context.messages = &real;
    FrmGridSearch* dialog = openSearch(*window);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"ژژژ"_s);
    QString said;
    // The timer is set before the click because the message box runs its own event loop and the
    // click does not return until the box is closed. If no box comes up, the text stays empty and
    // the check below fails.
    QTimer::singleShot(100, [&said] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            said = box->text();
            box->accept();
        }
    });
    click(dialog->CmdSer);
    m_context.messages = &messages;
    EXPECT_TRUE(said.contains(NothingFound)) << said.toStdString();
    // Lets events still waiting from the closed message box run, so that a dialog closing late
    // would be noticed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(dialog->isVisible());
    typeSearchText(dialog, u"تهران"_s);
    click(dialog->CmdSer);
    EXPECT_EQ(window->grid->Row(), 2);
}

TEST_F(GridSearch, MatchKindsFoldKafAndBlanksAsTheyShould)
{
    // Kind 0 is "contains" and kind 1 is "exact". Row 0 stands for no match: the grid then stays
    // where it was, one message comes and AfterFound is not sent.
    struct Case
    {
        const char* name;
        QString text;
        int kind;
        int row;
    };
    // "Contains" ignores blanks and letter case, so kaf, blank, reh, jeem finds row 3 and "karaj"
    // finds row 4. "Exact" respects both and finds neither, yet still takes the Persian kaf for
    // the Arabic one. An empty text is contained in every name, so the first row matches.
    const QList<Case> cases = {
        {"exact, Persian kaf", u"کرج"_s, 1, 3},         {"contains, inner blank", u"ك رج"_s, 0, 3},
        {"exact, inner blank", u"ك رج"_s, 1, 0},        {"contains, other letter case", u"karaj"_s, 0, 4},
        {"exact, other letter case", u"karaj"_s, 1, 0}, {"contains, empty text", QString(), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects row 2, so a grid that did not move cannot pass for a match. That the
        // empty text gives row 1 also shows that this search begins at the top and not at the
        // current row.
        window->grid->setRow(2);
        FrmGridSearch* dialog = openSearch(*window);
        dialog->Combo1->setCurrentIndex(1);
        click(dialog->TypSear[c.kind]);
        EXPECT_TRUE(dialog->TypSear[c.kind]->isChecked());
        typeSearchText(dialog, c.text);
        EXPECT_EQ(dialog->Text1->text(), c.text);
        // A new spy for each case keeps the matches of earlier rounds out of the count.
        QSignalSpy found(dialog, &FrmGridSearch::AfterFound);
        click(dialog->CmdSer);
        EXPECT_EQ(found.count(), c.row ? 1 : 0);
        EXPECT_EQ(window->grid->Row(), c.row ? c.row : 2);
        EXPECT_EQ(messages.takeTexts().size(), c.row ? 0 : 1);
        click(dialog->CmdExit);
        window->activateWindow();
        ASSERT_TRUE(WaitUntilActive(window.get()));
    }
}

// The starting row itself is not examined: going up from row 1 finds nothing although that row
// contains kaf.
TEST_F(GridSearch, DownwardsAndUpwardsStartFromTheCurrentRow)
{
    FrmGridSearch* dialog = openSearch(*window);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"ك"_s);
    // Direction 1 goes down and 2 goes up. The cases share one dialog, so their order matters: the
    // third comes after a match and expects the "no more" message, the fourth comes after a failed
    // search and expects "nothing found".
    struct Case
    {
        const char* name;
        int direction;
        int from;
        int row;
        QStringList said;
    };
    // A search that ends without a match says so, and after a match that no further one follows.
    for (const Case& c :
         {Case{"down", 1, 2, 3, {}}, Case{"up", 2, 3, 1, {}}, Case{"up from the first row", 2, 1, 1, {NoMore}},
          Case{"down from the last row", 1, 4, 4, {NothingFound}}}) {
        SCOPED_TRACE(c.name);
        window->grid->setRow(c.from);
        click(dialog->Direction1[c.direction]);
        click(dialog->CmdSer);
        EXPECT_EQ(window->grid->Row(), c.row);
        EXPECT_EQ(messages.takeTexts(), c.said);
    }
}

TEST_F(GridSearch, ColumnAndTextAreRememberedPerWindow)
{
    RecordWindow other(u"frmBim_Wage"_s);
    // No column is hidden in this window, so its list offers three columns where the first
    // window's offers two.
    other.grid->reload(cities());

    FrmGridSearch* dialog = openSearch(*window);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"تهران"_s);
    click(dialog->CmdExit);
    EXPECT_FALSE(dialog->isVisible());

    FrmGridSearch* second = openSearch(other);
    EXPECT_EQ(second->Combo1->currentIndex(), 0);
    EXPECT_EQ(second->Text1->text(), QString());
    EXPECT_EQ(second->Combo1->count(), 3);
    typeSearchText(second, u"x"_s);
    click(second->CmdExit);

    window->activateWindow();
    dialog = openSearch(*window);
    EXPECT_EQ(dialog->Combo1->currentIndex(), 1);
    EXPECT_EQ(dialog->Text1->text(), u"تهران"_s);
    // The column is stored as text and by its position in Combo1, not by its name.
    EXPECT_EQ(settings->text(u"SearchItem"_s, u"frmKar_Spec"_s), u"1"_s);
    EXPECT_EQ(settings->text(u"SearchText"_s, u"frmBim_Wage"_s), u"x"_s);
}

TEST_F(GridSearch, RememberedColumnBeyondTheListSelectsTheFirst)
{
    // The list holds two entries, positions 0 and 1, so a stored 5 points past its end. It has to
    // be stored before the dialog is opened.
    settings->setText(u"SearchItem"_s, u"frmKar_Spec"_s, u"5"_s);
    FrmGridSearch* dialog = openSearch(*window);
    EXPECT_EQ(dialog->Combo1->currentIndex(), 0);
    EXPECT_EQ(dialog->Combo1->currentText(), u"Code"_s);
}

TEST_F(GridSearch, InTheEntryStateAMatchOnlySelectsTheRow)
{
    window->editing = true;
    FrmGridSearch* dialog = openSearch(*window);
    QSignalSpy found(dialog, &FrmGridSearch::AfterFound);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"تهران"_s);
    click(dialog->CmdSer);
    EXPECT_EQ(window->grid->Row(), 2);
    // The row moves as usual, but no AfterFound is sent while the host says it is editing.
    EXPECT_EQ(found.count(), 0);
}

TEST_F(GridSearch, AfterEscTheDialogStaysOpenButSearchesNoMoreUntilReopened)
{
    FrmGridSearch* dialog = openSearch(*window);
    dialog->Combo1->setCurrentIndex(1);
    typeSearchText(dialog, u"تهران"_s);
    // The row is noted before Esc so that the search pressed afterwards can be shown to leave it
    // alone.
    const int before = window->grid->Row();
    QTest::keyClick(dialog->Text1, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    click(dialog->CmdSer);
    EXPECT_EQ(window->grid->Row(), before);
    click(dialog->CmdExit);
    window->activateWindow();
    dialog = openSearch(*window);
    // Nothing is typed or picked again: the reopened dialog still has the column and the text from
    // before.
    click(dialog->CmdSer);
    EXPECT_EQ(window->grid->Row(), 2);
}

// The employee window of the current edition stops at its column 12; any other host selects the whole row.
TEST_F(GridSearch, AMatchSelectsTheFoundRowUpToTheColumnItsHostNames)
{
    struct Case
    {
        int selectionEnd;
        int selected;
    };
    // Columns 0 to 12 make 13 selected cells; -1 falls back to the last of 15 columns and selects
    // all 15.
    for (const Case& c : {Case{12, 13}, Case{-1, 15}}) {
        SCOPED_TRACE(c.selectionEnd);
        RecordWindow employees(u"frmBim_Spec"_s);
        employees.selectionEnd = c.selectionEnd;
        employees.grid->reload(cities(15));
        employees.show();
        FrmGridSearch* dialog = openSearch(employees);
        // ID is visible in this window, so Name is at index 2 here and not at 1.
        dialog->Combo1->setCurrentIndex(2);
        typeSearchText(dialog, u"تهران"_s);
        click(dialog->CmdSer);
        EXPECT_EQ(employees.grid->Row(), 2);
        EXPECT_EQ(employees.grid->selectionModel()->selectedIndexes().size(), c.selected);
        click(dialog->CmdExit);
    }
}

TEST_F(GridSearch, GridWithOneRowClosesTheDialogAtOnce)
{
    window->grid->reload(Recordset({u"Code"_s}, {u"0001"_s}));
    // Show() is called directly because openSearch() would wait for a dialog that is about to
    // close. The check below keeps trying, since the closing may happen only once events are
    // processed.
    window->search->Show();
    QTRY_VERIFY(!window->search->isVisible());
}
