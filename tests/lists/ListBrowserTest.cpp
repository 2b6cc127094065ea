/*
 * Drives the monthly-list browser through keys and toolbar buttons, then checks its grid, its
 * detail labels, the windows it opens and the messages it shows. The fixture keeps the browser
 * under test and reads other windows by name. A test normally inserts its lists first, calls
 * open(), picks a row with select(), queues a reply with answer() and only then presses the key
 * that raises the question. shown() is compared with just the messages since it was last read, so
 * the order of these reads matters.
 */
#include "controls/VGrid.h"
#include "core/RecordsetModel.h"
#include "core/clsConnection.h"
#include "core/ErrorRows.h"
#include "core/mdlMain.h"
#include "lists/ListWindows.h"
#include "lists/frmKar_Mon.h"
#include "lists/frmListKar_Mon.h"
#include "lists/frmList_Mon.h"
#include "lists/frmList_Work.h"
#include "tests/lists/ListWindowTest.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

using namespace Qt::StringLiterals;
using Answer = MessageService::Answer;

namespace {
// Both texts are compared character for character with what the browser shows, so even the spacing
// around the comma has to match.
const QString CopyQuestion = u"آيا مايل به كپي اطلاعات ،از ماه خاصي به اين ليست مي باشيد؟"_s;
const QString DeleteQuestion = u"آيا ليست ماهانه كارگاه مذكور حذف شود؟"_s;
} // namespace

class ListBrowser : public ListWindowTest
{
protected:
    // Must run before the other helpers that use the browser, since they dereference the pointer
    // without a null check.
    frmList_Mon* open()
    {
        browser = new frmList_Mon;
        activate(browser);
        return browser;
    }
    // Reads the hidden column 0, which holds the list ID, in displayed order. Row 0 is the heading
    // row, so data starts at 1.
    QStringList listKeys() const
    {
        QStringList keys;
        for (int row = 1; row <= browser->recordCount(); ++row)
            keys << browser->grid()->TextMatrix(row, 0);
        return keys;
    }
    // The ASSERT needs a void function and leaves only this helper when it fails; the calling test
    // goes on. An unknown key leaves the current row as it was, which the comparison then reports.
    void select(const QString& key)
    {
        for (int row = 1; row <= browser->recordCount(); ++row) {
            if (browser->grid()->TextMatrix(row, 0) == key)
                browser->grid()->setRow(row);
        }
        ASSERT_EQ(browser->currentList().text(), key);
    }
    // Null both when no such window is shown and when it has another type, so tests use it to
    // prove that the editor did not open.
    frmKar_Mon* header() const { return qobject_cast<frmKar_Mon*>(shownWindow(u"frmKar_Mon"_s)); }
    QString placeholder(const QString& name) const
    {
        auto* window = qobject_cast<ListPlaceholder*>(shownWindow(name));
        return window ? window->shownText() : u"(not shown)"_s;
    }

    // The list the rows browser shows, as its own header and grid give it.
    QString rowsShown() const
    {
        // A missing window gives a marker text instead of a null dereference, so the comparison
        // fails with a readable message.
        auto* rows = qobject_cast<frmList_Work*>(shownWindow(u"frmList_Work"_s));
        if (!rows)
            return u"(not shown)"_s;
        return rows->subject().ID.text() + u' ' + rows->lblYY->text() + u'/' + rows->lblMM->text();
    }
    // What the earlier-list picker was handed: the list, the kind of copy and the workshop row.
    QString picked() const
    {
        auto* picker = qobject_cast<frmListKar_Mon*>(shownWindow(u"frmListKar_Mon"_s));
        return picker
                   ? picker->subject().ID.text() + u'|' + picker->subject().strFormType + u'|' + picker->targetKarId()
                   : u"(not shown)"_s;
    }

    // Becomes null by itself when the window is deleted, so a test may delete the browser and call
    // open() again.
    QPointer<frmList_Mon> browser;
};

