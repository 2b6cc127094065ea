#pragma once

#include "controls/GridSearchHost.h"
#include "core/CloseGuard.h"
#include "core/ClsRunSql.h"
#include "core/HandedWindow.h"
#include "core/Recordset.h"
#include "masterdata/FormDeclaration.h"
#include "masterdata/FormInputs.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class Transaction;
class QCloseEvent;
class QLabel;
class QLineEdit;
class QToolBar;
class FrmGridSearch;
class VGrid;

// The record-form frame: toolbar positions with their roles and keys, the browse and entry states, the modes,
// the standard procedures, the opener's hand-over and the save question on closing, shared by every window that
// keeps records. A window declares its inputs, grid and SQL (FormDeclaration) and overrides small hooks.
//
// Invariants: in the browse state the inputs are disabled and show the loaded row (the grid's current row, or the
// one row an editor without a grid loaded); in the entry state the grid is disabled and Save follows CheckChanged,
// which compares the inputs with the loaded row. A save that failed never leaves the entry state, so the clerk's
// input is still there. The window applies what its opener handed it each time it is shown, after the save
// question when it holds unsaved input.
class RecordForm : public QWidget, public CloseGuard, public GridSearchHost, public HandedWindow
{
    Q_OBJECT

public:
    ~RecordForm() override;

    // "N" new, "E" edit (or plain browsing), "V" view only, "I" a new record pre-filled from the loaded one.
    QString SaveType;

    // The standard procedures.
    void LoadGrid();
    void ShowCurrentRow();
    void EnableInputs(bool flag);
    void ClearInputs();
    void SetBrowseButtons();
    void SetEditButtons();
    void DisableButtons();
    void CheckChanged();
    bool ValidateInputs();
    bool CheckDuplicate();
    void NewRecord();
    void EditRecord();
    void DeleteRecord();
    bool SaveRecord();
    void CancelEdit();
    void PrintRecord() {}
    // A toolbar button pressed (or its key), by position; what it does follows its role.
    void ButtonClick(int index);
    // Starts in the mode an opener asked for: "N" and "I" enter a new record, "E" edits the loaded row, "V" shows
    // it without entry.
    void startIn(const QString& mode);

    // The row of this key was saved in another window, on a connection that had run `writesBefore` writes before
    // that save: it is read again alone and put in place, the current row kept. Where anything else was written
    // since the grid was read, the grid is read again whole. Either way the return to this window reads nothing more.
    void takeSavedRow(const QString& key, quint64 writesBefore);

    // Takes up what the opener handed and loads for it; ShowHanded calls this on every showing.
    void applyOpener() override;

    QAction* button(int index) const { return m_buttons.value(index); }
    QAction* button(Role role) const;
    QLineEdit* txt(int index) const { return m_inputs->txt(index); }
    SearchCombo* lookup(int index) const { return m_inputs->lookup(index); }
    VGrid* grid() const { return m_grid; }
    int recordCount() const;
    int currentRow() const; // counted as the grid counts: 0 is the header, data rows from 1
    bool isEntryState() const { return m_entry; }
    // The loaded row's column, as shown: what the inputs are compared with and what a save or delete addresses.
    QString cell(int column) const { return m_loaded.value(column); }
    QString value(int index) const { return m_inputs->value(index); }
    // A value of the declared detail area by its name; nullptr where the window declares none.
    QLabel* detailValue(const QString& name) const { return m_details.value(name); }
    // A panel of the declared status line by its name; nullptr where the window declares none.
    QLabel* statusPanel(const QString& name) const { return m_statusPanels.value(name); }

    Decision prepareClose() override;
    void discardChanges() override;
    bool isEditing() const override { return m_entry; }
    int searchSelectionEnd(int columns) const override;

    FrmGridSearch* MyGridSearch = nullptr;

protected:
    explicit RecordForm(FormDeclaration declaration, QWidget* parent = nullptr);

