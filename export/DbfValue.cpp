#include "export/DbfValue.h"

#include "core/Blanks.h"
#include "core/NumberText.h"
#include "lists/ListTotals.h"

#include <QDate>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DbfValue {
namespace {

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x7F; });
}

std::optional<double> numberOf(const QVariant& value)
{
    if (IsNumber(value))
        return value.toDouble();
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// Writes bytes into the field, blank-padded on the other side; false, leaving it as it was, when they do not fit.
bool place(std::span<char> out, QByteArrayView bytes, bool rightAligned)
{
    const qsizetype width = qsizetype(out.size());
    if (bytes.size() > width)
        return false;
    std::fill(out.begin(), out.end(), ' ');
    std::copy(bytes.begin(), bytes.end(), out.begin() + (rightAligned ? width - bytes.size() : 0));
    return true;
}

// The number rounded to its decimals, sign and point included.
bool placeNumber(std::span<char> out, double number, int decimals)
{
    const double scaled = RoundHalfUp(decimals == 0 ? number : number * std::pow(10.0, decimals));
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e18)
        return false;
    const qint64 whole = qint64(scaled);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, whole < 0 ? -whole : whole).ptr;
    char text[48];
    char* at = text;
    if (whole < 0)
        *at++ = '-';
    if (decimals > 0) {
        const qsizetype count = end - digits;
        const qsizetype intDigits = std::max<qsizetype>(1, count - decimals);
        for (qsizetype i = 0; i < intDigits; ++i)
            *at++ = i < count - decimals ? digits[i] : '0';
        *at++ = '.';
        for (qsizetype i = count - decimals; i < count; ++i)
            *at++ = i < 0 ? '0' : digits[i];
    } else {
        at = std::copy(digits, end, at);
    }
    return place(out, QByteArrayView(text, at - text), true);
}

// The number in its shortest decimal form of at most 15 significant digits.
QByteArray plainNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QByteArray::number(value.toDouble(), 'g', 15);
    return value.toString().toLatin1();
}

bool placeText(std::span<char> out, const QVariant& value)
{
    const QString text = value.toString();
    return isAscii(text) && place(out, text.toLatin1(), false);
}

} // namespace

bool encodeTextInto(const DbfField& field, QByteArrayView bytes, std::span<char> out)
{
    if (qsizetype(out.size()) != field.length)
        return false;
    switch (field.type) {
    case 'N':
    case 'F': {
        const QByteArrayView text = bytes.trimmed();
        if (text.isEmpty())
            return place(out, {}, false);
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && std::isfinite(number) && placeNumber(out, number, field.decimals);
    }
    case 'D':
        if (bytes.size() != 8 || !QDate::fromString(QString::fromLatin1(bytes), u"yyyyMMdd"_s).isValid())
            return false;
        return place(out, bytes, false);
    case 'L': return false;
    default: return place(out, bytes, false);
    }
}

bool encodeNumberInto(const DbfField& field, double number, std::span<char> out)
{
    if (qsizetype(out.size()) != field.length)
        return false;
    switch (field.type) {
    case 'C': return place(out, QByteArray::number(number, 'g', 15), false);
    case 'N':
    case 'F': return placeNumber(out, number, field.decimals);
    default: return false;
    }
}

bool encodeInto(const DbfField& field, const QVariant& value, std::span<char> out)
{
    if (qsizetype(out.size()) != field.length)
        return false;
    if (value.isNull())
        return place(out, {}, false);
    if (value.typeId() == QMetaType::QByteArray)
        return encodeTextInto(field, *static_cast<const QByteArray*>(value.constData()), out);
    switch (field.type) {
    case 'C':
        if (IsNumber(value))
            return place(out, plainNumber(value), false);
        return isText(value) && placeText(out, value);
    case 'N':
    case 'F': {
        if (IsNumber(value))
            return placeNumber(out, value.toDouble(), field.decimals);
        if (!isText(value))
            return false;
        if (value.toString().trimmed().isEmpty())
            return place(out, {}, false);
        const auto number = numberOf(value);
        return number && placeNumber(out, *number, field.decimals);
    }
    case 'D': {
        const QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(u"yyyyMMdd"_s)
                             : isText(value)                    ? value.toString()
                                                                : QString();
        if (text.size() != 8 || !QDate::fromString(text, u"yyyyMMdd"_s).isValid())
            return false;
        return place(out, text.toLatin1(), false);
    }
    case 'L': return value.typeId() == QMetaType::Bool && place(out, value.toBool() ? "T" : "F", false);
    default: return false;
    }
}

bool fits(const DbfField& field, const QVariant& value)
{
    QVarLengthArray<char, 256> scratch(std::max(field.length, 0));
    return encodeInto(field, value, scratch);
}

std::optional<QByteArray> encode(const DbfField& field, const QVariant& value)
{
    QByteArray out(std::max(field.length, 0), ' ');
    if (!encodeInto(field, value, out))
        return std::nullopt;
    return out;
}

std::optional<QVariant> decode(const DbfField& field, QByteArrayView bytes)
{
    switch (field.type) {
    case 'C': return QVariant(bytes.toByteArray());
    case 'N':
    case 'F': {
        const QByteArrayView text = TrimBlanksOf(bytes);
        if (text.isEmpty())
            return QVariant(qlonglong(0));
        qlonglong whole = 0;
        const auto [end, error] = std::from_chars(text.begin(), text.end(), whole);
        if (error == std::errc() && end == text.end())
            return QVariant(whole);
        bool ok = false;
        if (const double number = text.toByteArray().toDouble(&ok); ok)
            return QVariant(number);
        return std::nullopt;
    }
    case 'D': return QVariant(QString::fromLatin1(TrimBlanksOf(bytes)));
    case 'L': return QVariant(!bytes.isEmpty() && QByteArrayView("TtYy").contains(bytes.front()));
    default: return QVariant(bytes.toByteArray());
    }
}

} // namespace DbfValue
