/*
 * Opens a dBASE file for an import, checks the fields the import will read, and words a refusal
 * for the clerk. OpenInput() comes first, since CheckFields() asks the opened recordset for its
 * fields. Both return nothing on success and otherwise an InputRefusal, which RefusalText() turns
 * into one line with the path and the reason.
 */
#include "import/InputFile.h"

#include "export/DbfFieldLookup.h"
#include "export/clsDbfRecordset.h"

using namespace Qt::StringLiterals;

namespace {

const QString LineFile = u"فايل %1: %2"_s;
// Indexed by the numeric value of DbfFault, so the entries must keep the order of that enum, and a
// new fault needs its text at the same place.
const QString FaultText[] = {
    QString(),
    u"يافت نشد"_s,
    u"خوانده نمي شود"_s,
    u"خالي است"_s,
    u"جدول dBASE نيست"_s,
    u"در ميان سرآيند خود قطع شده است"_s,
    u"طول سرآيند يا رکورد در سرآيند آن نادرست است"_s,
    u"فيلد %1 از طول رکورد بيرون مي رود"_s,
    u"هيچ فيلدي ندارد"_s,
    u"طول رکورد در سرآيند %1 است ولي فيلدها %2 بايت دارند"_s,
    u"سرآيند %1 رکورد مي شمارد ولي فايل تنها %2 رکورد دارد؛ فايل ناقص است"_s,
    u"سرآيند %1 رکورد مي شمارد ولي فايل بيش از آن دارد"_s,
};
const QString NoFieldText = u"فيلد %1 را ندارد"_s;
const QString FieldTypeText = u"نوع فيلد %1 متن يا عدد نيست"_s;
const QString FieldWidthText = u"طول فيلد %1 صفر است"_s;
const QString ValueText = u"مقدار فيلد %1 در رکورد %2 خوانده نمي شود"_s;

// The types whose bytes are the value as text or a number; a memo, date or logical field's are not.
const QString UsableTypes = u"CNF"_s;

// A path keeps its left-to-right order inside a Persian line.
QString leftToRight(const QString& text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// Fills in the figures a fault carries: a header that states 10 records where 8 are found puts 10
// in %1 and 8 in %2.
QString tableText(const DbfProblem& problem)
{
    const QString& text = FaultText[int(problem.fault)];
    switch (problem.fault) {
    case DbfFault::FieldPastRecord: return text.arg(QString::fromLatin1(problem.field));
    case DbfFault::RecordLength:
    case DbfFault::CountNotHeld:
    case DbfFault::Uncounted: return text.arg(problem.stated).arg(problem.found);
    default: return text;
    }
}

} // namespace

std::optional<InputRefusal> OpenInput(clsDbfRecordset& rs, const QString& path)
{
    if (rs.OpenDbfWhole(path))
        return std::nullopt;
    // The reason keeps its default, Table, which sends RefusalText() to the problem copied here.
    InputRefusal refusal;
    refusal.file = path;
    refusal.problem = rs.problem();
    return refusal;
}

std::optional<InputRefusal> CheckFields(const clsDbfRecordset& rs, const InputFields& fields)
{
    const auto refuse = [&rs](InputRefusal::Reason reason, const QString& field) {
        InputRefusal refusal;
        refusal.reason = reason;
        refusal.file = rs.DbfFilename();
        refusal.field = field;
        return refusal;
    };
    // Goes through pointers to the two lists so that the address tells below whether a missing
    // field is a key. The first fault met is returned, keys before others.
    for (const QStringList* names : {&fields.keys, &fields.others}) {
        for (const QString& name : *names) {
            const qint16 index = Ret_FldIdx(rs, name);
            if (index < 0) {
                if (names == &fields.keys)
                    return refuse(InputRefusal::Reason::NoField, name);
                continue;
            }
            const QString type = rs.getFieldType(index);
            // The length is tested as well because contains() looks for a substring: "CN" or an
            // empty type would otherwise pass.
            if (type.size() != 1 || !UsableTypes.contains(type))
                return refuse(InputRefusal::Reason::FieldType, name);
            if (rs.getFieldLen(index) < 1)
                return refuse(InputRefusal::Reason::FieldWidth, name);
        }
    }
    return std::nullopt;
}

QString RefusalText(const InputRefusal& refusal)
{
    QString reason;
    switch (refusal.reason) {
    case InputRefusal::Reason::Table: reason = tableText(refusal.problem); break;
    case InputRefusal::Reason::NoField: reason = NoFieldText.arg(refusal.field); break;
    case InputRefusal::Reason::FieldType: reason = FieldTypeText.arg(refusal.field); break;
    case InputRefusal::Reason::FieldWidth: reason = FieldWidthText.arg(refusal.field); break;
    case InputRefusal::Reason::Value: reason = ValueText.arg(refusal.field).arg(refusal.record); break;
    }
    // Both values go in with one call, so a "%2" within the path is not taken for a placeholder.
    return LineFile.arg(leftToRight(refusal.file), reason);
}
