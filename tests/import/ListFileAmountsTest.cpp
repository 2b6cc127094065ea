/*
 * Checks, value by value, which amounts a list file's columns can carry and which reason is given
 * for refusing the others.
 */
#include "import/ListFileAmounts.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ListFileAmounts, WhatNoListFileCarriesIsRefusedWithItsReason)
{
    using R = std::optional<SkipReason>;
    struct Case
    {
        const char* what;
        QString column;
        QVariant value;
        // An empty optional means that the value is accepted.
        R expected;
    };
    // Column names match whatever their case. Wor_Wage takes twelve digits, so 999999999999 passes
    // and 1000000000000 does not. Rounding comes before the width check: 999999999999.4 becomes
    // 999999999999 and fits, while 999999999999.5 becomes 1000000000000, a digit too wide.
    // Infinity counts as too large, but NaN has a reason of its own. A missing value and a column
    // that no list file takes are accepted, the latter even with a negative amount.
    const Case cases[] = {
        {"a wage", u"Wor_Wage"_s, 1500000.0, std::nullopt},
        {"the widest wage", u"WOR_WAGE"_s, qlonglong(999999999999), std::nullopt},
        {"a wage a digit wider", u"wor_wage"_s, qlonglong(1000000000000), SkipReason::TooLarge},
        {"1e20", u"Wor_Wage"_s, 1e20, SkipReason::TooLarge},
        {"2^53", u"Mon_TMash"_s, 9007199254740992.0, SkipReason::TooLarge},
        {"infinity", u"Mon_TMash"_s, qInf(), SkipReason::TooLarge},
        {"not a number", u"Mon_TMash"_s, qQNaN(), SkipReason::NotANumber},
        {"a negative amount", u"Wor_TotM"_s, qlonglong(-99999999999), SkipReason::Negative},
        {"negative days", u"Wor_Days"_s, qlonglong(-5), SkipReason::Negative},
        {"days wider than two digits", u"Wor_Days"_s, qlonglong(100), SkipReason::TooLarge},
        {"a header's total days", u"Mon_Tdd"_s, qlonglong(999999), std::nullopt},
        {"persons wider than five digits", u"MON_BIMEH"_s, qlonglong(100000), SkipReason::TooLarge},
        {"a fraction rounded into the field", u"Wor_BimK"_s, 999999999999.4, std::nullopt},
        {"a fraction rounded past the field", u"Wor_BimK"_s, 999999999999.5, SkipReason::TooLarge},
        {"missing stays missing", u"Wor_Wage"_s, QVariant(), std::nullopt},
        {"a column no list file takes", u"Wor_TotE"_s, qlonglong(-5), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ListFileRefusal(c.column, c.value), c.expected);
    }
}
