#include "masterdata/frmBim_Spec.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/melli.h"
#include "core/FormHelpers.h"
#include "core/InputBehaviour.h"
#include "core/PubMessageClass.h"
#include "masterdata/CodeLookups.h"
#include "masterdata/EmployeeInputs.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/InputGroups.h"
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

namespace {
// Exactly one box of a pair is checked.
void checkOne(QCheckBox* const (&pair)[2], int index)
{
    const QSignalBlocker first(pair[0]);
    const QSignalBlocker second(pair[1]);
    pair[index]->setChecked(true);
    pair[1 - index]->setChecked(false);
}
} // namespace

frmBim_Spec::frmBim_Spec(Profile profile, QWidget* parent)
    : RecordForm(employeeDeclaration(profile), parent), m_profile(profile), m_lookups(new CodeLookups(this))
{
    setObjectName(u"frmBim_Spec"_s);
    buildInputs();
    SetFormFont(*this);
    DoInitObj();
    finishLoad();
}

void frmBim_Spec::buildInputs()
{
    const bool earlier = m_profile == Profile::Earlier;
    InputGroups groups(*inputLayout(), earlier ? QStringList{FraIdentity}
                                               : QStringList{FraIdentity, FraSupplementary, FraLanguages, FraContacts});
    for (const BoxEntry& entry : earlier ? earlierBoxes() : currentBoxes()) {
        auto* box = new QLineEdit(groups.group(int(entry.group)));
        box->setMaxLength(entry.maxLength);
        box->setToolTip(entry.tip);
        addInput(entry.index, box);
        InputBehaviour::setRule(*box, {entry.digits ? KeyFilter::DigitsOnly : KeyFilter::Any,
                                       entry.index == Bim || entry.index == Pers ? EmployeeRecord::CodeWidth : 0});
        QLabel* label = groups.place(int(entry.group), entry.row, entry.slot, entry.label, box);
        if (entry.index == OtherLang)
            lblOtherLang = label;
    }

    if (earlier) {
        cmbPer = new QComboBox(groups.group(0));
        cmbPer->installEventFilter(this);
        connect(cmbPer, &QComboBox::activated, this, [this] { CheckChanged(); });
        groups.place(int(Group::Identity), 4, 0, LblJob, cmbPer);
        buildPairs(groups, 5);
    } else {
        groups.grid(0)->addWidget(new QLabel(DateHint, groups.group(0)), 6, 2);
        for (const LookupEntry& entry : currentLookups()) {
            const int g = int(entry.group);
            const CodeLookups::Lookup lookup =
                m_lookups->add(groups.group(g), {entry.table, entry.code, entry.desc, entry.maxLength, entry.column});
            this->*entry.box = lookup.box;
            this->*entry.description = lookup.description;
            groups.place(g, entry.row, entry.slot, entry.label, lookup.box);
            groups.grid(g)->addWidget(lookup.description, entry.row, entry.slot * 3 + 2);
        }
        connect(m_lookups, &CodeLookups::changed, this, [this] { CheckChanged(); });
        buildPairs(groups, 7);
        // Kept where the system has it; the national code is typed into its own text box.
        melli1 = new melli(groups.group(0));
        melli1->hide();
        buildLanguages(groups);
        buildPhoto(groups, 5);
        auto* line = new QFrame(groups.group(3));
        line->setFrameShape(QFrame::HLine);
        groups.grid(3)->addWidget(line, 3, 0, 1, 6);
        connect(txt(BDate), &QLineEdit::textChanged, this, [this] { birthDateChanged(); });
    }
    groups.applyTabOrder();
}

void frmBim_Spec::buildPairs(InputGroups& groups, int row)
{
    const auto pair = [&](QCheckBox*(&boxes)[2], const QString& title, const QString& first, const QString& second,
                          int slot) {
        auto* frame = new QGroupBox(title, groups.group(0));
        auto* layout = new QHBoxLayout(frame);
        boxes[0] = new QCheckBox(first, frame);
        boxes[1] = new QCheckBox(second, frame);
        for (int k : {0, 1}) {
            layout->addWidget(boxes[k]);
            boxes[k]->installEventFilter(this);
            groups.addToTabOrder(int(Group::Identity), row, slot, boxes[k]);
            connect(boxes[k], &QCheckBox::clicked, this, [this, &boxes, k] { pairClicked(boxes, k); });
        }
        groups.grid(0)->addWidget(frame, row, slot * 3, 1, 3);
    };
    pair(chkSex, FraSex, ChkMale, ChkFemale, 0);
    pair(chkNat, FraNat, ChkIranian, ChkForeign, 1);
}

