/*
 * Checks the text helpers below the reader directly, without files or events: decoding stored
 * bytes, cutting text into lines, splitting lines into values and reading numbers. The tests are
 * tables of input and expected result, and each loop names its case so a failure can be traced to
 * it. The reader's event tests depend on the same rules for line ends, values and number ranges.
 */
#include "reader/TextForm.h"

#include "platform/Windows1256.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString fromBytes(const QByteArray& bytes)
{
    return Windows1256::toText(bytes);
}

QStringList lines(const QString& text)
{
    QStringList found;
    // nextLine moves this position forward, so the same variable has to go into every call; an
    // empty result ends the loop.
    qsizetype position = 0;
    while (const auto line = TextForm::nextLine(QStringView(text), position))
        found.append(TextForm::trimmed(*line).toString());
    return found;
}

} // namespace

// Decoded bytes as the Windows-1256 bytes they give, so the vectors read as the stored bytes do.
TEST(ReaderDecoding, StoredBytesDecodeToLogicalOrderWithBlanksAfterFinalForms)
{
    // Letters are stored in reverse of reading order: A4 90 92 is taken from its last byte, giving
    // beh with its blank, then alef and reh. Digits keep their order. One byte can become two
    // characters, so the result may be longer than the input.
    const struct
    {
        QByteArray stored;
        QByteArray decoded;
    } cases[] = {
        {"", ""},
        {"12", "12"},                                              // digits keep their reading order
        {"\x81\x82", "12"},                                        // the code page's own digits too
        {"\x81\x80", "10"},                                        // a diskette counter
        {"\xF2", "\xE1\xC7"},                                      // lam-alef: lam, alef
        {"\xF1", "\xE1 "},                                         // final lam, then a blank
        {"ABC", "ABC"},                                            // all ASCII: unchanged
        {"\xA4\x90\x92", "\xC8 \xC7\xD1"},                         // beh, blank, alef, reh
        {"\xB0\xC3\xDF\xFF", "\xFF\xDF\xC3\xB0"},                  // line-drawing bytes pass, reversed
        {"\xA2\x00\xA4", "\xCF"},                                  // a zero byte ends the value
        {"\xFC\xF7\x90\xA4\xFE\x90", "\xC7\xED\xD1\xC7\xE4\xED "}, // the nationality word, as the writer stores it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toHex(' ').toStdString());
        // Both sides are compared as hex text, so a mismatch prints readable byte values.
        EXPECT_EQ(Windows1256::fromText(TextForm::ConvertText(fromBytes(c.stored))).toHex(' '), c.decoded.toHex(' '));
    }
}

TEST(ReaderDecoding, EveryByteComesBackFromItsCharacter)
{
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(Windows1256::fromText(Windows1256::toText(all)), all);
    // U+0100 does not exist in Windows-1256 and becomes a blank, which keeps the length at three.
    EXPECT_EQ(Windows1256::fromText(u"a\u0100b"_s), "a b"_qba);
}

TEST(ReaderText, LinesEndAtCrAndAtLfWithoutCr)
{
    // A line end closes a line and does not open another, so a final CR LF adds no blank line. A
    // CR at the very start yields no blank line either. Two characters without a line end give
    // nothing as a whole text, but are returned when they follow an earlier line.
    const struct
    {
        const char* what;
        QString text;
        QStringList lines;
    } cases[] = {
        {"no line end", u"A,B,C"_s, {u"A,B,C"_s}},
        {"two characters only", u"AB"_s, {}},
        {"CR LF everywhere", u"a\r\nb\r\n"_s, {u"a"_s, u"b"_s}},
        {"blank line between", u"a\r\n\r\nb\r\n"_s, {u"a"_s, u""_s, u"b"_s}},
        {"two line ends at the end", u"a\r\n\r\n"_s, {u"a"_s, u""_s}},
        {"LF only", u"a\nb\nc\n"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {"starting with CR", u"\rA\rB\r"_s, {u"A"_s, u"B"_s}},
        {"last line short", u"a\r\nbc"_s, {u"a"_s, u"bc"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(c.text), c.lines);
    }
}

TEST(ReaderText, ValuesSplitAtEveryCommaAndAreTrimmed)
{
    const auto none = [](qsizetype) { return false; };
    // An empty value between commas is kept, but the comma at the end adds none.
    EXPECT_EQ(TextForm::splitValues(u" a , b,,c,"_s, 25, none), (QStringList{u"a"_s, u"b"_s, u""_s, u"c"_s}));
    // The limit cuts off the rest: the fourth value is dropped, not joined to the third.
    EXPECT_EQ(TextForm::splitValues(u"1,2,3,4"_s, 3, none), (QStringList{u"1"_s, u"2"_s, u"3"_s}));
    // Decoding is asked only for values a comma follows.
    QList<qsizetype> asked;
    TextForm::splitValues(u"a,b,c"_s, 25, [&](qsizetype i) {
        asked.append(i);
        return false;
    });
    EXPECT_EQ(asked, (QList<qsizetype>{0, 1}));
}

TEST(ReaderText, NumbersAreLeadingIntegers)
{
    const struct
    {
        QString text;
        qint64 number;
        // The lowest 16 bits read as a signed number, so 40000 wraps to -25536 and the largest
        // 64-bit value gives -1.
        qint16 low16;
        // Clamped to the 32-bit range instead of wrapped. The lower bound is written as
        // -2147483647 - 1 because 2147483648 does not fit an int.
        qint32 saturated;
    } cases[] = {
        {u" 1403 "_s, 1403, 1403, 1403},
        {u"12ab"_s, 12, 12, 12},
        {u"ab"_s, 0, 0, 0},
        {u"-7"_s, -7, -7, -7},
        {u"+5"_s, 5, 5, 5},
        {u"70000"_s, 70000, 4464, 70000},
        {u"40000"_s, 40000, -25536, 40000},
        {u"123456789012"_s, 123456789012, qint16(quint16(123456789012 & 0xFFFF)), 2147483647},
        {u"-99999999999999999999999"_s, std::numeric_limits<qint64>::min(), 0, -2147483647 - 1},
        {u"99999999999999999999999"_s, std::numeric_limits<qint64>::max(), -1, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Reading stops at the first character that is not a digit, and text without leading
        // digits gives 0. Numbers beyond 64 bits stop at the limits, so the two conversions below
        // start from a defined value.
        const qint64 number = TextForm::leadingInteger(c.text);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(TextForm::low16(number), c.low16);
        EXPECT_EQ(TextForm::saturated32(number), c.saturated);
    }
}
