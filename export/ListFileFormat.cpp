#include "export/ListFileFormat.h"

#include "core/IranSystemText.h"
#include "core/PersianCalendar.h"
#include "export/DbfValue.h"
#include "export/ListFileLayout.h"
#include "export/clsDbfRecordset.h"
#include "lists/ListTotals.h"

#include <algorithm>
#include <cmath>
#include <set>

using namespace Qt::StringLiterals;

namespace {

using Reason = ListFileFailure::Reason;

const QString Male = u"مرد"_s;
const QString Female = u"زن"_s;
const QString Iranian = u"ايراني"_s;
const QString NonIranian = u"غيرايراني"_s;
// The dBASE form carries these words as their code page bytes.
const QByteArray MaleBytes = QByteArray::fromHex("a2a4f5");
const QByteArray FemaleBytes = QByteArray::fromHex("f6a5");
const QByteArray IranianBytes = QByteArray::fromHex("fcf790a4fe90");
const QByteArray NonIranianBytes = QByteArray::fromHex("fcf790a4fe90a4fee8");
const QString NoContract = u"000"_s;

constexpr int NameCut = 30;
constexpr int EmployerCut = 30;
constexpr int AddressCut = 40;
constexpr int PlaceCut = 30;
constexpr int JobNameCut = 50;

// Separators of the text form's row line that carry a blank before the comma, after these line positions.
const std::set<int> RowBlankBefore = {4, 8, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 25, 26, 27};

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

// Builds one record's values, keeping the first failure.
class Record
{
public:
    // The row names its person only in a failure; none for the header.
    Record(const ListRow* row, bool textForm)
        : m_row(row)
        , m_textForm(textForm)
    {}

    std::optional<ListFileFailure> failure;

    // W(x), cut to n characters of the logical text where n > 0; a cut that still encodes too long loses
    // more characters from the logical end.
    QByteArray converted(const ListText& value, const char* field, int cut = 0)
    {
        if (!value)
            return refuse(Reason::Missing, field);
        if (ListFileRule::hasControlCharacter(*value))
            return refuse(Reason::ControlCharacter, field);
        QString text = cut > 0 ? value->left(cut) : *value;
        std::optional<QByteArray> bytes = WindowsToIranSystem(text);
        while (cut > 0 && bytes && bytes->size() > cut) {
            text.chop(1);
            bytes = WindowsToIranSystem(text);
        }
        return bytes ? *bytes : refuse(Reason::DoesNotFit, field);
    }

    // A value written as it is stored: ASCII only; in the text form no comma or line break either.
    QByteArray plain(const ListText& value, const char* field, bool required = false)
    {
        if (!value || (required && value->trimmed().isEmpty()))
            return required ? refuse(Reason::Missing, field) : QByteArray();
        if (ListFileRule::hasControlCharacter(*value))
            return refuse(Reason::ControlCharacter, field);
        if (std::any_of(value->begin(), value->end(), [](QChar c) { return c.unicode() > 0x7F; }))
            return refuse(Reason::NotAscii, field);
        if (m_textForm && value->contains(u','))
            return refuse(Reason::LineBreaker, field);
        return value->toLatin1();
    }

    // A stored date that names a day of the calendar, or none.
    QByteArray date(const ListText& value, const char* field)
    {
        const QByteArray bytes = plain(value, field);
        if (!bytes.isEmpty() && !ListFileRule::isPossibleDate(bytes))
            return refuse(Reason::Impossible, field);
        return bytes;
    }

    // An amount as the dBASE layer takes it; text where a number belongs is refused, never written as 0.
    QVariant amount(const ListAmount& value, const char* field, bool isDays = false)
    {
        const double number = value.value_or(0.0);
        if (std::isnan(number) || (isDays && number < 0)) {
            refuse(std::isnan(number) ? Reason::DoesNotFit : Reason::Impossible, field);
            return {};
        }
        return number;
    }

    // A number of the text form: its sign or a blank, its whole-rial digits, a blank. Refused where the digits
    // would not be the stored amount's.
    QByteArray textNumber(const ListAmount& value, const char* field, bool isDays = false)
    {
        const QVariant checked = amount(value, field, isDays);
        const std::optional<qint64> whole =
            checked.isValid() ? ListFileRule::wholeAmount(checked.toDouble()) : std::nullopt;
        if (!whole)
            return refuse(Reason::DoesNotFit, field);
        const qint64 digits = *whole;
        return (digits < 0 ? "-" : " ") + QByteArray::number(digits < 0 ? -digits : digits) + ' ';
    }

