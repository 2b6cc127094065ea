#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <optional>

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
// nextLine finds no line. The line's size goes to lineSize.
template <size_t Max>
std::optional<qsizetype> nextLineValues(QByteArrayView text, qsizetype& position,
                                        std::array<QByteArrayView, Max>& values, qsizetype& lineSize);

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

template <size_t Max>
std::optional<qsizetype> nextLineValues(QByteArrayView text, qsizetype& position,
                                        std::array<QByteArrayView, Max>& values, qsizetype& lineSize)
{
    const qsizetype length = text.size();
    if (position < 0 || position >= length)
        return std::nullopt;
    const char* const bytes = text.data();
    const qsizetype begin = position;
    qsizetype count = 0;
    qsizetype valueBegin = begin;
    // A value ends at a comma, but only the first Max are taken; the last one ends with the line unless it is
    // empty after a comma.
    const auto take = [&](qsizetype end, bool atComma) {
        if (count < qsizetype(Max) && (atComma || valueBegin < end))
            values[size_t(count++)] = trimmed(text.sliced(valueBegin, end - valueBegin));
        valueBegin = end + 1;
    };
    // The bytes that end a value or a line; the walk passes the others in a tight loop.
    static constexpr std::array<bool, 256> Stops = [] {
        std::array<bool, 256> stops{};
        stops[uchar(',')] = stops[uchar('\r')] = stops[uchar('\n')] = true;
        return stops;
    }();
    for (qsizetype d = begin;; ++d) {
        if (d > begin)
            while (d < length && !Stops[uchar(bytes[d])])
                ++d;
        if (d == length) {
            position = length;
            if (length - begin < 3)
                return std::nullopt;
            take(length, false);
            lineSize = length - begin;
            return count;
        }
        const char c = bytes[d];
        if (d > begin && (c == '\r' || (c == '\n' && bytes[d - 1] != '\r'))) {
            take(d, false);
            position = d;
            lineSize = d - begin;
            return count;
        }
        if (c == ',')
            take(d, true);
    }
}

} // namespace TextForm
