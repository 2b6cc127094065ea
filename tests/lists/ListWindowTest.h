#pragma once

#include "tests/support/WindowTest.h"

#include <QStringList>

// The list windows on a working database with three workshop rows: 123 with contract rows 000 and 007, and 4567.
class ListWindowTest : public WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A list header with its key given: one person, 30 days and 100 subject to insurance.
    void list(int id, int karId, const QString& yy, const QString& mm, const QString& seq);
    // A row of the list for person 1 (2, ...) with the amount subject to insurance and the insured share.
    void row(int listId, int perId, int totM, int bimK);

    // Each shown message's text, in order; each is read once.
    QStringList shown() { return messages.takeTexts(); }
    void answer(MessageService::Answer next) { messages.answer(next); }
    // The top-level windows shown with this object name.
    QWidget* shownWindow(const QString& name) const;

    QString savedToday;
};
