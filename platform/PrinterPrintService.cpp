#include "platform/PrinterPrintService.h"

#include <QAction>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

namespace {
void prepare(QPrinter& printer, const PrintService::Report& report)
{
    printer.setDocName(report.title);
    printer.setPageOrientation(report.orientation);
}
} // namespace

bool PrinterPrintService::render(QPrinter& printer, const Report& report)
{
    QPainter painter;
    if (!report.drawPage || !painter.begin(&printer))
        return false;
    for (int page = 0; page < report.pages; ++page) {
        if (page > 0 && !printer.newPage())
            return false;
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
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&report](QPrinter* target) { render(*target, report); });
    auto* tools = dialog.findChild<QToolBar*>();
    if (report.askPdfPath && tools) {
        QAction* save = tools->addAction(report.pdfCaption);
        QObject::connect(save, &QAction::triggered, &dialog, [&dialog, &report] {
            const QString path = report.askPdfPath(&dialog);
            if (!path.isEmpty())
                PrinterPrintService().pdf(path, report);
        });
    }
    dialog.exec();
    return true;
}

bool PrinterPrintService::print(QWidget* parent, const Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, report);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return render(printer, report);
}

bool PrinterPrintService::pdf(const QString& path, const Report& report)
{
    QPrinter printer(QPrinter::HighResolution);
    prepare(printer, report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return render(printer, report);
}
