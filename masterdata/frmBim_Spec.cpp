#include "masterdata/frmBim_Spec.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/melli.h"
#include "core/FormHelpers.h"
#include "core/AppContext.h"
#include "core/InputBehaviour.h"
#include "core/PubMessageClass.h"
#include "core/ShowHanded.h"
#include "masterdata/EmployeeInputs.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/frmPay.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;
using namespace EmployeeInputs;

frmBim_Spec::frmBim_Spec(QWidget* parent)
    : RecordForm(employeeDeclaration(), parent)
    , m_identity(Features().identityRow)
{
    chkSex[0] = inputs().pair(SexPair, 0);
    chkSex[1] = inputs().pair(SexPair, 1);
    chkNat[0] = inputs().pair(NatPair, 0);
    chkNat[1] = inputs().pair(NatPair, 1);
    if (m_identity) {
        const std::pair<SearchCombo * frmBim_Spec::*, QLabel * frmBim_Spec::*> lookups[] = {
            {&frmBim_Spec::scboPer, &frmBim_Spec::lblDsc},        {&frmBim_Spec::cmbCity, &frmBim_Spec::lblCityID},
            {&frmBim_Spec::cmbCountry, &frmBim_Spec::lblCountry}, {&frmBim_Spec::cmbEducation, &frmBim_Spec::lblEDu},
            {&frmBim_Spec::cmbField, &frmBim_Spec::lblField},     {&frmBim_Spec::cmbBirth, &frmBim_Spec::lblBirth},
        };
        int index = JobLookup;
        for (const auto& [box, description] : lookups) {
            this->*box = lookup(index);
            this->*description = inputs().description(index);
            ++index;
        }
        lblOtherLang = inputs().label(OtherLang);
        // Shown or hidden, the other language keeps its place: nothing else in the window moves.
        for (QWidget* other : {static_cast<QWidget*>(lblOtherLang), static_cast<QWidget*>(txt(OtherLang))}) {
            QSizePolicy policy = other->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            other->setSizePolicy(policy);
        }
    }
    buildExtras();
}

void frmBim_Spec::buildExtras()
{
    InputGroups& groups = inputs().layout();
    if (!m_identity) {
        cmbPer = new QComboBox(groups.group(Identity));
        cmbPer->installEventFilter(this);
        connect(cmbPer, &QComboBox::activated, this, [this] { CheckChanged(); });
        groups.place(Identity, 4, 0, LblJob, cmbPer);
        return;
    }
    // Kept where the system has it; the national code is typed into its own text box.
    melli1 = new melli(groups.group(Identity));
    melli1->hide();
    // A date pasted as the box shows it keeps its slashes; typing gives digits only.
    InputBehaviour::allowInPaste(*txt(BDate), u"/"_s);
    buildLanguages();
    m_photo.build(groups, Supplementary, 5);
    cmdPath = m_photo.chooseButton();
    txtPic = m_photo.pathBox();
    Picture1 = m_photo.frame();
    txtPic->installEventFilter(this);
    connect(cmdPath, &QPushButton::clicked, this, [this] {
        if (m_photo.choose())
            CheckChanged();
    });
    auto* line = new QFrame(groups.group(Contacts));
    line->setFrameShape(QFrame::HLine);
    groups.addRow(Contacts, ContactsLine, line);
}

void frmBim_Spec::buildLanguages()
{
    constexpr int PerRow = 6;
    InputGroups& groups = inputs().layout();
    for (int i = 1; i <= LanguageCount; ++i) {
        chkLang[i] = new QCheckBox(LanguageNames[i - 1], groups.group(Languages));
        groups.grid(Languages)->addWidget(chkLang[i], (i - 1) / PerRow, (i - 1) % PerRow);
        groups.addToTabOrder(Languages, (i - 1) / PerRow, (i - 1) % PerRow, chkLang[i]);
        connect(chkLang[i], &QCheckBox::clicked, this, [this] {
            showOtherLanguage();
            CheckChanged();
        });
    }
}

void frmBim_Spec::initObjects()
{
    if (m_identity)
        return;
    Recordset rs;
    if (!runner().RunMySql(rs, EarlierJobQuery))
        return;
    const int code = rs.FieldIndex(u"Job_Code"_s);
    const int desc = rs.FieldIndex(u"Job_Desc"_s);
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        cmbPer->addItem(rs.Fields(desc).toString(), rs.Fields(code).toString());
    cmbPer->setCurrentIndex(-1);
}

