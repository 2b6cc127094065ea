#include "platform/DbfTable.h"
#include "platform/IranSystem.h"
#include "platform/Windows1256.h"
#include "reader/InsReaderEngine.h"
#include "reader/TextForm.h"

#include <QScopeGuard>
#include <algorithm>
#include <cmath>
#include <string_view>

using namespace Qt::StringLiterals;

// The dBASE form: the header table by field position, the rows table by field name. Both tables are opened anew
// by every read and closed at its end; records marked deleted are passed over.
namespace {

// The rows field that fills each InsWorkFields property (dispatch id - 1). The premium rate is looked up under the
// header file's prefix.
constexpr std::array<std::string_view, 26> WorkFieldNames = {
    "DSW_ID",    "DSW_YY",   "DSW_LISTNO", "DSW_ID1",  "DSW_FNAME", "DSW_LNAME", "DSW_DNAME", "DSW_IDNO", "DSW_IDPLC",
    "DSW_IDATE", "DSW_SEX",  "DSW_NAT",    "DSW_OCP",  "DSW_SDATE", "DSW_EDATE", "DSW_DD",    "DSW_ROOZ", "DSW_MAH",
    "DSW_MAZ",   "DSW_MASH", "DSW_TOTL",   "DSW_BIME", "DSK_PRATE", "DSW_MM",    "DSW_JOB",   "DSW_BDATE"};

// The properties decoded by name: first, last and father's name, place of issue, sex, nationality, job.
constexpr std::array<bool, WorkFieldNames.size()> WorkDecodedProperties = [] {
    std::array<bool, WorkFieldNames.size()> decoded{};
    for (size_t property : {4, 5, 6, 8, 10, 11, 12})
        decoded[property] = true;
    return decoded;
}();

// A character value without its trailing blank or NUL padding.
QByteArrayView characterBytes(const DbfTable& table, int index)
{
    const QByteArrayView bytes = table.fieldBytes(index);
    qsizetype end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0'))
        --end;
    return bytes.first(end);
}

bool isNumber(const DbfTable& table, int index)
{
    const char type = table.field(index).type;
    return type == 'N' || type == 'F';
}

// Digits that are already the decimal text of their whole number: no leading zero, no plus sign, and few enough
// that they cannot overflow.
bool isWholeNumberText(QByteArrayView digits)
{
    const QByteArrayView unsignedDigits = digits.startsWith('-') ? digits.sliced(1) : digits;
    if (unsignedDigits.isEmpty() || unsignedDigits.size() > 18 || (unsignedDigits[0] == '0' && digits.size() > 1))
        return false;
    return std::all_of(unsignedDigits.begin(), unsignedDigits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The whole number toward zero of digits that are not yet its text.
QString wholeNumberText(QByteArrayView digits)
{
    // Whole numbers, as the list files hold them, need no detour through a double.
    bool ok = false;
    if (const qint64 whole = digits.toLongLong(&ok); ok)
        return QString::number(whole);
    const double number = std::trunc(digits.toDouble(&ok));
    return ok && number != 0 && std::isfinite(number) ? QString::number(number, 'f', 0) : u"0"_s;
}

// A number as the whole number toward zero, a character value as its characters.
QString fieldValue(const DbfTable& table, int index)
{
    if (!isNumber(table, index))
        return Windows1256::toText(characterBytes(table, index));
    const QByteArrayView digits = TextForm::trimmed(table.fieldBytes(index));
    return isWholeNumberText(digits) ? QString::fromLatin1(digits) : wholeNumberText(digits);
}

bool firstDelivered(DbfTable& table)
{
    for (table.moveFirst(); !table.isEof() && table.hasRecord(); table.moveNext())
        if (!table.isDeleted())
            return true;
    return false;
}

} // namespace

bool InsReaderEngine::ReadDbf()
{
    if (!ReadKarDbf())
        return true;
    FireKarRecord();
    DbfTable rows;
    if (!rows.open(m_workFile)) {
        m_reader.errorFound(FileError, m_workFile + u": "_s + rows.errorString());
        return true;
    }
    LoadFieldNames(rows);
    // Progress counts the records delivered, whatever the header's count says.
    qint64 total = 0;
    for (rows.moveFirst(); !rows.isEof() && rows.hasRecord(); rows.moveNext())
        total += rows.isDeleted() ? 0 : 1;
    qint64 delivered = 0;
    m_rows = &rows;
    const auto leftRows = qScopeGuard([this] { m_rows = nullptr; });
    for (rows.moveFirst(); !rows.isEof() && rows.hasRecord(); rows.moveNext()) {
        if (rows.isDeleted())
            continue;
        FireWorkRecord();
        ++delivered;
        m_reader.progressed(int(double(delivered) / double(total) * 100));
    }
    return true;
}

bool InsReaderEngine::ReadKarDbf()
{
    DbfTable header;
    if (!header.open(m_karFile)) {
        m_reader.errorFound(FileError, m_karFile + u": "_s + header.errorString());
        return false;
    }
    if (!firstDelivered(header))
        return false;
    m_karValues.clear();
    for (int i = 0; i < std::min<int>(header.fieldCount(), KarValueCount); ++i) {
        QString value = fieldValue(header, i);
        if (!isNumber(header, i) && decodes(i, {1, 2, 3, 8}))
            value = TextForm::ConvertText(value);
        m_karValues.append(value);
    }
    return true;
}

void InsReaderEngine::LoadFieldNames(const DbfTable& table)
{
    m_workFieldIndex.fill(-1);
    m_workFieldIsNumber.fill(false);
    for (size_t property = 0; property < WorkFieldNames.size(); ++property) {
        const QByteArrayView name(WorkFieldNames[property].data(), qsizetype(WorkFieldNames[property].size()));
        // Names match byte for byte, letter case included.
        for (int i = 0; i < table.fieldCount(); ++i) {
            if (table.field(i).name == name) {
                m_workFieldIndex[property] = i;
                m_workFieldIsNumber[property] = isNumber(table, i);
                break;
            }
        }
    }
}

// The decoded properties: a character field is decoded from its bytes, which is what decoding its text gives; the
// digits of a number are their own bytes, and so are the ASCII digits of one that is not yet its text.
void InsReaderEngine::PlaceDbfValues()
{
    const DbfTable& table = *m_rows;
    // No handler runs while a row is placed: the decoding switch holds for all its values.
    const bool decoding = !m_reader.isIranSystem();
    for (size_t property = 0; property < m_workFieldIndex.size(); ++property) {
        const int index = m_workFieldIndex[property];
        if (index < 0)
            continue;
        const bool decoded = decoding && WorkDecodedProperties[property];
        if (!m_workFieldIsNumber[property]) {
            place(property, characterBytes(table, index), decoded);
            continue;
        }
        const QByteArrayView digits = TextForm::trimmed(table.fieldBytes(index));
        if (isWholeNumberText(digits)) {
            place(property, digits, decoded);
            continue;
        }
        m_numberTexts[property] = wholeNumberText(digits).toLatin1();
        place(property, m_numberTexts[property], decoded);
    }
}
