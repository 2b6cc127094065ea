#include "masterdata/frmBim_Spec.h"

#include "controls/SearchCombo.h"
#include "controls/VGrid.h"
#include "controls/melli.h"
#include "core/AppContext.h"
#include "core/BASE64.h"
#include "core/FormHelpers.h"
#include "core/InputBehaviour.h"
#include "core/PubMessageClass.h"
#include "core/WaitCursor.h"
#include "core/clsConnection.h"
#include "core/clsNumber.h"
#include "core/frmMain.h"
#include "core/mdlMain.h"
#include "masterdata/frmPay.h"
#include "platform/FileChooser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"مشخصات كاركنان"_s;
const QString FraIdentity = u"    اطلاعات هويتي:"_s;
const QString FraSex = u" جنسيت "_s;
const QString FraNat = u" مليت "_s;
const QString FraSupplementary = u"    اطلاعات تکميلي:"_s;
const QString FraLanguages = u"    زبان گويش:"_s;
const QString FraContacts = u"   مشخصات دو نفر از آشناياني که در مواقع اضطراري و اورژانس بتوان با آنها تماس گرفت:"_s;
const QString LblBim = u"شماره بيمه"_s;
const QString LblPers = u"شماره پرسنلي"_s;
const QString LblFName = u"نام"_s;
const QString LblLName = u" نام خانوادگي"_s;
const QString LblDName = u"نام  پدر"_s;
const QString LblIdNo = u"شماره شناسنامه"_s;
const QString LblSerial = u"مسلسل شناسنامه"_s;
const QString LblCity = u"شهر محل صدور"_s;
const QString LblIdPlc = u"بخش محل صدور"_s;
const QString LblBirth = u" محل تولد"_s;
const QString LblNatCod = u"کد ملي"_s;
const QString LblBDate = u"تاريخ تولد"_s;
const QString DateHint = u"yyyy/mm/dd"_s;
const QString LblJob = u"شغل"_s;
const QString ChkMale = u"مرد "_s;
const QString ChkFemale = u"زن "_s;
const QString ChkIranian = u"ايراني "_s;
const QString ChkForeign = u"غيرايراني"_s;
const QString LblEducation = u"تحصيلات"_s;
const QString LblField = u"رشته تحصيلي"_s;
const QString LblPost = u"کد پستي 10 رقمي "_s;
const QString TipPost = u"  کد پستي 10 رقمي  "_s;
const QString LblEmail = u"نشاني الکترونيکي"_s;
const QString TipEmail = u"  Email  "_s;
const QString LblCountry = u"کشور محل تولد"_s;
const QString LblHomeTel = u"تلفن منزل"_s;
const QString LblTelCode = u"کد شهر"_s;
const QString TipTelCode = u"  پيش شماره شهر  "_s;
const QString LblCell = u"تلفن همراه"_s;
const QString LblAdrs = u" نشاني محل سکونت"_s;
const QString LblOtherLang = u" نام ببريد:"_s;
const QString LblCFLName = u"نام خانوادگي"_s;
const QString LblCFTel = u"تلفن "_s;
const QString LblCFAdrs = u"  نشاني"_s;
const QString LblPhoto = u" دريافت عکس:"_s;
const QString HdrBim = u"شماره بيمه"_s;
const QString HdrPers = u"ش. پرسنلي"_s;
const QString HdrLName = u"نام خانوادگي"_s;
const QString HdrFName = u"نام"_s;
const QString HdrJob = u"شغل"_s;
const QString HdrNatCod = u"کد ملي"_s;
const QString EarlierGridQuery = u"SELECT * FROM ListBim_Spec ORDER BY 1"_s;
const QString EarlierJobQuery = u"SELECT * FROM Tab_Job Order By Job_Desc"_s;
const QString PicDialogTitle = u"مسير و نام فايل مورد نظر را انتخاب نماييد"_s;
const QString NothingToShow = u"اطلاعاتي براي نمايش وجود ندارد"_s;
const QString ConvertFirst =
    u"از طريق منوي پشتيباني -> انتقال اطلاعات بدليل تغيير ساختار اقدام به تبديل اطلاعات نماييد"_s;
const QString WrongDate = u"تاريخ وارد شده اشتباه است"_s;
const QString MonthMessage = u"لطفا رقم ماه را صحيح وارد کنيد"_s;
const QString MonthExample = u"بعنوان مثال : 1361/01/30"_s;
const QString DeleteQuestion = u"آيا مشخصات پرسنل مذكور حذف شود؟"_s;
const QString DeleteNotice1 = u". پرسنل با نام "_s;
const QString DeleteNotice2 = u" حذف شد"_s;
const QString MissingBim = u"      شماره  بيمه را وارد کنيد       "_s;
const QString MissingPers = u"       شماره پرسنلي را وارد کنيد       "_s;
const QString MissingLName = u"       نام خانوادگي را وارد کنيد       "_s;
const QString MissingFName = u"       نام را وارد کنيد       "_s;
const QString MissingDName = u"       نام پدر را وارد کنيد      "_s;
const QString MissingIdNo = u"       شماره شناسنامه را وارد کنيد       "_s;
const QString MissingBDate = u"       تاريخ تولد را وارد کنيد      "_s;
const QString BadBDate = u"       تاريخ را بصورت صحيح وارد کنيد: yyyy/mm/dd     "_s;
const QString MissingCity = u"       محل صدور شناسنامه را وارد کنيد         "_s;
const QString LongBim = u" ! شماره بيمه نبايد بيشتر از 8 رقم وارد شود "_s;
const QString MissingNatCod = u"  کد ملي وارد نشده  "_s;
const QString WrongNatCod = u" کد ملي اشتباه است  "_s;
const QString DuplicateBim = u"شماره بيمه تکراري است"_s;
const QString DuplicatePers = u"شماره پرسنلي تکراري است"_s;
const QString DuplicateNatCod = u"کد ملي تکراري است"_s;
const QString NewNotice = u".مشخصات پرسنل جديد ثبت شد "_s;
const QString PicHint = u"   Dimensions:  150 × 220    "_s;
const QString CmdPathCaption = u"دريافت تصوير هويتي"_s;
const QString CmdPathHint = u"مسير فايل را  انتخاب نماييد"_s;
const QString PhotoLabelHint = u"*.Jpg"_s;
const QString LanguageNames[] = {u"فارسي"_s, u"آذري"_s,   u"کردي"_s,    u"تالشي"_s, u"گيلکي"_s, u"لري"_s,
                                 u"بلوچي"_s, u"ترکمني"_s, u"انگليسي"_s, u"عربي"_s,  u"ساير"_s};
