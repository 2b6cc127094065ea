#pragma once

#include "masterdata/RecordForm.h"

#include <optional>

// The employee (Bim_Spec.Per_ID) whose history the wage window shows.
struct WageSubject
{
    QString Per_ID;

    bool operator==(const WageSubject&) const = default;
};

// One employee's daily wage and continuing benefits, a row per year and month. Its opener shows it through
// ShowHanded; shown again, it takes up the employee handed to it.
class frmPay : public HandedForm<WageSubject>
{
    Q_OBJECT

public:
    static inline const QString WindowName = QStringLiteral("frmPay");
    // The text boxes, by their index in the window's array.
    enum Box { Year = 0, Month = 1, Wage = 2, RMaz = 3 };

    explicit frmPay(QWidget* parent = nullptr);

protected:
    QVariantList queryParams() const override;
    void runChecks(QStringList& reasons) override;
    bool noDuplicateStored() override;
    bool saveChecks() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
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
