#include "export/ListFileFormat.h"

#include "core/IranSystemText.h"
#include "core/PersianCalendar.h"
#include "export/DbfValue.h"
#include "export/ListFileLayout.h"
#include "export/clsDbfRecordset.h"
#include "lists/ListTotals.h"

#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Reason = ListFileFailure::Reason;

// The dBASE form carries these words as their code page bytes.
const QByteArray MaleBytes = QByteArray::fromHex("a2a4f5");
const QByteArray FemaleBytes = QByteArray::fromHex("f6a5");
const QByteArray IranianBytes = QByteArray::fromHex("fcf790a4fe90");
const QByteArray NonIranianBytes = QByteArray::fromHex("fcf790a4fe90a4fee8");
constexpr QByteArrayView NoContract = "000";

constexpr int NameCut = 30;
constexpr int EmployerCut = 30;
constexpr int AddressCut = 40;
constexpr int PlaceCut = 30;
constexpr int JobNameCut = 50;

// The text form's words, converted once.
const QByteArray& textWord(bool sex, bool one)
{
    static const QByteArray words[] = {WindowsToIranSystem(u"مرد"_s).value(), WindowsToIranSystem(u"زن"_s).value(),
                                       WindowsToIranSystem(u"ايراني"_s).value(),
                                       WindowsToIranSystem(u"غيرايراني"_s).value()};
    return words[(sex ? 0 : 2) + (one ? 0 : 1)];
}

