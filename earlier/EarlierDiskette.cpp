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

// A slot's value: a text as its bytes in the code page (in the writer's buffer or a constant), or a whole number.
struct Value
{
    QByteArrayView text;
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

// The one place a stored value becomes what either form writes, checked once. A text is made in `buffer`, which
// is never handed on, so it keeps its memory from value to value.
std::optional<Reason> valueOf(const Slot& slot, const Recordset& rs, int row, int column, bool textForm, Value& value,
                              QByteArray& buffer)
{
    value.text = {};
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
    buffer.resize(0);
    switch (kind) {
    case Kind::Null: break;
    case Kind::Integer: {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, rs.integer(row, column)).ptr;
        buffer.append(digits, end - digits);
        break;
    }
    case Kind::Real:
        buffer.append(QByteArray::number(rs.real(row, column), 'g', QLocale::FloatingPointShortest));
        break;
    case Kind::Text:
    case Kind::Blob: {
        const QByteArrayView utf8 = rs.bytes(row, column);
        if (ListFileRule::hasControlCharacter(utf8))
            return Reason::ControlCharacter;
        if (!Windows1256::appendUtf8(utf8, buffer))
            return Reason::NotInCodePage;
        break;
    }
    }
    value.text = buffer;
    // Every reader splits a line at each comma.
    if (textForm && value.text.contains(','))
        return Reason::LineBreaker;
    if (slot.rule == Rule::Year && value.text.size() > 2)
        value.text = value.text.sliced(2);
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

// Writes one record of the source, each value made and checked once: into its record image appended to `out`
// (the header's, dBASE form), into the fields of a new record of `table` (the rows', dBASE form) or as its line
// appended to `out` (text form), whose values must fit the layout's fields alike.
class RecordWriter
{
public:
    explicit RecordWriter(bool isDbf)
        : m_isDbf(isDbf)
    {}

    std::optional<ListFileFailure> append(const Placement& p, const Recordset& rs, int row, bool names, QByteArray& out)
    {
        const qsizetype at = out.size();
        if (m_isDbf)
            out.resize(at + p.width);
        qsizetype offset = 0;
        return write(p, rs, row, names, out, [&](size_t i) {
            const std::span<char> bytes(out.data() + at + offset, size_t(p.fields[i].length));
            offset += p.fields[i].length;
            return bytes;
        });
    }

    std::optional<ListFileFailure> append(const Placement& p, const Recordset& rs, int row, DbfTable& table)
    {
        table.addNew();
        return write(p, rs, row, true, m_noLine, [&](size_t i) { return table.fieldToFill(p.indexes[i]); });
    }

    // The first row of the batch whose value in the slot at `i` is refused, when one is.
    std::optional<ListFileFailure> refusedIn(const Placement& p, size_t i, const Recordset& rs)
    {
        m_check.resize(p.fields[i].length);
        for (int row = 0; row < rs.RecordCount(); ++row) {
            std::optional<Reason> refused = valueOf(p.slots[i], rs, row, p.columns[i], !m_isDbf, m_value, m_text);
            if (!refused && !encode(p.fields[i], m_value, m_check))
                refused = Reason::DoesNotFit;
            if (refused)
                return ListFileFailure{*refused, QString::fromLatin1(p.slots[i].field), personOf(rs, row)};
        }
        return std::nullopt;
    }

private:
    // `fieldBytes(i)` gives where the dBASE form's value of slot i goes.
    template <typename FieldBytes>
    std::optional<ListFileFailure> write(const Placement& p, const Recordset& rs, int row, bool names, QByteArray& line,
                                         FieldBytes&& fieldBytes)
    {
        bool first = true;
        for (size_t i = 0; i < p.slots.size(); ++i) {
            const Slot& slot = p.slots[i];
            const DbfField& field = p.fields[i];
            std::optional<Reason> refused = valueOf(slot, rs, row, p.columns[i], !m_isDbf, m_value, m_text);
            if (!refused && !m_isDbf && field.type == 'C' && !m_value.number) {
                // A text fits a character field by its length alone.
                if (m_value.text.size() > field.length)
                    refused = Reason::DoesNotFit;
            } else if (!refused) {
                m_check.resize(field.length);
                const std::span<char> bytes =
                    m_isDbf ? fieldBytes(i) : std::span<char>(m_check.data(), size_t(field.length));
                if (!encode(field, m_value, bytes))
                    refused = Reason::DoesNotFit;
            }
            if (refused)
                return ListFileFailure{*refused, QString::fromLatin1(slot.field),
                                       names ? personOf(rs, row) : QString()};
            for (int k = 0; !m_isDbf && k < slot.inLine; ++k) {
                if (!first)
                    line += ',';
                first = false;
                appendToLine(m_value, line);
            }
        }
        if (!m_isDbf)
            line += "\r\n";
        return std::nullopt;
    }

