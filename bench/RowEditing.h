#pragma once

#include "controls/VGrid.h"
#include "lists/PremiumComputation.h"
#include "lists/frmKar_Work.h"
#include "lists/frmList_Work.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

// The clerk's edit of one row as the benchmarks time it: F3 in the rows browser on the row, the days typed anew
// (29 and 30 by turns), the save, and the return to the browser, which takes the saved row up.
class RowEditing
{
public:
    RowEditing(frmList_Work& browser, int gridRow)
        : m_browser(&browser)
        , m_row(gridRow)
    {}
    ~RowEditing() { delete m_editor; }

    // Untimed: the editor open on the row (a save closes it), the days typed.
    void typeDays()
    {
        if (!m_editor) {
            m_browser->grid()->setRow(m_row);
            m_browser->EditRow();
            m_editor = m_browser->editor();
        }
        QLineEdit* box = m_editor->txt(PremiumComputation::Days);
        box->setFocus();
        box->selectAll();
        m_days = m_days == 30 ? 29 : 30;
        QTest::keyClicks(box, QString::number(m_days));
        QApplication::processEvents();
    }
    // Timed: false when the save was refused.
    bool saveAndReturn()
    {
        const bool saved = m_editor->SaveRecord();
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(m_browser, &activate);
        QApplication::processEvents();
        return saved;
    }
    int days() const { return m_days; }

private:
    QPointer<frmList_Work> m_browser;
    QPointer<frmKar_Work> m_editor;
    int m_row;
    int m_days = 30;
};
