#pragma once

#include "core/ClsRunSql.h"

#include <QWidget>

class QLineEdit;
class VGrid;
class clsConnection;

// What a pop-up list shows, as its lookup box hands it over at each opening: the box's code table and the order
// and widths (in twips) of its columns.
struct ComboSearchSource
{
    clsConnection* connection = nullptr;
    QString fontFamily;
    QString TableName;
    QString JoinCND;
    QString FilterCND;
    QString CodeName;
    QString DescName;
    QString extraColumns; // ", name" for each further column shown
    int SearchValue = 1;  // 1: the description is searched and stands first
    int SortValue = 1;    // 1: sorted by the description
    int CodeLen = 0;
    int DescLen = 0;
    int VirtualDescLen = 0;
    int VirtualDescLen1 = 0;
};

// The pop-up list of a lookup box: the rows of the box's table, narrowed by every change of its search box;
// the chosen row goes back to the box as Chosen.
class frmComboSearch : public QWidget
{
    Q_OBJECT

public:
    explicit frmComboSearch(QWidget* owner);

    // Each opening starts afresh: an empty search box, the whole list, the size computed anew.
    void Load(const ComboSearchSource& source);
    void Show();
    void RefreshList();

    QLineEdit* txtSearch;
    VGrid* flexSearch;

Q_SIGNALS:
    void DoClose();
    // The list was read from the table.
    void ListRead();
    // The chosen row: code, description, then the further columns (empty where the list has none).
    void Chosen(const QString& code, const QString& description, const QString& extra, const QString& extra1);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool windowKey(QKeyEvent* key);
    bool gridKey(QKeyEvent* key);
    void choose();
    void cancel();
    void setWidths(int fields);

    ClsRunSql m_runner;
    ComboSearchSource m_source;
    bool m_loaded = false;
    bool m_hasRows = false;
};
