/*
 * Table-driven checks on the shared GlobalNumber object: padding codes with zeros, spelling an
 * amount in Persian words and filtering the keys typed into a decimal field. Each test walks a
 * local array of inputs with their expected results and puts the input in a SCOPED_TRACE, so a
 * failure names its case. No case changes GlobalNumber on purpose, so cases can be added in any
 * order.
 */
#include "core/clsNumber.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Number, GetCodPadsShortCodesAndLeavesTheRestAsGiven)
{
    const struct
    {
        // Padding drops outer spaces, so " 12 " at width 5 gives 00012. A text that needs no
        // padding keeps them: " 12345" already has five digits and comes back with its space.
        // Blank text is not turned into zeros, and a width of zero or less changes nothing.
        QString code;
        int width;
        QString expected;
    } cases[] = {
        {u"12"_s, 5, u"00012"_s}, {u" 12 "_s, 5, u"00012"_s},    {u""_s, 5, u""_s},
        {u"   "_s, 5, u"   "_s},  {u"123456"_s, 5, u"123456"_s}, {u" 12345"_s, 5, u" 12345"_s},
        {u"ab"_s, 4, u"00ab"_s},  {u"7"_s, 0, u"7"_s},           {u"7"_s, -3, u"7"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((u"'"_s + c.code + u"' width "_s + QString::number(c.width)).toStdString());
        EXPECT_EQ(GlobalNumber.GetCod(c.code, c.width), c.expected);
    }
}

TEST(Number, NLToFWritesRoundedNumbersInWords)
{
    const struct
    {
        // Halves round to the even neighbour: 2.5 gives two, 3.5 gives four and -2.5 gives minus
        // two. -0.4 rounds to zero and loses its minus word. 1e14 is still spelled out, while 1e15
        // yields the marker xxx.
        double value;
        QString expected;
    } cases[] = {
        {0.0, u"صفر"_s},
        {5.0, u"پنج"_s},
        {10.0, u"ده"_s},
        {11.0, u"يازده"_s},
        {20.0, u"بيست"_s},
        {25.0, u"بيست و پنج"_s},
        {105.0, u"يكصد و پنج"_s},
        {110.0, u"يكصد و ده"_s},
        {115.0, u"يكصد و پانزده"_s},
        {1000.0, u"يك هزار"_s},
        {1005.0, u"يك هزار و پنج"_s},
        {1010.0, u"يك هزار و ده"_s},
        {1403.0, u"يك هزار و چهارصد و سه"_s},
        {10000.0, u"ده هزار"_s},
        {100000.0, u"يكصد هزار"_s},
        {1000000.0, u"يك ميليون"_s},
        {1000005.0, u"يك ميليون و پنج"_s},
        {1010000000.0, u"يك ميليارد و ده ميليون"_s},
        {2000000000.0, u"دو ميليارد"_s},
        {2.5, u"دو"_s},
        {3.5, u"چهار"_s},
        {-7.0, u"منفي هفت"_s},
        {999.0, u"نهصد و نود و نه"_s},
        {12.0, u"دوازده"_s},
        {10010.0, u"ده هزار و ده"_s},
        {1001000.0, u"يك ميليون و يك هزار"_s},
        {1000000000000.0, u"يك تريليون"_s},
        {1000000001000.0, u"يك تريليون و يك هزار"_s},
        {100000000000000.0, u"يكصد تريليون"_s},
        {-2.5, u"منفي دو"_s},
        {-0.4, u"صفر"_s},
        {1e15, u"xxx"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(GlobalNumber.NLToF(c.value), c.expected);
    }
}

TEST(Number, ChkValueDoubleLetsOneSignAndOnePointThrough)
{
    const struct
    {
        QString text;
        // Character code of the key. An expected 0 means the key is swallowed: a second point in
        // "12.5", a second sign in "12-", a letter or a space. Backspace (8) passes, and Persian
        // or Arabic digits become Latin ones, so 0x06F7 turns into '7'.
        int key;
        int expected;
    } cases[] = {
        {u"12.5"_s, '.', 0}, {u"125"_s, '.', '.'},   {u"12-"_s, '-', 0},     {u"12"_s, '-', '-'},
        {u"12"_s, 'a', 0},   {u"12"_s, 0x0628, 0},   {u"12"_s, ' ', 0},      {u"12"_s, 8, 8},
        {u"12"_s, '7', '7'}, {u"12"_s, 0x06F7, '7'}, {u"12"_s, 0x0663, '3'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((u"text "_s + c.text + u" key "_s + QString::number(c.key)).toStdString());
        QLineEdit input(c.text);
        // ChkValueDouble answers by rewriting this variable, so it needs a copy of the constant
        // case. The field's own text must stay as it was.
        int key = c.key;
        GlobalNumber.ChkValueDouble(input, key);
        EXPECT_EQ(key, c.expected);
        EXPECT_EQ(input.text(), c.text);
    }
}
