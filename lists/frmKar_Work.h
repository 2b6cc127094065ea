#pragma once

#include "lists/PremiumComputation.h"
#include "masterdata/RecordForm.h"

#include <QPointer>

#include <array>

class QLabel;

// One insured person's row of a monthly list: "N" enters new rows one after another, "E" changes the row the
// opener handed, "V" shows it. The amounts follow one another as the clerk types (PremiumComputation); a save or
// delete and the rewrite of the list header's totals stand or fall together.
class frmKar_Work : public RecordForm
{
    Q_OBJECT

public:
    // A row is addressed by its list, its person and the row number it was loaded with.
    struct RowKey
    {
        double perId = 0;
        double radif = 0;
    };

    explicit frmKar_Work(QWidget* parent = nullptr);

    // The list (Kar_Mon.ID) and, in modes "E" and "V", the row; the opener hands them through ShowFor.
    double ID = 0;
    RowKey Row;

    // The one row editor, shown for this list and row in this mode; shown again, it takes up the new request.
    static frmKar_Work* ShowFor(QWidget* opener, QPointer<frmKar_Work>& own, double listId, RowKey row,
                                const QString& mode);

    QLabel* lblDsc(int index) const { return m_lblDsc.at(index); }
    SearchCombo* scboWork() const;
    SearchCombo* scbojOB() const;
    const PremiumComputation& computation() const { return m_model; }

protected:
    QVariantList queryParams() const override { return {ID, Row.perId, Row.radif}; }
    QStringList handedArgs() const override;
    void restoreHandedArgs(const QStringList& args) override;
    void showExtras() override;
    void clearExtras() override;
    bool extrasDiffer() const override;
    void inputChanged(int index) override;
    void inputEdited(int index) override { inputChanged(index); }
    void inputLeft(int index) override;
    void runChecks(QStringList& reasons) override;
    bool checkDuplicate() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteRecord() override;
    QString deleteNotice() const override;
    void finished(Finished what) override;

private:
    void buildLabels();
    void LoadListHeader();
    void personChanged();
    void jobChanged();
    void prefillWage(double perId);
    void personLeft();
    void boxLeft(int index);
    void write(int box, const QString& text);
    void forgetPersonValues();
    void showModel();
    void clearPersonLabels();
    QVariantList amounts() const;

    PremiumComputation m_model;
    std::array<QLabel*, 20> m_lblDsc{};
    QString m_mode;
    bool m_binding = false;
    bool m_checking = false;
    bool m_jobFound = false;
    QString m_loadedPerson;
    QString m_loadedJobCode;
    QString m_loadedJobName;
};
