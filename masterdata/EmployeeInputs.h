#pragma once

#include "masterdata/EmployeeRecord.h"
#include "masterdata/EmployeeTexts.h"
#include "masterdata/RecordForm.h"
#include "masterdata/frmBim_Spec.h"

#include <QVector>

// The employee window as data: its text boxes and lookups with their places, the list's columns, and what it
// declares to the record-form frame.
namespace EmployeeInputs {
using namespace Qt::StringLiterals;
using namespace EmployeeTexts;
using enum EmployeeRecord::Box;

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
inline constexpr int LanguageCount = 11;
inline constexpr int OtherLanguage = 11;
inline constexpr int IdentityColumns = 52; // a list of the earlier structure ends before the identity row's columns

inline const QString Male = u"1"_s;

enum class Group { Identity, Supplementary, Languages, Contacts };

// One text box: where it stands, which list column it shows and what it takes.
struct BoxEntry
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

inline QVector<BoxEntry> currentBoxes()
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
inline QVector<BoxEntry> earlierBoxes()
{
    QVector<BoxEntry> boxes = currentBoxes().mid(0, 6);
    for (BoxEntry& box : boxes)
        box.digits = false;
    boxes.append({IdPl1, LblCity, 8, 30, false, Group::Identity, 3, 0});
    boxes.append({BDate, LblBDate, 7, 10, false, Group::Identity, 3, 1});
    return boxes;
}

struct LookupEntry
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

inline const QString CodeTableCode = u"Code"_s;
inline const QString CodeTableDesc = u"Desc"_s;

// In the order the window sets them up: the job first, then the code tables.
inline QVector<LookupEntry> currentLookups()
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

inline const QString EarlierGridQuery = u"SELECT * FROM ListBim_Spec ORDER BY 1"_s;
inline const QString EarlierJobQuery = u"SELECT * FROM Tab_Job Order By Job_Desc"_s;

inline FormDeclaration employeeDeclaration(frmBim_Spec::Profile profile)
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
    for (const BoxEntry& box : earlier ? earlierBoxes() : currentBoxes())
        d.pairs.append({box.index, box.column});
    // The earlier edition finds the row it updates by the insurance number, so that one may not change.
    d.keyInputs = {earlier ? Bim : Pers};
    d.lastDisableIndex = 11;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}
} // namespace EmployeeInputs
