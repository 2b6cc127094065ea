#pragma once

#include "core/ListKey.h"
#include "lists/ListDetailLabels.h"
#include "masterdata/RecordForm.h"

class QLabel;

// Every monthly list of every workshop, one row per list header; the current row is the current list, and every
// window opened from here is handed that list's key.
class frmList_Mon : public RecordForm, public ListDetailLabels
{
    Q_OBJECT

public:
    explicit frmList_Mon(QWidget* parent = nullptr);

    // Every list header with its workshop row, as the grid shows them.
    static QString ListQuery();

    QString ThisYearYY;
    QString LastYearYY;

    void NewList();
    void EditList();
    void ViewList();
    void DeleteList();
    void PrintList();
    void OpenWorkList();
    void OpenDiskette();

    // The current list's key; no list when the grid has none.
    ListKey currentList() const;
    // A new list the header editor saved becomes the current one.
    void takeNewList(ListKey list);

protected:
    void initObjects() override;
    void showExtras() override;
    void ownButton(int index) override;
    bool insertRecord() override { return false; }
    bool updateRecord() override { return false; }
    bool deleteCurrent() override { return false; }
    QString deleteNotice() const override { return {}; }

private:
    void openHeader(ListKey id, const QString& mode);
    int earlierLists(const QString& query);
    void askCopyOr(const QString& formType, const std::function<void()>& otherwise);
};
