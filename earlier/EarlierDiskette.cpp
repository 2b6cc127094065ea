#include "earlier/EarlierDiskette.h"

#include "core/ClsRunSql.h"
#include "earlier/EarlierFileLayout.h"
#include "export/DbfFieldLookup.h"
#include "export/DbfValue.h"
#include "export/clsDbfRecordset.h"
#include "lists/ListStore.h"
#include "platform/Windows1256.h"

#include <QFile>
#include <algorithm>
#include <tuple>
#include <cmath>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;
using Reason = ListFileFailure::Reason;

namespace Earlier {
namespace {

// A list without rows still gives one record of the join, without a person.
const QString RowsSql =
    u"SELECT Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, "
    u"Per_BDate, Per_Sex, Per_Nat, Per_JobName, Wor_SDate, Wor_EDate, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
    u"Wor_TotM, Wor_TotH, Wor_BimK, Per_Job FROM QKar_Work WHERE ID = ? AND Per_ID IS NOT NULL "
    u"ORDER BY Wor_Radif, Per_ID"_s;

const QString Man = u"مرد"_s;
const QString Woman = u"زن"_s;
const QString Iranian = u"ايراني"_s;
const QString NotIranian = u"غيرايراني"_s;

// One value of a record under its field's name: a text as stored, or a number (a missing one is 0).
struct Slot
{
    const char* field;
    QVariant value;
    bool number = false;
};
using Record = std::vector<Slot>;

Slot text(const char* field, const QVariant& value)
{
    return {field, value.isNull() ? QString() : value.toString(), false};
}

Slot number(const char* field, const QVariant& value)
{
    return {field, value.isNull() ? 0.0 : value.toDouble(), true};
}

QVariant stored(const ListText& value)
{
    return value ? QVariant(*value) : QVariant();
}

// A header amount that is missing, or text that is no number, goes out as 0, as this edition has always written it.
QVariant stored(const ListAmount& value)
{
    return value && !std::isnan(*value) ? QVariant(*value) : QVariant();
}

// A four-digit year goes out as its last two digits; a two-digit one as it is.
QString listYear(const QVariant& yy)
{
    const QString year = yy.toString();
    return year.size() > 2 ? year.mid(2) : year;
}

Record headerRecord(const ListHeader& h)
{
    return {text("DSK_ID", stored(h.Kar_Code)),
            text("DSK_NAME", stored(h.Kar_Name)),
            text("DSK_FARM", stored(h.Kar_Mang)),
            text("DSK_ADRS", stored(h.Kar_Adrs)),
            number("DSK_KIND", 0),
            text("DSK_YY", listYear(stored(h.Mon_YY))),
            text("DSK_MM", stored(h.Mon_MM)),
            text("DSK_LISTNO", stored(h.Mon_Seq)),
            text("DSK_DISC", QString()),
            text("DSK_JOB", QString()),
            number("DSK_NUM", stored(h.Mon_Bimeh)),
            number("DSK_TDD", stored(h.Mon_Tdd)),
            number("DSK_TROOZ", stored(h.Mon_TRooz)),
            number("DSK_TMAH", stored(h.Mon_TMah)),
            number("DSK_TMAZ", stored(h.Mon_TMaz)),
            number("DSK_TMASH", stored(h.Mon_TMash)),
            number("DSK_TTOTL", stored(h.Mon_TTotl)),
            number("DSK_TBIME", stored(h.Mon_BimK)),
            number("DSK_TKOSO", stored(h.Mon_BimF)),
            number("DSK_BIC", stored(h.Mon_BimB)),
            number("DSK_RATE", 23),
            number("DSK_PRATE", 0),
            number("DSK_BIMH", stored(h.Mon_BimH))};
}

Record rowRecord(const Recordset& rows, int row)
{
    const auto f = [&rows, row](int i) { return rows.value(row, i); };
    return {text("DSW_ID", f(0)),
            text("DSW_YY", listYear(f(1))),
            text("DSW_MM", f(2)),
            text("DSW_LISTNO", f(3)),
            text("DSW_ID1", f(4)),
            text("DSW_FNAME", f(5)),
            text("DSW_LNAME", f(6)),
            text("DSW_DNAME", f(7)),
            text("DSW_IDNO", f(8)),
            text("DSW_IDPLC", f(9)),
            text("DSW_IDATE", QString()),
            text("DSW_BDATE", f(10)),
            text("DSW_SEX", f(11).toInt() == 1 ? Man : Woman),
            text("DSW_NAT", f(12).toInt() == 1 ? Iranian : NotIranian),
            text("DSW_OCP", f(13)),
            text("DSW_SDATE", f(14)),
            text("DSW_EDATE", f(15)),
            number("DSW_DD", f(16)),
            number("DSW_ROOZ", f(17)),
            number("DSW_MAH", f(18)),
            number("DSW_MAZ", f(19)),
            number("DSW_MASH", f(20)),
            number("DSW_TOTL", f(21)),
            number("DSW_BIME", f(22)),
            number("DSW_PRATE", 0),
            text("DSW_JOB", f(23))};
}

QString personOf(const Recordset& rows, int row)
{
    const QString name = (rows.value(row, 5).toString() + u' ' + rows.value(row, 6).toString()).trimmed();
    return name + u" ("_s + rows.value(row, 4).toString() + u')';
}

// A number as a line prints it: a blank or a minus sign before the digits, a blank after them.
QString printForm(double value)
{
    const QString digits = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    return (value < 0 ? u"-"_s : u" "_s) + digits + u' ';
}

QString lineText(const Slot& slot)
{
    return slot.number ? printForm(slot.value.toDouble()) : slot.value.toString();
}

// The value as the field takes it: a text's bytes in the code page, a number as a number.
QVariant fieldValue(const DbfField& field, const Slot& slot)
{
    if (field.type == 'C')
        return Windows1256::fromText(lineText(slot));
    return slot.value;
}

DbfField fieldOf(const QByteArray& name, char type, int length, int decimals)
{
    DbfField field;
    field.storedName = name;
    field.name = name;
    field.type = type;
    field.length = length;
    field.decimals = decimals;
    return field;
}

DbfField fieldAt(const clsDbfRecordset& table, qint16 index)
{
    return fieldOf(table.getFieldName(index).toLatin1(), table.getFieldType(index).toLatin1().at(0),
                   table.getFieldLen(index), table.getFieldDecLen(index));
}

// Where the slots of every record of one kind go: the field of each, found by name once as the matcher finds it,
// in the template (whose copy has the same fields at the same places) or, for the text form, in the layout.
struct Placement
{
    std::vector<DbfField> fields;
    std::vector<qint16> indexes;
};

// The name of the first slot that has no field, when one has none.
std::optional<QString> place(const Record& shape, const clsDbfRecordset& table, const std::vector<DbfFieldDef>& layout,
                             Placement& placement)
{
    for (const Slot& slot : shape) {
        const QString name = QString::fromLatin1(slot.field);
        qint16 index = -1;
        if (table.isOpen()) {
            index = Ret_FldIdx(table, name);
            if (index >= 0)
                placement.fields.push_back(fieldAt(table, index));
        } else {
            const auto def = std::find_if(layout.begin(), layout.end(),
                                          [&slot](const DbfFieldDef& d) { return d.name == slot.field; });
            if (def != layout.end()) {
                index = qint16(def - layout.begin());
                placement.fields.push_back(fieldOf(def->name, def->type, def->length, def->decimals));
            }
        }
        if (index < 0)
            return name;
        placement.indexes.push_back(index);
    }
    return std::nullopt;
}

// The record's values as their fields take them, each checked once: nothing is written that does not fit. The
// caller names the person of a refused value.
std::optional<ListFileFailure> prepare(const Record& record, const Placement& placement, bool isDbf,
                                       std::vector<QVariant>& values)
{
    values.reserve(record.size());
    for (int i = 0; i < int(record.size()); ++i) {
        const Slot& slot = record[i];
        const auto failure = [&](Reason reason) {
            return ListFileFailure{reason, QString::fromLatin1(slot.field), {}};
        };
        if (!slot.number) {
            const QString value = slot.value.toString();
            if (!Windows1256::holds(value))
                return failure(Reason::NotInCodePage);
            if (!isDbf && (value.contains(u',') || value.contains(u'\r') || value.contains(u'\n')))
                return failure(Reason::LineBreaker);
        }
        values.push_back(fieldValue(placement.fields[i], slot));
        if (!DbfValue::fits(placement.fields[i], values.back()))
            return failure(Reason::DoesNotFit);
    }
    return std::nullopt;
}

// The header line's three empty values stand where the dBASE form has the diskette and job texts; a row line has
// no issue date, so the birth date stands eleventh.
QByteArray textLine(const Record& record, const std::vector<QVariant>& values, bool header)
{
    QByteArray line;
    for (int i = 0; i < int(record.size()); ++i) {
        if ((header && i == 9) || (!header && i == 10))
            continue;
        if (i > 0)
            line += ',';
        if (header && i == 8)
            line += ",,";
        // A text field's value is already the line's bytes.
        line += values[i].typeId() == QMetaType::QByteArray ? values[i].toByteArray()
                                                            : Windows1256::fromText(lineText(record[i]));
    }
    return line + "\r\n";
}

bool fillTable(const QString& path, const std::vector<std::vector<QVariant>>& records, const Placement& placement)
{
    clsDbfRecordset table;
    if (!table.OpenDbf(path))
        return false;
    for (const std::vector<QVariant>& record : records) {
        table.addnew();
        for (int i = 0; i < int(record.size()); ++i)
            if (!table.setField(placement.indexes[i], record[i]))
                return false;
        if (!table.Update())
            return false;
    }
    return table.dbfClose();
}

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

} // namespace

DisketteResult WriteDisketteFiles(ClsRunSql& run, ListKey list, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook)
{
    const QString karTemplate = EarlierFileLayout::DskKarTemplate(dataFolder);
    const QString worTemplate = EarlierFileLayout::DskWorTemplate(dataFolder);
    const WholeFile::Guard guard{dataFolder, {karTemplate, worTemplate}};
    if (const WholeFile::Result refused = WholeFile::check({targets.header, targets.rows}, guard); !refused.written())
        return DisketteOutcome(refused, targets);

    const ListHeaderRead header = ListStore(run).header(list);
    Recordset rows;
    if (!header.found() || !run.RunMySql(rows, RowsSql, {list.bound()}))
        return {Outcome::SourceFailed, {}, {}};
    if (rows.RecordCount() == 0)
        return {Outcome::NoRows, {}, {}};

    const Record headerValues = headerRecord(header.header);
    const Record rowShape = rowRecord(rows, 0);

    // The template is read only to find its fields; the copy written is made from its bytes.
    clsDbfRecordset karTable, worTable;
    Placement karPlaces, worPlaces;
    for (auto [table, places, path, layout, shape] :
         {std::tuple{&karTable, &karPlaces, &karTemplate, &EarlierFileLayout::DskKarFields(), &headerValues},
          {&worTable, &worPlaces, &worTemplate, &EarlierFileLayout::DskWorFields(), &rowShape}}) {
        if (isDbf && !table->OpenDbf(*path, true))
            return {Outcome::BadTemplate, *path, {}};
        if (const auto missing = place(*shape, *table, *layout, *places))
            return {Outcome::BadTemplate, *path, ListFileFailure{Reason::NoField, *missing, {}}};
    }

    // Each row is made, checked and, for the text form, put in its line at once: the rows' values are never all
    // held as values.
    std::vector<WholeFile::Piece> pieces{{targets.header, {}}, {targets.rows, {}}};
    std::vector<std::vector<QVariant>> karValues(1), worValues;
    if (const auto failure = prepare(headerValues, karPlaces, isDbf, karValues[0]))
        return {Outcome::ValueRefused, {}, failure};
    if (isDbf)
        worValues.reserve(size_t(rows.RecordCount()));
    else
        pieces[1].bytes.reserve(rows.dataSize() + rows.RecordCount() * qsizetype(rowShape.size() + 2));
    std::vector<QVariant> values;
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const Record record = row == 0 ? rowShape : rowRecord(rows, row);
        values.clear();
        if (auto failure = prepare(record, worPlaces, isDbf, values)) {
            failure->person = personOf(rows, row);
            return {Outcome::ValueRefused, {}, failure};
        }
        if (isDbf)
            worValues.push_back(std::move(values));
        else
            pieces[1].bytes += textLine(record, values, false);
    }

    if (isDbf) {
        bool read = false;
        pieces[0].bytes = readAll(karTemplate, &read);
        if (read)
            pieces[1].bytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
        pieces[0].finish = [&](const QString& path) { return fillTable(path, karValues, karPlaces); };
        pieces[1].finish = [&](const QString& path) { return fillTable(path, worValues, worPlaces); };
    } else {
        pieces[0].bytes = textLine(headerValues, karValues[0], true);
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}

} // namespace Earlier
