/*
 * Converts between numbers and the plain text shown in boxes, independent of the user's locale.
 * Reading is lenient and takes the number a text starts with; writing never uses an exponent, so
 * LeadingNumber can read back what PlainNumberText wrote.
 */
#include "core/NumberText.h"

#include <cmath>

using namespace Qt::StringLiterals;

double LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    const qsizetype start = i;
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        ++i;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
    }
    // The scan stops at the first character that does not fit: "12.5.3" gives 12.5 and "1e5" gives
    // 1. A lone sign or point has no digit and gives 0.
    return digits ? text.mid(start, i - start).toDouble() : 0.0;
}

QString PlainNumberText(double value)
{
    // Infinity and NaN have no plain decimal form and are written as "0" too.
    if (!std::isfinite(value) || value == 0.0)
        return u"0"_s;
    // "d.dddddddddddddde+XX": the value rounded to 15 significant digits, laid out again without the exponent.
    const QString scientific = QString::number(std::fabs(value), 'e', 14);
    const qsizetype e = scientific.indexOf(u'e');
    QString digits = scientific.left(e).remove(u'.');
    const int exponent = scientific.mid(e + 1).toInt();
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    // How many digits stand before the point. 1234.5 has digits "12345" and exponent 3, so whole
    // is 4; 0.00005 has "5" and -5, so whole is -4 and four zeros follow "0.".
    const int whole = exponent + 1;
    QString text;
    if (whole <= 0)
        text = u"0."_s + QString(-whole, u'0') + digits;
    else if (whole >= digits.size())
        text = digits + QString(whole - digits.size(), u'0');
    else
        text = digits.left(whole) + u'.' + digits.mid(whole);
    return value < 0 ? u'-' + text : text;
}

bool IsNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

QString ColumnText(const QVariant& value)
{
    // Asked first, since a null of a numeric type would otherwise show as "0".
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: return PlainNumberText(value.toDouble());
    default: return value.toString();
    }
}