const QString MissingJob = u"       عنوان شغل را انتخاب کنيد       "_s;
const QString SaveQuestion = u"آيا تغييرات ثبت شود؟"_s;
// The window has no text of its own for a day above 31; this one follows its month message.
const QString DayMessage = u"لطفا رقم روز را صحيح وارد کنيد"_s;
const QString CRLF = u"\r\n"_s;
const QString Male = u"1"_s;
const QString PhotoPrefix = u"TMP"_s;

enum Box {
    Bim = 0,
    Pers = 1,
    LName = 2,
    FName = 3,
    DName = 4,
    IdNo = 5,
    BDate = 6,
    IdPl1 = 7,
    NatCod = 8,
    Serial2 = 9,
    IdPlc = 10,
    Serial1 = 12,
    OtherLang = 13,
    Email = 15,
    Cell = 16,
    CFTel1 = 17,
    CFFName1 = 18,
    TelCode = 20,
    Post = 21,
    Adrs = 23,
    HomeTel = 25,
    CFAdrs1 = 26,
    CFLName1 = 27,
    CFTel2 = 28,
    CFCity1 = 29,
    CFFName2 = 30,
    CFCell1 = 31,
    CFAdrs2 = 32,
    CFLName2 = 33,
    CFCity2 = 34,
    CFCell2 = 35,
};
// Columns of the employee list that the window reads besides those of its text boxes.
enum Column {
    ColID = 0,
    ColLName = 3,
    ColSex = 9,
    ColNat = 10,
    ColJob = 11,
    ColJobName = 12,
    ColNatCod = 13,
    ColLanguages = 36
};
constexpr int CodeWidth = 10;
constexpr int LanguageCount = 11;
constexpr int OtherLanguage = 11;
constexpr int IdentityColumns = 52; // a list of the earlier structure ends before the identity row's columns

enum class Group { Identity, Supplementary, Languages, Contacts };

// One text box: where it stands, which list column it shows and what it takes.
struct BoxSpec
{
    int index;
    QString label; // empty: the box stands beside the one before it in the same place
    int column;
    int maxLength;
    bool digits;
    Group group;
    int row;
    int slot;
    QString tip = {};
};

QVector<BoxSpec> currentBoxes()
{
    using G = Group;
    return {
        {Bim, LblBim, 1, 10, true, G::Identity, 0, 0},
        {Pers, LblPers, 2, 10, true, G::Identity, 0, 1},
        {FName, LblFName, 4, 40, false, G::Identity, 1, 0},
        {LName, LblLName, 3, 40, false, G::Identity, 1, 1},
        {DName, LblDName, 5, 40, false, G::Identity, 2, 0},
        {IdNo, LblIdNo, 6, 15, true, G::Identity, 2, 1},
        {Serial1, LblSerial, 23, 4, false, G::Identity, 3, 0},
        {Serial2, {}, 24, 6, true, G::Identity, 3, 0},
        {IdPlc, LblIdPlc, 26, 50, false, G::Identity, 4, 1},
        {NatCod, LblNatCod, 13, 10, true, G::Identity, 5, 1},
        {BDate, LblBDate, 7, 10, true, G::Identity, 6, 0},
        {Post, LblPost, 30, 15, true, G::Supplementary, 1, 0, TipPost},
        {Email, LblEmail, 35, 50, false, G::Supplementary, 1, 1, TipEmail},
        {HomeTel, LblHomeTel, 31, 20, true, G::Supplementary, 2, 1},
        {TelCode, LblTelCode, 32, 7, true, G::Supplementary, 3, 0, TipTelCode},
        {Cell, LblCell, 33, 11, true, G::Supplementary, 3, 1},
        {Adrs, LblAdrs, 29, 199, false, G::Supplementary, 4, 0},
        {OtherLang, LblOtherLang, 37, 50, false, G::Languages, 2, 2},
        {CFFName1, LblFName, 40, 50, false, G::Contacts, 0, 0},
        {CFLName1, LblCFLName, 41, 100, false, G::Contacts, 0, 1},
        {CFTel1, LblCFTel, 48, 20, true, G::Contacts, 1, 0},
        {CFCity1, LblTelCode, 46, 7, true, G::Contacts, 1, 1},
        {CFCell1, LblCell, 44, 11, true, G::Contacts, 2, 0},
        {CFAdrs1, LblCFAdrs, 50, 190, false, G::Contacts, 2, 1},
        {CFFName2, LblFName, 42, 50, false, G::Contacts, 4, 0},
        {CFLName2, LblCFLName, 43, 100, false, G::Contacts, 4, 1},
        {CFTel2, LblCFTel, 49, 20, true, G::Contacts, 5, 0},
        {CFCity2, LblTelCode, 47, 7, true, G::Contacts, 5, 1},
        {CFCell2, LblCell, 45, 11, true, G::Contacts, 6, 0},
        {CFAdrs2, LblCFAdrs, 51, 190, false, G::Contacts, 6, 1},
    };
}

