/*
 * Builds the declaration of the row editor's form: its query, toolbar, input boxes, modes and
 * messages. The Boxes table supplies the amount and date boxes, which Declaration filters by
 * edition and appends between the person lookup and the job lookup. The box numbers are those of
 * PremiumComputation, so the inputs and the computation refer to the same boxes.
 */
#include "lists/RowEditorDeclaration.h"

#include "core/AppContext.h"
#include "core/ColumnSize.h"

namespace RowEditor {
namespace {
struct BoxPlace
{
    // Index in PremiumComputation; a wrong one would tie the caption to another amount.
    int box;
    QString caption;
    int maxLength;
    int row;
    int slot;
    bool current; // only where rows carry the seniority base and the marriage allowance
};
// Boxes are appended in this order, while row and slot alone set their place in the amount group.
// The dates allow 10 characters, which is the length of yyyy/mm/dd with its slashes.
const BoxPlace Boxes[] = {
    {PC::Days, u"روزهاي كاركرد"_s, 2, 0, 1, false},
    {PC::Wage, u"دستمزد روزانه"_s, 8, 1, 0, false},
    {PC::SeniorityBase, u"پايه سنواتي (روزانه)"_s, 8, 1, 1, true},
    {PC::MonthlyWage, u"دستمزد ماهانه مشمول"_s, 12, 2, 0, false},
    {PC::Benefits, u"مزاياي ماهانه مشمول(مستمر)"_s, 12, 2, 1, false},
    {PC::Marriage, u"حق تاهل (ماهانه)"_s, 12, 3, 0, true},
    {PC::OtherBenefits, u"مزاياي ماهانه مشمول(غيرمستمر)"_s, 12, 4, 0, false},
    {PC::Subject, u"جمع دستمزدومزاياي ماهانه مشمول"_s, 12, 4, 1, false},
    {PC::Total, u"جمع دستمزدومزاياي ماهانه مشمول وغيرمشمول"_s, 12, 5, 0, false},
    // The share follows box 5 and is as long as 7 % of its amounts can get, so no computed share is cut.
    {PC::InsuredShare, u"حق بيمه سهم بيمه شده"_s, 12, 5, 1, false},
    {PC::StartDate, u"تاريخ آغاز به كار"_s, 10, 6, 0, false},
    {PC::LeaveDate, u"تاريخ ترك كار "_s, 10, 6, 1, false},
};
} // namespace

FormDeclaration Declaration()
{
    // Two separate switches: checks governs key filtering and message wording, columns1403 decides
    // which boxes exist and whether the person is locked.
    const bool checks = Features().listChecks;
    const bool columns1403 = Features().columns1403;
    FormDeclaration d;
    d.name = u"frmKar_Work"_s;
    d.caption = Caption;
    d.widthTwips = 12330;
    d.heightTwips = 9135;
    d.toolbar = StandardToolbar({1, 2, 3, 4, 5, 6, 12, 14, 15, 16});
    d.rowQuery = RowSql;
    d.groups = {QString(), QString(), QString()};
    LookupTable people{u"Bim_Spec"_s, u"Per_Bim"_s, u"Per_LName || ' ' || Per_FName"_s, u"Per_ID"_s, 2, 0, 1000, 3000};
    people.describe = false;
    people.zeroFill = DefinedSize(u"Bim_Spec"_s, u"Per_Bim"_s);
    InputDeclaration person = LookupBox(Person, LblPerson, -1, people).at(PersonGroup, 0, 0).wide(2400);
    // The earlier edition's change of a row writes its person too.
    if (columns1403)
        person.locked();
    d.inputs = {person};
    const KeyFilter digits = checks ? KeyFilter::DigitsOnly : KeyFilter::Any;
    for (const BoxPlace& place : Boxes) {
        if (place.current && !columns1403)
            continue;
        // These two may hold a decimal fraction, which isNonNegativeNumber accepts on saving but a
        // digits-only filter would keep the clerk from typing.
        const bool anyKey = place.box == PC::SeniorityBase || place.box == PC::Marriage;
        InputDeclaration box = TextBox(place.box, place.caption, -1, place.maxLength)
                                   .at(AmountGroup, place.row, place.slot)
                                   .wide(place.maxLength > 8 ? 1500 : 1200)
                                   .keys(anyKey ? KeyFilter::Any : digits)
                                   .holdsNumbers();
        if (place.box == PC::StartDate || place.box == PC::LeaveDate)
            box.beside(DateHint);
        d.inputs += box;
    }
    if (columns1403) {
        // The job lookup takes row 7, directly below the dates in row 6, so a further row in Boxes
        // must not reuse it.
        LookupTable jobs{u"Tab_Job"_s, u"Job_Code"_s, u"Job_Desc"_s, {}, 2, 6, 800, 3800};
        d.inputs += LookupBox(Job, LblJob, -1, jobs).at(AmountGroup, 7, 0).wide(1200).tip(TipJob);
    }
    d.firstMode = u"V"_s;
    d.duplicateCheckIn = ModeNew;
    d.newNotice = checks ? NewNotice : EarlierNewNotice;
    d.deleteQuestion = checks ? DeleteQuestion : EarlierDeleteQuestion;
    return d;
}
} // namespace RowEditor
