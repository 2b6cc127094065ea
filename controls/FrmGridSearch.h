#pragma once

#include <QDialog>
#include <QPointer>
#include <QVector>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class VGrid;

// The find-in-grid dialog of a record window: a column, a text, a direction and a kind of match; the found
// row is selected in the host's grid and AfterFound is raised. Column and text are remembered per host
// window (by its object name). A host that implements GridSearchHost is asked whether it is in its entry
// state; then a match only selects the row.
class FrmGridSearch : public QDialog
{
    Q_OBJECT

public:
    explicit FrmGridSearch(QWidget* parent = nullptr);

    QWidget* ThisFrm() const { return m_frm; }
    void setThisFrm(QWidget* frm) { m_frm = frm; }
    VGrid* ThisGrid() const { return m_grid; }
    void setThisGrid(VGrid* grid) { m_grid = grid; }
    qint16 DefaultColSearch() const { return m_defaultColSearch; }
    void setDefaultColSearch(qint16 column) { m_defaultColSearch = column; }

    void Show();

    QLabel* Label1[2];
    QComboBox* Combo1;
    QLineEdit* Text1;
    QRadioButton* Direction1[3];
    QRadioButton* TypSear[2];
    QProgressBar* Pb1;
    QPushButton* CmdSer;
    QPushButton* CmdExit;

Q_SIGNALS:
    void AfterFound();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildControls();
    void load();
    void search();
    void found(int row);
    void saveSettings();
    QString hostName() const;
    bool hostEditing() const;

    QPointer<QWidget> m_frm;
    QPointer<VGrid> m_grid;
    qint16 m_defaultColSearch = 0;
    QVector<int> GridColumnMap;
    bool SearchAllowed = true;
    bool RestartFromTop = true;
    int SearchStep = 1;
    int SearchColumn = 0;
    bool m_telling = false; // a box of the search's own is up
};
