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

    // Takes up the Per_ID the opener set and, for another employee, reloads as at load. Showing the window does
    // this; Qt sends no show event to a window that is already visible, so such a window's opener calls it.
    void applyOpener();

    // The one wage window, for this employee: the main window's child where the opener stands in one, else `pay`,
    // made on first use. Shown again, it takes up the employee handed to it.
    static void ShowFor(QWidget* opener, QPointer<frmPay>& pay, const QString& perId);

    void DoInitObj();
    bool SaveRecord() override;
    void ButtonClick(int index) override;
    void discardChanges() override;

protected:
    QVariantList gridParams() const override;
    void runChecks(QStringList& reasons) override;
    bool checkDuplicate() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void leftInput(int index) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Amounts
    {
        qlonglong wage = 0;
        qlonglong rmaz = 0;
    };
    void reload();
    bool monthAccepted();
    bool periodFree(const QString& year, const QString& month);
    std::optional<Amounts> amounts();
    QVariant shownId() const;

    QString m_shownPerId;
    bool m_checkingMonth = false;
};
