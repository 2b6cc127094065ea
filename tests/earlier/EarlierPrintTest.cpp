/*
 * Loads the earlier edition's list report straight from the database and then exercises it through
 * the main window. F7 in the list browser opens a frmprint inside the MDI area, and there Ctrl+P
 * prints and Ctrl+S writes a PDF. The tests type their rows first, open the browser, give the
 * focus to the window under test and press the keys. Afterwards they read the print jobs, messages
 * and file answers that the fixture's scripted services hold. Those records outlast a single key
 * press, so tests clear or take them between steps.
 */
#include "controls/VGrid.h"
#include "core/ClsRunSql.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "earlier/EarlierEdition.h"
#include "earlier/dsrList.h"
#include "earlier/frmprint.h"
#include "lists/frmList_Mon.h"
#include "platform/PrinterPrintService.h"
#include "tests/support/EarlierFixture.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Compared with the whole window title, so the leading blank counts.
const QString ListCaption = u" چاپ ليست دستمزد/حقوق و مزاياي کارکنان"_s;
const QString NoPrinter = u".روي سيستم شما چاپگري تعريف نشده ،لطفا يك چاپگر دلخواه براي سيستمتان تعريف نمائيد"_s;

QStringList column(const ListReport& report, int index)
{
    // QStringList::value gives an empty string for a line that is too short, so a missing cell
    // ends in a failed comparison, not a crash.
    QStringList cells;
    for (const QStringList& line : report.lines)
        cells << line.value(index);
    return cells;
}
} // namespace

class EarlierPrint : public EarlierFixture
{
protected:
    // A list of the year 1383 with three rows typed out of their row order.
    void threeRows()
    {
        workshop(1, u"0000000123"_s, u"نساجي"_s);
        list(10, 1, u"1383"_s, u"07"_s, u"01"_s);
        person(1, named(u"0011111111"_s, u"يزدي"_s, u"علي"_s));
        person(2, named(u"0022222222"_s, u"احمدي"_s, u"رضا"_s));
        person(3, named(u"0033333333"_s, u"كريمي"_s, u"حسن"_s));
        // Persons 1, 2 and 3 get the row numbers 3, 1 and 2, so a report in order of entry fails.
        // The fourth and fifth values are the two kinds of benefits: 10 and 5 here, 0 and null in
        // the next row, null twice in the last.
        row(10, 1, 3, {30, 100, 3000, 10, 5, 3015, 3015, 211});
        row(10, 2, 1, {20, 200, 4000, 0, QVariant(), 4000, 4100, 280}, u"13830701"_s);
        row(10, 3, 2, {10, 300, 3000, QVariant(), QVariant(), 3000, 3000, 210});
    }

    // The program's main window with the earlier edition's windows, its list browser open on the lists.
    frmList_Mon* openBrowser(QSize screen = {1366, 768})
    {
        // On a second call the new window is built before the assignment deletes the old one with
        // its sub windows, so a browser from an earlier call must not be used any more.
        main = std::make_unique<frmMain>(EarlierEdition());
        // As the program lays out its main window.
        main->setLayoutDirection(Qt::RightToLeft);
        main->resize(screen);
        main->show();
        EXPECT_TRUE(WaitUntilActive(main.get()));
        auto* browser = qobject_cast<frmList_Mon*>(main->showMenuWindow(u"mnuKar_Work"_s));
        // This does not stop the helper: a window of another type comes back as null.
        EXPECT_NE(browser, nullptr);
        return browser;
    }
    // Needs openBrowser first. Sub windows are listed in creation order, so front is the oldest
    // preview and back the newest, whichever is active.
    QList<frmprint*> previews() const
    {
        QList<frmprint*> shown;
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (auto* window = qobject_cast<frmprint*>(sub->widget()))
                shown << window;
        return shown;
    }
    void TearDown() override
    {
        // The window goes while everything the base TearDown releases is still there; left to the
        // destructor, it would go only afterwards.
        main.reset();
        EarlierFixture::TearDown();
    }

    std::unique_ptr<frmMain> main;
};