// The earlier edition has the first six boxes, types the place of issue itself and filters no key.
QVector<BoxSpec> earlierBoxes()
{
    QVector<BoxSpec> boxes = currentBoxes().mid(0, 6);
    for (BoxSpec& box : boxes)
        box.digits = false;
    boxes.append({IdPl1, LblCity, 8, 30, false, Group::Identity, 3, 0});
    boxes.append({BDate, LblBDate, 7, 10, false, Group::Identity, 3, 1});
    return boxes;
}

struct LookupSpec
{
    SearchCombo* frmBim_Spec::*box;
    QLabel* frmBim_Spec::*description;
    QString label;
    QString table;
    QString code;
    QString desc;
    int maxLength;
    int column;
    Group group;
    int row;
    int slot;
};

const QString CodeTableCode = u"Code"_s;
const QString CodeTableDesc = u"Desc"_s;

// In the order the window sets them up: the job first, then the code tables.
QVector<LookupSpec> currentLookups()
{
    using G = Group;
    using W = frmBim_Spec;
    return {
        {&W::scboPer, &W::lblDsc, LblJob, u"Tab_Job"_s, u"Job_Code"_s, u"Job_Desc"_s, 6, ColJob, G::Identity, 6, 1},
        {&W::cmbCity, &W::lblCityID, LblCity, u"City"_s, CodeTableCode, CodeTableDesc, 4, 25, G::Identity, 4, 0},
        {&W::cmbCountry, &W::lblCountry, LblCountry, u"Country"_s, CodeTableCode, CodeTableDesc, 4, 34,
         G::Supplementary, 2, 0},
        {&W::cmbEducation, &W::lblEDu, LblEducation, u"Education"_s, CodeTableCode, CodeTableDesc, 2, 38,
         G::Supplementary, 0, 0},
        {&W::cmbField, &W::lblField, LblField, u"Field"_s, CodeTableCode, CodeTableDesc, 4, 39, G::Supplementary, 0, 1},
        {&W::cmbBirth, &W::lblBirth, LblBirth, u"City"_s, CodeTableCode, CodeTableDesc, 4, 27, G::Identity, 5, 0},
    };
}

// The identity row's columns in the order the window writes them; the personnel number closes the row.
const QStringList SupportColumns = {
    u"risuID"_s,        u"risuLname"_s,   u"risuFname"_s,   u"risuDname"_s,    u"SexCode"_s,     u"NationCode"_s,
    u"risuBdate"_s,     u"risuIDno"_s,    u"risuSerial1"_s, u"risuSerial2"_s,  u"risuIDcode"_s,  u"risuIDplc"_s,
    u"BirthCityCode"_s, u"risuNatCode"_s, u"risuADRS"_s,    u"risuADRSpost"_s, u"risuADRStel"_s, u"telCODE"_s,
    u"CellPhoneNO"_s,   u"bornCountry"_s, u"emailADRS"_s,   u"Language1"_s,    u"otherLANG"_s,   u"AmountStudy"_s,
    u"FieldStudy"_s,    u"CFFname1"_s,    u"CFLname1"_s,    u"CFFname2"_s,     u"CFLname2"_s,    u"CFcell1"_s,
    u"CFcell2"_s,       u"CFcityCode1"_s, u"CFcityCode2"_s, u"CFtel1"_s,       u"CFtel2"_s,      u"CFadrs1"_s,
    u"CFadrs2"_s,       u"Bim_pers"_s,
};

QString insertSupport()
{
    QStringList marks;
    for (qsizetype i = 0; i < SupportColumns.size(); ++i)
        marks << u"?"_s;
    return u"INSERT INTO Support ("_s + SupportColumns.join(u", "_s) + u") VALUES ("_s + marks.join(u", "_s) + u")"_s;
}

QString updateSupport()
{
    return u"UPDATE Support SET "_s + SupportColumns.join(u" = ?, "_s) + u" = ? WHERE risuID = ?"_s;
}

const QString InsertEmployee =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_NatCod, Per_BDate, "
    u"Per_IdPl1, Per_sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString UpdateEmployee =
    u"UPDATE Bim_Spec SET Per_bim = ?, Per_FName = ?, Per_LName = ?, Per_DName = ?, Per_IdNo = ?, Per_NatCod = ?, "
    u"Per_IdPl1 = ?, Per_BDate = ?, Per_Sex = ?, Per_Nat = ?, Per_Job = ?, Per_JobName = ? WHERE Per_ID = ?"_s;
const QString InsertEarlier =
    u"INSERT INTO Bim_Spec (Per_Bim, Per_Pers, Per_LName, Per_FName, Per_DName, Per_IdNo, Per_IdPl1, Per_BDate, "
    u"Per_sex, Per_Nat, Per_Job, Per_JobName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s;
