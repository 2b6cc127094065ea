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
#include <charconv>
#include <cmath>
#include <tuple>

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

// Where each value of a row record comes from: a column of the rows query, or a value of the edition's own.
enum class From { Column, Year, Sex, Nationality, Nothing, Zero };

struct RowSlot
{
    const char* field;
    From from;
    int column = -1;
    bool number = false;
};

const RowSlot RowSlots[] = {
    {"DSW_ID", From::Column, 0},          {"DSW_YY", From::Year, 1},
    {"DSW_MM", From::Column, 2},          {"DSW_LISTNO", From::Column, 3},
    {"DSW_ID1", From::Column, 4},         {"DSW_FNAME", From::Column, 5},
    {"DSW_LNAME", From::Column, 6},       {"DSW_DNAME", From::Column, 7},
    {"DSW_IDNO", From::Column, 8},        {"DSW_IDPLC", From::Column, 9},
    {"DSW_IDATE", From::Nothing},         {"DSW_BDATE", From::Column, 10},
    {"DSW_SEX", From::Sex, 11},           {"DSW_NAT", From::Nationality, 12},
    {"DSW_OCP", From::Column, 13},        {"DSW_SDATE", From::Column, 14},
    {"DSW_EDATE", From::Column, 15},      {"DSW_DD", From::Column, 16, true},
    {"DSW_ROOZ", From::Column, 17, true}, {"DSW_MAH", From::Column, 18, true},
    {"DSW_MAZ", From::Column, 19, true},  {"DSW_MASH", From::Column, 20, true},
    {"DSW_TOTL", From::Column, 21, true}, {"DSW_BIME", From::Column, 22, true},
    {"DSW_PRATE", From::Zero, -1, true},  {"DSW_JOB", From::Column, 23},
};

Slot slotOf(const RowSlot& slot, const Recordset& rows, int row)
{
    const QVariant value = slot.column >= 0 ? rows.value(row, slot.column) : QVariant();
    switch (slot.from) {
    case From::Column: return slot.number ? number(slot.field, value) : text(slot.field, value);
    case From::Year: return text(slot.field, listYear(value));
    case From::Sex: return text(slot.field, value.toInt() == 1 ? Man : Woman);
    case From::Nationality: return text(slot.field, value.toInt() == 1 ? Iranian : NotIranian);
    case From::Nothing: return text(slot.field, QString());
    case From::Zero: break;
    }
    return number(slot.field, 0);
}

Record rowRecord(const Recordset& rows, int row)
{
    Record record;
    record.reserve(std::size(RowSlots));
    for (const RowSlot& slot : RowSlots)
        record.push_back(slotOf(slot, rows, row));
    return record;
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

// What only a text is refused for, before its field sees it.
std::optional<Reason> checkText(const Slot& slot, bool isDbf)
{
    if (slot.number)
        return std::nullopt;
    const QString text = slot.value.toString();
    if (!Windows1256::holds(text))
        return Reason::NotInCodePage;
    if (!isDbf && (text.contains(u',') || text.contains(u'\r') || text.contains(u'\n')))
        return Reason::LineBreaker;
    return std::nullopt;
}

// The value as its field takes it, checked once: nothing is written that does not fit.
std::optional<Reason> check(const Slot& slot, const DbfField& field, bool isDbf, QVariant& value)
{
    if (const auto refused = checkText(slot, isDbf))
        return refused;
    value = fieldValue(field, slot);
    if (!DbfValue::fits(field, value))
        return Reason::DoesNotFit;
    return std::nullopt;
}

// The value checked and encoded straight into its field's bytes in the record image.
std::optional<Reason> encodeChecked(const Slot& slot, const DbfField& field, std::span<char> out)
{
    if (const auto refused = checkText(slot, true))
        return refused;
    if (!DbfValue::encodeInto(field, fieldValue(field, slot), out))
        return Reason::DoesNotFit;
    return std::nullopt;
}

// The record's values as their fields take them. The caller names the person of a refused value.
std::optional<ListFileFailure> prepare(const Record& record, const Placement& placement, bool isDbf,
                                       std::vector<QVariant>& values)
{
    values.reserve(record.size());
    for (int i = 0; i < int(record.size()); ++i) {
        if (const auto reason = check(record[i], placement.fields[i], isDbf, values.emplace_back()))
            return ListFileFailure{*reason, QString::fromLatin1(record[i].field), {}};
    }
    return std::nullopt;
}

// A whole number a line prints as its digits; nothing for other numbers.
bool appendWholeNumber(double number, QByteArray& line)
{
    if (!(std::fabs(number) < 9007199254740992.0) || number != std::trunc(number))
        return false;
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, qint64(std::fabs(number))).ptr;
    line += number < 0 ? '-' : ' ';
    line += QByteArrayView(digits, end - digits);
    line += ' ';
    return true;
}

