#pragma once

#include "core/ClsRunSql.h"
#include "core/HandedWindow.h"
#include "lists/ListWindows.h"

#include <QPointer>
#include <QWidget>

class QPushButton;
class VGrid;
class frmKar_Mon;

// The earlier lists of one workshop row, this year's and last year's, oldest first. In mode "Mon" the chosen
// list becomes the template of a new list header; in mode "Work" its rows are copied into the target list, which
// then opens in the rows browser. The target is what the opener handed when it showed the picker, whatever the
// browser shows meanwhile.
class frmListKar_Mon : public QWidget, public HandedWindow
{
    Q_OBJECT

public:
    explicit frmListKar_Mon(QWidget* parent = nullptr);

    // The one picker: inside the main window where the opener stands in one, else on its own.
    static frmListKar_Mon* ShowFor(QWidget* opener, const ListHandOver& handOver);

    // "Mon" or "Work"; the target list (Kar_Mon.ID) and its workshop row (Kar_ID).
    QString strFormType;
    QString TargetID;
    QString TargetKarID;

    void applyOpener() override;
    void LoadGrid();
    void cmdOK_Click();
    void cmdCancel_Click();

    VGrid* grdPer = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    QString chosenList() const;
    void followSelection();
    QWidget* nextOpener();

    ClsRunSql m_runner;
    QPointer<QWidget> m_opener;
    QPointer<frmKar_Mon> m_header;
};
