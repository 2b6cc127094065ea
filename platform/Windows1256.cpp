#include "platform/Windows1256.h"

#include <algorithm>

namespace Windows1256 {
namespace {

struct Reverse
{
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
    QString text(qsizetype(end - bytes.begin()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (auto it = bytes.begin(); it != end; ++it)
        *out++ = toChar(uchar(*it));
    return text;
}

QByteArray fromText(QStringView text)
{
    const Reverse& table = reverse();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        const uchar b = table.byteOf[c];
        *out++ = char(b == 0 && c != 0 ? ' ' : b);
    }
    return bytes;
}

bool holds(QStringView text)
{
    const Reverse& table = reverse();
    return std::all_of(text.begin(), text.end(), [&table](QChar ch) { return table.byteOf[ch.unicode()] != 0; });
}

} // namespace Windows1256