// One value of a row line straight from the stored bytes, checked as check() checks it; false where the stored
// kind asks for the way through a Slot.
bool appendDirect(const RowSlot& slot, const DbfField& field, const Recordset& rows, int row, QByteArray& line,
                  std::optional<Reason>& refused)
{
    const qsizetype start = line.size();
    const Recordset::Kind kind = slot.column >= 0 ? rows.kind(row, slot.column) : Recordset::Kind::Null;
    if (slot.number) {
        if (field.type != 'N' ||
            (kind != Recordset::Kind::Integer && kind != Recordset::Kind::Null && kind != Recordset::Kind::Real))
            return false;
        const double number = kind == Recordset::Kind::Integer ? double(rows.integer(row, slot.column))
                              : kind == Recordset::Kind::Real  ? rows.real(row, slot.column)
                                                               : 0.0;
        if (!appendWholeNumber(number, line))
            return false;
        if (!DbfValue::fits(field, number))
            refused = Reason::DoesNotFit;
        return true;
    }
    const bool word = slot.from == From::Sex || slot.from == From::Nationality;
    if (field.type != 'C' ||
        (kind != Recordset::Kind::Text && kind != Recordset::Kind::Null && !(word && kind == Recordset::Kind::Integer)))
        return false;
    QByteArrayView utf8 = rows.bytes(row, slot.column);
    switch (slot.from) {
    case From::Column: break;
    case From::Year:
        if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x80; }))
            return false;
        if (utf8.size() > 2)
            utf8 = utf8.sliced(2);
        break;
    case From::Sex:
    case From::Nationality: {
        // A stored number or one character: the word of 1, else the other; a longer text is read as a number.
        if (kind != Recordset::Kind::Integer && utf8.size() != 1)
            return false;
        const bool one = kind == Recordset::Kind::Integer ? rows.integer(row, slot.column) == 1 : utf8.front() == '1';
        line += Windows1256::fromText(slot.from == From::Sex ? (one ? Man : Woman) : (one ? Iranian : NotIranian));
        utf8 = {};
        break;
    }
    case From::Nothing: utf8 = {}; break;
    case From::Zero: return false;
    }
    if (!Windows1256::appendUtf8(utf8, line))
        refused = Reason::NotInCodePage;
    else if (std::any_of(line.begin() + start, line.end(), [](char c) { return c == ',' || c == '\r' || c == '\n'; }))
        refused = Reason::LineBreaker;
    else if (line.size() - start > field.length)
        refused = Reason::DoesNotFit;
    return true;
}

// Stored digits as the number a numeric field takes; nothing for any other text.
std::optional<double> digitsNumber(QByteArrayView text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    double number = 0;
    std::from_chars(text.begin(), text.end(), number);
    return number;
}

const QByteArray& wordBytes(From from, bool one)
{
    static const QByteArray words[] = {Windows1256::fromText(Man), Windows1256::fromText(Woman),
                                       Windows1256::fromText(Iranian), Windows1256::fromText(NotIranian)};
    return words[(from == From::Sex ? 0 : 2) + (one ? 0 : 1)];
}

