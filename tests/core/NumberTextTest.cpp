/*
 * Checks the conversions between text and numbers: LeadingNumber reads a number from the start of
 * a text, PlainNumberText writes a computed one, and ColumnText does the same for a database value
 * of varying type.
 */
#include "core/NumberText.h"
#include "tests/support/TestContext.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(NumberText, ABoxIsWorthTheNumberItsTextStartsWith)
{
    // Leading spaces are skipped and reading stops at the first character that no longer fits, so
    // "1.2.3" is 1.2 and "7 8" is 7. Without a number the result is 0.
    const std::pair<const char*, double> cases[] = {{"", 0},      {"abc", 0},     {"12abc", 12}, {" 3.5x", 3.5},
                                                    {"-2", -2},   {"1.2.3", 1.2}, {".5", 0.5},   {"-", 0},
                                                    {"0012", 12}, {"7 8", 7}};
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(LeadingNumber(QString::fromLatin1(text)), expected);
    }
}

TEST(NumberText, ComputedNumbersArePlainTextOfAtMost15SignificantDigits)
{
    // Fifteen digits hide binary noise, so 0.1 + 0.2 reads 0.3. Longer numbers are rounded and
    // filled with zeros, without an exponent.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.00005, "0.00005"},
        {52.5, "52.5"},
        {101 * 0.07, "7.07"},
        {0.1 + 0.2, "0.3"},
        {-0.5, "-0.5"},
        {1050, "1050"},
        {1e20, "100000000000000000000"},
        {123456789012345678.0, "123456789012346000"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(PlainNumberText(value), QString::fromLatin1(expected));
    }
    // NULL becomes empty text, and a text such as 0307 keeps its leading zero because it is not
    // read as a number.
    EXPECT_EQ(ColumnText(QVariant()), u""_s);
    EXPECT_EQ(ColumnText(QVariant(1050.0)), u"1050"_s);
    EXPECT_EQ(ColumnText(QVariant(0.00005)), u"0.00005"_s);
    EXPECT_EQ(ColumnText(QVariant(u"0307"_s)), u"0307"_s);
    EXPECT_EQ(ColumnText(QVariant(qlonglong(12))), u"12"_s);
}