bool frmBim_Spec::acceptRow()
{
    if (!cell(1).isEmpty())
        return true;
    // Nothing may stay on show for an employee who is gone.
    ClearInputs();
    refuse(NothingToShow);
    return false;
}

void frmBim_Spec::showExtras()
{
    if (!m_identity) {
        const QSignalBlocker blocker(cmbPer);
        cmbPer->setCurrentIndex(cmbPer->findData(cell(ColJob)));
        return;
    }
    if (grid()->Cols() < IdentityColumns) {
        refuse(ConvertFirst);
    } else {
        // The job name stored with the employee, not the job table's name of today.
        lblDsc->setText(cell(ColJobName));
        showLanguages(cell(ColLanguages));
        m_photo.showStored(runner(), value(Bim));
    }
    // What an edit's save compares with: only what the clerk changed of it is written.
    BuildLangFlags();
    m_shown = readInputs();
}

void frmBim_Spec::enableExtras(bool flag)
{
    if (!m_identity) {
        cmbPer->setEnabled(flag);
        return;
    }
    txtPic->setEnabled(flag);
    for (int i = 1; i <= LanguageCount; ++i)
        chkLang[i]->setEnabled(flag);
}

void frmBim_Spec::clearExtras()
{
    m_photo.forget();
    if (!m_identity) {
        const QSignalBlocker blocker(cmbPer);
        cmbPer->setCurrentIndex(-1);
        return;
    }
    showLanguages(u"1"_s);
}

// A language is spoken where its place in the flags holds a 1.
void frmBim_Spec::showLanguages(const QString& flags)
{
    for (int i = 1; i <= LanguageCount; ++i)
        chkLang[i]->setChecked(flags.mid(i - 1, 1) == u"1"_s);
    showOtherLanguage();
}

void frmBim_Spec::showOtherLanguage()
{
    const bool other = chkLang[OtherLanguage]->isChecked();
    lblOtherLang->setVisible(other);
    txt(OtherLang)->setVisible(other);
}

bool frmBim_Spec::extrasDiffer() const
{
    if (!m_identity)
        return cmbPer->currentData().toString() != cell(ColJob);
    const QString flags = cell(ColLanguages);
    for (int i = 1; i <= LanguageCount; ++i) {
        if (chkLang[i]->isChecked() != (flags.mid(i - 1, 1) == u"1"_s))
            return true;
    }
    return m_photo.chosen();
}

void frmBim_Spec::inputEdited(int index)
{
    if (index == BDate && m_identity)
        birthDateChanged();
}

void frmBim_Spec::birthDateChanged()
{
    QLineEdit* box = txt(BDate);
    const EmployeeRecord::DateTyping typed = EmployeeRecord::birthDateTyped(box->text());
    if (!typed.refusal.isEmpty())
        refuse(typed.refusal);
    if (typed.restart) {
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
    }
    if (!typed.laidOut.isEmpty())
        box->setText(typed.laidOut);
}

bool frmBim_Spec::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // F4 in the job list opens it; Delete does not take the key from it.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (cmbPer && watched == cmbPer && key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    if (type == QEvent::KeyPress && (watched == txtPic || (cmbPer && watched == cmbPer))) {
        // The clerk expects Enter and the arrows to walk on from these boxes as from every text box.
        const auto* key = static_cast<QKeyEvent*>(event);
        FocusNextOnKey(key->key(), key->modifiers());
    }
    if (watched == txtPic && type == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F4) {
        m_photo.choosePath();
        return true;
    }
    return RecordForm::eventFilter(watched, event);
}

void frmBim_Spec::BuildLangFlags()
{
    LanguageFlags.clear();
    for (int i = 1; i <= LanguageCount; ++i)
        LanguageFlags += chkLang[i]->isChecked() ? u'1' : u'0';
}

EmployeeRecord frmBim_Spec::readInputs() const
{
    EmployeeRecord r;
    r.earlier = !m_identity;
    for (const InputDeclaration& input : inputs().declarations()) {
        if (input.kind == InputDeclaration::Kind::Text)
            r.texts.insert(input.index, value(input.index));
    }
    r.id = cell(ColID);
    r.male = chkSex[0]->isChecked();
    r.iranian = chkNat[0]->isChecked();
    r.languageFlags = LanguageFlags;
    if (r.earlier) {
        r.jobCode = cmbPer->currentData().toString();
        r.jobName = cmbPer->currentText();
        return r;
    }
    r.jobCode = scboPer->CodeValue;
    r.jobName = scboPer->DescValue;
    r.cityCode = cmbCity->CodeValue;
    // A new row stores the name its lookup found, an edited one the name on show.
    r.cityName = SaveType == u"N"_s ? cmbCity->DescValue : lblCityID->text().trimmed();
    r.birthCityCode = cmbBirth->CodeValue;
    r.countryCode = cmbCountry->CodeValue;
    r.educationCode = cmbEducation->CodeValue;
    r.fieldCode = cmbField->CodeValue;
    return r;
}