// One value of a row record encoded straight from the stored bytes into its field's, checked as encodeChecked()
// checks it; false where the stored kind asks for the way through a Slot.
bool encodeDirect(const RowSlot& slot, const DbfField& field, const Recordset& rows, int row, std::span<char> out,
                  QByteArray& scratch, std::optional<Reason>& refused)
{
    const Recordset::Kind kind = slot.column >= 0 ? rows.kind(row, slot.column) : Recordset::Kind::Null;
    if (slot.number) {
        if (field.type == 'C' ||
            (kind != Recordset::Kind::Integer && kind != Recordset::Kind::Null && kind != Recordset::Kind::Real))
            return false;
        const double number = kind == Recordset::Kind::Integer ? double(rows.integer(row, slot.column))
                              : kind == Recordset::Kind::Real  ? rows.real(row, slot.column)
                                                               : 0.0;
        if (!DbfValue::encodeInto(field, number, out))
            refused = Reason::DoesNotFit;
        return true;
    }
    const bool word = slot.from == From::Sex || slot.from == From::Nationality;
    if (kind != Recordset::Kind::Text && kind != Recordset::Kind::Null && !(word && kind == Recordset::Kind::Integer))
        return false;
    QByteArrayView utf8 = slot.from == From::Nothing ? QByteArrayView() : rows.bytes(row, slot.column);
    if (word) {
        // A stored number or one character: the word of 1, else the other; a longer text is read as a number.
        if (field.type != 'C' || (kind != Recordset::Kind::Integer && utf8.size() != 1))
            return false;
        const bool one = kind == Recordset::Kind::Integer ? rows.integer(row, slot.column) == 1 : utf8.front() == '1';
        if (!DbfValue::encodeInto(field, wordBytes(slot.from, one), out))
            refused = Reason::DoesNotFit;
        return true;
    }
    if (slot.from == From::Year) {
        if (std::any_of(utf8.begin(), utf8.end(), [](char c) { return uchar(c) >= 0x80; }))
            return false;
        if (utf8.size() > 2)
            utf8 = utf8.sliced(2);
    }
    if (field.type == 'N' || field.type == 'F') {
        // A blank text leaves the field blank; digits are their number; any other text goes the long way.
        const std::optional<double> number = digitsNumber(utf8);
        if (!number && !utf8.isEmpty())
            return false;
        if (!DbfValue::encodeInto(field, number ? QVariant(*number) : QVariant(), out))
            refused = Reason::DoesNotFit;
        return true;
    }
    if (field.type != 'C')
        return false;
    scratch.resize(0);
    if (!Windows1256::appendUtf8(utf8, scratch))
        refused = Reason::NotInCodePage;
    else if (!DbfValue::encodeInto(field, scratch, out))
        refused = Reason::DoesNotFit;
    return true;
}

// The bytes a record's fields take, in the order of its slots.
qsizetype imageWidth(const Placement& placement)
{
    qsizetype width = 0;
    for (const DbfField& field : placement.fields)
        width += field.length;
    return width;
}

// The header's record image, each value encoded once.
std::optional<ListFileFailure> headerImage(const Record& record, const Placement& placement, QByteArray& image)
{
    image.resize(imageWidth(placement));
    qsizetype at = 0;
    for (int i = 0; i < int(record.size()); ++i) {
        const DbfField& field = placement.fields[i];
        if (const auto refused = encodeChecked(record[i], field, {image.data() + at, size_t(field.length)}))
            return ListFileFailure{*refused, QString::fromLatin1(record[i].field), {}};
        at += field.length;
    }
    return std::nullopt;
}

// A row's record image appended to images, each value encoded once, straight from the stored bytes where it can.
std::optional<ListFileFailure> appendRowImage(const Recordset& rows, int row, const Placement& placement,
                                              QByteArray& images, QByteArray& scratch)
{
    qsizetype at = images.size();
    images.resize(at + imageWidth(placement));
    for (int i = 0; i < int(std::size(RowSlots)); ++i) {
        const RowSlot& slot = RowSlots[i];
        const DbfField& field = placement.fields[i];
        const std::span<char> out{images.data() + at, size_t(field.length)};
        std::optional<Reason> refused;
        if (!encodeDirect(slot, field, rows, row, out, scratch, refused))
            refused = encodeChecked(slotOf(slot, rows, row), field, out);
        if (refused)
            return ListFileFailure{*refused, QString::fromLatin1(slot.field), personOf(rows, row)};
        at += field.length;
    }
    return std::nullopt;
}

