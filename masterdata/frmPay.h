#pragma once

#include "masterdata/RecordForm.h"

#include <QPointer>

#include <optional>

// One employee's daily wage and continuing benefits, a row per year and month.
class frmPay : public RecordForm
{
    Q_OBJECT

public:
    explicit frmPay(QWidget* parent = nullptr);

    // The employee (Bim_Spec.Per_ID) whose history is shown; the opener sets it before showing the window.
    QString Per_ID;

    // The one wage window, for this employee: the main window's child where the opener stands in one, else `pay`,
    // made on first use. Shown again, it takes up the employee handed to it.
    static void ShowFor(QWidget* opener, QPointer<frmPay>& pay, const QString& perId);

protected:
    QVariantList queryParams() const override;
    QStringList handedArgs() const override { return {Per_ID}; }
    void restoreHandedArgs(const QStringList& args) override { Per_ID = args.value(0); }
    void runChecks(QStringList& reasons) override;
    bool checkDuplicate() override;
    bool saveChecks() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteRecord() override;
    QString deleteNotice() const override;
    void inputLeft(int index) override;

private:
    struct Amounts
    {
        qlonglong wage = 0;
        qlonglong rmaz = 0;
    };
    bool periodFree(const QString& year, const QString& month);
    std::optional<Amounts> amounts();
    QVariant shownId() const;

};