const QString UpdateEarlier =
    u"UPDATE Bim_Spec SET Per_Pers = ?, Per_LName = ?, Per_FName = ?, Per_DName = ?, Per_IdNo = ?, Per_IdPl1 = ?, "
    u"Per_BDate = ?, Per_Sex = ?, Per_Nat = ?, Per_Job = ?, Per_JobName = ? WHERE Per_ID = ?"_s;
const QString FindDuplicates = u"SELECT Per_ID, Per_Bim, Per_NatCod, Per_Pers FROM Bim_Spec "
                               u"WHERE Per_Bim = ? OR Per_NatCod = ? OR Per_Pers = ?"_s;
const QString DeleteIdentity = u"DELETE FROM Support WHERE risuID IN (SELECT Per_Bim FROM Bim_Spec WHERE Per_ID = ?)"_s;
const QString DeleteEmployee = u"DELETE FROM Bim_Spec WHERE Per_ID = ?"_s;
const QString StorePhoto = u"UPDATE Support SET Photo = ?, PhotoSize1 = ? WHERE Bim_pers = ?"_s;
const QString ReadPhoto = u"SELECT Photo, PhotoSize1 FROM Support WHERE risuID = ?"_s;
const QString WageWindow = u"mnuBim_Wage"_s;

FormDeclaration employeeDeclaration(frmBim_Spec::Profile profile)
{
    const bool earlier = profile == frmBim_Spec::Profile::Earlier;
    FormDeclaration d;
    d.caption = Caption;
    d.widthTwips = 10245;
    d.heightTwips = earlier ? 9600 : 21540;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16});
    d.gridQuery = earlier ? EarlierGridQuery : u"SELECT * FROM listBIms_specSuport ORDER BY 3,4"_s;
    d.columns = QVector<GridColumn>(earlier ? 13 : 54, GridColumn{0, {}});
    d.columns[1] = {1200, HdrBim};
    d.columns[2] = {1200, HdrPers};
    d.columns[3] = {1400, HdrLName};
    d.columns[4] = {1400, HdrFName};
    d.columns[ColJobName] = {2300, HdrJob};
    if (!earlier)
        d.columns[ColNatCod] = {1200, HdrNatCod};
    d.narrowColumn = ColJobName;
    d.narrowWidthTwips = 2050;
    d.narrowFromRows = 10;
    for (const BoxSpec& box : earlier ? earlierBoxes() : currentBoxes())
        d.pairs.append({box.index, box.column});
    // The earlier edition finds the row it updates by the insurance number, so that one may not change.
    d.keyInputs = {earlier ? Bim : Pers};
    d.lastDisableIndex = 11;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}

QString digitsOf(const QString& text)
{
    QString digits;
    for (QChar c : text) {
        if (c.isDigit())
            digits += c;
    }
    return digits;
}

int digitValue(const QString& text, int position)
{
    return position < text.size() && text.at(position).isDigit() ? text.at(position).digitValue() : 0;
}

// Both rows of an employee stand or fall together.
template <typename Steps> bool inOneTransaction(clsConnection* connection, Steps steps)
{
    if (!connection || !connection->BeginTrans())
        return false;
    if (steps() && connection->CommitTrans())
        return true;
    connection->RollBackTrans();
    return false;
}

// Exactly one box of a pair is checked.
void checkOne(QCheckBox* const (&pair)[2], int index)
{
    const QSignalBlocker first(pair[0]);
    const QSignalBlocker second(pair[1]);
    pair[index]->setChecked(true);
    pair[1 - index]->setChecked(false);
}

QLabel* descriptionLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setEnabled(false);
    label->setAutoFillBackground(true);
    label->setBackgroundRole(QPalette::Mid);
    label->setMinimumWidth(120);
    return label;
}
} // namespace

frmBim_Spec::frmBim_Spec(Profile profile, QWidget* parent)
    : RecordForm(employeeDeclaration(profile), parent), m_profile(profile)
{
    setObjectName(u"frmBim_Spec"_s);
    buildInputs();
    SetFormFont(*this);
    DoInitObj();
    finishLoad();
}

void frmBim_Spec::addToTabOrder(int group, int row, int slot, QWidget* widget)
{
    m_tabOrder.append({{group, row, slot, int(m_tabOrder.size())}, widget});
}

