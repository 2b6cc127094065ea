#pragma once

#include <QPageLayout>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

// Printed reports: the report computes its rows first and draws each page with a painter on whatever device it
// is given, so the preview, the printer, a PDF file and the tests all see the same drawing.
class PrintService
{
public:
    struct Report
    {
        QString title;
        int pages = 1;
        QPageLayout::Orientation orientation = QPageLayout::Portrait;
        std::function<void(QPainter& painter, int page)> drawPage; // pages counted from 0
        // Where set, the preview also saves the report as a PDF: the action's caption, and the saving itself
        // (asking where, writing, telling the clerk).
        QString pdfCaption;
        std::function<void(QWidget* parent)> savePdf;
    };

    // What came of printing: a clerk without any printer hears it, one who cancelled does not.
    enum class PrintOutcome { Done, Cancelled, NoPrinter, Failed };

    virtual ~PrintService() = default;
    // Shown in a preview over the parent's whole window, from which the clerk may print; false when nothing was
    // shown.
    virtual bool preview(QWidget* parent, const Report& report) = 0;
    // A preview that holds nothing else up, for the caller to place; the report is drawn whenever it is shown.
    virtual QWidget* previewPane(QWidget* parent, const Report& report) = 0;
    // Straight to a printer the clerk chooses.
    virtual PrintOutcome print(QWidget* parent, const Report& report) = 0;
    virtual bool pdf(const QString& path, const Report& report) = 0;
};
