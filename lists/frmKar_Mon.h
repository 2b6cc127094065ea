#pragma once

#include "lists/ListHeader.h"
#include "lists/ListStore.h"
#include "lists/ListTotals.h"
#include "masterdata/RecordForm.h"

class QLabel;

// One monthly list header: its workshop row, period and list number, its totals and premium shares. Opened for a
// new list ("N"), to edit ("E") or view ("V") a list, or for a new list pre-filled from an earlier one ("I").
//
// The editor's own list is the one it was handed in "E" or "V"; it never keeps another. A new list, and a list
// deleted here, leave it without one, so Edit and Delete have nothing to act on until it is handed a list again.
//
// It is handed Kar_Mon.ID (the list edited or viewed in "E" and "V", or the earlier list a new one starts from in
// "I") and the SaveType the opener asks for; the window's own SaveType follows the clerk from there.
struct ListHeaderSubject
{
    ListKey ID;
    QString OpenMode;

    bool operator==(const ListHeaderSubject&) const = default;
};

class frmKar_Mon : public HandedForm<ListHeaderSubject>
{
    Q_OBJECT

public:
    static inline const QString WindowName = QStringLiteral("frmKar_Mon");
    // txtMon(i) keep their indexes; the two lookups and the earlier edition's typed contract row (box 0) share them.
    enum Box {
        TypedPym = 0,
        Year = 1,
        Month = 2,
        Seq = 3,
        Persons = 4,
        Days = 5,
        DailyWages = 6,
        MonthlyWages = 7,
        Benefits = 8,
        Subject = 9,
        Total = 10,
        InsuredShare = 11,
        EmployerShare = 12,
        Unemployment = 13,
        Hard = 14,
        Seniority = 15,
        Spouse = 18,
        Workshop = 20,
        Pym = 21
    };

    explicit frmKar_Mon(QWidget* parent = nullptr);

    QString NextListSeq();
    void ShowRowSumHint(int index);

    SearchCombo* scboMon() const;
    SearchCombo* SCpym() const;
    QLabel* lblDsc[3] = {};
    QLabel* stbPanel[2] = {};
    // Shown for a list with rows: saving a row puts the rows' sums in its totals.
    QLabel* lblFromRows = nullptr;

protected:
    QVariantList queryParams() const override;
    QWidget* firstEditable() const override;
    void startHanded() override;
    bool acceptRow() override;
    void clearExtras() override;
    void inputChanged(int index) override;
    void inputLeft(int index) override;
    void runChecks(QStringList& reasons) override;
    bool noDuplicateStored() override;
    bool saveChecks() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct WorkshopRow
    {
        QVariant karId; // null when the inputs name no workshop row
        QString pym;
        QString mang;
        QString adrs;
    };
    void buildExtras();
    void start();
    ListKey ownList() const;
    WorkshopRow workshopRow() const;
    ListSeqKey seqKey() const;
    std::optional<ListSeqClaim> seqClaim() const;
    void refuseTakenSeq();
    bool stored(ListStore& store, bool done);
    void showWorkshop();
    ListHeader storedHeader();

    ListHeaderComputation m_boxes;
    ListRowSums m_sums;
    Recordset m_template;
    bool m_listDropped = false;
    bool m_checkingTotal = false; // the total's message took the focus: no box was left
};