void frmBim_Spec::buildInputs()
{
    const bool earlier = m_profile == Profile::Earlier;
    const QString titles[] = {FraIdentity, FraSupplementary, FraLanguages, FraContacts};
    QGroupBox* groups[4] = {};
    QGridLayout* grids[4] = {};
    for (int g = 0; g < (earlier ? 1 : 4); ++g) {
        groups[g] = new QGroupBox(titles[g], this);
        grids[g] = new QGridLayout(groups[g]);
        inputLayout()->addWidget(groups[g], g, 0);
    }
    // Each place of a group holds a caption, its input and whatever stands beside the input.
    const auto place = [&](Group group, int row, int slot, const QString& caption, QWidget* input) -> QLabel* {
        const int g = int(group);
        addToTabOrder(g, row, slot, input);
        if (caption.isEmpty()) {
            grids[g]->addWidget(input, row, slot * 3 + 2);
            return nullptr;
        }
        auto* label = new QLabel(caption, groups[g]);
        grids[g]->addWidget(label, row, slot * 3);
        grids[g]->addWidget(input, row, slot * 3 + 1);
        return label;
    };

    for (const BoxSpec& spec : earlier ? earlierBoxes() : currentBoxes()) {
        auto* box = new QLineEdit(groups[int(spec.group)]);
        box->setMaxLength(spec.maxLength);
        box->setToolTip(spec.tip);
        addInput(spec.index, box);
        InputBehaviour::setRule(*box, {spec.digits ? KeyFilter::DigitsOnly : KeyFilter::Any,
                                       spec.index == Bim || spec.index == Pers ? CodeWidth : 0});
        QLabel* label = place(spec.group, spec.row, spec.slot, spec.label, box);
        if (spec.index == OtherLang)
            lblOtherLang = label;
    }

    if (earlier) {
        cmbPer = new QComboBox(groups[0]);
        cmbPer->installEventFilter(this);
        connect(cmbPer, &QComboBox::activated, this, [this] { CheckChanged(); });
        place(Group::Identity, 4, 0, LblJob, cmbPer);
        buildPairs(groups[0], grids[0], 5);
    } else {
        grids[0]->addWidget(new QLabel(DateHint, groups[0]), 6, 2);
        for (const LookupSpec& spec : currentLookups()) {
            const int g = int(spec.group);
            auto* box = new SearchCombo(groups[g]);
            QLabel* description = descriptionLabel(groups[g]);
            this->*spec.box = box;
            this->*spec.description = description;
            box->TableName = spec.table;
            box->CodeName = spec.code;
            box->DescName = spec.desc;
            box->SearchValue = 1;
            box->ShowValue = 2;
            box->setSortValue(1);
            box->TopY = 4200;
            box->DownY = 4200;
            box->LeftX = 50;
            box->RightX = 50;
            box->CodeLen = 800;
            box->DescLen = 3800;
            box->setMaxLength(spec.maxLength);
            box->setConnectionName(&GlobalConnection());
            box->textBox()->installEventFilter(this);
            place(spec.group, spec.row, spec.slot, spec.label, box);
            grids[g]->addWidget(description, spec.row, spec.slot * 3 + 2);
            m_lookups.append({box, description, spec.column});
            connect(box, &SearchCombo::Change, this, [this, box, description] {
                description->setText(box->DescValue);
                CheckChanged();
            });
            connect(box, &SearchCombo::KeyDown, this,
                    [](int& code, Qt::KeyboardModifiers& shift) { FocusNextOnKey(code, shift); });
            connect(box, &SearchCombo::GotFocus, box, [box] { box->setAppearance(0); });
            connect(box, &SearchCombo::LostFocus, box, [box] { box->setAppearance(1); });
        }
        buildPairs(groups[0], grids[0], 7);
        // Kept where the system has it; the national code is typed into its own text box.
        melli1 = new melli(groups[0]);
        melli1->hide();
        buildLanguages(groups[2], grids[2]);
        buildPhoto(groups[1], grids[1], 5);
        auto* line = new QFrame(groups[3]);
        line->setFrameShape(QFrame::HLine);
        grids[3]->addWidget(line, 3, 0, 1, 6);
        connect(txt(BDate), &QLineEdit::textChanged, this, [this] { birthDateChanged(); });
    }

    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (qsizetype i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    m_tabOrder.clear();
}

void frmBim_Spec::buildPairs(QWidget* group, QGridLayout* grid, int row)
{
    const auto pair = [&](QCheckBox*(&boxes)[2], const QString& title, const QString& first, const QString& second,
                          int slot) {
        auto* frame = new QGroupBox(title, group);
        auto* layout = new QHBoxLayout(frame);
        boxes[0] = new QCheckBox(first, frame);
        boxes[1] = new QCheckBox(second, frame);
        for (int k : {0, 1}) {
            layout->addWidget(boxes[k]);
            boxes[k]->installEventFilter(this);
            addToTabOrder(int(Group::Identity), row, slot, boxes[k]);
            connect(boxes[k], &QCheckBox::clicked, this, [this, &boxes, k] { pairClicked(boxes, k); });
        }
        grid->addWidget(frame, row, slot * 3, 1, 3);
    };
    pair(chkSex, FraSex, ChkMale, ChkFemale, 0);
    pair(chkNat, FraNat, ChkIranian, ChkForeign, 1);
}

void frmBim_Spec::buildLanguages(QWidget* group, QGridLayout* grid)
{
    constexpr int PerRow = 6;
    for (int i = 1; i <= LanguageCount; ++i) {
        chkLang[i] = new QCheckBox(LanguageNames[i - 1], group);
        grid->addWidget(chkLang[i], (i - 1) / PerRow, (i - 1) % PerRow);
        addToTabOrder(int(Group::Languages), (i - 1) / PerRow, (i - 1) % PerRow, chkLang[i]);
        connect(chkLang[i], &QCheckBox::clicked, this, [this] {
            showOtherLanguage();
            CheckChanged();
        });
    }
}

void frmBim_Spec::buildPhoto(QWidget* group, QGridLayout* grid, int row)
{
    auto* label = new QLabel(LblPhoto, group);
    label->setToolTip(PhotoLabelHint);
    cmdPath = new QPushButton(CmdPathCaption, group);
    cmdPath->setToolTip(CmdPathHint);
    txtPic = new QLineEdit(group);
    txtPic->setAutoFillBackground(true);
    QPalette grey = txtPic->palette();
    grey.setColor(QPalette::Base, Qt::lightGray);
    txtPic->setPalette(grey);
    txtPic->installEventFilter(this);
    Picture1 = new QLabel(group);
    Picture1->setToolTip(PicHint);
    Picture1->setFixedSize(150, 220);
    Picture1->setFrameShape(QFrame::Box);
    Picture1->setAlignment(Qt::AlignCenter);
    grid->addWidget(label, row, 0);
    grid->addWidget(cmdPath, row, 1);
    grid->addWidget(txtPic, row, 2, 1, 4);
    grid->addWidget(Picture1, 0, 6, row + 1, 1);
    addToTabOrder(int(Group::Supplementary), row, 0, cmdPath);
    addToTabOrder(int(Group::Supplementary), row, 1, txtPic);
    connect(cmdPath, &QPushButton::clicked, this, [this] { choosePicture(); });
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
            showPicture({});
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
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        {
            const QSignalBlocker blocker(lookup.box);
            lookup.box->CodeValue = cell(lookup.column);
            lookup.box->setText(cell(lookup.column));
        }
        lookup.description->setText(lookup.box->DescValue);
    }
    // The job name stored with the employee, not the job table's name of today.
    lblDsc->setText(cell(ColJobName));
    const QString flags = cell(ColLanguages);
    for (int i = 1; i <= LanguageCount; ++i)
        chkLang[i]->setChecked(flags.mid(i - 1, 1) == u"1"_s);
    showOtherLanguage();

    m_photoChosen = false;
    QString file;
    ExtractImage(text(Bim), file);
    QImage image;
    if (!file.isEmpty()) {
        image.load(file);
        QFile::remove(file);
    }
    showPicture(image);
}

