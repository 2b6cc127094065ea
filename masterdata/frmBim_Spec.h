#pragma once

#include "masterdata/RecordForm.h"

#include <QImage>
#include <QPointer>

#include <array>

class QCheckBox;
class QComboBox;
class QGridLayout;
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

    // The stored photo of the person with this insurance number, also written to a new scratch file named in
    // file_name; empty when there is none.
    QByteArray ExtractImage(const QString& sPicId, QString& file_name);
    // Stores the picture the clerk chose into the person's identity row; the Base64 text of the stored bytes.
    QString GetStringPic();
    QString FileGetTempName(const QString& sFilePrefix);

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

    QImage picture() const { return m_picture; }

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
    struct Lookup
    {
        SearchCombo* box;
        QLabel* description;
        int column;
    };
    void buildInputs();
    void buildPairs(QWidget* group, QGridLayout* grid, int row);
    void buildLanguages(QWidget* group, QGridLayout* grid);
    void buildPhoto(QWidget* group, QGridLayout* grid, int row);
    void DoInitObj();
    void birthDateChanged();
    void pairClicked(QCheckBox* const (&pair)[2], int index);
    void showOtherLanguage();
    void choosePicture();
    void showPicture(const QImage& image);
    bool differsFromRow() const;
    QVariantList employeeValues() const;
    QVariantList identityValues() const;
    bool writeIdentity(bool newRow);
    QString personnelNumber() const;
    void addToTabOrder(int group, int row, int slot, QWidget* widget);

    Profile m_profile;
    QVector<Lookup> m_lookups;
    QImage m_picture;
    bool m_photoChosen = false;
    QString TempFolderPath;
    QPointer<frmPay> m_pay;
    QVector<std::pair<std::array<int, 4>, QWidget*>> m_tabOrder;
};
