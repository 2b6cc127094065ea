#include "export/DbfValue.h"

#include <QDate>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace DbfValue {
namespace {

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

std::optional<QByteArray> asciiText(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = value.toString();
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0x7F; }))
        return std::nullopt;
    return text.toLatin1();
}

std::optional<double> numberOf(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    bool ok = false;
    const double number = value.typeId() == QMetaType::QByteArray ? value.toByteArray().trimmed().toDouble(&ok)
                                                                   : value.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// The number in its shortest decimal form of at most 15 significant digits.
QByteArray plainNumber(const QVariant& value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QByteArray::number(value.toDouble(), 'g', 15);
    return value.toString().toLatin1();
}

std::optional<QByteArray> numeric(double number, int decimals)
{
    const double scaled = roundHalfUp(number * std::pow(10.0, decimals));
    if (std::fabs(scaled) >= 1e18)
        return std::nullopt;
    const qint64 whole = qint64(scaled);
    QByteArray digits = QByteArray::number(whole < 0 ? -whole : whole);
    if (decimals > 0) {
        digits = digits.rightJustified(decimals + 1, '0');
        digits.insert(digits.size() - decimals, '.');
    }
    return whole < 0 ? '-' + digits : digits;
}

std::optional<QByteArray> fitted(std::optional<QByteArray> bytes, const DbfField& field, bool rightAligned)
{
    if (!bytes || bytes->size() > field.length)
        return std::nullopt;
    return rightAligned ? bytes->rightJustified(field.length, ' ') : bytes->leftJustified(field.length, ' ');
}

} // namespace

double roundHalfUp(double value)
{
    const double whole = std::floor(value);
    return value >= whole + 0.5 ? whole + 1 : whole;
}

std::optional<QByteArray> encode(const DbfField& field, const QVariant& value)
{
    if (value.isNull())
        return QByteArray(field.length, ' ');
    switch (field.type) {
    case 'C':
        if (isNumber(value))
            return fitted(plainNumber(value), field, false);
        return isText(value) ? fitted(asciiText(value), field, false) : std::nullopt;
    case 'N':
    case 'F': {
        if (!isNumber(value) && !isText(value))
            return std::nullopt;
        if (isText(value) && value.toString().trimmed().isEmpty())
            return QByteArray(field.length, ' ');
        const auto number = numberOf(value);
        return number ? fitted(numeric(*number, field.decimals), field, true) : std::nullopt;
    }
    case 'D': {
        if (value.typeId() == QMetaType::QDate)
            return fitted(value.toDate().toString(u"yyyyMMdd"_s).toLatin1(), field, false);
        const auto text = isText(value) ? asciiText(value) : std::nullopt;
        if (!text || text->size() != 8 || !QDate::fromString(QString::fromLatin1(*text), u"yyyyMMdd"_s).isValid())
            return std::nullopt;
        return text;
    }
    case 'L':
        if (value.typeId() != QMetaType::Bool)
            return std::nullopt;
        return fitted(QByteArray(value.toBool() ? "T" : "F"), field, false);
    default:
        return value.typeId() == QMetaType::QByteArray ? fitted(value.toByteArray(), field, false) : std::nullopt;
    }
}

std::optional<QVariant> decode(const DbfField& field, QByteArrayView bytes)
{
    switch (field.type) {
    case 'C':
        return QVariant(bytes.toByteArray());
    case 'N':
    case 'F': {
        const QByteArray text = bytes.toByteArray().trimmed();
        if (text.isEmpty())
            return QVariant(qlonglong(0));
        bool ok = false;
        if (const qlonglong whole = text.toLongLong(&ok); ok)
            return QVariant(whole);
        if (const double number = text.toDouble(&ok); ok)
            return QVariant(number);
        return std::nullopt;
    }
    case 'D':
        return QVariant(QString::fromLatin1(bytes.toByteArray().trimmed()));
    case 'L':
        return QVariant(!bytes.isEmpty() && QByteArrayView("TtYy").contains(bytes.front()));
    default:
        return QVariant(bytes.toByteArray());
    }
}

} // namespace DbfValue
