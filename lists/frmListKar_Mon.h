#pragma once

#include "core/ClsRunSql.h"
#include "core/HandedWindow.h"
#include "lists/ListHandOver.h"

#include <QWidget>
#include <optional>

class QPushButton;
class VGrid;

// The earlier lists of one workshop row, this year's and last year's, oldest first. In mode "Mon" the chosen
// list becomes the template of a new list header; in mode "Work" its rows are copied into the target list, which
// then opens in the rows browser. The target is what the opener handed when it showed the picker, whatever the
// browser shows meanwhile.
//
// It is handed the kind of copy ("Mon" or "Work") and the target list (Kar_Mon.ID); the target's workshop row
// it reads through the list store.
class frmListKar_Mon : public QWidget, public HandedView<ListHandOver>
{
    Q_OBJECT

public:
    static inline const QString WindowName = QStringLiteral("frmListKar_Mon");

    explicit frmListKar_Mon(QWidget* parent = nullptr);

    void applyOpener() override;
    void LoadGrid();
    void cmdOK_Click();
    void cmdCancel_Click();
    // The target's workshop row as read, empty without one.
    QString targetKarId() const { return m_targetKarId ? QString::number(*m_targetKarId) : QString(); }

    VGrid* grdPer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    ListKey chosenList() const;
    void followSelection();

    ClsRunSql m_runner;
    // The target list's workshop row as the list store has it.
    std::optional<qint64> m_targetKarId;
};
