#pragma once

#include "core/ClsRunSql.h"

#include <QWidget>

class QLineEdit;
class VGrid;

// The pop-up list of a lookup box: the rows of the box's table, narrowed by every change of its search box;
// the chosen row fills the box. It reaches its box only through mdlSearch::ActiveSearchCombo.
class frmComboSearch : public QWidget
{
    Q_OBJECT

public:
    explicit frmComboSearch(QWidget* owner);

    // Each opening starts afresh: an empty search box, the whole list, the size computed anew.
    void Load();
    void Show();
    void RefreshList();

    QLineEdit* txtSearch;
    VGrid* flexSearch;

Q_SIGNALS:
    void DoClose();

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
    bool m_hasRows = false;
};