void frmBim_Spec::showPicture(const QImage& image)
{
    m_picture = image;
    if (image.isNull())
        Picture1->clear();
    else
        Picture1->setPixmap(QPixmap::fromImage(image).scaled(Picture1->size(), Qt::KeepAspectRatio));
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
        for (const Lookup& lookup : std::as_const(m_lookups))
            others << lookup.box;
    }
    for (QWidget* widget : std::as_const(others))
        widget->setEnabled(flag);
}

void frmBim_Spec::ClearInputs()
{
    RecordForm::ClearInputs();
    checkOne(chkSex, 0);
    checkOne(chkNat, 0);
    m_photoChosen = false;
    if (m_profile == Profile::Earlier) {
        const QSignalBlocker blocker(cmbPer);
        cmbPer->setCurrentIndex(-1);
        return;
    }
    txtPic->clear();
    for (const Lookup& lookup : std::as_const(m_lookups)) {
        const QSignalBlocker blocker(lookup.box);
        lookup.box->setText(QString());
        lookup.description->clear();
    }
    for (int i = 1; i <= LanguageCount; ++i)
        chkLang[i]->setChecked(i == 1);
    showOtherLanguage();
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
    for (const Lookup& lookup : m_lookups) {
        if (lookup.box->Text() != cell(lookup.column))
            return true;
    }
    const QString flags = cell(ColLanguages);
    for (int i = 1; i <= LanguageCount; ++i) {
        if (chkLang[i]->isChecked() != (flags.mid(i - 1, 1) == u"1"_s))
            return true;
    }
    return m_photoChosen;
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
    const QString date = box->text();
    const auto reject = [this, box](const QString& message) {
        refuse(message);
        box->clear();
        box->setFocus(Qt::OtherFocusReason);
    };
    switch (date.size()) {
    case 4:
        if (!QStringList{u"12"_s, u"13"_s, u"14"_s}.contains(date.left(2)))
            reject(WrongDate);
        break;
    case 6: {
        const QString month = date.mid(4, 2);
        if (month == u"00"_s || month > u"12"_s)
            reject(MonthMessage + CRLF + u"01\r\n02\r\n...\r\n11\r\n12\r\n"_s + MonthExample);
        break;
    }
    case 8:
        // Only the eight typed digits are a date to lay out; a shown date cut short by Backspace is not.
        if (digitsOf(date) != date)
            break;
        if (date.mid(6, 2) > u"31"_s)
            refuse(DayMessage);
        box->setText(date.left(4) + u'/' + date.mid(4, 2) + u'/' + date.mid(6, 2));
        break;
    default:
        break;
    }
}

bool frmBim_Spec::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // F4 in a lookup box or the job list opens its list; Delete does not take the key from it.
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool listBox = (cmbPer && watched == cmbPer) ||
                             std::any_of(m_lookups.cbegin(), m_lookups.cend(),
                                         [watched](const Lookup& l) { return l.box->textBox() == watched; });
        if (listBox && key->key() == Qt::Key_F4 && key->modifiers() == Qt::NoModifier) {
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
        // The path alone changes; the picture shown stays the one that would be stored.
        if (FileChooser* files = AppContext::current().files) {
            const QString path = files->openFile(this, {PicDialogTitle, {}, {}});
            if (!path.isEmpty())
                txtPic->setText(path);
        }
        return true;
    }
    return RecordForm::eventFilter(watched, event);
}

void frmBim_Spec::choosePicture()
{
    FileChooser* files = AppContext::current().files;
    if (!files)
        return;
    const QString path = files->openFile(this, {PicDialogTitle, {}, {}});
    if (path.isEmpty())
        return;
    txtPic->setText(path);
    QImage image;
    // A file that is no picture leaves the picture shown, and chosen, as it was.
    if (!image.load(path))
        return;
    showPicture(image);
    m_photoChosen = true;
    CheckChanged();
}

