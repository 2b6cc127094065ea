#pragma once

#include "import/ImportOutcome.h"

#include <QWidget>
#include <array>

class ClsRunSql;
class PathBoxes;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The job-table import: Tab_Job replaced as a whole by a dBASE file of jobs, in one long operation.
class frmImport : public QWidget
{
    Q_OBJECT

public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    // True when Tab_Job was replaced and committed; what was done is in lastOutcome().
    bool ImportJobTable();
    const ImportOutcome& lastOutcome() const { return m_outcome; }

    std::array<QLabel*, 1> lblPer{};
    std::array<QLineEdit*, 1> txtDiskette{};
    std::array<QPushButton*, 1> cmdPath{};
    QProgressBar* FWProgressBar1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdPath_Click(int Index);
    void cmdOK_Click();

    ClsRunSql* m_run;
    PathBoxes* m_pathBoxes = nullptr;
    ImportOutcome m_outcome;
};
