#pragma once

#include "masterdata/RecordForm.h"

// The workshops: one row per workshop code and contract row.
class frmKar_Spec : public RecordForm
{
    Q_OBJECT

public:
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