TEST_F(ListBrowser, WithoutListsOnlyNewSearchAndExitAreOnAndNewAsksNothing)
{
    open();
    for (int index : {2, 3, 8, 9, 11, 12})
        EXPECT_FALSE(browser->button(index)->isEnabled()) << index;
    for (int index : {1, 16, 18})
        EXPECT_TRUE(browser->button(index)->isEnabled()) << index;
    for (QLabel* label : {browser->lblKarName, browser->lblYY, browser->lblMM, browser->lblSeq, browser->lblPym,
                          browser->txtADR, browser->txtMng})
        EXPECT_EQ(label->text(), QString());
    // F3 goes first because F2 opens the same frmKar_Mon window; after F2 the null check could no
    // longer tell whether F3 had opened it.
    press(Qt::Key_F3);
    EXPECT_EQ(header(), nullptr);
    press(Qt::Key_F2);
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->SaveType, u"N"_s);
    EXPECT_EQ(header()->subject().ID.text(), QString());
}

TEST_F(ListBrowser, ListsStandByWorkshopThenPeriodAcrossTheCentury)
{
    // The arguments are list ID, workshop row, year, month and list number. List 10 comes first
    // although 99/12 is an earlier period, so the workshop outranks the period. Workshop rows 1
    // and 2 interleave as 99/12, 00/01, 03/02: year 99 counts as before 00, where a plain text
    // sort would put it last.
    list(10, 3, u"03"_s, u"01"_s, u"01"_s);
    list(11, 1, u"03"_s, u"02"_s, u"01"_s);
    list(12, 1, u"99"_s, u"12"_s, u"01"_s);
    list(13, 2, u"00"_s, u"01"_s, u"01"_s);
    open();
    EXPECT_EQ(listKeys(), (QStringList{u"10"_s, u"12"_s, u"13"_s, u"11"_s}));
    EXPECT_EQ(browser->grid()->toolTip(), u" تعداد ركوردها : 4"_s);
    QStringList headers;
    for (int column = 2; column <= 10; ++column)
        headers << browser->grid()->TextMatrix(0, column);
    EXPECT_EQ(headers, (QStringList{u"ش. كارگاه"_s, u"نام كارگاه"_s, u"سال"_s, u"ماه"_s, u"ش.ليست"_s, u"رديف پيمان"_s,
                                    u"ت.نفرات"_s, u"ريزليست"_s, u"ديسكت"_s}));
    for (int column : {0, 1, 11, 12})
        EXPECT_TRUE(browser->grid()->isColumnHidden(column)) << column;
    const QAbstractItemModel* model = browser->grid()->model();
    // A role the model does not supply gives an invalid QVariant, which toInt() turns into 0, so a
    // missing alignment fails here too.
    EXPECT_EQ(model->index(0, 4).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignHCenter | Qt::AlignTop));
    // The first list is current and its details are shown, the contract row being the workshop row's.
    EXPECT_EQ((QStringList{browser->lblKarName->text(), browser->lblYY->text(), browser->lblMM->text(),
                           browser->lblSeq->text(), browser->lblPym->text(), browser->txtADR->text(),
                           browser->txtMng->text()}),
              (QStringList{u"صنايع پارس"_s, u"03"_s, u"01"_s, u"01"_s, u"000"_s, u"قزوين"_s, QString()}));
}

TEST_F(ListBrowser, TheCurrentListIsKeptAfterAHeaderSortAndAfterAnEdit)
{
    list(10, 3, u"03"_s, u"01"_s, u"01"_s);
    list(11, 1, u"03"_s, u"02"_s, u"01"_s);
    list(12, 1, u"02"_s, u"12"_s, u"01"_s);
    open();
    select(u"12"_s);
    QHeaderView* top = browser->grid()->horizontalHeader();
    // Header clicks are handled by the viewport, hence the viewport coordinates; 5 pixels inside
    // the left edge of column 4 hits the year. The sort moves list 12 from second place to last,
    // so keeping the row number instead of the list would select another one.
    QTest::mouseClick(top->viewport(), Qt::LeftButton, {}, QPoint(top->sectionViewportPosition(4) + 5, 5));
    EXPECT_EQ(listKeys(), (QStringList{u"10"_s, u"11"_s, u"12"_s})); // years descending, as text
    EXPECT_EQ(browser->currentList().text(), u"12"_s);
    EXPECT_EQ(browser->lblMM->text(), u"12"_s);

    press(Qt::Key_F3);
    frmKar_Mon* editor = header();
    ASSERT_NE(editor, nullptr);
    // A widget gets keyboard focus only once its window is active, so typing has to wait for that.
    ASSERT_TRUE(WaitUntilActive(editor));
    editor->txt(frmKar_Mon::Year)->setFocus();
    // With the old year selected, the typed 04 replaces it instead of being added to 02.
    editor->txt(frmKar_Mon::Year)->selectAll();
    type(u"04"_s);
    press(Qt::Key_F5);
    EXPECT_EQ(shown(), QStringList{u".تغييرات ثبت شد"_s});
    activate(browser);
    EXPECT_EQ(browser->currentList().text(), u"12"_s);
    EXPECT_EQ(browser->lblYY->text(), u"04"_s);
    // List 12 is now 04/12. Years descending would put it first; its last place fits the
    // workshop-then-period order, so the header sort does not outlive the edit.
    EXPECT_EQ(listKeys(), (QStringList{u"10"_s, u"11"_s, u"12"_s}));
}