// A row's line of the text form written straight into the file's bytes: no issue date, so the birth date stands
// eleventh.
std::optional<ListFileFailure> appendRowLine(const Recordset& rows, int row, const Placement& placement,
                                             QByteArray& out)
{
    for (int i = 0; i < int(std::size(RowSlots)); ++i) {
        if (i == 10)
            continue;
        if (i > 0)
            out += ',';
        const RowSlot& slot = RowSlots[i];
        const DbfField& field = placement.fields[i];
        std::optional<Reason> refused;
        if (!appendDirect(slot, field, rows, row, out, refused)) {
            const Slot made = slotOf(slot, rows, row);
            QVariant value;
            refused = check(made, field, false, value);
            if (!refused)
                out += value.typeId() == QMetaType::QByteArray ? value.toByteArray()
                                                               : Windows1256::fromText(lineText(made));
        }
        if (refused)
            return ListFileFailure{*refused, QString::fromLatin1(slot.field), personOf(rows, row)};
    }
    out += "\r\n";
    return std::nullopt;
}

// The header line's three empty values stand where the dBASE form has the diskette and job texts.
QByteArray headerLine(const Record& record, const std::vector<QVariant>& values)
{
    QByteArray line;
    for (int i = 0; i < int(record.size()); ++i) {
        if (i == 9)
            continue;
        if (i > 0)
            line += ',';
        if (i == 8)
            line += ",,";
        // A text field's value is already the line's bytes.
        line += values[i].typeId() == QMetaType::QByteArray ? values[i].toByteArray()
                                                            : Windows1256::fromText(lineText(record[i]));
    }
    return line + "\r\n";
}

// The records go in as their images: each field of the template gets its slot's bytes, the others stay blank.
bool fillTable(const QString& path, const QByteArray& images, const Placement& placement)
{
    DbfTable table;
    if (!table.open(path, DbfTable::Access::ReadWrite))
        return false;
    const qsizetype width = imageWidth(placement);
    for (qsizetype record = 0; record < images.size(); record += width) {
        table.addNew();
        qsizetype at = record;
        for (int i = 0; i < int(placement.indexes.size()); ++i) {
            const int length = placement.fields[i].length;
            if (!table.setFieldBytes(placement.indexes[i], QByteArrayView(images).sliced(at, length)))
                return false;
            at += length;
        }
        if (!table.update())
            return false;
    }
    return table.close();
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

    // Each row is made, checked and written at once into its line or its record image: the rows' values are never
    // all held as values.
    std::vector<WholeFile::Piece> pieces{{targets.header, {}}, {targets.rows, {}}};
    QByteArray karImage, worImages, scratch;
    std::vector<QVariant> karValues;
    if (isDbf) {
        if (const auto failure = headerImage(headerValues, karPlaces, karImage))
            return {Outcome::ValueRefused, {}, failure};
        worImages.reserve(imageWidth(worPlaces) * rows.RecordCount());
    } else {
        if (const auto failure = prepare(headerValues, karPlaces, isDbf, karValues))
            return {Outcome::ValueRefused, {}, failure};
        pieces[1].bytes.reserve(rows.dataSize() + rows.RecordCount() * qsizetype(rowShape.size() + 2));
    }
    for (int row = 0; row < rows.RecordCount(); ++row) {
        const auto failure = isDbf ? appendRowImage(rows, row, worPlaces, worImages, scratch)
                                   : appendRowLine(rows, row, worPlaces, pieces[1].bytes);
        if (failure)
            return {Outcome::ValueRefused, {}, failure};
    }

    if (isDbf) {
        bool read = false;
        pieces[0].bytes = readAll(karTemplate, &read);
        if (read)
            pieces[1].bytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
        pieces[0].finish = [&](const QString& path) { return fillTable(path, karImage, karPlaces); };
        pieces[1].finish = [&](const QString& path) { return fillTable(path, worImages, worPlaces); };
    } else {
        pieces[0].bytes = headerLine(headerValues, karValues);
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}

} // namespace Earlier
