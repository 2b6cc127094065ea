/*
 * Drives the printing service with a small report whose page callback notes which pages it was
 * asked to draw. The real service is tested for PDF output and for its preview dialog, which a
 * timer operates while the preview call blocks. The scripted double is tested too, since it must
 * draw the same pages and return the same outcomes for tests that rely on it.
 */
#include "platform/PrinterPrintService.h"
#include "tests/support/ScriptedPrinting.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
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
        // Pages are counted from 0 here, while the number drawn on the paper starts at 1.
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
    // The page count of the PDF's page tree can be found as plain text in the file, so no PDF
    // reader is needed.
    EXPECT_TRUE(bytes.contains("/Count 3"));
}

TEST(PrintService, TestDoubleDrawsEveryPageAndKeepsWhatWasAsked)
{
    QList<int> drawn;
    ScriptedPrinting printing;
    EXPECT_TRUE(printing.preview(nullptr, numberedPages(drawn)));
    printing.answer = false;
    // A refused print still draws and records its pages; only the outcome changes. That is why two
    // jobs and two runs of 0, 1, 2 are expected.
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
    // With no printer the request ends before anything is recorded, unlike a cancelled one.
    EXPECT_TRUE(printing.printed.isEmpty());
    printing.printers = true;
    EXPECT_EQ(printing.print(nullptr, numberedPages(drawn)), PrintService::PrintOutcome::Done);
}

// The preview covers the window the clerk works in, and its PDF action hands the saving to the report.
TEST(PrintService, PreviewFillsTheClerksWindowAndItsPdfActionSaves)
{
    QWidget main;
    main.setGeometry(0, 0, 1366, 768);
    main.show();
    QList<int> drawn;
    PrintService::Report report = numberedPages(drawn);
    report.pdfCaption = u"PDF"_s;
    int savedFromPreview = 0;
    report.savePdf = [&savedFromPreview](QWidget* parent) {
        // Counts a call only when the parent handed over is the preview dialog itself, so a save
        // box would open above the preview and not behind it.
        savedFromPreview += qobject_cast<QPrintPreviewDialog*>(parent) != nullptr;
    };

    QRect shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        // The geometry has to be read while the dialog is open; it is gone once the preview call
        // returns.
        shown = dialog->geometry();
        for (QAction* action : dialog->findChild<QToolBar*>()->actions()) {
            // The action is recognised by the caption set in the report, so the two texts must
            // stay equal.
            if (action->text() == u"PDF"_s)
                action->trigger();
        }
        const QString folder = QStringLiteral(VELMORA_SHOTS_DIR);
        QDir().mkpath(folder);
        dialog->grab().save(folder + u"/preview-1366x768.png"_s);
        dialog->reject();
    });
    poll.start(20);
    // Closing the preview by rejecting it still counts as success.
    EXPECT_TRUE(PrinterPrintService().preview(&main, report));
    EXPECT_EQ(shown, main.geometry());
    // Exactly one, so an action connected twice fails as well.
    EXPECT_EQ(savedFromPreview, 1);
}