TEST_F(ListBrowser, AListWithRowsIsRefusedAndOneWithoutIsDeleted)
{
    list(10, 3, u"03"_s, u"01"_s, u"01"_s);
    list(11, 1, u"03"_s, u"02"_s, u"01"_s);
    // Gives list 11 one row of its own, which is what makes its deletion fail.
    row(11, 1, 50, 4);
    open();
    select(u"11"_s);
    answer(Answer::Yes);
    press(Qt::Key_F4);
    // The refusal follows the question: deletion is tried only after Yes, and the list stays both
    // in the grid and current.
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, clsConnection::ErrorRowMessage(ErrorRow::DeleteRefused)}));
    EXPECT_EQ(listKeys(), (QStringList{u"10"_s, u"11"_s}));
    EXPECT_EQ(browser->currentList().text(), u"11"_s);

    answer(Answer::No);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), QStringList{DeleteQuestion});

    select(u"10"_s);
    answer(Answer::Yes);
    press(Qt::Key_F4);
    EXPECT_EQ(shown(), (QStringList{DeleteQuestion, u". ليست ماهانه كارگاه با نام صنايع پارس حذف شد"_s}));
    EXPECT_EQ(listKeys(), QStringList{u"11"_s});
    EXPECT_EQ(browser->currentList().text(), u"11"_s);
    // Reads the table itself, since the grid alone would not prove that the record is gone.
    EXPECT_EQ(rows(u"SELECT ID FROM Kar_Mon ORDER BY ID"_s), QStringList{u"11"_s});
}

TEST_F(ListBrowser, NewAsksToCopyOnlyWhenTheWorkshopRowHasListsOfThisOrLastYear)
{
    struct Case
    {
        const char* today;
        const char* year;
        bool asks;
    };
    // The year is stored with two digits and compared with today's across the century. For 1403,
    // years 03 and 02 ask and 01 does not; for 1400 last year is 1399, so 99 asks and 98 does not.
    const Case cases[] = {{"1403/07/15", "03", true},
                          {"1403/07/15", "02", true},
                          {"1403/07/15", "01", false},
                          {"1400/01/10", "99", true},
                          {"1400/01/10", "98", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.year);
        // Leaves the case's own list as the only one, so an earlier year cannot trigger the
        // question.
        exec(u"DELETE FROM Kar_Mon"_s);
        list(20, 1, QString::fromLatin1(c.year), u"05"_s, u"01"_s);
        TodayShamsi = QString::fromLatin1(c.today);
        open();
        if (c.asks)
            answer(Answer::No);
        press(Qt::Key_F2);
        EXPECT_EQ(shown(), c.asks ? QStringList{CopyQuestion} : QStringList());
        ASSERT_NE(header(), nullptr);
        EXPECT_EQ(header()->SaveType, u"N"_s);
        EXPECT_EQ(header()->subject().ID.text(), QString());
        // Both windows go before the next round; otherwise header() could find the editor left
        // from this one.
        delete header();
        delete browser.data();
    }
}

TEST_F(ListBrowser, YesToTheCopyQuestionHandsThePickerTheListAndItsWorkshopRow)
{
    list(10, 2, u"03"_s, u"01"_s, u"01"_s);
    open();
    answer(Answer::Yes);
    press(Qt::Key_F2);
    EXPECT_EQ(shown(), QStringList{CopyQuestion});
    EXPECT_EQ(header(), nullptr);
    // "Mon" marks a copy of the list itself, and 2 is the workshop row given to list 10. Yes leads
    // to the picker in place of the editor.
    EXPECT_EQ(picked(), u"10|Mon|2"_s);
}

