#pragma once

#include "controls/GridSearchHost.h"
#include "core/CloseGuard.h"
#include "core/ClsRunSql.h"

#include <QKeySequence>
#include <QMap>
#include <QStyle>
#include <QVector>
#include <QWidget>

class QAction;
class QCloseEvent;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolBar;
class FrmGridSearch;
class VGrid;

// One position of a record window's toolbar, addressed by its index from 1 as every window's code does.
struct ToolbarButton
{
    int index = 0;
    QString caption;
    QString tooltip;
    QKeySequence key;
    bool shown = true;
    bool separator = false;
    bool gated = true;  // acts only while enabled; Search and Exit act always
    QStyle::StandardPixmap picture = QStyle::SP_CustomBase;  // SP_CustomBase: no picture
};

struct GridColumn
{
    int widthTwips = -1;  // -1 keeps the grid's default width, 0 hides the column
    QString header;       // empty keeps the column's own name
};

struct InputRow
{
    int index = 0;        // the box's index in the window's array
    QString label;
    int maxLength = 0;
    int widthTwips = 0;
};

// The 16 positions every record window shares; `shown` lists the visible ones.
QVector<ToolbarButton> StandardToolbar(std::initializer_list<int> shown);

// What a record window declares; the frame does the rest.
struct FormDeclaration
{
    QString caption;
    int widthTwips = 0;
    int heightTwips = 0;
    QVector<ToolbarButton> toolbar;
    QString gridQuery;
    QVector<GridColumn> columns;
    int narrowColumn = -1;        // this column gets narrowWidthTwips once the grid has narrowFromRows rows
    int narrowWidthTwips = 0;
    int narrowFromRows = 0;
    int sortColumn = 0;
    QVector<InputRow> inputs;     // top to bottom
    QVector<QPair<int, int>> pairs;  // input index -> grid column, for showing a row and for change checks
    QVector<int> keyInputs;       // locked while a stored record is edited
    int lastDisableIndex = 16;
    QString newNotice;
    QString deleteQuestion;
};

// The record-form frame: toolbar positions and their keys, the browse and entry states, the standard procedures
// and the save question on closing, shared by every window that keeps records.
//
// Invariants: in the browse state the inputs are disabled and show the grid's current row; in the entry state the
// grid is disabled and Save follows CheckChanged. A save that failed never leaves the entry state, so the clerk's
// input is still there.
class RecordForm : public QWidget, public CloseGuard, public GridSearchHost
{
    Q_OBJECT

public:
    ~RecordForm() override;

    QString SaveType;

    // The standard procedures; a window overrides one only where it departs from the frame.
    virtual void LoadGrid();
    virtual void ShowCurrentRow();
    virtual void EnableInputs(bool flag);
    virtual void ClearInputs();
    virtual void SetBrowseButtons();
    virtual void SetEditButtons();
    virtual void DisableButtons();
    virtual void CheckChanged();
    bool ValidateInputs();
    bool CheckDuplicate();
    virtual void NewRecord();
    virtual void EditRecord();
    virtual void DeleteRecord();
    virtual bool SaveRecord();
    virtual void CancelEdit();
    void PrintRecord() {}
    // A toolbar button pressed (or its key), by position.
    virtual void ButtonClick(int index);

    QAction* button(int index) const { return m_buttons.value(index); }
    QLineEdit* txt(int index) const { return m_inputs.value(index); }
    VGrid* grid() const { return m_grid; }
    int recordCount() const;
    int currentRow() const;  // counted as the grid counts: 0 is the header, data rows from 1
    bool isEntryState() const { return m_entry; }

    Decision prepareClose() override;
    void discardChanges() override;
    bool isEditing() const override { return m_entry; }

    FrmGridSearch* MyGridSearch = nullptr;

protected:
    RecordForm(FormDeclaration declaration, QWidget* parent = nullptr);

    // Called by a window's constructor once its own inputs exist, to run the load sequence.
    void finishLoad();

    // Hooks of the window.
    virtual QString gridQuery() const { return m_declaration.gridQuery; }
    virtual QVariantList gridParams() const { return {}; }
    virtual void runChecks(QStringList& reasons) { Q_UNUSED(reasons); }
    virtual bool checkDuplicate() { return true; }
    // Everything a save checks before it writes, in the window's order.
    virtual bool saveChecks() { return ValidateInputs() && CheckDuplicate(); }
    virtual bool insertRecord() = 0;
    virtual bool updateRecord() = 0;
    virtual bool deleteCurrent() = 0;
    virtual QString deleteNotice() const = 0;
    virtual void leftInput(int index) { Q_UNUSED(index); }
    virtual QWidget* firstEditable() const;

    bool runOneRow(const QString& sql, const QVariantList& params) { return m_runner.IDUOneRow(sql, params); }
    // One reason for each box that is empty or holds only blanks, in the order given.
    void requireFilled(QStringList& reasons, std::initializer_list<std::pair<int, QString>> required) const;
    void refuse(const QString& lines);
    // A box the window lays out itself joins the frame's inputs under its index.
    void addInput(int index, QLineEdit* box);
    void setButtons(std::initializer_list<std::pair<int, bool>> states);
    void setEntryState(bool entry) { m_entry = entry; }
    void bindGridSearch();
    QString cell(int column) const;
    QString text(int index) const;
    QGridLayout* inputLayout() const { return m_inputLayout; }
    ClsRunSql& runner() { return m_runner; }
    const FormDeclaration& declaration() const { return m_declaration; }

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar();
    void buildInputs();
    void focusFirst(QWidget* widget);

    FormDeclaration m_declaration;
    ClsRunSql m_runner;
    VGrid* m_grid;
    QToolBar* m_toolbar;
    QGridLayout* m_inputLayout;
    QMap<int, QAction*> m_buttons;
    QMap<int, QLineEdit*> m_inputs;
    QMap<int, QLabel*> m_labels;
    bool m_entry = false;
    bool m_discarded = false;
};
