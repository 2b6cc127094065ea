#pragma once

#include "core/ListKey.h"
#include "lists/ListDetailLabels.h"
#include "masterdata/RecordForm.h"

#include <QPointer>

class QLabel;
class frmKar_Work;

// The rows of one monthly list in row order, with the list's header under them. New, Edit and View open the row
// editor for this list (and the current row); Delete removes the current row, numbers the rest 1 to n again and
// rewrites the header's totals, all in one transaction. A row the editor saved takes its place at once; rows changed
// elsewhere show when the window is active again, with the current row kept by its person.
// The list the rows browser shows (Kar_Mon.ID).
struct ListRowsSubject
{
    ListKey ID;

    bool operator==(const ListRowsSubject&) const = default;
};

class frmList_Work : public HandedForm<ListRowsSubject>, public ListDetailLabels
{
    Q_OBJECT

public:
    static inline const QString WindowName = QStringLiteral("frmList_Work");

    explicit frmList_Work(QWidget* parent = nullptr);

    // The edition's query of one list's rows, its key bound.
    static QString GridQuery();

    void NewRow();
    void EditRow();
    void ViewRow();
    frmKar_Work* editor() const;

protected:
    QVariantList queryParams() const override { return {subject().ID.bound()}; }
    void showExtras() override;
    bool insertRecord() override { return false; }
    bool updateRecord() override { return false; }
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void ownButton(int index) override;

private:
    void ShowListHeader();
    void openEditor(const QString& mode);
    int personColumn() const;
    QPointer<frmKar_Work> m_editor;
};
