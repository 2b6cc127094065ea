#pragma once

#include "masterdata/EmployeePhoto.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/RecordForm.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SearchCombo;
class melli;

// The insured employees: one Bim_Spec row per person with one Support row of identity data and photo, both
// written and removed together. The earlier edition keeps no identity row, photo, national code or languages,
// and saves without checks.
class frmBim_Spec : public RecordForm
{
    Q_OBJECT

public:
    explicit frmBim_Spec(QWidget* parent = nullptr);

    void BuildLangFlags();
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
    void initObjects() override;
    bool acceptRow() override;
    void showExtras() override;
    void clearExtras() override;
    void enableExtras(bool flag) override;
    bool extrasDiffer() const override;
    void inputEdited(int index) override;
    void runChecks(QStringList& reasons) override;
    bool noDuplicateStored() override;
    bool saveChecks() override;
    bool insertRecord() override;
    QVariant insertedKey() override;
    bool updateRecord() override;
    bool deleteCurrent() override;
    QString deleteNotice() const override;
    void ownButton(int index) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildExtras();
    void buildLanguages();
    void birthDateChanged();
    void showLanguages(const QString& flags);
    void showOtherLanguage();
    EmployeeRecord readInputs() const;
    bool CheckCodes();
    // A box a save's check changes, changed in the employee being saved too.
    void setSaved(int box, const QString& text);

    bool m_identity;
    EmployeePhoto m_photo{*this};
    EmployeeRecord m_shown;  // the employee as the window last showed him
    EmployeeRecord m_saving; // the employee the save under way writes
};