QString withoutBlanksAround(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QByteArrayView withoutBlanksAround(QByteArrayView text)
{
    while (!text.isEmpty() && text.front() == ' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == ' ')
        text.chop(1);
    return text;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// A stored text as the rules read it: its UTF-8 bytes, or none where it is missing.
struct StoredText
{
    bool present = false;
    QByteArrayView utf8;
};

// Makes one value's bytes at a time into a reused buffer, keeping the first refusal. The value goes on into a
// field of the record's image (dBASE form) or onto the line (text form).
class ValueMaker
{
public:
    QByteArray value; // the value's bytes, or nothing for a number
    std::optional<double> number;
    std::optional<Reason> refused;

    void start()
    {
        value.resize(0);
        number.reset();
        refused.reset();
    }

    // W(x), cut to n characters of the logical text where n > 0; a cut that still encodes too long loses
    // more characters from the logical end.
    void converted(StoredText text, int cut = 0)
    {
        if (!text.present)
            return refuse(Reason::Missing);
        if (ListFileRule::hasControlCharacter(text.utf8))
            return refuse(Reason::ControlCharacter);
        m_utf16.resize(text.utf8.size());
        QChar* end = m_decoder.appendToBuffer(m_utf16.data(), text.utf8);
        QStringView logical(m_utf16.data(), end - m_utf16.data());
        if (cut > 0)
            logical = logical.left(cut);
        bool ok = AppendWindowsToIranSystem(logical, value);
        while (ok && cut > 0 && value.size() > cut) {
            logical.chop(1);
            value.resize(0);
            ok = AppendWindowsToIranSystem(logical, value);
        }
        if (!ok)
            refuse(Reason::DoesNotFit);
    }

    // A value written as it is stored: ASCII only; in the text form no comma or line break either.
    void plain(StoredText text, bool textForm, bool required = false)
    {
        if (!text.present || (required && isBlank(text.utf8)))
            return required ? refuse(Reason::Missing) : void();
        if (ListFileRule::hasControlCharacter(text.utf8))
            return refuse(Reason::ControlCharacter);
        if (!isAscii(text.utf8))
            return refuse(Reason::NotAscii);
        if (textForm && text.utf8.contains(','))
            return refuse(Reason::LineBreaker);
        value.append(text.utf8.data(), text.utf8.size());
    }

    // A stored date that names a day of the calendar, or none.
    void date(StoredText text, bool textForm)
    {
        plain(text, textForm);
        if (!refused && !value.isEmpty() && !ListFileRule::isPossibleDate(value))
            refuse(Reason::Impossible);
    }

    // An amount as the dBASE layer takes it; text where a number belongs is refused, never written as 0.
    void amount(const ListAmount& stored, bool isDays = false)
    {
        const double n = stored.value_or(0.0);
        if (std::isnan(n) || (isDays && n < 0))
            return refuse(std::isnan(n) ? Reason::DoesNotFit : Reason::Impossible);
        number = n;
    }

    // An amount of the text form: whole rials, refused where the digits would not be the stored amount's.
    void textAmount(const ListAmount& stored, bool isDays = false)
    {
        amount(stored, isDays);
        if (refused)
            return;
        const std::optional<qint64> whole = ListFileRule::wholeAmount(*number);
        if (!whole)
            return refuse(Reason::DoesNotFit);
        number = double(*whole);
    }

    void bytes(QByteArrayView fixed) { value.append(fixed.data(), fixed.size()); }

    // The value into its field of the dBASE form's image; false when it does not fit.
    bool into(const DbfField& field, char* at) const
    {
        const std::span<char> out(at, size_t(field.length));
        return number ? DbfValue::encodeNumberInto(field, *number, out) : DbfValue::encodeTextInto(field, value, out);
    }

    // The value onto a line of the text form: a number with its sign or a blank before its digits and a blank
    // after them.
    void onto(QByteArray& line) const
    {
        if (!number) {
            line += value;
            return;
        }
        const qint64 whole = qint64(*number);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, whole < 0 ? -whole : whole).ptr;
        line += whole < 0 ? '-' : ' ';
        line.append(digits, end - digits);
        line += ' ';
    }

    // The value as the dBASE layer takes it, for a caller that fills a table value by value.
    QVariant asVariant(bool whole) const
    {
        if (refused)
            return {};
        if (number)
            return whole ? QVariant(qlonglong(*number)) : QVariant(*number);
        return QVariant(value);
    }

private:
    void refuse(Reason reason)
    {
        if (!refused)
            refused = reason;
    }

    static bool isBlank(QByteArrayView utf8)
    {
        return isAscii(utf8) ? utf8.trimmed().isEmpty() : QString::fromUtf8(utf8).trimmed().isEmpty();
    }

    QVarLengthArray<QChar, 256> m_utf16;
    QStringDecoder m_decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// The year of the dBASE form: two characters as stored, else from the third character on (1403 gives 03).
void toDbfYear(QByteArray& stored)
{
    if (stored.size() != 2)
        stored.remove(0, 2);
}

void toDbfDate(QByteArray& stored)
{
    if (stored.size() == 10)
        stored.remove(0, 2);
}

void toTextDate(QByteArray& stored)
{
    if (stored.size() > 8)
        stored.remove(0, 2);
}

// The layout's fields as the encoder takes them.
std::vector<DbfField> encodable(const std::vector<DbfFieldDef>& layout)
{
    std::vector<DbfField> fields;
    for (const DbfFieldDef& def : layout) {
        DbfField& field = fields.emplace_back();
        field.name = def.name;
        field.type = def.type;
        field.length = def.length;
        field.decimals = def.decimals;
    }
    return fields;
}

const std::vector<DbfField>& karFields()
{
    static const std::vector<DbfField> fields = encodable(ListFileLayout::DskKarFields());
    return fields;
}

const std::vector<DbfField>& worFields()
{
    static const std::vector<DbfField> fields = encodable(ListFileLayout::DskWorFields());
    return fields;
}

int widthOf(const std::vector<DbfField>& fields)
{
    int width = 0;
    for (const DbfField& field : fields)
        width += field.length;
    return width;
}

// How a header value is made from the list's header; both forms read the one table below.
enum class HeaderIs { Code, Converted, Year, Text, Amount, Days, Contract, Fixed };

struct HeaderField
{
    const char* name; // the dBASE field
    HeaderIs is;
    ListText ListHeader::*text = nullptr;
    ListAmount ListHeader::*amount = nullptr;
    int cut = 0;                    // the dBASE form's cut of a converted text
    int fixedDbf = 0;               // a fixed number of the dBASE form
    int fixedText = 0;              // and of the text form
    bool blankBefore = false;       // the text form's separator after the value is " ,"
    const char* rowField = nullptr; // a total of the rows' values in this field of theirs
};

constexpr HeaderField textField(const char* name, HeaderIs is, ListText ListHeader::*text, bool blankBefore = false,
                                int cut = 0)
{
    return {name, is, text, nullptr, cut, 0, 0, blankBefore};
}
constexpr HeaderField amountField(const char* name, ListAmount ListHeader::*amount, const char* rowField = nullptr,
                                  bool blankBefore = false)
{
    return {name, HeaderIs::Amount, nullptr, amount, 0, 0, 0, blankBefore, rowField};
}
constexpr HeaderField fixedField(const char* name, int dbf, int text)
{
    return {name, HeaderIs::Fixed, nullptr, nullptr, 0, dbf, text};
}

// In the dBASE form's field order; the text line leaves out the contract row.
const HeaderField HeaderFields[] = {
    textField("DSK_ID", HeaderIs::Code, &ListHeader::Kar_Code),
    textField("DSK_NAME", HeaderIs::Converted, &ListHeader::Kar_Name, true, NameCut),
    textField("DSK_FARM", HeaderIs::Converted, &ListHeader::Kar_Mang, false, EmployerCut),
    textField("DSK_ADRS", HeaderIs::Converted, &ListHeader::Kar_Adrs, false, AddressCut),
    fixedField("DSK_KIND", 0, 0),
    textField("DSK_YY", HeaderIs::Year, &ListHeader::Mon_YY),
    textField("DSK_MM", HeaderIs::Text, &ListHeader::Mon_MM, true),
    textField("DSK_LISTNO", HeaderIs::Text, &ListHeader::Mon_Seq, true),
    amountField("DSK_DISC", &ListHeader::Mon_Disk, nullptr, true),
    amountField("DSK_NUM", &ListHeader::Mon_Bimeh),
    {"DSK_TDD", HeaderIs::Days, nullptr, &ListHeader::Mon_Tdd, 0, 0, 0, false, "DSW_DD"},
    amountField("DSK_TROOZ", &ListHeader::Mon_TRooz, "DSW_ROOZ"),
    amountField("DSK_TMAH", &ListHeader::Mon_TMah, "DSW_MAH"),
    amountField("DSK_TMAZ", &ListHeader::Mon_TMaz, "DSW_MAZ"),
    amountField("DSK_TMASH", &ListHeader::Mon_TMash, "DSW_MASH"),
    amountField("DSK_TTOTL", &ListHeader::Mon_TTotl, "DSW_TOTL"),
    amountField("DSK_TBIME", &ListHeader::Mon_BimK, "DSW_BIME"),
    amountField("DSK_TKOSO", &ListHeader::Mon_BimF, nullptr, true),
    amountField("DSK_BIC", &ListHeader::Mon_BimB),
    fixedField("DSK_RATE", 0, 23),
    fixedField("DSK_PRATE", 0, 0),
    amountField("DSK_BIMH", &ListHeader::Mon_BimH),
    textField("MON_PYM", HeaderIs::Contract, &ListHeader::MonPym),
    amountField("DSK_INC", &ListHeader::Mon_DSK_INC),
    amountField("DSK_SPOUSE", &ListHeader::Mon_SPOUSE, "DSW_SPOUSE"),
};

// How a row value is made from the row.
enum class RowIs { Code, Year, Text, Bim, Converted, FirstName, Zero, BirthDate, Date, Sex, Nationality, Amount, Days };

struct RowField
{
    const char* name; // the dBASE field
    RowIs is;
    ListText ListRow::*text = nullptr;
    ListAmount ListRow::*amount = nullptr;
    int cut = 0;              // the dBASE form's cut of a converted text
    bool blankBefore = false; // the text form's separator after the value is " ,"
};

constexpr RowField rowText(const char* name, RowIs is, ListText ListRow::*text, int cut = 0, bool blank = false)
{
    return {name, is, text, nullptr, cut, blank};
}
constexpr RowField rowAmount(const char* name, ListAmount ListRow::*amount, RowIs is = RowIs::Amount)
{
    return {name, is, nullptr, amount, 0, true};
}

// In the dBASE form's field order.
const RowField RowFields[] = {
    rowText("DSW_ID", RowIs::Code, &ListRow::Kar_Code),
    rowText("DSW_YY", RowIs::Year, &ListRow::Mon_YY),
    rowText("DSW_MM", RowIs::Text, &ListRow::Mon_MM),
    rowText("DSW_LISTNO", RowIs::Text, &ListRow::Mon_Seq),
    rowText("DSW_ID1", RowIs::Bim, &ListRow::Per_Bim, 0, true),
    rowText("DSW_FNAME", RowIs::FirstName, &ListRow::Per_FName),
    rowText("DSW_LNAME", RowIs::Converted, &ListRow::Per_LName),
    rowText("DSW_DNAME", RowIs::Converted, &ListRow::Per_DName),
    rowText("DSW_IDNO", RowIs::Text, &ListRow::Per_IdNo, 0, true),
    rowText("DSW_IDPLC", RowIs::Converted, &ListRow::Per_IdPl1, PlaceCut),
    {"DSW_IDATE", RowIs::Zero},
    rowText("DSW_BDATE", RowIs::BirthDate, &ListRow::Per_BDate, 0, true),
    rowText("DSW_SEX", RowIs::Sex, &ListRow::Per_Sex, 0, true),
    rowText("DSW_NAT", RowIs::Nationality, &ListRow::Per_Nat, 0, true),
    rowText("DSW_OCP", RowIs::Converted, &ListRow::Wor_JobName, JobNameCut, true),
    rowText("DSW_SDATE", RowIs::Date, &ListRow::Wor_SDate, 0, true),
    rowText("DSW_EDATE", RowIs::Date, &ListRow::Wor_EDate, 0, true),
    rowAmount("DSW_DD", &ListRow::Wor_Days, RowIs::Days),
    rowAmount("DSW_ROOZ", &ListRow::Wor_Wage),
    rowAmount("DSW_MAH", &ListRow::Wor_TotW),
    rowAmount("DSW_MAZ", &ListRow::Wor_RMaz),
    rowAmount("DSW_MASH", &ListRow::Wor_TotM),
    rowAmount("DSW_TOTL", &ListRow::Wor_TotH),
    rowAmount("DSW_BIME", &ListRow::Wor_BimK),
    {"DSW_PRATE", RowIs::Zero},
    rowText("DSW_JOB", RowIs::Text, &ListRow::Wor_JobCod),
    rowText("PER_NATCOD", RowIs::Text, &ListRow::Per_NatCod, 0, true),
    {"DSW_INC", RowIs::Amount, nullptr, &ListRow::Wor_INC, 0, true},
    {"DSW_SPOUSE", RowIs::Amount, nullptr, &ListRow::Wor_SPOUSE},
};
constexpr int RowFieldCount = int(std::size(RowFields));

// The text form's line: the birth date after the job code.
constexpr std::array<int, RowFieldCount> TextLineOrder = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 12, 13, 14, 15,
                                                          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 11, 26, 27, 28};

// Where a row's values come from: a row as values, or the cells of the store's query.
class RowSource
{
public:
    virtual ~RowSource() = default;
    virtual StoredText text(int field) = 0;
    virtual ListAmount amount(int field) = 0;
    virtual QString person() = 0;
};

class ValuesRow : public RowSource
{
public:
    explicit ValuesRow(const ListRow& row)
        : m_row(row)
    {}
    StoredText text(int field) override
    {
        const ListText& stored = m_row.*RowFields[field].text;
        if (!stored)
            return {};
        m_utf8 = stored->toUtf8();
        return {true, m_utf8};
    }
    ListAmount amount(int field) override { return m_row.*RowFields[field].amount; }
    QString person() override { return personOf(m_row); }

private:
    const ListRow& m_row;
    QByteArray m_utf8;
};

// The cells are read as the store's values would be: a text cell is its bytes, a number its text or itself.
class CellsRow : public RowSource
{
public:
    explicit CellsRow(const ListFileRows& rows)
        : m_rows(rows)
    {
        for (int i = 0; i < RowFieldCount; ++i)
            m_columns[i] = RowFields[i].text     ? rows.column(RowFields[i].text)
                           : RowFields[i].amount ? rows.column(RowFields[i].amount)
                                                 : -1;
    }
    void at(int cellRow) { m_row = cellRow; }

    StoredText text(int field) override
    {
        const int column = m_columns[field];
        const Recordset& cells = m_rows.cells;
        switch (cells.kind(m_row, column)) {
        case Recordset::Kind::Null: return {};
        case Recordset::Kind::Text: return {true, cells.bytes(m_row, column)};
        case Recordset::Kind::Integer: m_text = QByteArray::number(cells.integer(m_row, column)); break;
        case Recordset::Kind::Real:
        case Recordset::Kind::Blob: m_text = cells.value(m_row, column).toString().toUtf8(); break;
        }
        return {true, m_text};
    }
    ListAmount amount(int field) override
    {
        const int column = m_columns[field];
        const Recordset& cells = m_rows.cells;
        switch (cells.kind(m_row, column)) {
        case Recordset::Kind::Null: return std::nullopt;
        case Recordset::Kind::Integer: return double(cells.integer(m_row, column));
        case Recordset::Kind::Real: return cells.real(m_row, column);
        case Recordset::Kind::Text:
            if (const QByteArrayView text = cells.bytes(m_row, column); isAscii(text)) {
                const QByteArrayView trimmed = text.trimmed();
                if (trimmed.isEmpty())
                    return std::nullopt;
                bool ok = false;
                const double number = trimmed.toDouble(&ok);
                return ok ? number : std::numeric_limits<double>::quiet_NaN();
            }
            break;
        case Recordset::Kind::Blob: break;
        }
        return m_rows.row(m_row).*RowFields[field].amount;
    }
    QString person() override { return personOf(m_rows.row(m_row)); }

private:
    const ListFileRows& m_rows;
    std::array<int, RowFieldCount> m_columns{};
    int m_row = 0;
    QByteArray m_text;
};

class ValuesHeader
{
public:
    explicit ValuesHeader(const ListHeader& header)
        : m_header(header)
    {}
    StoredText text(ListText ListHeader::*member)
    {
        const ListText& stored = m_header.*member;
        if (!stored)
            return {};
        m_utf8 = stored->toUtf8();
        return {true, m_utf8};
    }
    const ListAmount& amount(ListAmount ListHeader::*member) const { return m_header.*member; }

private:
    const ListHeader& m_header;
    QByteArray m_utf8;
};

void makeHeaderValue(const HeaderField& f, ValuesHeader& h, bool textForm, ValueMaker& v)
{
    v.start();
    switch (f.is) {
    case HeaderIs::Code: return v.plain(h.text(f.text), textForm, true);
    case HeaderIs::Converted: return v.converted(h.text(f.text), textForm ? 0 : f.cut);
    case HeaderIs::Year:
        v.plain(h.text(f.text), textForm);
        if (!textForm)
            toDbfYear(v.value);
        return;
    case HeaderIs::Text: return v.plain(h.text(f.text), textForm);
    case HeaderIs::Contract:
        v.plain(h.text(f.text), textForm);
        if (v.value == NoContract)
            v.value.resize(0);
        return;
    case HeaderIs::Amount: return textForm ? v.textAmount(h.amount(f.amount)) : v.amount(h.amount(f.amount));
    case HeaderIs::Days: return textForm ? v.textAmount(h.amount(f.amount), true) : v.amount(h.amount(f.amount), true);
    case HeaderIs::Fixed: v.number = textForm ? f.fixedText : f.fixedDbf; return;
    }
}

void makeRowValue(int index, RowSource& w, bool textForm, ValueMaker& v)
{
    const RowField& f = RowFields[index];
    v.start();
    switch (f.is) {
    case RowIs::Code: return v.plain(w.text(index), textForm, true);
    case RowIs::Year:
        v.plain(w.text(index), textForm);
        if (!textForm)
            toDbfYear(v.value);
        return;
    case RowIs::Text: return v.plain(w.text(index), textForm);
    case RowIs::Bim:
        v.plain(w.text(index), textForm, true);
        v.value.remove(0, 2);
        return;
    case RowIs::Converted: return v.converted(w.text(index), textForm ? 0 : f.cut);
    case RowIs::FirstName: {
        StoredText name = w.text(index);
        if (!textForm)
            name.utf8 = withoutBlanksAround(name.utf8);
        return v.converted(name);
    }
    case RowIs::Zero: v.number = 0; return;
    case RowIs::BirthDate:
    case RowIs::Date:
        v.date(w.text(index), textForm);
        if (textForm && f.is == RowIs::Date)
            toTextDate(v.value);
        else
            toDbfDate(v.value);
        return;
    case RowIs::Sex:
    case RowIs::Nationality: {
        const StoredText stored = w.text(index);
        const bool one = stored.present && stored.utf8 == "1";
        const bool sex = f.is == RowIs::Sex;
        if (textForm)
            return v.bytes(textWord(sex, one));
        return v.bytes(sex ? (one ? MaleBytes : FemaleBytes) : (one ? IranianBytes : NonIranianBytes));
    }
    case RowIs::Amount: return textForm ? v.textAmount(w.amount(index)) : v.amount(w.amount(index));
    case RowIs::Days: return textForm ? v.textAmount(w.amount(index), true) : v.amount(w.amount(index), true);
    }
}

// Each value made once into the maker's buffer and from there into the record's image or onto its line.
class RecordWriter
{
public:
    explicit RecordWriter(bool textForm)
        : m_textForm(textForm)
    {}

    std::optional<ListFileFailure> header(const ListHeader& header, QByteArray& out, std::vector<QVariant>* values)
    {
        ValuesHeader h(header);
        const std::vector<DbfField>& fields = karFields();
        qsizetype at = out.size();
        if (!m_textForm)
            out.resize(at + widthOf(fields));
        for (size_t i = 0; i < std::size(HeaderFields); ++i) {
            const HeaderField& f = HeaderFields[i];
            if (m_textForm && f.is == HeaderIs::Contract)
                continue;
            makeHeaderValue(f, h, m_textForm, m_value);
            if (const auto failure = place(fields[i], f.name, out, at, values, f.is == HeaderIs::Fixed, {}))
                return failure;
            if (m_textForm)
                out += f.blankBefore ? " ," : ",";
        }
        if (m_textForm) {
            out.chop(1); // the last value's separator: it is a comma alone
            out += "\r\n";
        }
        return std::nullopt;
    }

    std::optional<ListFileFailure> row(RowSource& w, QByteArray& out, std::vector<QVariant>* values)
    {
        const std::vector<DbfField>& fields = worFields();
        qsizetype at = out.size();
        if (!m_textForm)
            out.resize(at + widthOf(fields));
        for (int k = 0; k < RowFieldCount; ++k) {
            const int i = m_textForm ? TextLineOrder[k] : k;
            makeRowValue(i, w, m_textForm, m_value);
            if (const auto failure =
                    place(fields[i], RowFields[i].name, out, at, values, RowFields[i].is == RowIs::Zero, &w))
                return failure;
            if (m_textForm && k + 1 < RowFieldCount)
                out += RowFields[i].blankBefore ? " ," : ",";
        }
        if (m_textForm)
            out += "\r\n";
        return std::nullopt;
    }

    // Only the value of one field, as the rows' check of a header total refused needs it.
    std::optional<ListFileFailure> rowValue(RowSource& w, int field)
    {
        makeRowValue(field, w, m_textForm, m_value);
        m_scratch.resize(worFields()[field].length);
        qsizetype at = 0;
        return place(worFields()[field], RowFields[field].name, m_scratch, at, nullptr, false, &w);
    }

private:
    std::optional<ListFileFailure> place(const DbfField& field, const char* name, QByteArray& out, qsizetype& at,
                                         std::vector<QVariant>* values, bool whole, RowSource* row)
    {
        std::optional<Reason> refused = m_value.refused;
        if (!refused && !m_textForm && !m_value.into(field, out.data() + at))
            refused = Reason::DoesNotFit;
        if (refused)
            return ListFileFailure{*refused, QString::fromLatin1(name), row ? row->person() : QString()};
        if (m_textForm)
            m_value.onto(out);
        at += field.length;
        if (values)
            values->push_back(m_value.asVariant(whole));
        return std::nullopt;
    }

    bool m_textForm;
    ValueMaker m_value;
    QByteArray m_scratch;
};

int rowFieldNamed(const char* name)
{
    for (int i = 0; i < RowFieldCount; ++i)
        if (qstrcmp(RowFields[i].name, name) == 0)
            return i;
    return -1;
}

// The row field whose values the refused header field totals; -1 when it totals none.
int totalledField(const ListFileFailure& failure)
{
    for (const HeaderField& f : HeaderFields)
        if (f.rowField && failure.field == QLatin1StringView(f.name))
            return rowFieldNamed(f.rowField);
    return -1;
}

// A header total refused may be a row's value that is: the first such row names its person and field; only that
// field of each row is made.
template <typename EachRow>
std::optional<ListFileFailure> totalRefused(const ListFileFailure& header, bool textForm, EachRow eachRow)
{
    const int field = totalledField(header);
    RecordWriter writer(textForm);
    std::optional<ListFileFailure> refused;
    if (field >= 0)
        eachRow([&](RowSource& w) {
            refused = writer.rowValue(w, field);
            return !refused;
        });
    return refused ? refused : header;
}

template <typename Files>
ListFileResult<Files> formatList(const ListHeader& header, const std::vector<ListRow>& rows, bool textForm,
                                 QByteArray& headerOut, QByteArray& rowsOut, std::vector<QVariant>* headerValues,
                                 std::vector<std::vector<QVariant>>* rowValues)
{
    ListFileResult<Files> result;
    RecordWriter writer(textForm);
    if (const auto failure = writer.header(header, headerOut, headerValues)) {
        result.failure = totalRefused(*failure, textForm, [&](const auto& visit) {
            for (const ListRow& row : rows) {
                ValuesRow w(row);
                if (!visit(w))
                    return;
            }
        });
        return result;
    }
    for (const ListRow& row : rows) {
        ValuesRow w(row);
        if ((result.failure = writer.row(w, rowsOut, rowValues ? &rowValues->emplace_back() : nullptr)))
            return result;
    }
    return result;
}

} // namespace

QString personOf(const ListRow& row)
{
    const QString name =
        withoutBlanksAround(row.Per_FName.value_or(QString()) + u' ' + row.Per_LName.value_or(QString()));
    return row.Per_Bim ? name + u" ("_s + *row.Per_Bim + u')' : name;
}

ListFileResult<DbfListRecords> formatDbfList(const ListHeader& header, const std::vector<ListRow>& rows)
{
    DbfListRecords files;
    QByteArray rowImages;
    auto result =
        formatList<DbfListRecords>(header, rows, false, files.headerImage, rowImages, &files.header, &files.rows);
    const int width = widthOf(worFields());
    for (qsizetype at = 0; at + width <= rowImages.size(); at += width)
        files.rowImages.push_back(rowImages.sliced(at, width));
    result.files = std::move(files);
    return result;
}

ListFileResult<TextListFiles> formatTextList(const ListHeader& header, const std::vector<ListRow>& rows)
{
    TextListFiles files;
    auto result = formatList<TextListFiles>(header, rows, true, files.header, files.rows, nullptr, nullptr);
    result.files = std::move(files);
    return result;
}

std::optional<ListFileFailure> AppendListHeader(const ListHeader& header, bool isDbf, QByteArray& out,
                                                std::vector<QVariant>* values)
{
    return RecordWriter(!isDbf).header(header, out, values);
}

bool TotalsRows(const ListFileFailure& failure)
{
    return totalledField(failure) >= 0;
}

std::optional<ListFileFailure> RowRefusingTotal(const ListFileRows& rows, bool isDbf, const ListFileFailure& header)
{
    return totalRefused(header, !isDbf, [&](const auto& visit) {
        CellsRow w(rows);
        for (int row : rows.order) {
            w.at(row);
            if (!visit(w))
                return;
        }
    });
}

std::optional<ListFileFailure> AppendListRows(const ListFileRows& rows, bool isDbf, QByteArray& out,
                                              std::vector<std::vector<QVariant>>* values)
{
    RecordWriter writer(!isDbf);
    CellsRow w(rows);
    for (int row : rows.order) {
        w.at(row);
        if (auto failure = writer.row(w, out, values ? &values->emplace_back() : nullptr))
            return failure;
    }
    return std::nullopt;
}

int ListRecordWidth(bool header)
{
    return widthOf(header ? karFields() : worFields());
}

std::optional<ListFileFailure> appendDbfRecord(clsDbfRecordset& table, const std::vector<QVariant>& values,
                                               std::span<const int> order, const QString& person)
{
    table.addnew();
    for (int position : order) {
        if (!table.setField(qint16(position), values.at(position)))
            return ListFileFailure{Reason::DoesNotFit,
                                   withoutBlanksAround(table.getFieldName(qint16(position)).remove(QChar(0))), person};
    }
    if (!table.Update())
        return ListFileFailure{Reason::NotWritten, {}, person};
    return std::nullopt;
}

namespace ListFileRule {
namespace {

// Above 2^53 a double no longer holds every whole number: the stored amount may already have changed.
constexpr double ExactLimit = 9007199254740992.0;

bool isDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int numberOf(QByteArrayView digits)
{
    int number = 0;
    for (char c : digits)
        number = number * 10 + (c - '0');
    return number;
}

} // namespace

bool hasControlCharacter(QStringView text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
    });
}

