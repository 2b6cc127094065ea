#include "reader/TextForm.h"

#include "platform/IranSystem.h"
#include "platform/Windows1256.h"

#include <limits>

namespace TextForm {

bool isBlank(QChar ch)
{
    const char16_t c = ch.unicode();
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

QStringView trimmed(QStringView value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlank(value[begin]))
        ++begin;
    while (end > begin && isBlank(value[end - 1]))
        --end;
    return value.mid(begin, end - begin);
}

qint64 leadingInteger(QStringView value)
{
    qsizetype i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        negative = value[i++] == u'-';
    // Accumulated as a negative number, which reaches the lowest 64-bit value too.
    qint64 number = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
        const int digit = value[i].unicode() - u'0';
        number = number < (lowest + digit) / 10 ? lowest : number * 10 - digit;
    }
    if (negative)
        return number;
    return number == lowest ? std::numeric_limits<qint64>::max() : -number;
}

qint16 low16(qint64 number)
{
    return qint16(quint16(quint64(number) & 0xFFFFu));
}

qint32 saturated32(qint64 number)
{
    return qint32(std::clamp<qint64>(number, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString ConvertText(QStringView value)
{
    return IranSystem::ira2win(Windows1256::fromText(value), IranSystem::DecodeMode::SpaceAfterWordEnd);
}

} // namespace TextForm
