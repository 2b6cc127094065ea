#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

// The Windows Arabic code page, byte for byte, whatever the locale: the list files' bytes travel as the
// characters of these bytes (Iran System text too), and go back to the same bytes.
namespace Windows1256 {

// The characters of the bytes 80-FF; bytes below 80 are ASCII.
// clang-format off
inline constexpr std::array<char16_t, 128> UpperHalf = {
    u'\u20AC', u'\u067E', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021', // 80-87
    u'\u02C6', u'\u2030', u'\u0679', u'\u2039', u'\u0152', u'\u0686', u'\u0698', u'\u0688', // 88-8F
    u'\u06AF', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', // 90-97
    u'\u06A9', u'\u2122', u'\u0691', u'\u203A', u'\u0153', u'\u200C', u'\u200D', u'\u06BA', // 98-9F
    u'\u00A0', u'\u060C', u'\u00A2', u'\u00A3', u'\u00A4', u'\u00A5', u'\u00A6', u'\u00A7', // A0-A7
    u'\u00A8', u'\u00A9', u'\u06BE', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u00AF', // A8-AF
    u'\u00B0', u'\u00B1', u'\u00B2', u'\u00B3', u'\u00B4', u'\u00B5', u'\u00B6', u'\u00B7', // B0-B7
    u'\u00B8', u'\u00B9', u'\u061B', u'\u00BB', u'\u00BC', u'\u00BD', u'\u00BE', u'\u061F', // B8-BF
    u'\u06C1', u'\u0621', u'\u0622', u'\u0623', u'\u0624', u'\u0625', u'\u0626', u'\u0627', // C0-C7
    u'\u0628', u'\u0629', u'\u062A', u'\u062B', u'\u062C', u'\u062D', u'\u062E', u'\u062F', // C8-CF
    u'\u0630', u'\u0631', u'\u0632', u'\u0633', u'\u0634', u'\u0635', u'\u0636', u'\u00D7', // D0-D7
    u'\u0637', u'\u0638', u'\u0639', u'\u063A', u'\u0640', u'\u0641', u'\u0642', u'\u0643', // D8-DF
    u'\u00E0', u'\u0644', u'\u00E2', u'\u0645', u'\u0646', u'\u0647', u'\u0648', u'\u00E7', // E0-E7
    u'\u00E8', u'\u00E9', u'\u00EA', u'\u00EB', u'\u0649', u'\u064A', u'\u00EE', u'\u00EF', // E8-EF
    u'\u064B', u'\u064C', u'\u064D', u'\u064E', u'\u00F4', u'\u064F', u'\u0650', u'\u00F7', // F0-F7
    u'\u0651', u'\u00F9', u'\u0652', u'\u00FB', u'\u00FC', u'\u200E', u'\u200F', u'\u06D2', // F8-FF
};
// clang-format on

constexpr char16_t toChar(uchar byte)
{
    return byte < 0x80 ? char16_t(byte) : UpperHalf[byte - 0x80];
}

// One character per byte, up to the first zero byte.
QString toText(QByteArrayView bytes);
// The same characters written from out on, which has room for one a byte; the end of what was written.
char16_t* toChars(QByteArrayView bytes, char16_t* out);
// One byte per character; a character the code page lacks becomes a blank.
QByteArray fromText(QStringView text);
// Every character has a byte of its own (a NUL has none: it would end the text read back).
bool holds(QStringView text);
// The bytes of a UTF-8 text appended to out, without a QString between; false where holds() would be false for
// its characters (or it is no UTF-8), and out then ends with part of them.
bool appendUtf8(QByteArrayView utf8, QByteArray& out);

} // namespace Windows1256
