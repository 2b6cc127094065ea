#pragma once

#include "masterdata/RecordForm.h"

// The workshops: one row per workshop code and contract row.
class frmKar_Spec : public RecordForm
{
    Q_OBJECT

public:
    // The earlier edition keeps no contract row and saves without checks.
    enum class Profile { Current, Earlier };
    explicit frmKar_Spec(Profile profile = Profile::Current, QWidget* parent = nullptr);

    void DoInitObj();

protected:
    void runChecks(QStringList& reasons) override;
    bool checkDuplicate() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void leftInput(int index) override;

private:
    Profile m_profile;
};
