#pragma once

#include "platform/PrintService.h"
#include "platform/PrinterPrintService.h"

#include <QImage>
#include <QList>
#include <QPainter>

// Prints nothing and shows no dialog: every report is drawn page by page on images, so its drawing runs as on
// paper, and kept for the test to read. `answer` says whether the clerk went through with it, `printers` whether
// the system has any printer. A preview pane is the program's own, which prints nothing either.
class ScriptedPrinting : public PrintService
{
public:
    enum class Kind { Preview, Print, Pdf };
    struct Printed
    {
        Kind kind;
        QString title;
        QString path;
        QList<QImage> pages;
    };

    bool preview(QWidget*, const Report& report) override { return keep(Kind::Preview, report, {}); }
    QWidget* previewPane(QWidget* parent, const Report& report) override
    {
        keep(Kind::Preview, report, {});
        return PrinterPrintService().previewPane(parent, report);
    }
    PrintOutcome print(QWidget*, const Report& report) override
    {
        if (!printers)
            return PrintOutcome::NoPrinter;
        return keep(Kind::Print, report, {}) ? PrintOutcome::Done : PrintOutcome::Cancelled;
    }
    bool pdf(const QString& path, const Report& report) override { return keep(Kind::Pdf, report, path); }

    bool answer = true;
    bool printers = true;
    QList<Printed> printed;

private:
    bool keep(Kind kind, const Report& report, const QString& path)
    {
        Printed done{kind, report.title, path, {}};
        const QSize a4 = report.orientation == QPageLayout::Portrait ? QSize(595, 842) : QSize(842, 595);
        for (int page = 0; report.drawPage && page < report.pages; ++page) {
            QImage image(a4, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            report.drawPage(painter, page);
            done.pages << image;
        }
        printed << done;
        return answer;
    }
};
