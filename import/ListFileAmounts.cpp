#include "import/ListFileAmounts.h"

#include "core/NumberText.h"
#include "export/DbfValue.h"
#include "export/ListFileLayout.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Above 2^53 a double no longer holds every whole number.
constexpr double ExactLimit = 9007199254740992.0;

// Each list column and the list-file field the export writes it to.
const std::pair<QString, const char*> FieldOf[] = {
    {u"Mon_Bimeh"_s, "DSK_NUM"},     {u"Mon_Tdd"_s, "DSK_TDD"},    {u"Mon_TRooz"_s, "DSK_TROOZ"},
    {u"Mon_TMah"_s, "DSK_TMAH"},     {u"Mon_TMaz"_s, "DSK_TMAZ"},  {u"Mon_TMash"_s, "DSK_TMASH"},
    {u"Mon_TTotl"_s, "DSK_TTOTL"},   {u"Mon_BimK"_s, "DSK_TBIME"}, {u"Mon_BimF"_s, "DSK_TKOSO"},
    {u"Mon_BimB"_s, "DSK_BIC"},      {u"Mon_BimH"_s, "DSK_BIMH"},  {u"Mon_DSK_INC"_s, "DSK_INC"},
    {u"Mon_SPOUSE"_s, "DSK_SPOUSE"}, {u"Wor_Days"_s, "DSW_DD"},    {u"Wor_Wage"_s, "DSW_ROOZ"},
    {u"Wor_TotW"_s, "DSW_MAH"},      {u"Wor_RMaz"_s, "DSW_MAZ"},   {u"Wor_TotM"_s, "DSW_MASH"},
    {u"Wor_TotH"_s, "DSW_TOTL"},     {u"Wor_BimK"_s, "DSW_BIME"},  {u"Wor_INC"_s, "DSW_INC"},
    {u"Wor_SPOUSE"_s, "DSW_SPOUSE"},
};

bool places(const DbfField& field, double number)
{
    QVarLengthArray<char, 32> scratch(std::max(field.length, 0));
    return DbfValue::encodeNumberInto(field, number, scratch);
}

// A whole number takes as many characters as it has digits in a field without decimals, so the widest one the
// export places there is found once, and confirmed on both sides by the export itself; nothing when it is not so.
std::optional<double> widestWhole(const DbfField& field)
{
    if (field.decimals != 0 || field.length < 1 || field.length > 15)
        return std::nullopt;
    const double beyond = std::pow(10.0, field.length);
    if (!places(field, beyond - 1) || places(field, beyond))
        return std::nullopt;
    return beyond - 1;
}

} // namespace

struct ListFileField
{
    DbfField dbf;
    std::optional<double> widestWhole;
};

namespace {

const QHash<QString, ListFileField>& fields()
{
    static const QHash<QString, ListFileField> byColumn = [] {
        QHash<QString, ListFileField> out;
        for (const auto& [column, name] : FieldOf) {
            for (const auto* layout : {&ListFileLayout::DskKarFields(), &ListFileLayout::DskWorFields()}) {
                for (const DbfFieldDef& def : *layout) {
                    if (def.name != name)
                        continue;
                    const DbfField field{def.name, def.name, def.type, def.length, def.decimals, 0};
                    out.insert(column.toLower(), {field, widestWhole(field)});
                }
            }
        }
        return out;
    }();
    return byColumn;
}

} // namespace

std::optional<SkipReason> ListFileRefusal(const QString& column, const QVariant& number)
{
    return ListFileRefusal(ListFileFieldOf(column), number);
}

const ListFileField* ListFileFieldOf(const QString& column)
{
    const auto field = fields().constFind(column.toLower());
    return field == fields().constEnd() ? nullptr : &*field;
}

std::optional<SkipReason> ListFileRefusal(const ListFileField* field, const QVariant& number)
{
    if (!field || number.isNull())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || std::isnan(value))
        return SkipReason::NotANumber;
    if (value < 0)
        return SkipReason::Negative;
    if (!(value < ExactLimit))
        return SkipReason::TooLarge;
    if (!IsNumber(number))
        return DbfValue::fits(field->dbf, number) ? std::nullopt : std::optional(SkipReason::TooLarge);
    // A number is placed as the export places it, without converting it again; a whole one only measured.
    const bool fits =
        field->widestWhole && value == std::floor(value) ? value <= *field->widestWhole : places(field->dbf, value);
    return fits ? std::nullopt : std::optional(SkipReason::TooLarge);
}