TEST_F(EarlierPrint, TheReportHoldsTheRowsInRowOrderWithTheInsuranceNumberAndTotals)
{
    threeRows();
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    // Date and time are passed in, so the printed date does not depend on the day of the run.
    const ListReport report = dsrList::Load(run, ListKey(10), QDate(2024, 10, 6), QTime(9, 5, 7));
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.columns.size(), dsrList::ColumnCount);
    EXPECT_EQ(column(report, dsrList::Radif), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    EXPECT_EQ(column(report, dsrList::WorBim), (QStringList{u"0022222222"_s, u"0033333333"_s, u"0011111111"_s}));
    EXPECT_EQ(column(report, dsrList::Name), (QStringList{u"رضا احمدي"_s, u"حسن كريمي"_s, u"علي يزدي"_s}));
    // Stored as 13830701 and shown with slashes; a row without a date gives an empty cell, not
    // bare slashes.
    EXPECT_EQ(column(report, dsrList::SDate), (QStringList{u"1383/07/01"_s, QString(), QString()}));
    // Benefits are the continuing and the further ones together, empty where neither was typed.
    EXPECT_EQ(column(report, dsrList::Benefits), (QStringList{u"0"_s, QString(), u"15"_s}));
    // Sums over the three rows: days 30+20+10=60, daily wages 100+200+300=600, monthly wages
    // 3000+4000+3000=10000, benefits 15+0+nothing=15, and so on to 211+280+210=701.
    EXPECT_EQ(report.totals.mid(dsrList::Days),
              (QStringList{u"60"_s, u"600"_s, u"10000"_s, u"15"_s, u"10015"_s, u"10115"_s, u"701"_s}));
    // The joined text is empty only if each cell before the days is empty.
    EXPECT_EQ(report.totals.mid(0, dsrList::Days).join(QString()), QString());
    EXPECT_EQ((QStringList{report.Kar_Code, report.Kar_Name, report.Mon_YY, report.century, report.Mon_MM}),
              (QStringList{u"0000000123"_s, u"نساجي"_s, u"1383"_s, QString(), u"07"_s}));
    EXPECT_FALSE(report.withPremiums);
    // The first day of the seventh month of 1403 fell on 22 September 2024, which makes 6 October
    // the fifteenth.
    EXPECT_EQ(report.date, u"1403/07/15"_s);
    // The columns stand side by side across the page, the first at the right.
    EXPECT_EQ(report.columns.front().left + report.columns.front().width, 15165);
    EXPECT_EQ(report.columns.back().left, 0);
    // The right edge of each column is the left edge of the one before it, so the widths fill
    // 15165 down to 0 without gap or overlap.
    for (int i = 1; i < report.columns.size(); ++i)
        EXPECT_EQ(report.columns[i].left + report.columns[i].width, report.columns[i - 1].left) << i;

    // A list without rows has its title and no line.
    list(11, 1, u"1383"_s, u"08"_s, u"01"_s);
    const ListReport empty = dsrList::Load(run, ListKey(11), QDate(2024, 10, 6), QTime());
    // Having no rows is not a failure, so ok stays true and the title fields are filled.
    EXPECT_TRUE(empty.ok);
    EXPECT_EQ(empty.lines.size(), 0);
    EXPECT_EQ(empty.Mon_MM, u"08"_s);
}

