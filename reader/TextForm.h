#pragma once

#include <QByteArrayView>
#include <QtAlgorithms>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The text form of the list files as the reader takes it apart: lines, comma-separated values, leading integers,
// and the Iran System text inside them.
namespace TextForm {

// The next line of text from position on, or nothing. A line ends at a CR, or at an LF that no CR stands before;
// every line after the first starts with the line end before it, which trimming removes. A rest without a line end
// is a line only when it holds at least three characters, so a last line end makes no extra line.
template <typename View> std::optional<View> nextLine(View text, qsizetype& position);

// A line's values: split at every comma (no quoting), at most max of them, a trailing comma adding none. decode is
// asked for each value followed by a comma, before trimming, whether to decode it.
template <typename Decode> QStringList splitValues(QStringView line, qsizetype max, Decode decode);

// nextLine and splitValues in one walk over the bytes, none decoded: the next line's values as views of the bytes
// (commas, line ends and blanks are ASCII, and no other byte reads as one), and their count; nothing where
// nextLine finds no line.
template <size_t Max>
std::optional<qsizetype> nextLineValues(QByteArrayView text, qsizetype& position,
                                        std::array<QByteArrayView, Max>& values);

// White space as the list files know it: blank, tab, CR, LF, VT, FF. A byte is blank as its character is.
constexpr bool isBlank(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}
constexpr bool isBlank(QChar ch)
{
    return isBlank(ch.unicode());
}
constexpr bool isBlank(char byte)
{
    return isBlank(char16_t(uchar(byte)));
}
template <typename View> View trimmedView(View value)
{
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && isBlank(value[begin]))
        ++begin;
    while (end > begin && isBlank(value[end - 1]))
        --end;
    return value.sliced(begin, end - begin);
}
inline QStringView trimmed(QStringView value)
{
    return trimmedView(value);
}
inline QByteArrayView trimmed(QByteArrayView value)
{
    return trimmedView(value);
}

// The optional sign and digits after any leading white space, 0 when there are none; beyond 64 bits it stops at
// the limit.
qint64 leadingInteger(QStringView value);
// The same read from the bytes of a value: what the characters of those bytes would give.
qint64 leadingInteger(QByteArrayView value);
// The low 16 bits, read as a signed number.
qint16 low16(qint64 number);
// The nearest 32-bit number.
qint32 saturated32(qint64 number);

// Iran System text (as the Windows-1256 characters of its bytes) to logical-order Windows-1256 text, with a blank
// after every word-final letter form.
QString ConvertText(QStringView value);

template <typename View> std::optional<View> nextLine(View text, qsizetype& position)
{
    const qsizetype length = text.size();
    if (position < 0 || position >= length)
        return std::nullopt;
    for (qsizetype d = position + 1; d < length; ++d) {
        const auto c = text[d];
        if (c == u'\r' || (c == u'\n' && text[d - 1] != u'\r')) {
            const View line = text.sliced(position, d - position);
            position = d;
            return line;
        }
    }
    const View rest = text.sliced(position);
    position = length;
    if (rest.size() < 3)
        return std::nullopt;
    return rest;
}

template <typename Decode> QStringList splitValues(QStringView line, qsizetype max, Decode decode)
{
    QStringList values;
    QStringView rest = line;
    while (!rest.isEmpty() && values.size() < max) {
        const qsizetype comma = rest.indexOf(u',');
        const QStringView value = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QStringView() : rest.mid(comma + 1);
        if (comma >= 0 && decode(values.size()))
            values.append(trimmed(ConvertText(value)).toString());
        else
            values.append(trimmed(value).toString());
    }
    return values;
}

// The first comma, CR or LF from p on, or end.
inline const char* nextStop(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Sixteen bytes at a time: one branch a value instead of one a byte.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, cr)),
                                           _mm_cmpeq_epi8(bytes, lf));
        if (const int found = _mm_movemask_epi8(stops))
            return p + qCountTrailingZeroBits(uint(found));
    }
#endif
    while (p < end && *p != ',' && *p != '\r' && *p != '\n')
        ++p;
    return p;
}

template <size_t Max>
std::optional<qsizetype> nextLineValues(QByteArrayView text, qsizetype& position,
                                        std::array<QByteArrayView, Max>& values)
{
    const qsizetype length = text.size();
    if (position < 0 || position >= length)
        return std::nullopt;
    const char* const bytes = text.data();
    const char* const end = bytes + length;
    const char* const begin = bytes + position;
    qsizetype count = 0;
    const char* valueBegin = begin;
    // A value ends at a comma, but only the first Max are taken; the last one ends with the line unless it is
    // empty after a comma.
    const auto take = [&](const char* valueEnd, bool atComma) {
        const char* const next = valueEnd + 1;
        if (count < qsizetype(Max) && (atComma || valueBegin < valueEnd)) {
            while (valueBegin < valueEnd && isBlank(*valueBegin))
                ++valueBegin;
            while (valueEnd > valueBegin && isBlank(valueEnd[-1]))
                --valueEnd;
            values[size_t(count++)] = QByteArrayView(valueBegin, valueEnd);
        }
        valueBegin = next;
    };
    // The line's first byte is the end of the line before, or the text's first byte: it ends no line.
    for (const char* d = begin;; ++d) {
        if (d > begin)
            d = nextStop(d, end);
        if (d == end) {
            position = length;
            if (end - begin < 3)
                return std::nullopt;
            take(end, false);
            return count;
        }
        const char c = *d;
        if (d > begin && (c == '\r' || (c == '\n' && d[-1] != '\r'))) {
            take(d, false);
            position = d - bytes;
            return count;
        }
        if (c == ',')
            take(d, true);
    }
}

} // namespace TextForm