    ListFileFailure failureAt(Reason reason, const char* field) const
    {
        return {reason, QString::fromLatin1(field), m_row ? personOf(*m_row) : QString()};
    }

private:
    QByteArray refuse(Reason reason, const char* field)
    {
        if (!failure)
            failure = failureAt(reason, field);
        return {};
    }

    const ListRow* m_row;
    bool m_textForm;
};

// The year of the dBASE form: two characters as stored, else from the third character on (1403 gives 03).
QByteArray dbfYear(const QByteArray& stored)
{
    return stored.size() == 2 ? stored : stored.mid(2);
}

QByteArray dbfDate(const QByteArray& stored)
{
    return stored.size() == 10 ? stored.mid(2) : stored;
}

QByteArray textDate(const QByteArray& stored)
{
    return stored.size() > 8 ? stored.mid(2) : stored;
}

// The fixed zeros of the text form.
QByteArray textZero()
{
    return " 0 ";
}

QByteArray textFixed(int value)
{
    return ' ' + QByteArray::number(value) + ' ';
}

QByteArray textLine(const std::vector<QByteArray>& values, const std::set<int>& blankBefore)
{
    QByteArray line;
    for (int i = 0; i < int(values.size()); ++i) {
        if (i > 0)
            line += blankBefore.count(i - 1) ? " ," : ",";
        line += values[i];
    }
    return line + "\r\n";
}

bool isMale(const ListText& sex)
{
    return sex && *sex == u"1"_s;
}

bool isIranian(const ListText& nationality)
{
    return nationality && *nationality == u"1"_s;
}

QByteArray contractRow(const QByteArray& monPym)
{
    return monPym == NoContract.toLatin1() ? QByteArray() : monPym;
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

// Every value must fit its field before the first record is written; the record's image is what they encode to,
// each value encoded once, straight into it.
std::optional<ListFileFailure> checkFits(const std::vector<DbfField>& fields, const std::vector<QVariant>& values,
                                         const ListRow* row, QByteArray& image)
{
    qsizetype at = image.size();
    qsizetype width = 0;
    for (const DbfField& field : fields)
        width += field.length;
    image.resize(at + width);
    for (size_t i = 0; i < fields.size(); ++i) {
        const DbfField& field = fields[i];
        if (!DbfValue::encodeInto(field, values[i], {image.data() + at, size_t(field.length)}))
            return ListFileFailure{Reason::DoesNotFit, QString::fromLatin1(field.name),
                                   row ? personOf(*row) : QString()};
        at += field.length;
    }
    return std::nullopt;
}

// How a header value is made from the list's header; both forms read the one table below.
enum class HeaderIs { Code, Converted, Year, Text, Amount, Days, Contract, Fixed };

struct HeaderField
{
    const char* name; // the dBASE field
    HeaderIs is;
    ListText ListHeader::*text = nullptr;
    ListAmount ListHeader::*amount = nullptr;
    int cut = 0;              // the dBASE form's cut of a converted text
    int fixedDbf = 0;         // a fixed number of the dBASE form
    int fixedText = 0;        // and of the text form
    bool blankBefore = false; // the text form's separator after the value is " ,"
    bool sumsRows = false;    // a total of the rows' values
};

constexpr HeaderField textField(const char* name, HeaderIs is, ListText ListHeader::*text, bool blankBefore = false,
                                int cut = 0)
{
    return {name, is, text, nullptr, cut, 0, 0, blankBefore};
}
constexpr HeaderField amountField(const char* name, ListAmount ListHeader::*amount, bool sumsRows = false,
                                  bool blankBefore = false)
{
    return {name, HeaderIs::Amount, nullptr, amount, 0, 0, 0, blankBefore, sumsRows};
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
    amountField("DSK_DISC", &ListHeader::Mon_Disk, false, true),
    amountField("DSK_NUM", &ListHeader::Mon_Bimeh),
    {"DSK_TDD", HeaderIs::Days, nullptr, &ListHeader::Mon_Tdd, 0, 0, 0, false, true},
    amountField("DSK_TROOZ", &ListHeader::Mon_TRooz, true),
    amountField("DSK_TMAH", &ListHeader::Mon_TMah, true),
    amountField("DSK_TMAZ", &ListHeader::Mon_TMaz, true),
    amountField("DSK_TMASH", &ListHeader::Mon_TMash, true),
    amountField("DSK_TTOTL", &ListHeader::Mon_TTotl, true),
    amountField("DSK_TBIME", &ListHeader::Mon_BimK, true),
    amountField("DSK_TKOSO", &ListHeader::Mon_BimF, false, true),
    amountField("DSK_BIC", &ListHeader::Mon_BimB),
    fixedField("DSK_RATE", 0, 23),
    fixedField("DSK_PRATE", 0, 0),
    amountField("DSK_BIMH", &ListHeader::Mon_BimH),
    textField("MON_PYM", HeaderIs::Contract, &ListHeader::MonPym),
    amountField("DSK_INC", &ListHeader::Mon_DSK_INC),
    amountField("DSK_SPOUSE", &ListHeader::Mon_SPOUSE, true),
};

QVariant dbfHeaderValue(const HeaderField& f, const ListHeader& h, Record& r)
{
    switch (f.is) {
    case HeaderIs::Code: return r.plain(h.*f.text, f.name, true);
    case HeaderIs::Converted: return r.converted(h.*f.text, f.name, f.cut);
    case HeaderIs::Year: return dbfYear(r.plain(h.*f.text, f.name));
    case HeaderIs::Text: return r.plain(h.*f.text, f.name);
    case HeaderIs::Amount: return r.amount(h.*f.amount, f.name);
    case HeaderIs::Days: return r.amount(h.*f.amount, f.name, true);
    case HeaderIs::Contract: return contractRow(r.plain(h.*f.text, f.name));
    case HeaderIs::Fixed: break;
    }
    return qlonglong(f.fixedDbf);
}

QByteArray textHeaderValue(const HeaderField& f, const ListHeader& h, Record& r)
{
    switch (f.is) {
    case HeaderIs::Code: return r.plain(h.*f.text, f.name, true);
    case HeaderIs::Converted: return r.converted(h.*f.text, f.name);
    case HeaderIs::Year:
    case HeaderIs::Text:
    case HeaderIs::Contract: return r.plain(h.*f.text, f.name);
    case HeaderIs::Amount: return r.textNumber(h.*f.amount, f.name);
    case HeaderIs::Days: return r.textNumber(h.*f.amount, f.name, true);
    case HeaderIs::Fixed: break;
    }
    return textFixed(f.fixedText);
}

std::vector<QVariant> dbfHeader(const ListHeader& h, Record& r)
{
    std::vector<QVariant> values;
    values.reserve(std::size(HeaderFields));
    for (const HeaderField& field : HeaderFields)
        values.push_back(dbfHeaderValue(field, h, r));
    return values;
}

QByteArray textHeader(const ListHeader& h, Record& r)
{
    QByteArray line;
    for (const HeaderField& field : HeaderFields) {
        if (field.is == HeaderIs::Contract)
            continue;
        line += textHeaderValue(field, h, r);
        line += field.blankBefore ? " ," : ",";
    }
    line.chop(1); // the last value's separator: it is a comma alone
    return line + "\r\n";
}

// A header total refused may be a row's value that is: the row names its person and field first.
bool sumsRows(const std::optional<ListFileFailure>& failure)
{
    return failure && std::any_of(std::begin(HeaderFields), std::end(HeaderFields), [&](const HeaderField& f) {
               return f.sumsRows && failure->field == QLatin1StringView(f.name);
           });
}

std::vector<QVariant> dbfRow(const ListRow& w, Record& r)
{
    const ListText firstName = w.Per_FName ? ListText(withoutBlanksAround(*w.Per_FName)) : std::nullopt;
    return {
        r.plain(w.Kar_Code, "DSW_ID", true),
        dbfYear(r.plain(w.Mon_YY, "DSW_YY")),
        r.plain(w.Mon_MM, "DSW_MM"),
        r.plain(w.Mon_Seq, "DSW_LISTNO"),
        r.plain(w.Per_Bim, "DSW_ID1", true).mid(2),
        r.converted(firstName, "DSW_FNAME"),
        r.converted(w.Per_LName, "DSW_LNAME"),
        r.converted(w.Per_DName, "DSW_DNAME"),
        r.plain(w.Per_IdNo, "DSW_IDNO"),
        r.converted(w.Per_IdPl1, "DSW_IDPLC", PlaceCut),
        qlonglong(0),
        dbfDate(r.date(w.Per_BDate, "DSW_BDATE")),
        isMale(w.Per_Sex) ? MaleBytes : FemaleBytes,
        isIranian(w.Per_Nat) ? IranianBytes : NonIranianBytes,
        r.converted(w.Wor_JobName, "DSW_OCP", JobNameCut),
        dbfDate(r.date(w.Wor_SDate, "DSW_SDATE")),
        dbfDate(r.date(w.Wor_EDate, "DSW_EDATE")),
        r.amount(w.Wor_Days, "DSW_DD", true),
        r.amount(w.Wor_Wage, "DSW_ROOZ"),
        r.amount(w.Wor_TotW, "DSW_MAH"),
        r.amount(w.Wor_RMaz, "DSW_MAZ"),
        r.amount(w.Wor_TotM, "DSW_MASH"),
        r.amount(w.Wor_TotH, "DSW_TOTL"),
        r.amount(w.Wor_BimK, "DSW_BIME"),
        qlonglong(0),
        r.plain(w.Wor_JobCod, "DSW_JOB"),
        r.plain(w.Per_NatCod, "PER_NATCOD"),
        r.amount(w.Wor_INC, "DSW_INC"),
        r.amount(w.Wor_SPOUSE, "DSW_SPOUSE"),
    };
}

QByteArray textRow(const ListRow& w, Record& r)
{
    return textLine(
        {
            r.plain(w.Kar_Code, "DSW_ID", true),
            r.plain(w.Mon_YY, "DSW_YY"),
            r.plain(w.Mon_MM, "DSW_MM"),
            r.plain(w.Mon_Seq, "DSW_LISTNO"),
            r.plain(w.Per_Bim, "DSW_ID1", true).mid(2),
            r.converted(w.Per_FName, "DSW_FNAME"),
            r.converted(w.Per_LName, "DSW_LNAME"),
            r.converted(w.Per_DName, "DSW_DNAME"),
            r.plain(w.Per_IdNo, "DSW_IDNO"),
            r.converted(w.Per_IdPl1, "DSW_IDPLC"),
            textZero(),
            r.converted(isMale(w.Per_Sex) ? Male : Female, "DSW_SEX"),
            r.converted(isIranian(w.Per_Nat) ? Iranian : NonIranian, "DSW_NAT"),
            r.converted(w.Wor_JobName, "DSW_OCP"),
            textDate(r.date(w.Wor_SDate, "DSW_SDATE")),
            textDate(r.date(w.Wor_EDate, "DSW_EDATE")),
            r.textNumber(w.Wor_Days, "DSW_DD", true),
            r.textNumber(w.Wor_Wage, "DSW_ROOZ"),
            r.textNumber(w.Wor_TotW, "DSW_MAH"),
            r.textNumber(w.Wor_RMaz, "DSW_MAZ"),
            r.textNumber(w.Wor_TotM, "DSW_MASH"),
            r.textNumber(w.Wor_TotH, "DSW_TOTL"),
            r.textNumber(w.Wor_BimK, "DSW_BIME"),
            textZero(),
            r.plain(w.Wor_JobCod, "DSW_JOB"),
            dbfDate(r.date(w.Per_BDate, "DSW_BDATE")),
            r.plain(w.Per_NatCod, "PER_NATCOD"),
            r.textNumber(w.Wor_INC, "DSW_INC"),
            r.textNumber(w.Wor_SPOUSE, "DSW_SPOUSE"),
        },
        RowBlankBefore);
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
    ListFileResult<DbfListRecords> result;
    Record headerRecord(nullptr, false);
    result.files.header = dbfHeader(header, headerRecord);
    std::optional<ListFileFailure> headerFailure = headerRecord.failure;
    if (!headerFailure)
        headerFailure = checkFits(encodable(ListFileLayout::DskKarFields()), result.files.header, nullptr,
                                  result.files.headerImage);
    if (headerFailure && !sumsRows(headerFailure)) {
        result.failure = headerFailure;
        return result;
    }
    const std::vector<DbfField> rowFields = encodable(ListFileLayout::DskWorFields());
    result.files.rows.reserve(rows.size());
    result.files.rowImages.reserve(rows.size());
    for (const ListRow& row : rows) {
        Record record(&row, false);
        result.files.rows.push_back(dbfRow(row, record));
        result.failure = record.failure;
        if (!result.failure)
            result.failure =
                checkFits(rowFields, result.files.rows.back(), &row, result.files.rowImages.emplace_back());
        if (result.failure)
            return result;
    }
    result.failure = headerFailure;
    return result;
}

ListFileResult<TextListFiles> formatTextList(const ListHeader& header, const std::vector<ListRow>& rows)
{
    ListFileResult<TextListFiles> result;
    Record headerRecord(nullptr, true);
    result.files.header = textHeader(header, headerRecord);
    if (headerRecord.failure && !sumsRows(headerRecord.failure)) {
        result.failure = headerRecord.failure;
        return result;
    }
    for (const ListRow& row : rows) {
        Record record(&row, true);
        result.files.rows += textRow(row, record);
        if ((result.failure = record.failure))
            return result;
    }
    result.failure = headerRecord.failure;
    return result;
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