TEST_F(EarlierPrint, F7OpensAPreviewInsideTheMainWindowEachTimeAndShotsAreTaken)
{
    threeRows();
    const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
    // Saving a picture does not create its folder.
    QDir().mkpath(folder);
    frmList_Mon* browser = nullptr;
    for (const QSize screen : {QSize(1280, 800), QSize(1366, 768)}) {
        SCOPED_TRACE(screen.width());
        // The recorded jobs outlive the main window, so without this the second screen size would
        // count two previews.
        printing.printed.clear();
        browser = openBrowser(screen);
        ASSERT_NE(browser, nullptr);
        browser->setFocus();
        press(Qt::Key_F7);
        ASSERT_EQ(previews().size(), 1);
        frmprint* first = previews().front();
        EXPECT_EQ(first->windowTitle(), ListCaption);
        EXPECT_EQ(first->ReportData.lines.size(), 3);
        // As large as the main window's working area, the preview filling it below its tools.
        const QRect area = main->mdiArea()->viewport()->rect();
        // parentWidget is the QMdiSubWindow, whose geometry is in the viewport's coordinates and
        // can be compared with its rect directly.
        EXPECT_EQ(first->parentWidget()->geometry(), area);
        EXPECT_GT(first->crvPrint->height(), area.height() * 3 / 4);
        ASSERT_EQ(printing.printed.size(), 1);
        EXPECT_EQ(printing.printed[0].kind, ScriptedPrinting::Kind::Preview);
        EXPECT_EQ(printing.printed[0].pages.size(), 1);
        // Lets the event loop paint the preview before the window is grabbed.
        QTest::qWait(50);
        main->grab().save(folder + u"/frmprint-dursen-%1x%2.png"_s.arg(screen.width()).arg(screen.height()));
    }

    // The preview holds nothing up: the clerk goes back to the browser and prints again.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(browser->parentWidget()));
    // The first preview was active, so the browser needs the focus back for F7 to reach it.
    browser->setFocus();
    press(Qt::Key_F7);
    ASSERT_EQ(previews().size(), 2);
    EXPECT_NE(previews()[0], previews()[1]);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), previews().back());
    EXPECT_EQ(messages.takeTexts(), QStringList());
}

TEST_F(EarlierPrint, PrintingWithoutAPrinterSaysSoAndCancellingSaysNothing)
{
    threeRows();
    auto* browser = openBrowser();
    browser->setFocus();
    press(Qt::Key_F7);
    ASSERT_EQ(previews().size(), 1);
    previews().front()->setFocus();
    // Drops the preview that F7 recorded, so that what follows counts Ctrl+P alone.
    printing.printed.clear();

    printing.printers = false;
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(messages.takeTexts(), QStringList{NoPrinter});
    EXPECT_TRUE(printing.printed.isEmpty());
    // The window stays open with its report.
    EXPECT_EQ(previews().size(), 1);

    printing.printers = true;
    printing.answer = false;
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(messages.takeTexts(), QStringList());
    printing.answer = true;
    press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(messages.takeTexts(), QStringList());
    // The attempt without a printer added nothing; the cancelled and the confirmed press together
    // leave two records, the last a real print.
    ASSERT_EQ(printing.printed.size(), 2);
    EXPECT_EQ(printing.printed[1].kind, ScriptedPrinting::Kind::Print);
}

TEST_F(EarlierPrint, ThePreviewWritesAPdfWithoutAPrinter)
{
    threeRows();
    // Takes the place of the scripted service before the window opens, so the file below holds
    // what is really rendered.
    PrinterPrintService real;
    m_context.printing = &real;
    auto* browser = openBrowser();
    browser->setFocus();
    press(Qt::Key_F7);
    ASSERT_EQ(previews().size(), 1);
    previews().front()->setFocus();
    const QString path = tempPath(u"list.pdf"_s);
    // Set before the key press, because Ctrl+S asks for the path.
    files.answer(path);
    press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(messages.takeTexts(), QStringList{u".گزارش در اين فايل نوشته شد\r\n"_s + path});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary parts of the file cannot upset the
    // search.
    const QString pdf = QString::fromLatin1(file.readAll());
    EXPECT_TRUE(pdf.startsWith(u"%PDF-"_s));
    // The word boundary keeps the page tree's /Pages from being counted, which leaves one match
    // per page.
    EXPECT_EQ(pdf.count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), 1);
}

TEST_F(EarlierPrint, AnEmptyGridPrintsNothingAndAsksTheDatabaseNothing)
{
    // No list was typed, so the grid is empty. The browser opens before the view is dropped, so
    // only F7 has to do without it.
    auto* browser = openBrowser();
    // Any query of the report would now fail and say so.
    exec(u"DROP VIEW QKar_Work"_s);
    browser->setFocus();
    press(Qt::Key_F7);
    EXPECT_EQ(previews().size(), 0);
    EXPECT_TRUE(printing.printed.isEmpty());
}
