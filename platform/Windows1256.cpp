/*
 * Converts between the single-byte code page and Unicode. Decoding goes byte by byte; encoding
 * looks characters up in a reverse table built once and shared by fromText(), holds() and
 * appendUtf8(). The three differ on a character without a byte: the first writes a space, the
 * second answers false, the third stops and fails.
 */
#include "platform/Windows1256.h"

#include <algorithm>

namespace Windows1256 {
namespace {

struct Reverse
{
    // One entry for each UTF-16 unit, so no lookup needs a range check. Zero means that the code
    // page has no byte for it; U+0000 also has zero, and callers must tell the two apart
    // themselves.
    std::array<uchar, 0x10000> byteOf{};
    constexpr Reverse()
    {
        for (uint b = 0; b < 0x80; ++b)
            byteOf[b] = uchar(b);
        for (uint b = 0x80; b < 0x100; ++b)
            byteOf[UpperHalf[b - 0x80]] = uchar(b);
    }
};

const Reverse& reverse()
{
    static const Reverse table;
    return table;
}

} // namespace

QString toText(QByteArrayView bytes)
{
    const auto end = std::find(bytes.begin(), bytes.end(), '\0');
    // One byte gives one character, so the length is known before decoding; text after the first
    // zero byte is dropped.
    QString text(qsizetype(end - bytes.begin()), Qt::Uninitialized);
    toChars(QByteArrayView(bytes.begin(), end), reinterpret_cast<char16_t*>(text.data()));
    return text;
}

// The output needs room for as many characters as there are bytes. No closing zero is written; the
// returned pointer marks the end.
char16_t* toChars(QByteArrayView bytes, char16_t* out)
{
    for (const char byte : bytes) {
        if (byte == '\0')
            break;
        *out++ = toChar(uchar(byte));
    }
    return out;
}

QByteArray fromText(QStringView text)
{
    const Reverse& table = reverse();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // A real U+0000 passes through as a zero byte, while an unmapped character turns into a
        // space, so the length stays that of the text.
        const uchar b = table.byteOf[c];
        *out++ = char(b == 0 && c != 0 ? ' ' : b);
    }
    return bytes;
}

// Empty text is held; text containing U+0000 is not, although fromText() would pass it through.
bool holds(QStringView text)
{
    const Reverse& table = reverse();
    return std::all_of(text.begin(), text.end(), [&table](QChar ch) { return table.byteOf[ch.unicode()] != 0; });
}

// On failure the output keeps the characters converted so far plus a zero byte for the refused
// one, so a caller wanting the old content must cut it back to its former size. The input must not
// be a view into the output, which may move when resized.
bool appendUtf8(QByteArrayView utf8, QByteArray& out)
{
    const Reverse& table = reverse();
    const qsizetype start = out.size();
    // A character never takes more bytes here than in UTF-8.
    out.resize(start + utf8.size());
    char* write = out.data() + start;
    const auto* in = reinterpret_cast<const uchar*>(utf8.data());
    const auto* const end = in + utf8.size();
    // Checks the remaining length before reading, so a sequence cut off at the end is refused, not
    // read past.
    const auto follows = [&end](const uchar* at, int count) {
        return end - at >= count && std::all_of(at, at + count, [](uchar b) { return (b & 0xC0) == 0x80; });
    };
    bool held = true;
    while (held && in < end) {
        char32_t c = *in++;
        // Lead bytes C0 and C1 could only begin overlong forms. For D9 BE the result is (0x19 <<
        // 6) | 0x3E, which is 0x67E.
        if (c >= 0xC2 && c < 0xE0 && follows(in, 1)) {
            c = ((c & 0x1F) << 6) | (in[0] & 0x3F);
            in += 1;
        } else if (c >= 0xE0 && c < 0xF0 && follows(in, 2)) {
            c = ((c & 0x0F) << 12) | ((in[0] & 0x3F) << 6) | (in[1] & 0x3F);
            in += 2;
            // An overlong form or a surrogate is no character.
            if (c < 0x800 || (c >= 0xD800 && c < 0xE000))
                c = 0;
        } else if (c >= 0x80) {
            // Beyond the first plane, or no UTF-8: the code page has no byte for it.
            c = 0;
        }
        // Three-byte sequences reach at most 0xFFFF and anything longer was set to zero, so the
        // index stays inside the table.
        const uchar b = table.byteOf[c];
        held = b != 0;
        *write++ = char(b);
    }
    out.resize(write - out.data());
    return held;
}

} // namespace Windows1256
