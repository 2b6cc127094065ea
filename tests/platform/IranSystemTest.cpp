/*
 * Checks the conversion between Unicode text and Iran System bytes in both directions. Persian
 * text is stored as it looks from left to right, so its last letter comes first, and each letter's
 * byte depends on its neighbours; digit and Latin runs keep their own order. Most encoding cases
 * go through one helper that also decodes the bytes again, while text that gets folded has its own
 * table because it cannot come back unchanged. A fixture of names and addresses finally tests the
 * round trip on a larger scale.
 */
#include "platform/IranSystem.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using IranSystem::DecodeMode;
using IranSystem::ira2win;
using IranSystem::win2ira;

namespace {

// Taking uchar lets the tables write values above 7F without a cast at each one.
QByteArray bytes(std::initializer_list<uchar> values)
{
    QByteArray out;
    for (uchar v : values)
        out += char(v);
    return out;
}

// This mode adds no blank after a word-ending shape, so it is the one that can return the original
// text exactly.
QString keepShapes(const QByteArray& text)
{
    return ira2win(text, DecodeMode::KeepShapes);
}

// The expected bytes are in stored order: for مرد the final د (A2) comes first and the opening م
// (F5) last.
struct EncodeCase
{
    QString text;
    QByteArray expected;
};

// The bytes first, then that decoding gives the text back.
void expectEncodes(const std::vector<EncodeCase>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Comparing as spaced hex makes a failure readable; the raw bytes would print as noise.
        EXPECT_EQ(win2ira(c.text).toHex(' '), c.expected.toHex(' '));
        EXPECT_EQ(keepShapes(c.expected), c.text);
    }
}

// One stored value with the text expected from each mode. They differ where a word-ending shape is
// followed by another letter or by the end of the text.
struct DecodeCase
{
    QByteArray stored;
    QString spaceAfterWordEnd;
    QString keepShapes;
};

} // namespace

// In ايراني the second alef is 90, the unjoined form, because ر does not connect to the letter
// after it.
TEST(IranSystemEncoding, WritesTheSexAndNationalityWordsByteForByte)
{
    expectEncodes({
        {u"مرد"_s, bytes({0xA2, 0xA4, 0xF5})},
        {u"زن"_s, bytes({0xF6, 0xA5})},
        {u"ايراني"_s, bytes({0xFC, 0xF7, 0x90, 0xA4, 0xFE, 0x90})},
        {u"غيرايراني"_s, bytes({0xFC, 0xF7, 0x90, 0xA4, 0xFE, 0x90, 0xA4, 0xFE, 0xE8})},
    });
}

