#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <algorithm>
#include <array>
#include <optional>

// Our converter between Windows Arabic-script text and the Iran System code page, the DOS code page of the list
// files: one byte per shaped letter form (isolated, final, initial, medial), stored in visual order.
namespace IranSystem {

// The character each mapped byte stands for: bytes 80-AF at index byte - 0x80, bytes E0-FE at index byte - 0xB0.
// This is the one table of the code page: the encoder's letter forms are checked against it and the list file
// reader decodes with it.
// clang-format off
inline constexpr std::array<char16_t, 79> IranSystemTable = {
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u',', u'-', u'?',       // 80-8C
    u'\u0622', u'\u0626', u'\u0621', u'\u0627', u'\u0627', u'\u0628', u'\u0628',       // 8D-93
    u'\u067E', u'\u067E', u'\u062A', u'\u062A', u'\u062B', u'\u062B', u'\u062C',       // 94-9A
    u'\u062C', u'\u0686', u'\u0686', u'\u062D', u'\u062D', u'\u062E', u'\u062E',       // 9B-A1
    u'\u062F', u'\u0630', u'\u0631', u'\u0632', u'\u0698', u'\u0633', u'\u0633',       // A2-A8
    u'\u0634', u'\u0634', u'\u0635', u'\u0635', u'\u0636', u'\u0636', u'\u0637',       // A9-AF
    u'\u0638', u'\u0639', u'\u0639', u'\u0639', u'\u0639', u'\u063A', u'\u063A',       // E0-E6
    u'\u063A', u'\u063A', u'\u0641', u'\u0641', u'\u0642', u'\u0642', u'\u0643',       // E7-ED
    u'\u0643', u'\u06AF', u'\u06AF', u'\u0644', u'\u0644', u'\u0644', u'\u0645',       // EE-F4
    u'\u0645', u'\u0646', u'\u0646', u'\u0648', u'\u0647', u'\u0647', u'\u0647',       // F5-FB
    u'\u064A', u'\u064A', u'\u064A',                                                   // FC-FE
};
// clang-format on

// The word-final and isolated forms of the joining letters, and the hamza: after them a word has ended.
inline constexpr std::array<uchar, 27> SpaceAfterSet = {0x8F, 0x92, 0x94, 0x96, 0x98, 0x9A, 0x9C, 0x9E, 0xA0,
                                                        0xA7, 0xA9, 0xAB, 0xAD, 0xE1, 0xE2, 0xE5, 0xE6, 0xE9,
                                                        0xEB, 0xED, 0xEF, 0xF1, 0xF4, 0xF6, 0xF9, 0xFC, 0xFD};

inline constexpr uchar LamAlef = 0xF2;
inline constexpr uchar Hamza = 0x8F;

constexpr std::optional<char16_t> tableChar(uchar byte)
{
    if (byte >= 0x80 && byte <= 0xAF)
        return IranSystemTable[byte - 0x80];
    if (byte >= 0xE0 && byte <= 0xFE)
        return IranSystemTable[byte - 0xB0];
    return std::nullopt;
}

inline constexpr std::array<bool, 256> SpaceAfterBytes = [] {
    std::array<bool, 256> bytes{};
    for (uchar b : SpaceAfterSet)
        bytes[b] = true;
    return bytes;
}();

constexpr bool IsSpaceAfter(uchar byte)
{
    return SpaceAfterBytes[byte];
}

// The mode of ira2win: what a word-final letter form standing directly before another letter becomes.
enum class DecodeMode {
    // A space after every word-final form, as the list file reader decodes (a final form ending the text or
    // standing before a space gets one too).
    SpaceAfterWordEnd = 0,
    // A zero-width non-joiner where the form shows a break inside a word, nothing elsewhere: the text shapes as
    // it was stored, and decoding what win2ira wrote gives the original text back.
    KeepShapes = 1,
};

// Letters take their forms by the joining rules, lam then alef becomes the lam-alef byte, digits the code page's
// digits, and the result is in visual order with runs of Latin letters and digits kept in reading order.
// Characters the code page lacks are folded (see the table in the source); a zero character ends the text.
QByteArray win2ira(QStringView text);
// The same appended to out, without a buffer of its own for most values.
void appendWin2ira(QStringView text, QByteArray& out);

// The inverse; bytes the table does not map (below 80, the line-drawing bytes B0-DF and FF) read as the
// Windows-1256 characters of the same value. A zero byte ends the text.
QString ira2win(QByteArrayView text, DecodeMode mode);
// A byte gives at most three characters: its letter, the alef of lam-alef, and a blank or a non-joiner.
inline constexpr qsizetype DecodedPerByte = 3;
// The same characters written from out on, which has room for DecodedPerByte a byte; the end of what was written.
char16_t* ira2win(QByteArrayView text, DecodeMode mode, char16_t* out);

} // namespace IranSystem
