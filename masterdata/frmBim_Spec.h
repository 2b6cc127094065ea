#pragma once

#include "masterdata/EmployeePhoto.h"
#include "masterdata/RecordForm.h"

#include <QPointer>

class CodeLookups;
class EmployeeRecord;
class InputGroups;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SearchCombo;
class melli;
class frmPay;

// The insured employees: one Bim_Spec row per person with one Support row of identity data and photo, both
// written and removed together.
class frmBim_Spec : public RecordForm
{
    Q_OBJECT

public:
    // The earlier edition keeps no identity row, photo, national code or languages, and saves without checks.
    enum class Profile { Current, Earlier };
    explicit frmBim_Spec(Profile profile = Profile::Current, QWidget* parent = nullptr);

    void ShowCurrentRow() override;
    void EnableInputs(bool flag) override;
    void ClearInputs() override;
    void SetBrowseButtons() override;
    void CheckChanged() override;
    void ButtonClick(int index) override;

    void BuildLangFlags();
    bool CheckCodes();
    void ShowWageForm();

    QString FileGetTempName(const QString& sFilePrefix) { return m_photo.FileGetTempName(sFilePrefix); }

    SearchCombo* scboPer = nullptr;
    SearchCombo* cmbCity = nullptr;
    SearchCombo* cmbBirth = nullptr;
    SearchCombo* cmbCountry = nullptr;
    SearchCombo* cmbEducation = nullptr;
    SearchCombo* cmbField = nullptr;
    QComboBox* cmbPer = nullptr; // the earlier edition's job list
    QLabel* lblDsc = nullptr;
    QLabel* lblCityID = nullptr;
    QLabel* lblBirth = nullptr;
    QLabel* lblCountry = nullptr;
    QLabel* lblEDu = nullptr;
    QLabel* lblField = nullptr;
    QCheckBox* chkSex[2] = {};
    QCheckBox* chkNat[2] = {};
    QCheckBox* chkLang[12] = {}; // 1 to 11
    QLabel* lblOtherLang = nullptr;
    QLabel* Picture1 = nullptr;
    QLineEdit* txtPic = nullptr;
    QPushButton* cmdPath = nullptr;
    melli* melli1 = nullptr;
    QString LanguageFlags;

    QImage picture() const { return m_photo.picture(); }

protected:
    void runChecks(QStringList& reasons) override;
    bool checkDuplicate() override;
    bool saveChecks() override;
    bool insertRecord() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    QWidget* firstEditable() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildInputs();
    void buildPairs(InputGroups& groups, int row);
    void buildLanguages(InputGroups& groups);
    void buildPhoto(InputGroups& groups, int row);
    void DoInitObj();
    void birthDateChanged();
    void pairClicked(QCheckBox* const (&pair)[2], int index);
    void showLanguages(const QString& flags);
    void showOtherLanguage();
    bool differsFromRow() const;
    EmployeeRecord readInputs() const;

    Profile m_profile;
    CodeLookups* m_lookups;
    EmployeePhoto m_photo{*this};
    QPointer<frmPay> m_pay;
};