QString frmBim_Spec::FileGetTempName(const QString& sFilePrefix)
{
    if (TempFolderPath.isEmpty()) {
        TempFolderPath = QDir::tempPath();
        if (!TempFolderPath.endsWith(u'/'))
            TempFolderPath += u'/';
    }
    QTemporaryFile file(TempFolderPath + sFilePrefix + u"XXXXXX.tmp"_s);
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

QByteArray frmBim_Spec::ExtractImage(const QString& sPicId, QString& file_name)
{
    WaitCursor wait;
    Recordset rs;
    if (!runner().RunMySql(rs, ReadPhoto, {sPicId}))
        return {};
    QByteArray photo;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull())
            continue;
        QByteArray bytes = rs.Fields(0).toByteArray();
        bool sized = false;
        const qlonglong size = rs.Fields(1).toLongLong(&sized);
        if (sized && size >= 0 && size < bytes.size())
            bytes.truncate(size);
        const QString path = FileGetTempName(PhotoPrefix);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            continue;
        file_name = path;
        photo = bytes;
    }
    return photo;
}

QString frmBim_Spec::GetStringPic()
{
    if (!m_photoChosen || m_picture.isNull())
        return {};
    const QString path = FileGetTempName(PhotoPrefix);
    if (path.isEmpty())
        return {};
    QByteArray bytes;
    if (m_picture.save(path, "BMP")) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(path);
    if (bytes.isEmpty())
        return {};
    if (!runner().IDU(StorePhoto, {bytes, qlonglong(bytes.size()), personnelNumber()}) ||
        runner().RecordsAffected() == 0)
        return {};
    return BASE64().EncodeByteArray(bytes);
}

QString frmBim_Spec::personnelNumber() const
{
    return GlobalNumber.GetCod(text(Pers).trimmed(), CodeWidth);
}

void frmBim_Spec::BuildLangFlags()
{
    LanguageFlags.clear();
    for (int i = 1; i <= LanguageCount; ++i)
        LanguageFlags += chkLang[i]->isChecked() ? u'1' : u'0';
}

void frmBim_Spec::runChecks(QStringList& reasons)
{
    // A lookup counts as filled only with a code found in its table: that code is what is stored.
    if (scboPer->CodeValue.isEmpty())
        reasons << MissingJob;
    const std::pair<int, QString> required[] = {{Bim, MissingBim},     {Pers, MissingPers},   {LName, MissingLName},
                                                {FName, MissingFName}, {DName, MissingDName}, {IdNo, MissingIdNo},
                                                {BDate, MissingBDate}};
    // Blanks are no value: the stored text is trimmed and would be empty.
    for (const auto& [box, line] : required) {
        if (text(box).trimmed().isEmpty())
            reasons << line;
    }
    const qsizetype dateLength = text(BDate).size();
    if (dateLength != 8 && dateLength < 10)
        reasons << BadBDate;
    if (cmbCity->CodeValue.isEmpty())
        reasons << MissingCity;
}

bool frmBim_Spec::CheckCodes()
{
    QString lines;
    bool passed = true;
    const QString code = text(NatCod);
    int sum = 0;
    for (int i = 1; i < code.size(); ++i)
        sum += i * digitValue(code, i - 1);
    int remainder = sum % 11;
    if (remainder == 10)
        remainder = 1;

    QString number = text(Bim);
    while (number.size() <= 9)
        number.prepend(u'0');
    txt(Bim)->setText(number);
    // An insurance number has at most eight significant digits.
    if (!number.startsWith(u"00"_s) && number.size() > 8) {
        lines += LongBim + CRLF;
        passed = false;
    }
    if (code.isEmpty()) {
        lines += MissingNatCod;
        passed = false;
    } else if (digitValue(code, 9) != remainder || code.size() != 10) {
        lines += WrongNatCod;
        passed = false;
        if (code.size() != 10)
            txt(NatCod)->clear();
    }
    if (!lines.isEmpty())
        refuse(lines);
    if (passed)
        return true;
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
    Recordset rs;
    if (!runner().RunMySql(rs, FindDuplicates, {text(Bim), text(NatCod), text(Pers)}))
        return false;
    const bool editing = SaveType == u"E"_s;
    QString lines;
    QLineEdit* focus = nullptr;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        // The employee being edited is no repeat of himself.
        if (editing && rs.Fields(0).toString() == cell(ColID))
            continue;
        if (rs.Fields(1).toString() == text(Bim))
            lines += DuplicateBim + CRLF;
        if (!editing && !rs.Fields(3).isNull() && rs.Fields(3).toString() == text(Pers)) {
            lines += DuplicatePers + CRLF;
            focus = txt(Pers);
        }
        const QString natCod = rs.Fields(2).toString();
        if (!natCod.isEmpty() && natCod == text(NatCod)) {
            lines += DuplicateNatCod + CRLF;
            focus = txt(NatCod);
            break;
        }
    }
    if (lines.isEmpty())
        return true;
    refuse(lines);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return false;
}

bool frmBim_Spec::saveChecks()
{
    if (m_profile == Profile::Earlier)
        return true;
    // The personnel number is checked and stored as it will stand, whether or not the clerk has left its box.
    if (personnelNumber() != text(Pers))
        txt(Pers)->setText(personnelNumber());
    BuildLangFlags();
    return ValidateInputs() && CheckCodes() && checkDuplicate();
}