TEST_F(ListBrowser, RowsOpenForTheCurrentListOrOfferACopyFromAnEarlierListWithRows)
{
    list(10, 3, u"03"_s, u"02"_s, u"01"_s);
    list(11, 3, u"03"_s, u"01"_s, u"01"_s);
    list(12, 1, u"02"_s, u"01"_s, u"01"_s);
    row(11, 1, 50, 4);
    row(12, 1, 50, 4);
    open();
    select(u"11"_s);
    // List 11 has rows of its own, so they open without a question.
    press(Qt::Key_F8);
    EXPECT_EQ(rowsShown(), u"11 03/01"_s);

    activate(browser);
    select(u"10"_s);
    answer(Answer::No);
    press(Qt::Key_F8);
    // List 10 (03/02) is empty while list 11 (03/01) of the same workshop row has rows, which is
    // what prompts the offer. No still opens the empty list.
    EXPECT_EQ(shown(), QStringList{CopyQuestion});
    EXPECT_EQ(rowsShown(), u"10 03/02"_s);

    activate(browser);
    answer(Answer::Yes);
    // Button 11 takes the same path as F8, and the picker now gets "Work" as the kind of copy
    // instead of "Mon".
    browser->button(11)->trigger();
    EXPECT_EQ(shown(), QStringList{CopyQuestion});
    EXPECT_EQ(picked(), u"10|Work|3"_s);

    // Workshop row 1 has rows only in an earlier list of its own: no question for list 12 itself.
    activate(browser);
    select(u"12"_s);
    press(Qt::Key_F8);
    EXPECT_EQ(rowsShown(), u"12 02/01"_s);
}

TEST_F(ListBrowser, PrintAndDisketteOpenForTheCurrentList)
{
    list(10, 3, u"03"_s, u"02"_s, u"01"_s);
    list(11, 1, u"03"_s, u"01"_s, u"01"_s);
    // Only list 11 lacks its premiums, so its report says so.
    exec(u"UPDATE Kar_Mon SET Mon_BimB = NULL WHERE ID = 11"_s);
    open();
    select(u"11"_s);
    press(Qt::Key_F7);
    EXPECT_EQ(shown(), QStringList{u"ريز کارکرد وارد نشده"_s});
    // The message does not stop the report: one is still printed.
    EXPECT_EQ(printing.printed.size(), 1);
    activate(browser);
    browser->button(12)->trigger();
    EXPECT_EQ(placeholder(u"frmDiskette"_s), u"ليست: 11"_s);
}

TEST_F(ListBrowser, TheEarlierEditionShowsTenColumnsAndKeepsItsButtonsOn)
{
    // Set before open(), because the browser is built there.
    m_context.features = EditionFeatures::Earlier();
    open();
    EXPECT_EQ(browser->grid()->Cols(), 10);
    EXPECT_EQ(browser->lblYY, nullptr);
    // Here the buttons stay on even with an empty grid, so the actions themselves have to cope
    // with having no current list.
    for (int index : {1, 2, 3, 8, 9, 11, 12})
        EXPECT_TRUE(browser->button(index)->isEnabled()) << index;
    EXPECT_EQ(browser->button(2)->text(), QString());
    // Without a list, the actions that need one do nothing.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8})
        press(key);
    EXPECT_EQ(header(), nullptr);

    list(10, 3, u"1403"_s, u"02"_s, u"01"_s);
    list(11, 3, u"1402"_s, u"01"_s, u"01"_s);
    // The lists were added after the browser opened, so only a reload can show them. Another
    // window takes the activation first, which makes the return to the browser a real change of
    // active window.
    auto* other = new QWidget;
    activate(other);
    activate(browser);
    delete other;
    // Row 1 is list 10 of 1403, although 1402 is earlier: this edition does not put the earliest
    // period first. Years here have four digits, and the copy question below must work with them
    // too.
    EXPECT_EQ(browser->grid()->TextMatrix(1, 4), u"1403"_s);
    answer(Answer::No);
    press(Qt::Key_F2);
    EXPECT_EQ(shown(), QStringList{CopyQuestion});
}