    bool m_isDbf;
    Value m_value;
    QByteArray m_text;
    QByteArray m_check;
    QByteArray m_noLine; // the dBASE form writes no line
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

// The slot of the rows whose values a refused header total sums, when it sums theirs.
std::optional<size_t> summedSlot(const ListFileFailure& failure, const Placement& rows)
{
    const auto total = std::find_if(std::begin(HeaderSlots), std::end(HeaderSlots), [&](const Slot& s) {
        return s.rowField && failure.field == QLatin1StringView(s.field);
    });
    if (total == std::end(HeaderSlots))
        return std::nullopt;
    const auto slot = std::find_if(rows.slots.begin(), rows.slots.end(),
                                   [&](const Slot& s) { return qstrcmp(s.field, total->rowField) == 0; });
    return slot == rows.slots.end() ? std::nullopt : std::optional(size_t(slot - rows.slots.begin()));
}

// Rows are read a batch at a time as they are written: a large list is never held whole.
constexpr int RowBatch = 256;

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
    Recordset header;
    if (!run.RunMySql(header, ListHeaderSql, {list.bound()}) || header.RecordCount() == 0)
        return {Outcome::SourceFailed, {}, {}};
    // The template is read only to find its fields; the copy written is made from its bytes.
    clsDbfRecordset karTable, worTable;
    Placement karPlaces{HeaderSlots}, worPlaces{RowSlots};
    if (isDbf && !karTable.OpenDbf(karTemplate, true))
        return {Outcome::BadTemplate, karTemplate, {}};
    if (const auto missing = place(karTable, EarlierFileLayout::DskKarFields(), header, karPlaces))
        return {Outcome::BadTemplate, karTemplate, ListFileFailure{Reason::NoField, *missing, {}}};
    RecordWriter writer(isDbf);
    QByteArray headerImage;
    const auto headerFailure = writer.append(karPlaces, header, 0, false, headerImage);
    if (headerFailure && !summedSlot(*headerFailure, worPlaces))
        return {Outcome::ValueRefused, {}, headerFailure};

    if (isDbf && !worTable.OpenDbf(worTemplate, true))
        return {Outcome::BadTemplate, worTemplate, {}};

    // The rows are read a batch at a time; the first one finds the rows' fields.
    std::optional<DisketteResult> stopped;
    bool anyRow = false;
    const auto placeRows = [&](const Recordset& rows) {
        if (std::exchange(anyRow, true))
            return true;
        if (const auto missing = place(worTable, EarlierFileLayout::DskWorFields(), rows, worPlaces))
            stopped = {Outcome::BadTemplate, worTemplate, ListFileFailure{Reason::NoField, *missing, {}}};
        return !stopped;
    };
    // What ended a read of the rows before their end, else what the rows say once all are read.
    const auto outcome = [&](bool read) -> std::optional<DisketteResult> {
        if (!read)
            return DisketteResult{Outcome::SourceFailed, {}, {}};
        if (stopped)
            return stopped;
        if (!anyRow)
            return DisketteResult{Outcome::NoRows, {}, {}};
        if (headerFailure)
            return DisketteResult{Outcome::ValueRefused, {}, headerFailure};
        return std::nullopt;
    };
    if (headerFailure) {
        // Only the column the refused total sums is made, to name the first row it refuses.
        const size_t summed = *summedSlot(*headerFailure, worPlaces);
        const bool read = run.StepMySql(RowsSql, {list.bound()}, RowBatch, [&](const Recordset& rows) {
            if (!placeRows(rows))
                return false;
            if (const auto failure = writer.refusedIn(worPlaces, summed, rows))
                stopped = {Outcome::ValueRefused, {}, failure};
            return !stopped;
        });
        return *outcome(read);
    }

    // Each row is made, checked and written at once into its line or its record, a large piece of the file at a
    // time: the rows are never all held, as values or as bytes. A row refused part way makes the write fail, which
    // leaves every target as it was.
    std::optional<bool> rowsRead;
    const auto streamRows = [&](const QString& temporary) {
        constexpr qsizetype Piece = 1 << 20;
        DbfTable table;
        QFile lines(temporary);
        QByteArray chunk;
        bool written = isDbf ? table.open(temporary, DbfTable::Access::ReadWrite)
                             : lines.open(QIODevice::WriteOnly | QIODevice::Append);
        const auto handOn = [&] {
            written = lines.write(chunk) == chunk.size();
            chunk.resize(0);
        };
        if (!written)
            return false;
        if (!isDbf)
            chunk.reserve(Piece + Piece / 4);
        rowsRead = run.StepMySql(RowsSql, {list.bound()}, RowBatch, [&](const Recordset& rows) {
            if (!placeRows(rows))
                return false;
            for (int row = 0; !stopped && written && row < rows.RecordCount(); ++row) {
                const auto failure = isDbf ? writer.append(worPlaces, rows, row, table)
                                           : writer.append(worPlaces, rows, row, true, chunk);
                if (failure)
                    stopped = {Outcome::ValueRefused, {}, failure};
                else if (isDbf)
                    written = table.update();
                else if (chunk.size() >= Piece)
                    handOn();
            }
            return !stopped && written;
        });
        if (*rowsRead && !stopped && !isDbf && !chunk.isEmpty())
            handOn();
        // A refusal or a failed read is no failure of the system's: it leaves no error number behind.
        if (written && outcome(*rowsRead)) {
            errno = 0;
            return false;
        }
        return written && (isDbf ? table.close() : lines.flush());
    };

    std::vector<WholeFile::Piece> pieces{{targets.header, {}}, {targets.rows, {}, streamRows}};
    if (isDbf) {
        // The header's image gives way to its template's bytes, which the finishing step fills with it; the rows
        // go into a copy of theirs.
        bool read = false;
        pieces[0].bytes = readAll(karTemplate, &read);
        if (read)
            pieces[1].bytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, pieces[0].bytes.isEmpty() ? karTemplate : worTemplate, {}};
        pieces[0].finish = [&](const QString& path) { return fillTable(path, headerImage, karPlaces); };
    } else {
        pieces[0].bytes = headerImage;
    }
    const DisketteResult result = WriteDisketteWhole(pieces, guard, targets, hook);
    if (result.outcome == Outcome::WriteFailed && rowsRead)
        if (const auto ended = outcome(*rowsRead))
            return *ended;
    return result;
}

} // namespace Earlier