QVariantList frmBim_Spec::employeeValues() const
{
    const int sex = chkSex[0]->isChecked() ? 1 : 0;
    const int nat = chkNat[0]->isChecked() ? 1 : 0;
    const QString bim = GlobalNumber.GetCod(text(Bim).trimmed(), CodeWidth);
    if (m_profile == Profile::Earlier) {
        const QVariantList values = {text(LName).trimmed(),
                                     text(FName).trimmed(),
                                     text(DName).trimmed(),
                                     text(IdNo).trimmed(),
                                     text(IdPl1).trimmed(),
                                     text(BDate).trimmed(),
                                     sex,
                                     nat,
                                     cmbPer->currentData().toString(),
                                     cmbPer->currentText()};
        return SaveType == u"N"_s ? QVariantList{bim, personnelNumber()} + values
                                  : QVariantList{personnelNumber()} + values + QVariantList{cell(ColID)};
    }
    if (SaveType == u"N"_s) {
        return {bim,
                personnelNumber(),
                text(LName).trimmed(),
                text(FName).trimmed(),
                text(DName).trimmed(),
                text(IdNo).trimmed(),
                text(NatCod).trimmed(),
                text(BDate).trimmed(),
                cmbCity->DescValue,
                sex,
                nat,
                scboPer->CodeValue,
                scboPer->DescValue};
    }
    return {bim,
            text(FName).trimmed(),
            text(LName).trimmed(),
            text(DName).trimmed(),
            text(IdNo).trimmed(),
            text(NatCod).trimmed(),
            lblCityID->text().trimmed(),
            text(BDate).trimmed(),
            sex,
            nat,
            scboPer->CodeValue,
            scboPer->DescValue,
            cell(ColID)};
}

QVariantList frmBim_Spec::identityValues() const
{
    const auto t = [this](int box) { return QVariant(text(box).trimmed()); };
    const QString birth = QString(text(BDate)).remove(u'/').left(8);
    return {GlobalNumber.GetCod(text(Bim).trimmed(), CodeWidth),
            t(LName),
            t(FName),
            t(DName),
            chkSex[0]->isChecked() ? u"1"_s : u"0"_s,
            chkNat[0]->isChecked() ? u"1"_s : u"0"_s,
            birth,
            t(IdNo),
            t(Serial1),
            t(Serial2),
            cmbCity->CodeValue,
            t(IdPlc),
            cmbBirth->CodeValue,
            t(NatCod),
            t(Adrs),
            t(Post),
            t(HomeTel),
            t(TelCode),
            t(Cell),
            cmbCountry->CodeValue,
            t(Email),
            LanguageFlags,
            t(OtherLang),
            cmbEducation->CodeValue,
            cmbField->CodeValue,
            t(CFFName1),
            t(CFLName1),
            t(CFFName2),
            t(CFLName2),
            t(CFCell1),
            t(CFCell2),
            t(CFCity1),
            t(CFCity2),
            t(CFTel1),
            t(CFTel2),
            t(CFAdrs1),
            t(CFAdrs2),
            personnelNumber()};
}

// An employee brought in without an identity row gets one at his first save.
bool frmBim_Spec::writeIdentity(bool newRow)
{
    const QVariantList values = identityValues();
    if (!newRow) {
        if (!runner().IDU(updateSupport(), values + QVariantList{values.constFirst()}))
            return false;
        newRow = runner().RecordsAffected() == 0;
    }
    if (newRow && !runner().IDU(insertSupport(), values))
        return false;
    GetStringPic();
    return true;
}

bool frmBim_Spec::insertRecord()
{
    if (m_profile == Profile::Earlier)
        return runner().IDU(InsertEarlier, employeeValues());
    return inOneTransaction(runner().cnn(),
                            [this] { return runner().IDU(InsertEmployee, employeeValues()) && writeIdentity(true); });
}

bool frmBim_Spec::updateRecord()
{
    if (m_profile == Profile::Earlier)
        return runOneRow(UpdateEarlier, employeeValues());
    return inOneTransaction(runner().cnn(),
                            [this] { return runOneRow(UpdateEmployee, employeeValues()) && writeIdentity(false); });
}

bool frmBim_Spec::deleteCurrent()
{
    const QString id = cell(ColID);
    if (m_profile == Profile::Earlier)
        return runOneRow(DeleteEmployee, {id});
    // The wage rows go with the employee; one who stands on a list cannot go, and then his identity row stays.
    return inOneTransaction(
        runner().cnn(), [this, id] { return runner().IDU(DeleteIdentity, {id}) && runOneRow(DeleteEmployee, {id}); });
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

// The wage window exists once: shown again, it takes up the employee handed to it.
void frmBim_Spec::ShowWageForm()
{
    const QString id = cell(ColID);
    if (id.isEmpty())
        return;
    if (auto* main = qobject_cast<frmMain*>(window())) {
        m_pay = qobject_cast<frmPay*>(main->showChild(WageWindow, [id] {
            auto* pay = new frmPay;
            pay->Per_ID = id;
            return pay;
        }));
    } else if (!m_pay) {
        m_pay = new frmPay;
        m_pay->Per_ID = id;
    }
    if (!m_pay)
        return;
    m_pay->Per_ID = id;
    m_pay->show();
    m_pay->applyOpener();
    m_pay->activateWindow();
}
