/*
 * Sends a report's pages to a QPrinter for the preview dialog, an embedded pane, a chosen printer
 * or a PDF file. The four ways share prepare(), which carries title and orientation to the
 * printer, and render(), which runs the drawing callback page by page. The two previews call
 * render() from the paintRequested signal, so the callback may run many times for one report and
 * must give the same pages each time. Printing and PDF output call it once and pass its result on.
 */
#include "platform/PrinterPrintService.h"

#include <QAction>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>
#include <QToolBar>

namespace {
void prepare(QPrinter& printer, const PrintService::Report& report)
{
    printer.setDocName(report.title);
    printer.setPageOrientation(report.orientation);
}

// The pane keeps its own printer and report: it draws them again whenever it is shown or zoomed.
class PreviewPane : public QPrintPreviewWidget
{
public:
    // The base class gets the raw pointer first, while the parameter still owns the printer;
    // ownership then moves to the member without moving the printer itself.
    PreviewPane(std::unique_ptr<QPrinter> printer, const PrintService::Report& report, QWidget* parent)
        : QPrintPreviewWidget(printer.get(), parent)
        , m_printer(std::move(printer))
        , m_report(report)
    {
        connect(this, &QPrintPreviewWidget::paintRequested, this,
                [this](QPrinter* target) { PrinterPrintService::render(*target, m_report); });
    }

private:
    std::unique_ptr<QPrinter> m_printer;
    // A copy, because the pane outlives the call that made it. Whatever the report's callbacks
    // capture must live as long as the pane.
    PrintService::Report m_report;
};
} // namespace

// Returns false for a report without a drawing callback, a painter that cannot start, or a page
// that cannot be opened.
bool PrinterPrintService::render(QPrinter& printer, const Report& report)
{
    QPainter painter;
    if (!report.drawPage || !painter.begin(&printer))
        return false;
    for (int page = 0; page < report.pages; ++page) {
        // Starting the painter already opens the first page, so three pages need two calls of
        // newPage().
        if (page > 0 && !printer.newPage())
            return false;
        // Restoring after each page keeps one page's pen, font or transform from leaking into the
        // next.
        painter.save();
        report.drawPage(painter, page);
        painter.restore();
    }
    return painter.end();
}

bool PrinterPrintService::preview(QWidget* parent, const Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, report);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(report.title);
    // A page is read at the size of the window the clerk works in, not at the dialog's own small one.
    if (parent)
        dialog.setGeometry(parent->window()->geometry());
    // Capturing the report by reference holds because exec() below blocks until the dialog is
    // closed.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { render(*target, report); });
    // This is the dialog's own toolbar; if none is found, the preview opens without the PDF
    // action.
    auto* tools = dialog.findChild<QToolBar*>();
    if (report.savePdf && tools) {
        QAction* save = tools->addAction(report.pdfCaption);
        QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &report] { report.savePdf(&dialog); });
    }
    dialog.exec();
    return true;
}

QWidget* PrinterPrintService::previewPane(QWidget* parent, const Report& report)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    prepare(*printer, report);
    return new PreviewPane(std::move(printer), report, parent);
}

PrintService::PrintOutcome PrinterPrintService::print(QWidget* parent, const Report& report)
{
    // Asked before the dialog opens, so that a missing printer is told apart from a cancelled
    // choice.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return PrintOutcome::NoPrinter;
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that it starts from the report's orientation.
    prepare(printer, report);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return PrintOutcome::Cancelled;
    return render(printer, report) ? PrintOutcome::Done : PrintOutcome::Failed;
}

bool PrinterPrintService::pdf(const QString& path, const Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, report);
    // Naming the format outright makes the output a PDF even when the path has no .pdf suffix.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return render(printer, report);
}
