/*
 * Builds the declaration from which the record form lays out the employee window.
 * employeeDeclaration asks the identityRow feature once and picks the query, the column count, the
 * groups and either currentInputs or earlierInputs to match. The small builders box and codeLookup
 * turn one table line into an input with its list column, key rule and place. Column numbers are
 * positions in the result of a SELECT *, so they depend on the column order of the view behind it.
 */
#pragma once

#include "core/AppContext.h"
#include "core/ColumnSize.h"
#include "masterdata/EmployeeRecord.h"
#include "masterdata/EmployeeTexts.h"
#include "masterdata/FormDeclaration.h"

#include <QVector>

// The employee window as data: its text boxes, lookups and check pairs with their places, the list's columns,
// and what it declares to the record-form frame.
namespace EmployeeInputs {
using namespace Qt::StringLiterals;
using namespace EmployeeTexts;
using enum EmployeeRecord::Box;

// Columns of the employee list that the window reads besides those of its inputs.
enum Column {
    // Counted from 0. The job takes two columns: ColJob holds the code its lookup shows,
    // ColJobName the text the grid shows.
    ColID = 0,
    ColLName = 3,
    ColSex = 9,
    ColNat = 10,
    ColJob = 11,
    ColJobName = 12,
    ColNatCod = 13,
    ColLanguages = 36
};
// The lookups and check pairs, in the index space of the text boxes.
enum Input { JobLookup = 40, CityLookup, CountryLookup, EducationLookup, FieldLookup, BirthLookup, SexPair, NatPair };
inline constexpr int LanguageCount = 11;
inline constexpr int OtherLanguage = 11;
// The highest column an input below reads is 51, the second contact's address, so 52 columns are
// enough for all of them.
inline constexpr int IdentityColumns = 52; // a list of the earlier structure ends before the identity row's columns
inline constexpr int WageButton = 11;
// The first contact fills rows 0 to 3 and the second rows 5 to 8, written as ContactsLine + 1 to +
// 4. Moving the line therefore moves the second contact with it: CFTel1 is on row 1, CFTel2 on row
// 6.
inline constexpr int ContactsLine = 4; // the row of the line between the two contacts

// The values index the groups list in employeeDeclaration, so both must keep the same order. The
// earlier edition has only the first group, which is why its inputs all stand in Identity.
enum Group { Identity, Supplementary, Languages, Contacts };

inline InputDeclaration box(int index, const QString& label, int column, int maxLength, bool digits, Group group,
                            int row, int slot, const QString& tip = {})
{
    // The two insurance number boxes take their padding width from the defined size of Per_Bim, so
    // it follows the database; other boxes pass 0.
    const int padTo = index == Bim || index == Pers ? DefinedSize(u"Bim_Spec"_s, u"Per_Bim"_s) : 0;
    return TextBox(index, label, column, maxLength)
        .keys(digits ? KeyFilter::DigitsOnly : KeyFilter::Any, padTo)
        .at(group, row, slot)
        .tip(tip);
}

inline InputDeclaration codeLookup(int index, const QString& label, const QString& table, int maxLength, int column,
                                   Group group, int row, int slot)
{
    // The job table names its columns Job_Code and Job_Desc, the other code tables Code and Desc.
    // Desc is quoted because DESC is a keyword in SQL.
    const bool job = index == JobLookup;
    return LookupBox(index, label, column,
                     {table, job ? u"Job_Code"_s : u"Code"_s, job ? u"Job_Desc"_s : u"\"Desc\""_s, {}, 2, maxLength})
        .at(group, row, slot);
}

inline QVector<InputDeclaration> currentInputs()
{
    using G = Group;
    // The first six entries are also the start of the earlier edition's form, which cuts them off
    // by position: an entry inserted among them, or a change of their order, changes that form
    // too. Serial1 and Serial2 share one place, row 3 slot 0, and only the first has a label.
    return {
        box(Bim, LblBim, 1, 10, true, G::Identity, 0, 0),
        box(Pers, LblPers, 2, 10, true, G::Identity, 0, 1).locked(),
        box(FName, LblFName, 4, 40, false, G::Identity, 1, 0),
        box(LName, LblLName, 3, 40, false, G::Identity, 1, 1),
        box(DName, LblDName, 5, 40, false, G::Identity, 2, 0),
        box(IdNo, LblIdNo, 6, 15, true, G::Identity, 2, 1),
        box(Serial1, LblSerial, 23, SupportWidth(u"risuSerial1"_s), false, G::Identity, 3, 0).fitToLength(),
        box(Serial2, {}, 24, SupportWidth(u"risuSerial2"_s), true, G::Identity, 3, 0),
        box(IdPlc, LblIdPlc, 26, SupportWidth(u"risuIDplc"_s), false, G::Identity, 4, 1),
        box(NatCod, LblNatCod, 13, 10, true, G::Identity, 5, 1),
        box(BDate, LblBDate, 7, 10, true, G::Identity, 6, 0).beside(DateHint),
        box(Post, LblPost, 30, SupportWidth(u"risuADRSpost"_s), true, G::Supplementary, 1, 0, TipPost),
        box(Email, LblEmail, 35, SupportWidth(u"emailADRS"_s), false, G::Supplementary, 1, 1, TipEmail),
        box(HomeTel, LblHomeTel, 31, SupportWidth(u"risuADRStel"_s), true, G::Supplementary, 2, 1),
        box(TelCode, LblTelCode, 32, SupportWidth(u"telCODE"_s), true, G::Supplementary, 3, 0, TipTelCode),
        box(Cell, LblCell, 33, SupportWidth(u"CellPhoneNO"_s), true, G::Supplementary, 3, 1),
        box(Adrs, LblAdrs, 29, SupportWidth(u"risuADRS"_s), false, G::Supplementary, 4, 0).wholeRow(),
        box(OtherLang, LblOtherLang, 37, SupportWidth(u"otherLANG"_s), false, G::Languages, 2, 2),
        box(CFFName1, LblFName, 40, SupportWidth(u"CFFname1"_s), false, G::Contacts, 0, 0),
        box(CFLName1, LblCFLName, 41, SupportWidth(u"CFLname1"_s), false, G::Contacts, 0, 1),
        box(CFTel1, LblCFTel, 48, SupportWidth(u"CFtel1"_s), true, G::Contacts, 1, 0),
        box(CFCity1, LblTelCode, 46, SupportWidth(u"CFcityCode1"_s), true, G::Contacts, 1, 1),
        box(CFCell1, LblCell, 44, SupportWidth(u"CFcell1"_s), true, G::Contacts, 2, 0),
        box(CFAdrs1, LblCFAdrs, 50, SupportWidth(u"CFadrs1"_s), false, G::Contacts, 3, 0).wholeRow(),
        box(CFFName2, LblFName, 42, SupportWidth(u"CFFname2"_s), false, G::Contacts, ContactsLine + 1, 0),
        box(CFLName2, LblCFLName, 43, SupportWidth(u"CFLname2"_s), false, G::Contacts, ContactsLine + 1, 1),
        box(CFTel2, LblCFTel, 49, SupportWidth(u"CFtel2"_s), true, G::Contacts, ContactsLine + 2, 0),
        box(CFCity2, LblTelCode, 47, SupportWidth(u"CFcityCode2"_s), true, G::Contacts, ContactsLine + 2, 1),
        box(CFCell2, LblCell, 45, SupportWidth(u"CFcell2"_s), true, G::Contacts, ContactsLine + 3, 0),
        box(CFAdrs2, LblCFAdrs, 51, SupportWidth(u"CFadrs2"_s), false, G::Contacts, ContactsLine + 4, 0).wholeRow(),
        // In the order the window sets them up: the job first, then the code tables.
        codeLookup(JobLookup, LblJob, u"Tab_Job"_s, 6, ColJob, G::Identity, 6, 1),
        codeLookup(CityLookup, LblCity, u"City"_s, 4, 25, G::Identity, 4, 0),
        codeLookup(CountryLookup, LblCountry, u"Country"_s, 4, 34, G::Supplementary, 2, 0),
        codeLookup(EducationLookup, LblEducation, u"Education"_s, 2, 38, G::Supplementary, 0, 0),
        codeLookup(FieldLookup, LblField, u"Field"_s, 4, 39, G::Supplementary, 0, 1),
        codeLookup(BirthLookup, LblBirth, u"City"_s, 4, 27, G::Identity, 5, 0),
        CheckPair(SexPair, FraSex, ColSex, ChkMale, ChkFemale).at(G::Identity, 7, 0),
        CheckPair(NatPair, FraNat, ColNat, ChkIranian, ChkForeign).at(G::Identity, 7, 1),
    };
}

// The earlier edition has the first six boxes, types the place of issue itself and filters no key; the insurance
// number finds the row it updates, so that one may not change.
inline QVector<InputDeclaration> earlierInputs()
{
    // mid returns a copy, so the changes below do not touch the current edition's inputs. What is
    // not overwritten stays, such as the lock on Pers.
    QVector<InputDeclaration> inputs = currentInputs().mid(0, 6);
    for (InputDeclaration& input : inputs) {
        input.rule.keys = KeyFilter::Any;
        input.key = input.index == Bim;
    }
    // With these four the earlier form has ten inputs and no code lookup. The check pairs move up
    // from row 7 to row 5, since fewer boxes stand above them.
    inputs += {
        box(IdPl1, LblCity, 8, 30, false, Group::Identity, 3, 0),
        box(BDate, LblBDate, 7, 10, false, Group::Identity, 3, 1),
        CheckPair(SexPair, FraSex, ColSex, ChkMale, ChkFemale).at(Group::Identity, 5, 0),
        CheckPair(NatPair, FraNat, ColNat, ChkIranian, ChkForeign).at(Group::Identity, 5, 1),
    };
    return inputs;
}

// SQL counts the ORDER BY positions from 1 while the grid counts from 0: 1 here is ColID, and the
// 3,4 of the other query are grid columns 2 and 3.
inline const QString EarlierGridQuery = u"SELECT * FROM ListBim_Spec ORDER BY 1"_s;
inline const QString EarlierJobQuery = u"SELECT * FROM Tab_Job Order By Job_Desc"_s;

inline FormDeclaration employeeDeclaration()
{
    const bool identity = Features().identityRow;
    FormDeclaration d;
    d.name = u"frmBim_Spec"_s;
    d.caption = Caption;
    d.widthTwips = 10245;
    d.heightTwips = identity ? 21540 : 9600;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 16});
    // Writes needsRow on each button, replacing whatever StandardToolbar set: true for index 11,
    // false for the rest.
    for (ToolbarButton& button : d.toolbar)
        button.needsRow = button.index == WageButton;
    d.gridQuery = identity ? u"SELECT * FROM listBIms_specSuport ORDER BY 3,4"_s : EarlierGridQuery;
    // All columns start at width 0 and the ones to be seen are then given a width and a header.
    // The 13 columns of the earlier list end at index 12, ColJobName, so ColNatCod at 13 may be
    // set only when the identity columns exist.
    d.columns = QVector<GridColumn>(identity ? 54 : 13, GridColumn{0, {}});
    d.columns[1] = {1200, HdrBim};
    d.columns[2] = {1200, HdrPers};
    d.columns[3] = {1400, HdrLName};
    d.columns[4] = {1400, HdrFName};
    d.columns[ColJobName] = {2300, HdrJob};
    if (identity)
        d.columns[ColNatCod] = {1200, HdrNatCod};
    d.keyColumn = ColID;
    d.lockQuery = u"SELECT Per_ID FROM Bim_Spec WHERE Per_ID = ?"_s;
    d.narrowColumn = ColJobName;
    // A match selects up to the job's name, where this edition's shown columns end.
    if (Features().searchSelectionStopsAtJob)
        d.searchSelectionEnd = ColJobName;
    d.narrowWidthTwips = 2050;
    d.narrowFromRows = 10;
    d.groups =
        identity ? QStringList{FraIdentity, FraSupplementary, FraLanguages, FraContacts} : QStringList{FraIdentity};
    // Must follow the same flag as the groups and the query above: the current inputs use groups 1
    // to 3 and columns beyond 12, which the earlier list does not have.
    d.inputs = identity ? currentInputs() : earlierInputs();
    d.emptyTableDisables = true;
    d.lastDisableIndex = WageButton;
    d.newNotice = NewNotice;
    d.deleteQuestion = DeleteQuestion;
    return d;
}
} // namespace EmployeeInputs
