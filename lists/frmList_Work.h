#pragma once

#include "masterdata/RecordForm.h"

#include <QPointer>

class QGroupBox;
class QLabel;
class frmKar_Work;

// The rows of one monthly list in row order, with the list's header under them. New, Edit and View open the row
// editor for this list (and the current row); Delete removes the current row, numbers the rest 1 to n again and
// rewrites the header's totals, all in one transaction. Rows changed elsewhere show when the window is active
// again, with the current row kept by its person.
class frmList_Work : public RecordForm
{
    Q_OBJECT

public:
    explicit frmList_Work(QWidget* parent = nullptr);

    // The list shown (Kar_Mon.ID); the opener sets it before showing the window.
    double ID = 0;

    // The one rows browser, for this list: the main window's child where the opener stands in one, else `own`.
    static frmList_Work* ShowFor(QWidget* opener, QPointer<frmList_Work>& own, double listId);
    // The edition's query of one list's rows, its key bound.
    static QString GridQuery();

    void NewRow();
    void EditRow();
    void ViewRow();
    frmKar_Work* editor() const;

    QLabel* lblKarName = nullptr;
    QLabel* lblYY = nullptr;
    QLabel* lblMM = nullptr;
    QLabel* lblSeq = nullptr;
    QLabel* lblPym = nullptr;
    QLabel* txtADR = nullptr;
    QLabel* txtMng = nullptr;

protected:
    QVariantList queryParams() const override { return {ID}; }
    QStringList handedArgs() const override;
    void restoreHandedArgs(const QStringList& args) override;
    void showExtras() override;
    bool insertRecord() override { return false; }
    bool updateRecord() override { return false; }
    bool deleteRecord() override;
    QString deleteNotice() const override;
    void ownButton(int index) override;
    bool event(QEvent* event) override;

private:
    void ShowListHeader();
    void openEditor(const QString& mode);
    int personColumn() const;
    void buildDetail();

    QGroupBox* fraDetail = nullptr;
    QPointer<frmKar_Work> m_editor;
};