TEST(IranSystemEncoding, ShapesEveryLetterInEachPosition)
{
    // Each letter alone, first (before ب), in the middle and last (after ب). The ب after it is 92 whether it
    // joins or not: its final and isolated forms share that byte.
    struct Row
    {
        char16_t letter;
        // Letters with fewer than four shapes repeat a byte: د is A2 everywhere, while ع has four
        // different ones.
        uchar alone, first, middle, last;
    };
    const Row rows[] = {
        {u'آ', 0x8D, 0x8D, 0x8D, 0x8D}, {u'ئ', 0x8E, 0x8E, 0x8E, 0x8E}, {u'ا', 0x90, 0x90, 0x91, 0x91},
        {u'ب', 0x92, 0x93, 0x93, 0x92}, {u'پ', 0x94, 0x95, 0x95, 0x94}, {u'ت', 0x96, 0x97, 0x97, 0x96},
        {u'ث', 0x98, 0x99, 0x99, 0x98}, {u'ج', 0x9A, 0x9B, 0x9B, 0x9A}, {u'چ', 0x9C, 0x9D, 0x9D, 0x9C},
        {u'ح', 0x9E, 0x9F, 0x9F, 0x9E}, {u'خ', 0xA0, 0xA1, 0xA1, 0xA0}, {u'د', 0xA2, 0xA2, 0xA2, 0xA2},
        {u'ذ', 0xA3, 0xA3, 0xA3, 0xA3}, {u'ر', 0xA4, 0xA4, 0xA4, 0xA4}, {u'ز', 0xA5, 0xA5, 0xA5, 0xA5},
        {u'ژ', 0xA6, 0xA6, 0xA6, 0xA6}, {u'س', 0xA7, 0xA8, 0xA8, 0xA7}, {u'ش', 0xA9, 0xAA, 0xAA, 0xA9},
        {u'ص', 0xAB, 0xAC, 0xAC, 0xAB}, {u'ض', 0xAD, 0xAE, 0xAE, 0xAD}, {u'ط', 0xAF, 0xAF, 0xAF, 0xAF},
        {u'ظ', 0xE0, 0xE0, 0xE0, 0xE0}, {u'ع', 0xE1, 0xE4, 0xE3, 0xE2}, {u'غ', 0xE5, 0xE8, 0xE7, 0xE6},
        {u'ف', 0xE9, 0xEA, 0xEA, 0xE9}, {u'ق', 0xEB, 0xEC, 0xEC, 0xEB}, {u'ك', 0xED, 0xEE, 0xEE, 0xED},
        {u'گ', 0xEF, 0xF0, 0xF0, 0xEF}, {u'ل', 0xF1, 0xF3, 0xF3, 0xF1}, {u'م', 0xF4, 0xF5, 0xF5, 0xF4},
        {u'ن', 0xF6, 0xF7, 0xF7, 0xF6}, {u'و', 0xF8, 0xF8, 0xF8, 0xF8}, {u'ه', 0xF9, 0xFB, 0xFA, 0xF9},
        {u'ي', 0xFD, 0xFE, 0xFE, 0xFC},
    };
    const QString beh = u"ب"_s;
    for (const Row& row : rows) {
        const QString letter(QChar(row.letter));
        // For ع the four cases are E1 alone, 92 E4 before ب, 92 E3 93 between two, and E2 93 after
        // one. Each ends up reversed, so the byte of the first letter stands last.
        expectEncodes({
            {letter, bytes({row.alone})},
            {letter + beh, bytes({0x92, row.first})},
            {beh + letter + beh, bytes({0x92, row.middle, 0x93})},
            {beh + letter, bytes({row.last, 0x93})},
        });
    }
    // The hamza joins neither side.
    expectEncodes({
        {u"ء"_s, bytes({0x8F})},
        {u"جزء"_s, bytes({0x8F, 0xA5, 0x9B})},
        {u"شيء"_s, bytes({0x8F, 0xFC, 0xAA})},
        {u"بءب"_s, bytes({0x92, 0x8F, 0x92})},
    });
}

// The pair takes one byte, F2, whether or not a letter joins it from before: كلا is F2 EE. Alef
// with madda does not merge, and a zero-width non-joiner keeps the two apart as F1 and 90;
// decoding puts that joiner back.
TEST(IranSystemEncoding, LamFollowedByAlefIsTheLamAlefByte)
{
    expectEncodes({
        {u"لا"_s, bytes({0xF2})},
        {u"سلام"_s, bytes({0xF4, 0xF2, 0xA8})},
        {u"كلا"_s, bytes({0xF2, 0xEE})},
        {u"الله"_s, bytes({0xF9, 0xF3, 0xF3, 0x90})},
        {u"لآ"_s, bytes({0x8D, 0xF3})},
        {u"ل\u200Cا"_s, bytes({0x90, 0xF1})},
    });
    // These two stand outside the helper because the vowel mark and the hamza are dropped, so
    // decoding could not return the same text.
    EXPECT_EQ(win2ira(u"لَا"_s).toHex(' '), bytes({0xF2}).toHex(' '));
    EXPECT_EQ(win2ira(u"لأ"_s).toHex(' '), bytes({0xF2}).toHex(' '));
}

