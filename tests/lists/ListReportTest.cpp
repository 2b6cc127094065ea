/*
 * Checks the printed monthly list from stored rows to drawn pages. LoadListReport turns one list
 * into finished text, so the database tests compare strings: cells, totals, premiums, century and
 * date. The page split is tried on a hand-filled ListReport without a database, and met again in a
 * PDF and in the previews of two windows. In the model tests printedList has to run before named,
 * which needs the list's id, and changes by SQL have to precede LoadListReport, since the report
 * is a result already built when it returns.
 */
#include "lists/ActiveReport1.h"
#include "core/ShowHanded.h"
#include "lists/ListReport.h"
#include "lists/frmList_Mon.h"
#include "lists/frmList_Work.h"
#include "platform/PrinterPrintService.h"
#include "tests/lists/ListWindowTest.h"
#include "tests/support/ListsFixture.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRawFont>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {
// Handed to the loader in place of today's date, so the expected date text stays fixed.
const QDate Mehr15 = QDate(2024, 10, 6); // 1403/07/15

// Reads one printed column from top to bottom. A line too short for the column gives an empty
// cell, so the comparison fails instead of an index going out of range.
QStringList columnOf(const ListReport& report, int column)
{
    QStringList cells;
    for (const QStringList& line : report.lines)
        cells << line.value(column);
    return cells;
}
} // namespace

class ListReportModel : public ListsFixture
{
protected:
    // Stores a workshop with one list of month 07 and number 01. The three premiums differ widely
    // in size, so a part left out of the total or put in another's place shows in the text.
    qlonglong printedList(const QString& yy)
    {
        const qlonglong karId = workshop(u"0000000123"_s, u"000"_s);
        exec(u"UPDATE Kar_Spec SET Kar_Name = 'نساجي', Kar_Mang = 'رضا كريمي', Kar_Adrs = 'تهران' WHERE Kar_ID = ?"_s,
             {karId});
        const qlonglong listId = list(karId, u"000"_s, yy, u"07"_s, u"01"_s);
        exec(u"UPDATE Kar_Mon SET Mon_BimK = 70, Mon_BimF = 1234567, Mon_BimB = 3000 WHERE ID = ?"_s, {listId});
        return listId;
    }
    // Stores a person and then the row that points to them. The string for person is the row
    // number padded to eight digits behind 00, so radif 7 gives 0000000007 and the persons of one
    // list stay distinct.
    void named(qlonglong listId, int radif, const QString& lname, const QString& fname, const Row& amounts)
    {
        const qlonglong perId = person(u"00%1"_s.arg(radif, 8, 10, QChar(u'0')));
        exec(u"UPDATE Bim_Spec SET Per_LName = ?, Per_FName = ? WHERE Per_ID = ?"_s, {lname, fname, perId});
        row(listId, perId, radif, amounts);
    }
};

