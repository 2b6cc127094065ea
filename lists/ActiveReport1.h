#pragma once

#include "lists/ListReport.h"
#include "platform/PrintService.h"

#include <QFont>

class QPainter;

// The printed wage list drawn from its computed rows: every page on any painter, at any size, so that the
// preview, the printer, a PDF and the tests draw the same thing.
class ActiveReport1
{
public:
    explicit ActiveReport1(ListReport report);

    const ListReport& report() const { return m_report; }
    // The report as the print service takes it, saved as a PDF where the clerk chooses.
    PrintService::Report document() const;
    void drawPage(QPainter& painter, int page) const;

    // The report's face at a size in points: Tahoma's place taken by an installed face with Persian glyphs.
    static QFont Font(double points, bool bold = false);

private:
    ListReport m_report;
};

// The clerk's Print in either list window: the list's report in a preview, from which it is printed or saved as a
// PDF. A list header without premiums is said once, and the total premium is left empty.
void PrintList(QWidget* opener, ListKey list);