// A digit is 80 plus its value, so 12 is 81 82 even inside reversed text. Words run right to left
// even when the text opens with Latin: in the third case ABC is stored last. Brackets around
// Persian are mirrored, so the opening one of (علي) is stored at the end as a closing one.
TEST(IranSystemEncoding, KeepsDigitsAndLatinInReadingOrder)
{
    expectEncodes({
        {u"12"_s, bytes({0x81, 0x82})},
        {u"پلاك 12"_s, bytes({0x81, 0x82, 0x20, 0xED, 0xF2, 0x95})},
        {u"ABC شركت"_s, bytes({0x96, 0xEE, 0xA4, 0xAA, 0x20, 'A', 'B', 'C'})},
        {u"1403/05/01"_s, bytes({0x81, 0x84, 0x80, 0x83, '/', 0x80, 0x85, '/', 0x80, 0x81})},
        {u"برج A2 طبقه 3"_s, bytes({0x83, 0x20, 0xF9, 0xEC, 0x93, 0xAF, 0x20, 'A', 0x82, 0x20, 0x9A, 0xA4, 0x93})},
        {u"تلفن 021-8812"_s, bytes({0x80, 0x82, 0x81, 0x8B, 0x88, 0x88, 0x81, 0x82, 0x20, 0xF6, 0xEA, 0xF3, 0x97})},
        {u"(علي)"_s, bytes({'(', 0xFC, 0xF3, 0xE4, ')'})},
        {u"شركت ABC (B) Ltd"_s, QByteArray("ABC (B) Ltd") + bytes({0x20, 0x96, 0xEE, 0xA4, 0xAA})},
        {u"قم, تهران"_s, bytes({0xF6, 0x90, 0xA4, 0xFA, 0x97, 0x20, 0x8A, 0xF4, 0xEC})},
        // A bracket touching a digit run whose partner is inside it stays with the run, unmirrored.
        {u"(021) 8812"_s, bytes({'(', 0x80, 0x82, 0x81, ')', 0x20, 0x88, 0x88, 0x81, 0x82})},
        {u"تلفن (021) 8812"_s,
         bytes({'(', 0x80, 0x82, 0x81, ')', 0x20, 0x88, 0x88, 0x81, 0x82, 0x20, 0xF6, 0xEA, 0xF3, 0x97})},
        {u"8812 (021)"_s, bytes({0x88, 0x88, 0x81, 0x82, 0x20, '(', 0x80, 0x82, 0x81, ')'})},
        {u"(12 ب"_s, bytes({0x92, 0x20, 0x81, 0x82, ')'})},
    });
}

TEST(IranSystemDecoding, ReadsStoredBytesInBothModes)
{
    const QString zwnj(QChar(0x200C));
    // Stored bytes are read from the end. For A4 90 92 the first letter is 92, a ب that does not
    // join onward; the alef after it shows a word end, written as a blank in one mode and as a
    // non-joiner in the other. Before a hamza no joiner is needed, since it never connects. In the
    // last row reading stops at the zero byte, so A4 is ignored.
    const DecodeCase cases[] = {
        {{}, {}, {}},
        {"12", u"12"_s, u"12"_s},
        {bytes({0x81, 0x82}), u"12"_s, u"12"_s},
        {"ABC", u"ABC"_s, u"ABC"_s},
        {bytes({0xF2}), u"لا"_s, u"لا"_s},
        {bytes({0xF1}), u"ل "_s, u"ل"_s},
        {bytes({0xA4, 0x90, 0x92}), u"ب ار"_s, u"ب"_s + zwnj + u"ار"_s},
        {bytes({0xF4, 0xFB, 0x90, 0xF8, 0xA1, 0xFC, 0xF5}), u"مي خواهم "_s, u"مي"_s + zwnj + u"خواهم"_s},
        {bytes({0xFC, 0xF7, 0x90, 0xA4, 0xFE, 0x90}), u"ايراني "_s, u"ايراني"_s},
        {bytes({0x8F, 0xFC, 0xAA}), u"شي ء "_s, u"شيء"_s},
        {bytes({0xB0, 0xC3, 0xDF, 0xFF}), u"\u06D2\u0643\u0623\u00B0"_s, u"\u06D2\u0643\u0623\u00B0"_s},
        {bytes({0xA2, 0x00, 0xA4}), u"د"_s, u"د"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toHex(' ').toStdString());
        EXPECT_EQ(ira2win(c.stored, DecodeMode::SpaceAfterWordEnd), c.spaceAfterWordEnd);
        EXPECT_EQ(ira2win(c.stored, DecodeMode::KeepShapes), c.keepShapes);
    }
}

