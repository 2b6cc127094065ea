#pragma once

#include "import/OldDbTransfer.h"

#include <QWidget>

class ClsRunSql;
class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The migration from the earlier edition's database, a window of its own. While it runs nothing else in the
// program reacts; it either takes everything over or leaves the working database as it was.
class frmConv2 : public QWidget
{
    Q_OBJECT

public:
    explicit frmConv2(QWidget* parent = nullptr);
    ~frmConv2() override;

    QLabel* Label1 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QCheckBox* Check2 = nullptr;
    QProgressBar* FWProgressBar1 = nullptr;
    QProgressBar* FWProgressBar2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    bool TransferOldDb();
    const ImportOutcome& outcome() const { return m_outcome; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();

    ClsRunSql* m_run = nullptr;
    ImportOutcome m_outcome;
};