void frmBim_Spec::runChecks(QStringList& reasons)
{
    // A lookup counts as filled only with a code found in its table: that code is what is stored.
    if (scboPer->CodeValue.isEmpty())
        reasons << MissingJob;
    requireFilled(reasons, {{Bim, MissingBim},
                            {Pers, MissingPers},
                            {LName, MissingLName},
                            {FName, MissingFName},
                            {DName, MissingDName},
                            {IdNo, MissingIdNo},
                            {BDate, MissingBDate}});
    const qsizetype dateLength = value(BDate).size();
    // Typed or pasted, only a day the calendar has is stored.
    if ((dateLength != 8 && dateLength < 10) || (dateLength > 0 && !EmployeeRecord::isRealBirthDate(value(BDate))))
        reasons << BadBDate;
    if (cmbCity->CodeValue.isEmpty())
        reasons << MissingCity;
}

bool frmBim_Spec::CheckCodes()
{
    const EmployeeRecord::CodeCheck check = m_saving.checkedCodes();
    setSaved(Bim, check.bim);
    if (check.clearNatCod)
        setSaved(NatCod, {});
    if (check.lines.isEmpty())
        return true;
    refuse(check.lines);
    switch (GlobalMessage().FarMsgBox(SaveQuestion, PubMessageClass::BtnYesNoCancel)) {
    case PubMessageClass::AnsYes: return true;
    case PubMessageClass::AnsNo: button(Role::Save)->setEnabled(false); return false;
    default: return false;
    }
}

bool frmBim_Spec::noDuplicateStored()
{
    const std::optional<EmployeeRecord::Repeats> repeats = m_saving.findRepeats(runner(), SaveType == u"E"_s);
    if (!repeats)
        return false;
    if (repeats->lines.isEmpty())
        return true;
    refuse(repeats->lines);
    if (repeats->focus >= 0)
        txt(repeats->focus)->setFocus(Qt::OtherFocusReason);
    return false;
}

// The save's first step: the employee is read from the inputs here, once, and what the checks change in the boxes
// is changed in him too.
bool frmBim_Spec::saveChecks()
{
    if (m_identity)
        BuildLangFlags();
    m_saving = readInputs();
    if (!Features().checksBeforeSaving)
        return true;
    // A new personnel number is checked and stored as it will stand, whether or not the clerk has left its box;
    // a stored one keeps the form it has, which his identity row is joined by.
    const QString personnelNumber = m_saving.personnelNumber();
    if (SaveType == u"N"_s && personnelNumber != value(Pers))
        setSaved(Pers, personnelNumber);
    return ValidateInputs() && CheckCodes() && noDuplicateStored();
}

void frmBim_Spec::setSaved(int box, const QString& text)
{
    txt(box)->setText(text);
    m_saving.texts.insert(box, value(box));
}

bool frmBim_Spec::insertRecord()
{
    return m_saving.insert(runner(), m_photo);
}

QVariant frmBim_Spec::insertedKey()
{
    // The identity row went in after the employee's: the employee is found by his insurance number.
    Recordset rs;
    if (!runner().RunMySql(rs, u"SELECT Per_ID FROM Bim_Spec WHERE Per_Bim = ?"_s, {m_saving.insuranceNumber()}) ||
        rs.RecordCount() == 0)
        return {};
    return rs.value(0, 0);
}

bool frmBim_Spec::updateRecord()
{
    return m_saving.update(runner(), m_photo, m_shown);
}

bool frmBim_Spec::deleteCurrent()
{
    return EmployeeRecord::remove(runner(), cell(ColID), !m_identity);
}

QString frmBim_Spec::deleteNotice() const
{
    return DeleteNotice1 + cell(ColLName) + DeleteNotice2;
}

void frmBim_Spec::ownButton(int index)
{
    if (index == WageButton)
        ShowWageForm();
}

void frmBim_Spec::ShowWageForm()
{
    const QString id = cell(ColID);
    if (!id.isEmpty())
        ShowHanded<frmPay>(this, {id});
}
