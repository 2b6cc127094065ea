#include "platform/PrinterPrintService.h"
#include "tests/support/ScriptedPrinting.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// A report of three pages, each with its number written on it.
PrintService::Report numberedPages(QList<int>& drawn)
{
    PrintService::Report report;
    report.title = u"ليست"_s;
    report.pages = 3;
    report.drawPage = [&drawn](QPainter& painter, int page) {
        drawn << page;
        painter.drawText(QPointF(50, 50), QString::number(page + 1));
    };
    return report;
}
} // namespace

TEST(PrintService, PdfHoldsEveryPageOfTheReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"list.pdf"_s);
    QList<int> drawn;
    PrinterPrintService printing;
    ASSERT_TRUE(printing.pdf(path, numberedPages(drawn)));
    EXPECT_EQ(drawn, (QList<int>{0, 1, 2}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.contains("/Count 3"));
}

TEST(PrintService, TestDoubleDrawsEveryPageAndKeepsWhatWasAsked)
{
    QList<int> drawn;
    ScriptedPrinting printing;
    EXPECT_TRUE(printing.preview(nullptr, numberedPages(drawn)));
    printing.answer = false;
    EXPECT_EQ(printing.print(nullptr, numberedPages(drawn)), PrintService::PrintOutcome::Cancelled);
    ASSERT_EQ(printing.printed.size(), 2);
    EXPECT_EQ(printing.printed[0].kind, ScriptedPrinting::Kind::Preview);
    EXPECT_EQ(printing.printed[1].kind, ScriptedPrinting::Kind::Print);
    EXPECT_EQ(printing.printed[0].pages.size(), 3);
    EXPECT_EQ(drawn, (QList<int>{0, 1, 2, 0, 1, 2}));
}

TEST(PrintService, WithoutAPrinterTheDoubleSaysSoInsteadOfCancelled)
{
    QList<int> drawn;
    ScriptedPrinting printing;
    printing.printers = false;
    EXPECT_EQ(printing.print(nullptr, numberedPages(drawn)), PrintService::PrintOutcome::NoPrinter);
    EXPECT_TRUE(printing.printed.isEmpty());
    printing.printers = true;
    EXPECT_EQ(printing.print(nullptr, numberedPages(drawn)), PrintService::PrintOutcome::Done);
}
