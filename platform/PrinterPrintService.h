#pragma once

#include "platform/PrintService.h"

class QPrinter;

// The program's printing: the toolkit's preview and print dialogs, and PDF files through its PDF printer.
class PrinterPrintService : public PrintService
{
public:
    bool preview(QWidget* parent, const Report& report) override;
    QWidget* previewPane(QWidget* parent, const Report& report) override;
    PrintOutcome print(QWidget* parent, const Report& report) override;
    bool pdf(const QString& path, const Report& report) override;

    // Every page of the report on the printer, one after another.
    static bool render(QPrinter& printer, const Report& report);
};
