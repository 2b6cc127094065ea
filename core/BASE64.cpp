/*
 * Converts bytes to Base64 lines and back, with string versions that pass through the ANSI code
 * page first or last. The constructor fills the two lookup tables that the other methods read. All
 * encoding ends in EncodeLinesInto, which computes the exact output size before writing; decoding
 * first collects the six-bit values and then packs them into bytes.
 */
#include "core/BASE64.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int LineLength = 76;
constexpr const char* AnsiCodePage = "windows-1256";

bool isSkipped(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t' || c == u'=';
}

} // namespace

BASE64::BASE64()
{
    for (qint8& value : m_decode)
        value = -1;
    for (int i = 0; i < 64; ++i) {
        m_encode[i] = Alphabet[i];
        m_decode[static_cast<unsigned char>(Alphabet[i])] = static_cast<qint8>(i);
    }
}

QString BASE64::EncodeString(const QString& text) const
{
    QStringEncoder toAnsi(AnsiCodePage);
    return EncodeByteArray(QByteArray(toAnsi(text)));
}

QString BASE64::EncodeByteArray(QByteArrayView data) const
{
    return QString::fromLatin1(EncodeLines(data, "\r\n"));
}

QByteArray BASE64::EncodeLines(QByteArrayView data, QByteArrayView lineBreak) const
{
    QByteArray out;
    EncodeLinesInto(data, lineBreak, out);
    return out;
}

void BASE64::EncodeLinesInto(QByteArrayView data, QByteArrayView lineBreak, QByteArray& out) const
{
    const qsizetype n = data.size();
    // 58 bytes give 4 * 19 + 4 = 80 characters and (80 - 1) / 76 = 1 break; 57 bytes give exactly
    // 76 characters and no break, since none follows the last line.
    const qsizetype characters = 4 * (n / 3) + (n % 3 > 0 ? 4 : 0);
    const qsizetype breaks = characters > 0 ? (characters - 1) / LineLength : 0;

    // Sized once and filled in place: a whole photo is one pass.
    const qsizetype start = out.size();
    // The resize may move the buffer, so the write pointer is taken only afterwards. The writes
    // below are unchecked and must add up to exactly this size.
    out.resize(start + characters + breaks * lineBreak.size());
    char* write = out.data() + start;
    auto put = [&](int index) { *write++ = m_encode[index]; };
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.constData());
    int onLine = 0;
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1], b2 = bytes[i + 2];
        put(b0 >> 2);
        put(((b0 & 3) << 4) | (b1 >> 4));
        put(((b1 & 15) << 2) | (b2 >> 6));
        put(b2 & 63);
        onLine += 4;
        // The test for remaining input keeps a break from following the last full line, in
        // agreement with the count above.
        if (onLine == LineLength && i + 3 < n) {
            write = std::copy(lineBreak.begin(), lineBreak.end(), write);
            onLine = 0;
        }
    }
    // One byte left over fills two characters, two bytes fill three; "=" completes the group of
    // four.
    if (n - i == 1) {
        const unsigned b0 = bytes[i];
        put(b0 >> 2);
        put((b0 & 3) << 4);
        *write++ = '=';
        *write++ = '=';
    } else if (n - i == 2) {
        const unsigned b0 = bytes[i], b1 = bytes[i + 1];
        put(b0 >> 2);
        put(((b0 & 3) << 4) | (b1 >> 4));
        put((b1 & 15) << 2);
        *write++ = '=';
    }
}

std::optional<QByteArray> BASE64::DecodeToByteArray(const QString& text) const
{
    QByteArray values;
    values.reserve(text.size());
    for (QChar c : text) {
        if (isSkipped(c.unicode()))
            continue;
        const char16_t code = c.unicode();
        // The range test must come first, because m_decode has only 256 entries.
        if (code > 0xFF || m_decode[code] < 0)
            return std::nullopt;
        values.append(static_cast<char>(m_decode[code]));
    }

    const qsizetype count = values.size();
    // "=" was skipped above, so the number of values alone decides how many bytes the tail holds:
    // two values give one byte, three give two.
    const qsizetype rest = count % 4;
    QByteArray out;
    out.reserve(3 * (count / 4) + (rest == 3 ? 2 : rest == 2 ? 1 : 0));
    auto x = [&](qsizetype i) { return static_cast<unsigned>(values.at(i)); };
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        // "TWFu" has the values 19, 22, 5 and 46; the first byte is 76 | 1 = 77, the letter M.
        out.append(static_cast<char>((x(i) << 2) | (x(i + 1) >> 4)));
        out.append(static_cast<char>(((x(i + 1) & 15) << 4) | (x(i + 2) >> 2)));
        out.append(static_cast<char>(((x(i + 2) & 3) << 6) | x(i + 3)));
    }
    // A lone last character carries less than a byte and is ignored.
    if (rest >= 2)
        out.append(static_cast<char>((x(i) << 2) | (x(i + 1) >> 4)));
    if (rest == 3)
        out.append(static_cast<char>(((x(i + 1) & 15) << 4) | (x(i + 2) >> 2)));
    return out;
}

std::optional<QString> BASE64::DecodeToString(const QString& text) const
{
    const auto bytes = DecodeToByteArray(text);
    if (!bytes)
        return std::nullopt;
    QStringDecoder fromAnsi(AnsiCodePage);
    return QString(fromAnsi(*bytes));
}