void frmBim_Spec::buildLanguages(InputGroups& groups)
{
    constexpr int PerRow = 6;
    const int g = int(Group::Languages);
    for (int i = 1; i <= LanguageCount; ++i) {
        chkLang[i] = new QCheckBox(LanguageNames[i - 1], groups.group(g));
        groups.grid(g)->addWidget(chkLang[i], (i - 1) / PerRow, (i - 1) % PerRow);
        groups.addToTabOrder(g, (i - 1) / PerRow, (i - 1) % PerRow, chkLang[i]);
        connect(chkLang[i], &QCheckBox::clicked, this, [this] {
            showOtherLanguage();
            CheckChanged();
        });
    }
}

void frmBim_Spec::buildPhoto(InputGroups& groups, int row)
{
    m_photo.build(groups, int(Group::Supplementary), row);
    cmdPath = m_photo.chooseButton();
    txtPic = m_photo.pathBox();
    Picture1 = m_photo.frame();
    txtPic->installEventFilter(this);
    connect(cmdPath, &QPushButton::clicked, this, [this] {
        if (m_photo.choose())
            CheckChanged();
    });
}

void frmBim_Spec::DoInitObj()
{
    bindGridSearch();
    if (m_profile != Profile::Earlier)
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

QWidget* frmBim_Spec::firstEditable() const
{
    for (int index : {Bim, Pers}) {
        if (txt(index)->isEnabled())
            return txt(index);
    }
    return nullptr;
}

void frmBim_Spec::ShowCurrentRow()
{
    if (isEntryState())
        return;
    if (cell(1).isEmpty()) {
        // Nothing may stay on show for an employee who is gone.
        ClearInputs();
        if (Picture1)
            m_photo.show({});
        refuse(NothingToShow);
        return;
    }
    RecordForm::ShowCurrentRow();
    checkOne(chkSex, cell(ColSex) == Male ? 0 : 1);
    checkOne(chkNat, cell(ColNat) == Male ? 0 : 1);
    if (m_profile == Profile::Earlier) {
        const QSignalBlocker blocker(cmbPer);
        cmbPer->setCurrentIndex(cmbPer->findData(cell(ColJob)));
        return;
    }
    if (grid()->Cols() < IdentityColumns) {
        refuse(ConvertFirst);
        return;
    }
    m_lookups->show([this](int column) { return cell(column); });
    // The job name stored with the employee, not the job table's name of today.
    lblDsc->setText(cell(ColJobName));
    showLanguages(cell(ColLanguages));
    m_photo.showStored(runner(), text(Bim));
}

void frmBim_Spec::EnableInputs(bool flag)
{
    RecordForm::EnableInputs(flag);
    QList<QWidget*> others = {chkSex[0], chkSex[1], chkNat[0], chkNat[1]};
    if (m_profile == Profile::Earlier) {
        others << cmbPer;
    } else {
        others << txtPic;
        for (int i = 1; i <= LanguageCount; ++i)
            others << chkLang[i];
    }
    for (QWidget* widget : std::as_const(others))
        widget->setEnabled(flag);
    m_lookups->setEnabled(flag);
}

void frmBim_Spec::ClearInputs()
{
    RecordForm::ClearInputs();
    checkOne(chkSex, 0);
    checkOne(chkNat, 0);
    m_photo.forget();
    if (m_profile == Profile::Earlier) {
        const QSignalBlocker blocker(cmbPer);
        cmbPer->setCurrentIndex(-1);
        return;
    }
    m_lookups->clear();
    showLanguages(u"1"_s);
}

void frmBim_Spec::SetBrowseButtons()
{
    RecordForm::SetBrowseButtons();
    // The wage window needs an employee to open for.
    setButtons({{11, recordCount() > 0}});
    if (recordCount() == 0)
        DisableButtons();
}

void frmBim_Spec::pairClicked(QCheckBox* const (&pair)[2], int index)
{
    // The click has toggled the box: now checked, it was not, and the check moves to it; now unchecked, it was
    // the checked one and stays so.
    const bool moved = pair[index]->isChecked();
    checkOne(pair, index);
    if (moved)
        CheckChanged();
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

bool frmBim_Spec::differsFromRow() const
{
    for (const auto& [input, column] : declaration().pairs) {
        if (text(input) != cell(column))
            return true;
    }
    if (chkSex[0]->isChecked() != (cell(ColSex) == Male) || chkNat[0]->isChecked() != (cell(ColNat) == Male))
        return true;
    if (m_profile == Profile::Earlier)
        return cmbPer->currentData().toString() != cell(ColJob);
    if (m_lookups->differ([this](int column) { return cell(column); }))
        return true;
    const QString flags = cell(ColLanguages);
    for (int i = 1; i <= LanguageCount; ++i) {
        if (chkLang[i]->isChecked() != (flags.mid(i - 1, 1) == u"1"_s))
            return true;
    }
    return m_photo.chosen();
}

// Save follows what the clerk really changed: a key that only moves the caret changes nothing.
void frmBim_Spec::CheckChanged()
{
    if (!isEntryState())
        return;
    button(5)->setEnabled(SaveType != u"E"_s || differsFromRow());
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
    const bool pairBox = watched == chkSex[0] || watched == chkSex[1] || watched == chkNat[0] || watched == chkNat[1];
    if (type == QEvent::KeyPress && (pairBox || watched == txtPic || (cmbPer && watched == cmbPer))) {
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
    r.earlier = m_profile == Profile::Earlier;
    for (const auto& [input, column] : declaration().pairs)
        r.texts.insert(input, text(input));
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
    requireFilled(reasons, {{Bim, MissingBim}, {Pers, MissingPers}, {LName, MissingLName}, {FName, MissingFName},
                            {DName, MissingDName}, {IdNo, MissingIdNo}, {BDate, MissingBDate}});
    const qsizetype dateLength = text(BDate).size();
    if (dateLength != 8 && dateLength < 10)
        reasons << BadBDate;
    if (cmbCity->CodeValue.isEmpty())
        reasons << MissingCity;
}

bool frmBim_Spec::CheckCodes()
{
    const EmployeeRecord::CodeCheck check = readInputs().checkCodes();
    txt(Bim)->setText(check.bim);
    if (check.clearNatCod)
        txt(NatCod)->clear();
    if (check.lines.isEmpty())
        return true;
    refuse(check.lines);
    switch (GlobalMessage().FarMsgBox(SaveQuestion, 2)) {
    case 2:
        return true;
    case 3:
        button(5)->setEnabled(false);
        return false;
    default:
        return false;
    }
}

bool frmBim_Spec::checkDuplicate()
{
    const std::optional<EmployeeRecord::Repeats> repeats = readInputs().findRepeats(runner(), SaveType == u"E"_s);
    if (!repeats)
        return false;
    if (repeats->lines.isEmpty())
        return true;
    refuse(repeats->lines);
    if (repeats->focus >= 0)
        txt(repeats->focus)->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmBim_Spec::saveChecks()
{
    if (m_profile == Profile::Earlier)
        return true;
    // The personnel number is checked and stored as it will stand, whether or not the clerk has left its box.
    const QString personnelNumber = readInputs().personnelNumber();
    if (personnelNumber != text(Pers))
        txt(Pers)->setText(personnelNumber);
    BuildLangFlags();
    return ValidateInputs() && CheckCodes() && checkDuplicate();
}

bool frmBim_Spec::insertRecord()
{
    return readInputs().insert(runner(), m_photo);
}

bool frmBim_Spec::updateRecord()
{
    return readInputs().update(runner(), m_photo);
}

bool frmBim_Spec::deleteCurrent()
{
    return EmployeeRecord::remove(runner(), cell(ColID), m_profile == Profile::Earlier);
}

QString frmBim_Spec::deleteNotice() const
{
    return DeleteNotice1 + cell(ColLName) + DeleteNotice2;
}

void frmBim_Spec::ButtonClick(int index)
{
    if (index == 11)
        ShowWageForm();
    else
        RecordForm::ButtonClick(index);
}

void frmBim_Spec::ShowWageForm()
{
    const QString id = cell(ColID);
    if (!id.isEmpty())
        frmPay::ShowFor(this, m_pay, id);
}
