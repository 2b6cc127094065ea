#include "reader/TextForm.h"

#include "platform/IranSystem.h"
#include "platform/Windows1256.h"

#include <limits>

namespace TextForm {

namespace {

char16_t unitAt(QStringView value, qsizetype i)
{
    return value[i].unicode();
}

// A byte reads as its character: digits, signs and blanks are ASCII, and no other byte reads as one.
char16_t unitAt(QByteArrayView value, qsizetype i)
{
    return char16_t(uchar(value[i]));
}

template <typename View> qint64 leadingIntegerOf(View value)
{
    const auto digitAt = [&](qsizetype i) { return int(unitAt(value, i)) - int(u'0'); };
    const auto isDigitAt = [&](qsizetype i) { return unitAt(value, i) >= u'0' && unitAt(value, i) <= u'9'; };
    qsizetype i = 0;
    while (i < value.size() && isBlank(unitAt(value, i)))
        ++i;
    bool negative = false;
    if (i < value.size() && (unitAt(value, i) == u'-' || unitAt(value, i) == u'+'))
        negative = unitAt(value, i++) == u'-';
    // Eighteen digits or fewer cannot overflow: the list files' amounts.
    qsizetype end = i;
    while (end < value.size() && end - i <= 18 && isDigitAt(end))
        ++end;
    if (end - i <= 18) {
        qint64 small = 0;
        for (; i < end; ++i)
            small = small * 10 + digitAt(i);
        return negative ? -small : small;
    }
    // Accumulated as a negative number, which reaches the lowest 64-bit value too.
    qint64 number = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < value.size() && isDigitAt(i); ++i) {
        const int digit = digitAt(i);
        number = number < (lowest + digit) / 10 ? lowest : number * 10 - digit;
    }
    if (negative)
        return number;
    return number == lowest ? std::numeric_limits<qint64>::max() : -number;
}

} // namespace

qint64 leadingInteger(QStringView value)
{
    return leadingIntegerOf(value);
}

qint64 leadingInteger(QByteArrayView value)
{
    // The list files' numbers, a few digits between blanks, straight from their bytes; anything longer as above.
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p < end && isBlank(*p))
        ++p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+'))
        ++p;
    qint64 number = 0;
    for (const char* const digits = p; p < end && uchar(*p - '0') < 10; ++p) {
        if (p - digits == 18)
            return leadingIntegerOf(value);
        number = number * 10 + (*p - '0');
    }
    return negative ? -number : number;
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