TEST_F(ListReportModel, LinesGoByPersianNameNumberedWithTotalsPremiumsAndDate)
{
    const qlonglong listId = printedList(u"49"_s);
    // Stored in the data's own letters: Arabic kaf and yeh.
    const QString names[] = {u"يزدي"_s, u"گودرزي"_s, u"كريمي"_s, u"چمني"_s, u"پارسا"_s, u"احمدي"_s, u"آذري"_s};
    int radif = 1;
    for (const QString& name : names)
        named(listId, radif++, name, u"علي"_s, {30, 100, 3000, 10, QVariant(), 3010, 3020, 211, 2, 4, 60});
    // Radif 1 has the name that sorts last, so its 10 and this 5 print as 15 on the seventh line.
    exec(u"UPDATE Kar_Work SET Wor_TotE = 5 WHERE Wor_Radif = 1"_s);
    // Dates are stored as eight digits; one kept with its slashes, or not a date at all, prints as it stands.
    exec(u"UPDATE Kar_Work SET Wor_SDate = '14030701', Wor_EDate = '1403/07/30' WHERE Wor_Radif = 7"_s);
    exec(u"UPDATE Kar_Work SET Wor_SDate = '140307' WHERE Wor_Radif = 6"_s);

    const ListReport report = LoadListReport(*run, ListKey(listId), Mehr15, QTime(9, 5, 7));
    ASSERT_TRUE(report.ok);
    // The name as a reader says it, the lines in the order of the last names.
    EXPECT_EQ(columnOf(report, ListReport::PerName),
              (QStringList{u"علي آذري"_s, u"علي احمدي"_s, u"علي پارسا"_s, u"علي چمني"_s, u"علي كريمي"_s,
                           u"علي گودرزي"_s, u"علي يزدي"_s}));
    EXPECT_EQ(columnOf(report, ListReport::SDate).mid(0, 2), (QStringList{u"1403/07/01"_s, u"140307"_s}));
    EXPECT_EQ(columnOf(report, ListReport::EDate).constFirst(), u"1403/07/30"_s);
    // Line numbers are counted after sorting; the stored Wor_Radif would read 7 down to 1 here.
    EXPECT_EQ(columnOf(report, ListReport::Number),
              (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"7"_s}));
    // Benefits are continuing pay and further pay together; the one further pay is on the last line.
    EXPECT_EQ(columnOf(report, ListReport::SumMaz).constLast(), u"15"_s);
    // Seven equal rows make each total seven times the amount, as 7 x 30 = 210 days and 7 x 60 =
    // 420. The exception is the benefits, 7 x 10 + 5 = 75.
    EXPECT_EQ(report.totals.mid(ListReport::Days), (QStringList{u"210"_s, u"700"_s, u"420"_s, u"21000"_s, u"75"_s,
                                                                u"28"_s, u"21070"_s, u"21140"_s, u"1477"_s}));
    // The columns before Days have no sum, and their cells in the totals line stay empty.
    EXPECT_EQ(report.totals.mid(0, ListReport::Days).join(QString()), QString());
    EXPECT_EQ(
        (QStringList{report.Kar_Code, report.Kar_Name, report.Kar_Mang, report.Kar_Adrs, report.Mon_YY, report.century,
                     report.Mon_Seq, report.MonPym}),
        (QStringList{u"0000000123"_s, u"نساجي"_s, u"رضا كريمي"_s, u"تهران"_s, u"49"_s, u"14"_s, u"01"_s, u"000"_s}));
    // The total takes in Mon_BimK, though that part has no text of its own in this comparison:
    // 1234567 + 3000 + 70 = 1237637.
    EXPECT_EQ((QStringList{report.bimF, report.bimB, report.bimT}),
              (QStringList{u"1,234,567"_s, u"3,000"_s, u"1,237,637"_s}));
    EXPECT_FALSE(report.premiumsMissing);
    EXPECT_EQ(report.date, u"1403/07/15"_s);
    EXPECT_EQ(report.time, u"09:05:07"_s);
}

TEST_F(ListReportModel, TheCenturyIsDecidedFromTheYearBeforeAnyPage)
{
    // The two-digit years turn between 49, which gets 14, and 50, which gets 13. A year stored
    // with four digits has its century already and gets an empty one.
    const std::pair<const char*, const char*> cases[] = {
        {"49", "14"}, {"50", "13"}, {"03", "14"}, {"99", "13"}, {"1403", ""}};
    for (const auto& [yy, century] : cases) {
        SCOPED_TRACE(yy);
        // printedList stores the same workshop code on each pass, so both tables are emptied
        // first, the lists before the workshop they refer to.
        exec(u"DELETE FROM Kar_Mon"_s);
        exec(u"DELETE FROM Kar_Spec"_s);
        const ListReport report = LoadListReport(*run, ListKey(printedList(QString::fromLatin1(yy))), Mehr15, {});
        EXPECT_EQ(report.century, QString::fromLatin1(century));
    }
}

TEST_F(ListReportModel, AHeaderWithoutPremiumsLeavesTheTotalPremiumEmpty)
{
    const qlonglong listId = printedList(u"03"_s);
    exec(u"UPDATE Kar_Mon SET Mon_BimB = NULL"_s);
    const ListReport report = LoadListReport(*run, ListKey(listId), Mehr15, {});
    // One NULL part is enough: its own text and the total stay empty instead of counting it as
    // zero, while the part that is there still prints.
    EXPECT_TRUE(report.premiumsMissing);
    EXPECT_EQ((QStringList{report.bimF, report.bimB, report.bimT}), (QStringList{u"1,234,567"_s, {}, {}}));
}

TEST(ListReportNumbers, PremiumsHaveLatinDigitsGroupedByCommas)
{
    // With a Persian default locale, formatting that followed the default would give Persian
    // digits and separators and fail the comparison.
    QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    const std::pair<double, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567.5, "1,234,568"}, {-1234, "-1,234"}, {100000, "100,000"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(GroupedNumber(value), QString::fromLatin1(text)) << value;
    // The default locale belongs to the whole process, so it is set to C before other tests run.
    // The loop uses EXPECT, which does not return early and skip this line.
    QLocale::setDefault(QLocale::c());
}

