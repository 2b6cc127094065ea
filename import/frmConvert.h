#pragma once

#include "import/ImportOutcome.h"

#include <QWidget>
#include <array>

class ClsRunSql;
class PathBoxes;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// The previous-program import: the previous list program's five dBASE files named in five boxes (box 3 is
// never used), optionally the current tables emptied first, and the transfer in one long operation.
class frmConvert : public QWidget
{
    Q_OBJECT

public:
    explicit frmConvert(QWidget* parent = nullptr);
    ~frmConvert() override;

    // True when the transfer was committed; what was done is in lastOutcome().
    bool TransferTables();
    const ImportOutcome& lastOutcome() const { return m_outcome; }
    // Fills box Index with the path and the other boxes with the standard files of its folder.
    void SetDbfPaths(int Index, const QString& path);

    std::array<QLineEdit*, 6> txtDiskette{};
    std::array<QLabel*, 6> lblPer{};
    std::array<QPushButton*, 6> cmdPath{};
    QGroupBox* Frame1 = nullptr;
    QCheckBox* Check2 = nullptr;
    QProgressBar* FWProgressBar1 = nullptr;
    QProgressBar* FWProgressBar2 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

private:
    void cmdPath_Click(int Index);
    void cmdOK_Click();
    void boxLeft(int Index);

    ClsRunSql* m_run;
    PathBoxes* m_pathBoxes = nullptr;
    ImportOutcome m_outcome;
    bool m_warned = false;
};