bool hasControlCharacter(QByteArrayView utf8)
{
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const uchar c = uchar(utf8[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        const uchar next = i + 1 < utf8.size() ? uchar(utf8[i + 1]) : 0;
        // C1 is C2 80-9F; the line and paragraph separators E2 80 A8 and E2 80 A9.
        if ((c == 0xC2 && next >= 0x80 && next <= 0x9F) ||
            (c == 0xE2 && next == 0x80 && i + 2 < utf8.size() && (uchar(utf8[i + 2]) & 0xFE) == 0xA8))
            return true;
    }
    return false;
}

bool isPossibleDate(QByteArrayView date)
{
    QByteArrayView year, month, day;
    if (date.size() == 8 && isDigits(date)) {
        year = date.first(4);
        month = date.sliced(4, 2);
        day = date.sliced(6, 2);
    } else {
        const qsizetype first = date.indexOf('/');
        const qsizetype second = first < 0 ? -1 : date.sliced(first + 1).indexOf('/');
        if (second < 0)
            return false;
        year = date.first(first);
        month = date.sliced(first + 1, second);
        day = date.sliced(first + 2 + second);
        if ((year.size() != 2 && year.size() != 4) || month.isEmpty() || month.size() > 2 || day.isEmpty() ||
            day.size() > 2 || !isDigits(year) || !isDigits(month) || !isDigits(day))
            return false;
    }
    const int m = numberOf(month);
    const int d = numberOf(day);
    if (year.size() == 4)
        return PersianCalendar::isRealDate(numberOf(year), m, d);
    // A year of two digits names no century: Esfand may have its thirtieth day.
    return m >= 1 && m <= 12 && d >= 1 && d <= (m <= 6 ? 31 : 30);
}

std::optional<qint64> wholeAmount(double stored)
{
    const double whole = RoundHalfUp(stored);
    if (!(std::fabs(whole) < ExactLimit))
        return std::nullopt;
    return qint64(whole);
}

} // namespace ListFileRule