TEST(ListReportPages, TitleOnEveryPageAndTheFooterMovesOnWhenItDoesNotFit)
{
    struct Case
    {
        int lines;
        int pages;
        int footerPage;
    };
    // Twelve lines fit on a page; the footer fits under six of them.
    const Case cases[] = {{0, 1, 0}, {6, 1, 0}, {7, 2, 1}, {12, 2, 1}, {13, 2, 1}, {18, 2, 1}, {19, 3, 2}};
    // With 7 lines they all stay on page 0 and the footer alone moves to page 1. With 19 lines
    // page 1 takes the remaining 7, one too many for the footer, so a third page holds it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        ListReport report;
        report.lines.fill(QStringList(ListReport::ColumnCount, u"1"_s), c.lines);
        EXPECT_EQ(report.pageCount(), c.pages);
        int shown = 0;
        for (int page = 0; page < report.pageCount(); ++page) {
            shown += report.linesOn(page);
            EXPECT_EQ(report.footerOn(page), page == c.footerPage) << page;
        }
        // The lines per page must add up to the whole, so a split neither drops nor repeats a
        // line.
        EXPECT_EQ(shown, c.lines);
    }
}

TEST_F(ListReportModel, APdfHoldsEveryPageInAFontWithPersianGlyphs)
{
    const qlonglong listId = printedList(u"03"_s);
    // Thirteen rows are one more than a page holds, which makes the two pages counted below.
    for (int radif = 1; radif <= 13; ++radif)
        named(listId, radif, u"كارگر%1"_s.arg(radif), u"علي"_s, {30, 100, 3000, 10, 0, 3010, 3020, 211, 2, 4, 60});
    exec(u"UPDATE Kar_Work SET Wor_SDate = '14030701', Wor_EDate = '14030730'"_s);
    const ActiveReport1 report(LoadListReport(*run, ListKey(listId), Mehr15, QTime(10, 0)));
    EXPECT_TRUE(QRawFont::fromFont(ActiveReport1::Font(8.5)).supportsCharacter(QChar(u'ب')));
    const QString path = tempPath(u"list.pdf"_s);
    ASSERT_TRUE(PrinterPrintService().pdf(path, report.document()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character, so the binary file can be searched as text.
    const QString pdf = QString::fromLatin1(file.readAll());
    // The word boundary keeps the page tree's /Pages entry out of the count.
    EXPECT_EQ(pdf.count(QRegularExpression(u"/Type\\s*/Page\\b"_s)), 2);
    // A page drawn for a look by eye.
    QImage page(1684, 1190, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background is painted before the report.
    page.fill(Qt::white);
    QPainter painter(&page);
    report.drawPage(painter, 1);
    painter.end();
    const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
    QDir().mkpath(folder);
    page.save(QDir(folder).filePath(u"rptList_Mon.png"_s));
}

class ListPrinting : public ListWindowTest
{};

// F7 in the list browser and F7 in the rows window must lead to the same preview, drawn page for
// drawn page.
TEST_F(ListPrinting, BothListWindowsPrintTheSameReportOnce)
{
    list(10, 1, u"03"_s, u"07"_s, u"01"_s);
    row(10, 1, 100, 7);
    row(10, 2, 200, 14);
    auto* browser = new frmList_Mon;
    QPointer<frmList_Work> rowsWindow;
    // The printed time may tick between two prints: the two reports are compared as drawn at one time.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Each attempt starts from an empty record, so the checks after the loop see the two
        // prints of the last attempt.
        printing.printed.clear();
        activate(browser);
        press(Qt::Key_F7);
        rowsWindow = ShowHanded<frmList_Work>(nullptr, {ListKey(10)});
        activate(rowsWindow);
        press(Qt::Key_F7);
        ASSERT_EQ(printing.printed.size(), 2);
        if (printing.printed[0].pages == printing.printed[1].pages)
            break;
    }
    EXPECT_EQ(shown(), QStringList());
    for (const ScriptedPrinting::Printed& printed : std::as_const(printing.printed)) {
        EXPECT_EQ(printed.kind, ScriptedPrinting::Kind::Preview);
        EXPECT_EQ(printed.title, u"گزارش ماهانه"_s);
        ASSERT_EQ(printed.pages.size(), 1);
        // The pages lie in landscape.
        EXPECT_GT(printed.pages[0].width(), printed.pages[0].height());
    }
    EXPECT_EQ(printing.printed[0].pages, printing.printed[1].pages);

    // Premiums missing from the header are said once for the whole report.
    exec(u"UPDATE Kar_Mon SET Mon_BimF = NULL"_s);
    printing.printed.clear();
    activate(rowsWindow);
    press(Qt::Key_F7);
    // The missing premium is told but does not stop the print: one message and one preview.
    EXPECT_EQ(shown(), QStringList{u"ريز کارکرد وارد نشده"_s});
    EXPECT_EQ(printing.printed.size(), 1);
}
