#pragma once

#include "core/ListKey.h"
#include "lists/ActiveReport1.h"

#include <QWidget>

class QAction;

// The earlier edition's report window: one printed wage list in a preview that fills the window, inside the main
// window and as large as its working area. Each print opens a window of its own; several may stand side by side.
// The preview needs no printer: only printing asks for one.
class frmprint : public QWidget
{
    Q_OBJECT

public:
    explicit frmprint(const ListReport& ReportData, QWidget* parent = nullptr);

    // The rows the report shows, read once when the window was made.
    const ListReport ReportData;
    const ActiveReport1 ReportObject;
    QWidget* crvPrint = nullptr;
    QAction* actPrint = nullptr;
    QAction* actPdf = nullptr;

    void PrintReport();
    void SavePdf();

    // Print of the earlier edition's list browser: the list's rows in a new report window. Without a list it
    // does nothing, and asks the database nothing.
    static frmprint* PrintList(QWidget* opener, ListKey list);

protected:
    void showEvent(QShowEvent* event) override;

private:
    PrintService::Report document() const;
};