// One character may become several, as the ellipsis does, or none, as with vowel marks and
// direction marks. Symbols without a counterpart become a blank each, which is why the € and © row
// ends in four blanks.
TEST(IranSystemEncoding, FoldsWhatTheCodePageLacks)
{
    const struct
    {
        QString text;
        QString decoded;
    } cases[] = {
        {u"أحمد إمام"_s, u"احمد امام"_s},
        {u"مؤمن"_s, u"مومن"_s},
        {u"فاطمة"_s, u"فاطمه"_s},
        {u"مصطفى"_s, u"مصطفي"_s},
        {u"علی کریمی"_s, u"علي كريمي"_s},
        {u"ھ ہ ے ں ٹ ڈ ڑ"_s, u"ه ه ي ن ت د ر"_s},
        {u"مُحَمَّد"_s, u"محمد"_s},
        {u"مــحمد"_s, u"محمد"_s},
        {u"۱۴۰۳ و ٤٥"_s, u"1403 و 45"_s},
        {u"الف، ب؟ ج؛"_s, u"الف, ب? ج;"_s},
        {u"كار\u200Cها"_s, u"كارها"_s},
        {u"\u200Fعلي\u200E"_s, u"علي"_s},
        {u"Café Œuvre…"_s, u"Cafe OEuvre..."_s},
        {u"«سلام» ‘x’ – ×"_s, u"\"سلام\" 'x' - x"_s},
        {u"a\u00A0b € ©"_s, u"a b    "_s},
        // Never a blank inside a word for what the table folds.
        {u"خانۀ"_s, u"خانه"_s},
        {u"ﻋﻠﻲ ﻻ"_s, u"علي لا"_s},
        {u"ا\u0654حمد ٱلله"_s, u"احمد الله"_s},
        {u"\u061Cعلي\u200B\uFEFF"_s, u"علي"_s},
        {u"كار\u200Bها"_s, u"كارها"_s},
        {u"۱٬۲۰۰٫۵٪"_s, u"1,200.5%"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QByteArray stored = win2ira(c.text);
        EXPECT_EQ(keepShapes(stored), c.decoded);
        // The folded text must give the same bytes as the original, so folding a second time
        // changes nothing.
        EXPECT_EQ(stored, win2ira(c.decoded));
    }
}

TEST(IranSystemEncoding, RoundTripsPersianNamesAndAddresses)
{
    QFile file(QStringLiteral(VELMORA_FIXTURES_DIR "/persian_names_addresses.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // Guards against an emptied or shortened fixture, which would let the loop pass having checked
    // little.
    ASSERT_GE(lines.size(), 300);
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QByteArray stored = win2ira(line);
        const auto outside = std::find_if(stored.begin(), stored.end(),
                                          [](char b) { return uchar(b) >= 0x80 && !IranSystem::tableChar(uchar(b)); });
        EXPECT_EQ(outside, stored.end()) << "a byte outside the code page's letters";
        // Holds only for lines already in folded spelling, so new fixture lines must use ي and ك
        // and carry no vowel marks.
        EXPECT_EQ(keepShapes(stored), line);
    }
}
