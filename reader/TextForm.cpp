#include "reader/TextForm.h"

#include "platform/IranSystem.h"
#include "platform/Windows1256.h"

#include <limits>

namespace TextForm {

qint64 leadingInteger(QStringView value)
{
    qsizetype i = 0;
    while (i < value.size() && isBlank(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
        negative = value[i++] == u'-';
    // Eighteen digits or fewer cannot overflow: the list files' amounts.
    qsizetype end = i;
    while (end < value.size() && end - i <= 18 && value[end] >= u'0' && value[end] <= u'9')
        ++end;
    if (end - i <= 18) {
        qint64 small = 0;
        for (; i < end; ++i)
            small = small * 10 + (value[i].unicode() - u'0');
        return negative ? -small : small;
    }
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
