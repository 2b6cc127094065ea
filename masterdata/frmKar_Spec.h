#pragma once

#include "masterdata/RecordForm.h"

// The workshops: one row per workshop code and contract row.
class frmKar_Spec : public RecordForm
{
    Q_OBJECT

public:
    // The text boxes, by their index in the window's array.
    enum Box { Code = 0, Name = 1, Mang = 2, Adrs = 3, Rate = 4, Pym = 5 };

    explicit frmKar_Spec(QWidget* parent = nullptr);

protected:
    void runChecks(QStringList& reasons) override;
    bool noDuplicateStored() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void inputLeft(int index) override;
};
