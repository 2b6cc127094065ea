#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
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

// White space as the list files know it: blank, tab, CR, LF, VT, FF.
bool isBlank(QChar ch);
QStringView trimmed(QStringView value);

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

} // namespace TextForm
