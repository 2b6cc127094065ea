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
#include <span>
#include <tuple>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;
using Reason = ListFileFailure::Reason;
using Kind = Recordset::Kind;

namespace Earlier {
namespace {

// A list without rows still gives one record of the join, without a person.
const QString RowsSql =
    u"SELECT Kar_Code, Mon_YY, Mon_MM, Mon_Seq, Per_Bim, Per_FName, Per_LName, Per_DName, Per_IdNo, Per_IdPl1, "
    u"Per_BDate, Per_Sex, Per_Nat, Per_JobName, Wor_SDate, Wor_EDate, Wor_Days, Wor_Wage, Wor_TotW, Wor_RMaz, "
    u"Wor_TotM, Wor_TotH, Wor_BimK, Per_Job FROM QKar_Work WHERE ID = ? AND Per_ID IS NOT NULL "
    u"ORDER BY Wor_Radif, Per_ID"_s;

// How a value is made from what is stored. Both forms take every value through valueOf(), so they carry the same
// value for each field.
enum class Rule {
    Text,        // a text as stored
    Date,        // a text as stored that names a day of the calendar, or none
    Year,        // the list year: a four-digit year goes out as its last two digits, a two-digit one as it is
    Amount,      // a number in whole rials; a missing one is 0, text that is no number is refused, never written as 0
    Sex,         // the word of 1, else the other
    Nationality, // likewise
    Empty,       // the empty text
    Fixed,       // the slot's own number
};

struct Slot
{
    const char* field;
    Rule rule;
    const char16_t* column = nullptr; // the source's column, by name
    int fixed = 0;
    int inLine = 1;                 // how often the value stands in the text form's line
    const char* rowField = nullptr; // a header total of the rows' values in this field of theirs
};

constexpr Slot stored(const char* field, const char16_t* column, Rule rule = Rule::Text)
{
    return {field, rule, column};
}
constexpr Slot total(const char* field, const char16_t* column, const char* rowField)
{
    return {field, Rule::Amount, column, 0, 1, rowField};
}
constexpr Slot fixed(const char* field, int number)
{
    return {field, Rule::Fixed, nullptr, number};
}
constexpr Slot empty(const char* field, int inLine)
{
    return {field, Rule::Empty, nullptr, 0, inLine};
}

// The header's three empty values of the text form stand where the dBASE form has the diskette and job texts.
const Slot HeaderSlots[] = {
    stored("DSK_ID", u"Kar_Code"),
    stored("DSK_NAME", u"Kar_Name"),
    stored("DSK_FARM", u"Kar_Mang"),
    stored("DSK_ADRS", u"Kar_Adrs"),
    fixed("DSK_KIND", 0),
    stored("DSK_YY", u"Mon_YY", Rule::Year),
    stored("DSK_MM", u"Mon_MM"),
    stored("DSK_LISTNO", u"Mon_Seq"),
    empty("DSK_DISC", 3),
    empty("DSK_JOB", 0),
    stored("DSK_NUM", u"Mon_Bimeh", Rule::Amount),
    total("DSK_TDD", u"Mon_Tdd", "DSW_DD"),
    total("DSK_TROOZ", u"Mon_TRooz", "DSW_ROOZ"),
    total("DSK_TMAH", u"Mon_TMah", "DSW_MAH"),
    total("DSK_TMAZ", u"Mon_TMaz", "DSW_MAZ"),
    total("DSK_TMASH", u"Mon_TMash", "DSW_MASH"),
    total("DSK_TTOTL", u"Mon_TTotl", "DSW_TOTL"),
    total("DSK_TBIME", u"Mon_BimK", "DSW_BIME"),
    stored("DSK_TKOSO", u"Mon_BimF", Rule::Amount),
    stored("DSK_BIC", u"Mon_BimB", Rule::Amount),
    fixed("DSK_RATE", 23),
    fixed("DSK_PRATE", 0),
    stored("DSK_BIMH", u"Mon_BimH", Rule::Amount),
};

// The text form's line has no issue date, so the birth date stands eleventh.
const Slot RowSlots[] = {
    stored("DSW_ID", u"Kar_Code"),
    stored("DSW_YY", u"Mon_YY", Rule::Year),
    stored("DSW_MM", u"Mon_MM"),
    stored("DSW_LISTNO", u"Mon_Seq"),
    stored("DSW_ID1", u"Per_Bim"),
    stored("DSW_FNAME", u"Per_FName"),
    stored("DSW_LNAME", u"Per_LName"),
    stored("DSW_DNAME", u"Per_DName"),
    stored("DSW_IDNO", u"Per_IdNo"),
    stored("DSW_IDPLC", u"Per_IdPl1"),
    empty("DSW_IDATE", 0),
    stored("DSW_BDATE", u"Per_BDate", Rule::Date),
    stored("DSW_SEX", u"Per_Sex", Rule::Sex),
    stored("DSW_NAT", u"Per_Nat", Rule::Nationality),
    stored("DSW_OCP", u"Per_JobName"),
    stored("DSW_SDATE", u"Wor_SDate", Rule::Date),
    stored("DSW_EDATE", u"Wor_EDate", Rule::Date),
    stored("DSW_DD", u"Wor_Days", Rule::Amount),
    stored("DSW_ROOZ", u"Wor_Wage", Rule::Amount),
    stored("DSW_MAH", u"Wor_TotW", Rule::Amount),
    stored("DSW_MAZ", u"Wor_RMaz", Rule::Amount),
    stored("DSW_MASH", u"Wor_TotM", Rule::Amount),
    stored("DSW_TOTL", u"Wor_TotH", Rule::Amount),
    stored("DSW_BIME", u"Wor_BimK", Rule::Amount),
    fixed("DSW_PRATE", 0),
    stored("DSW_JOB", u"Per_Job"),
};

const QByteArray& wordBytes(Rule rule, bool one)
{
    static const QByteArray words[] = {Windows1256::fromText(u"مرد"), Windows1256::fromText(u"زن"),
                                       Windows1256::fromText(u"ايراني"), Windows1256::fromText(u"غيرايراني")};
    return words[(rule == Rule::Sex ? 0 : 2) + (one ? 0 : 1)];
}

// A slot's value: a text as its bytes in the code page, or a whole number. Reused from value to value.
struct Value
{
    QByteArray text;
    std::optional<qint64> number;
};

// A stored text that is a number's digits: the number.
std::optional<double> numberIn(QByteArrayView utf8)
{
    bool ok = false;
    const double number = utf8.trimmed().toDouble(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// A stored number, or a text that is one, equal to 1.
bool isOne(const Recordset& rs, int row, int column, Kind kind)
{
    switch (kind) {
    case Kind::Integer: return rs.integer(row, column) == 1;
    case Kind::Real: return rs.real(row, column) == 1.0;
    case Kind::Text: {
        const QByteArrayView text = rs.bytes(row, column).trimmed();
        qint64 number = 0;
        const auto [end, error] = std::from_chars(text.begin(), text.end(), number);
        return error == std::errc() && end == text.end() && number == 1;
    }
    case Kind::Null:
    case Kind::Blob: break;
    }
    return false;
}

std::optional<Reason> amountOf(const Recordset& rs, int row, int column, Kind kind, Value& value)
{
    std::optional<double> stored = 0.0;
    switch (kind) {
    case Kind::Null: break;
    case Kind::Integer: stored = double(rs.integer(row, column)); break;
    case Kind::Real: stored = rs.real(row, column); break;
    case Kind::Text:
    case Kind::Blob:
        // A blank counts as missing, as the list's totals take it.
        if (!rs.bytes(row, column).trimmed().isEmpty())
            stored = numberIn(rs.bytes(row, column));
        break;
    }
    value.number = stored ? ListFileRule::wholeAmount(*stored) : std::nullopt;
    return value.number ? std::nullopt : std::optional(Reason::DoesNotFit);
}

// The one place a stored value becomes what either form writes, checked once.
std::optional<Reason> valueOf(const Slot& slot, const Recordset& rs, int row, int column, bool textForm, Value& value)
{
    value.text.resize(0);
    value.number.reset();
    const Kind kind = column >= 0 ? rs.kind(row, column) : Kind::Null;
    switch (slot.rule) {
    case Rule::Fixed: value.number = slot.fixed; return std::nullopt;
    case Rule::Empty: return std::nullopt;
    case Rule::Amount: return amountOf(rs, row, column, kind, value);
    case Rule::Sex:
    case Rule::Nationality: value.text = wordBytes(slot.rule, isOne(rs, row, column, kind)); return std::nullopt;
    case Rule::Text:
    case Rule::Date:
    case Rule::Year: break;
    }
    switch (kind) {
    case Kind::Null: break;
    case Kind::Integer: value.text = QByteArray::number(rs.integer(row, column)); break;
    case Kind::Real: value.text = QByteArray::number(rs.real(row, column), 'g', QLocale::FloatingPointShortest); break;
    case Kind::Text:
    case Kind::Blob: {
        const QByteArrayView utf8 = rs.bytes(row, column);
        if (ListFileRule::hasControlCharacter(utf8))
            return Reason::ControlCharacter;
        if (!Windows1256::appendUtf8(utf8, value.text))
            return Reason::NotInCodePage;
        break;
    }
    }
    // Every reader splits a line at each comma.
    if (textForm && value.text.contains(','))
        return Reason::LineBreaker;
    if (slot.rule == Rule::Year && value.text.size() > 2)
        value.text.remove(0, 2);
    if (slot.rule == Rule::Date && !value.text.isEmpty() && !ListFileRule::isPossibleDate(value.text))
        return Reason::Impossible;
    return std::nullopt;
}

bool encode(const DbfField& field, const Value& value, std::span<char> out)
{
    return value.number ? DbfValue::encodeNumberInto(field, double(*value.number), out)
                        : DbfValue::encodeTextInto(field, value.text, out);
}

// A number as a line prints it: a blank or a minus sign before the digits, a blank after them.
void appendToLine(const Value& value, QByteArray& line)
{
    if (!value.number) {
        line += value.text;
        return;
    }
    char digits[24];
    const qint64 number = *value.number;
    const auto end = std::to_chars(digits, digits + sizeof digits, number < 0 ? -number : number).ptr;
    line += number < 0 ? '-' : ' ';
    line += QByteArrayView(digits, end - digits);
    line += ' ';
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

// One kind of record: its slots, the source column of each, and the field each goes to, found by name once as the
// matcher finds it, in the template (whose copy has the same fields at the same places) or, for the text form, in
// the layout.
struct Placement
{
    explicit Placement(std::span<const Slot> of)
        : slots(of)
    {}

    std::span<const Slot> slots;
    std::vector<int> columns;
    std::vector<DbfField> fields;
    std::vector<qint16> indexes;
    qsizetype width = 0; // of a record image: the slots' fields one after the other
};

// The name of the first slot that has no field, when one has none.
std::optional<QString> place(const clsDbfRecordset& table, const std::vector<DbfFieldDef>& layout,
                             const Recordset& source, Placement& placement)
{
    for (const Slot& slot : placement.slots) {
        placement.columns.push_back(slot.column ? source.FieldIndex(QString::fromUtf16(slot.column)) : -1);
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
        placement.width += placement.fields.back().length;
    }
    return std::nullopt;
}

QString personOf(const Recordset& rows, int row)
{
    const QString name = (rows.value(row, 5).toString() + u' ' + rows.value(row, 6).toString()).trimmed();
    return name + u" ("_s + rows.value(row, 4).toString() + u')';
}

// Writes one record of the source, each value made and checked once: into its record image appended to `images`
// (dBASE form) or as its line appended to `lines` (text form), whose values must fit the layout's fields alike.
class RecordWriter
{
public:
    explicit RecordWriter(bool isDbf)
        : m_isDbf(isDbf)
    {}

    std::optional<ListFileFailure> append(const Placement& p, const Recordset& rs, int row, bool names, QByteArray& out)
    {
        qsizetype at = out.size();
        if (m_isDbf)
            out.resize(at + p.width);
        bool first = true;
        for (size_t i = 0; i < p.slots.size(); ++i) {
            const Slot& slot = p.slots[i];
            const DbfField& field = p.fields[i];
            std::optional<Reason> refused = valueOf(slot, rs, row, p.columns[i], !m_isDbf, m_value);
            if (!refused && !m_isDbf && field.type == 'C' && !m_value.number) {
                // A text fits a character field by its length alone.
                if (m_value.text.size() > field.length)
                    refused = Reason::DoesNotFit;
            } else if (!refused) {
                m_scratch.resize(field.length);
                const std::span<char> bytes = m_isDbf ? std::span<char>(out.data() + at, size_t(field.length))
                                                      : std::span<char>(m_scratch.data(), size_t(field.length));
                if (!encode(field, m_value, bytes))
                    refused = Reason::DoesNotFit;
            }
            if (refused)
                return ListFileFailure{*refused, QString::fromLatin1(slot.field),
                                       names ? personOf(rs, row) : QString()};
            at += field.length;
            for (int k = 0; !m_isDbf && k < slot.inLine; ++k) {
                if (!first)
                    out += ',';
                first = false;
                appendToLine(m_value, out);
            }
        }
        if (!m_isDbf)
            out += "\r\n";
        return std::nullopt;
    }

    // The first row whose value of the field a refused header total sums is refused too; else the header's.
    ListFileFailure refusedTotal(const Placement& p, const Recordset& rs, const ListFileFailure& header)
    {
        const auto total = std::find_if(std::begin(HeaderSlots), std::end(HeaderSlots), [&](const Slot& s) {
            return s.rowField && header.field == QLatin1StringView(s.field);
        });
        const auto slot = std::find_if(p.slots.begin(), p.slots.end(), [&](const Slot& s) {
            return total != std::end(HeaderSlots) && qstrcmp(s.field, total->rowField) == 0;
        });
        if (slot == p.slots.end())
            return header;
        const size_t i = size_t(slot - p.slots.begin());
        m_scratch.resize(p.fields[i].length);
        for (int row = 0; row < rs.RecordCount(); ++row) {
            std::optional<Reason> refused = valueOf(*slot, rs, row, p.columns[i], !m_isDbf, m_value);
            if (!refused && !encode(p.fields[i], m_value, m_scratch))
                refused = Reason::DoesNotFit;
            if (refused)
                return {*refused, QString::fromLatin1(slot->field), personOf(rs, row)};
        }
        return header;
    }

private:
    bool m_isDbf;
    Value m_value;
    QByteArray m_scratch;
};

// The records go in as their images: each field of the template gets its slot's bytes, the others stay blank.
bool fillTable(const QString& path, const QByteArray& images, const Placement& placement)
{
    DbfTable table;
    if (!table.open(path, DbfTable::Access::ReadWrite))
        return false;
    for (qsizetype record = 0; record < images.size(); record += placement.width) {
        table.addNew();
        qsizetype at = record;
        for (size_t i = 0; i < placement.indexes.size(); ++i) {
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

bool sumsRows(const ListFileFailure& failure)
{
    return std::any_of(std::begin(HeaderSlots), std::end(HeaderSlots), [&](const Slot& slot) {
        return slot.rowField && failure.field == QLatin1StringView(slot.field);
    });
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

    // The header is made first: what it cannot hold is refused before a row is read. A refused total may be a
    // row's value that is: then only that column of the rows is made, to name the row.
    Recordset header, rows;
    if (!run.RunMySql(header, ListHeaderSql, {list.bound()}) || header.RecordCount() == 0)
        return {Outcome::SourceFailed, {}, {}};
    // The template is read only to find its fields; the copy written is made from its bytes.
    clsDbfRecordset karTable, worTable;
    Placement karPlaces{HeaderSlots}, worPlaces{RowSlots};
    if (isDbf && !karTable.OpenDbf(karTemplate, true))
        return {Outcome::BadTemplate, karTemplate, {}};
    if (const auto missing = place(karTable, EarlierFileLayout::DskKarFields(), header, karPlaces))
        return {Outcome::BadTemplate, karTemplate, ListFileFailure{Reason::NoField, *missing, {}}};
    std::vector<WholeFile::Piece> pieces{{targets.header, {}}, {targets.rows, {}}};
    RecordWriter writer(isDbf);
    const auto headerFailure = writer.append(karPlaces, header, 0, false, pieces[0].bytes);
    if (headerFailure && !sumsRows(*headerFailure))
        return {Outcome::ValueRefused, {}, headerFailure};

    if (!run.RunMySql(rows, RowsSql, {list.bound()}))
        return {Outcome::SourceFailed, {}, {}};
    if (rows.RecordCount() == 0)
        return {Outcome::NoRows, {}, {}};
    if (isDbf && !worTable.OpenDbf(worTemplate, true))
        return {Outcome::BadTemplate, worTemplate, {}};
    if (const auto missing = place(worTable, EarlierFileLayout::DskWorFields(), rows, worPlaces))
        return {Outcome::BadTemplate, worTemplate, ListFileFailure{Reason::NoField, *missing, {}}};
    if (headerFailure)
        return {Outcome::ValueRefused, {}, writer.refusedTotal(worPlaces, rows, *headerFailure)};

    // Each row is made, checked and written at once into its line or its record image: the rows' values are never
    // all held as values.
    pieces[1].bytes.reserve(isDbf ? worPlaces.width * rows.RecordCount()
                                  : rows.dataSize() + rows.RecordCount() * qsizetype(std::size(RowSlots) + 2));
    for (int row = 0; row < rows.RecordCount(); ++row)
        if (const auto failure = writer.append(worPlaces, rows, row, true, pieces[1].bytes))
            return {Outcome::ValueRefused, {}, failure};

    if (isDbf) {
        // The images give way to the templates' bytes, which the finishing step fills with them.
        const QByteArray karImage = std::exchange(pieces[0].bytes, {});
        const QByteArray worImages = std::exchange(pieces[1].bytes, {});
        bool read = false;
        pieces[0].bytes = readAll(karTemplate, &read);
        if (read)
            pieces[1].bytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
        pieces[0].finish = [&, karImage](const QString& path) { return fillTable(path, karImage, karPlaces); };
        pieces[1].finish = [&, worImages](const QString& path) { return fillTable(path, worImages, worPlaces); };
    }
    return WriteDisketteWhole(pieces, guard, targets, hook);
}

} // namespace Earlier