    // Hooks of the window; each default is the frame's own behaviour.
    virtual void initObjects() {}
    virtual QVariantList queryParams() const { return {}; }
    virtual bool acceptRow() { return true; } // false: the loaded row is not shown
    virtual void showExtras() {}
    virtual void clearExtras() {}
    virtual void enableExtras(bool flag) { Q_UNUSED(flag); }
    virtual bool extrasDiffer() const { return false; }
    virtual void inputChanged(int index) { Q_UNUSED(index); } // any write, the program's own included
    virtual void inputEdited(int index) { Q_UNUSED(index); }  // the clerk's change only
    virtual void inputEntered(int index) { Q_UNUSED(index); }
    virtual void inputLeft(int index) { Q_UNUSED(index); }
    virtual void runChecks(QStringList& reasons) { Q_UNUSED(reasons); }
    virtual bool noDuplicateStored() { return true; }
    // Everything a save checks before it writes, in the window's order.
    virtual bool saveChecks() { return ValidateInputs() && CheckDuplicate(); }
    virtual bool insertRecord() = 0;
    virtual bool updateRecord() = 0;
    virtual bool deleteCurrent() = 0;
    virtual QString deleteNotice() const = 0;
    virtual void ownButton(int index) { Q_UNUSED(index); }
    // The clerk's save, cancel or delete has gone through (not a save the close question ran): a window whose work
    // ends there may close now. SaveType is still the mode it ran in.
    enum class Finished { Saved, Cancelled, Deleted };
    virtual void finished(Finished what) { Q_UNUSED(what); }
    // The key of the row a new record added, to read that row alone: by default the row last inserted on the
    // connection.
    virtual QVariant insertedKey();
    virtual QWidget* firstEditable() const;
    // Loads for the subject on show, at the first show and whenever it changes.
    virtual void loadHanded() { reload(); }
    // On every showing after the load, unless typing for the same subject goes on: a window handed a mode starts
    // in it here.
    virtual void startHanded() {}
    // The subject handed last against the one on show; HandedForm keeps both.
    virtual bool handedDiffers() const { return false; }
    virtual void takeHanded() {}
    virtual void keepShown() {}
    // The load's last steps: the rows, the first of them shown, the browse state and the first mode.
    void reload();

    // One reason for each box that is empty or holds only blanks, in the order given.
    void requireFilled(QStringList& reasons, std::initializer_list<std::pair<int, QString>> required) const;
    void refuse(const QString& lines);
    // A month box of two digits holding "00" or more than "12" is refused with the list of months, emptied and
    // given the focus. While the refusal shows, checkingMonth() is true: the box the message took the focus
    // from was not left by the clerk.
    bool monthAccepted(int box);
    bool checkingMonth() const { return m_checkingMonth; }
    void setButtons(std::initializer_list<std::pair<int, bool>> states);
    ClsRunSql& runner() { return m_runner; }
    FormInputs& inputs() const { return *m_inputs; }
    const FormDeclaration& declaration() const { return m_declaration; }
    bool hasRow() const { return !m_loaded.isEmpty(); }
    quint64 writesSoFar() const;
    // Reads the grid again and stands on the row of that key, where it now is.
    void reloadAt(const QString& key);
    LoadedRow loadedRow() const { return {m_loaded}; }

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar(QToolBar* toolbar);
    QWidget* buildDetail();
    QWidget* buildStatus();
    QString currentKey() const;
    void selectKey(const QString& key, int row);
    int shownRowOf(const QString& key) const;
    bool readColumnAgain(int column);
    void reloadKeepingRow();
    void ensureLoaded();
    bool placeSavedRow(const QVariant& key, int row);
    bool loadedRowStands(const QString& key);
    void showStoredRow(const QString& key, int row);
    QString shownRowSql(const QString& keyName) const;
    bool removeShownRow(int row);
    void fitNarrowColumn();
    void showWholeGrid();
    void readLoadedRow();
    void setSave(bool on);
    void focusFirst(QWidget* widget);
    void focusBrowse();
    bool hasGrid() const { return !m_declaration.gridQuery.isEmpty(); }

    FormDeclaration m_declaration;
    ClsRunSql m_runner;
    VGrid* m_grid;
    FormInputs* m_inputs;
    QMap<int, QAction*> m_buttons;
    QMap<int, Role> m_roles;
    QHash<QString, QLabel*> m_details;
    QHash<QString, QLabel*> m_statusPanels;
    std::optional<QString> m_sortedFrom; // the current row's key when a header sort began
    Recordset m_row;                     // an editor without a grid: the one row it loaded
    QStringList m_loaded;                // the row the inputs were loaded from
    bool m_loadedOnce = false;
    quint64 m_readAt = 0;              // the connection's writes when the grid was last brought up to date
    std::optional<quint64> m_placedAt; // a saved row was put in place then: the clerk's return reads nothing
    bool m_entry = false;
    bool m_discarded = false;
    bool m_checkingMonth = false;
    bool m_asking = false; // the close question is running a save: the window is closing or switching anyway
};

// A record window handed subjects of type S, a value with ==: the frame keeps the subject on show and the one
// handed last, and compares them on every showing.
template <typename S> class HandedForm : public RecordForm, public Handed<S>
{
public:
    void hand(const S& subject) override { m_handed = subject; }
    const S& subject() const { return m_shown; }

protected:
    using RecordForm::RecordForm;

private:
    bool handedDiffers() const override { return !(m_handed == m_shown); }
    void takeHanded() override { m_shown = m_handed; }
    void keepShown() override { m_handed = m_shown; }

    S m_handed{};
    S m_shown{};
};
