/*
 * Checks the conversion between Unicode text and Iran System bytes both ways: empty input, a round
 * trip and the limit on the size of the result, beyond which an empty optional comes back.
 */
#include "core/IranSystemText.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(IranSystemText, EmptyTextConvertsToEmptyText)
{
    EXPECT_EQ(IranSystemToWindows({}, true), QString());
    EXPECT_EQ(IranSystemToWindows({}, false), QString());
    EXPECT_EQ(WindowsToIranSystem({}), QByteArray());
}

TEST(IranSystemText, ConvertsBothWaysAndTheFlagChoosesTheWordBreaks)
{
    const QString text = u"زهرا حسين\u200Cزاده"_s;
    const auto stored = WindowsToIranSystem(text);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(IranSystemToWindows(*stored, true), text);
    // Without the flag the non-joiner comes back as a space, and one more space follows the last
    // word.
    EXPECT_EQ(IranSystemToWindows(*stored, false), u"زهرا حسين زاده "_s);
}

TEST(IranSystemText, ResultLongerThanTheBufferIsRefusedNotCut)
{
    const qsizetype limit = IranSystemBufferSize;
    // A refusal would turn into the one-character "?", so the size comparison fails cleanly.
    EXPECT_EQ(WindowsToIranSystem(QString(limit, u'a')).value_or("?").size(), limit);
    EXPECT_FALSE(WindowsToIranSystem(QString(limit + 1, u'a')).has_value());
    EXPECT_EQ(IranSystemToWindows(QByteArray(limit, 'a'), true).value_or(u"?"_s).size(), limit);
    EXPECT_FALSE(IranSystemToWindows(QByteArray(limit + 1, 'a'), true).has_value());

    // The limit is on the result: each lam-alef byte reads back as two letters.
    const QByteArray lamAlef(1, char(0xF2));
    EXPECT_EQ(IranSystemToWindows(lamAlef.repeated(limit / 2), true).value_or(u"?"_s).size(), limit);
    EXPECT_FALSE(IranSystemToWindows(lamAlef.repeated(limit / 2 + 1), true).has_value());
    // In this direction two letters shrink to one byte, so a text of limit + 2 letters still fits.
    EXPECT_EQ(WindowsToIranSystem(u"لا"_s.repeated(limit / 2 + 1)).value_or("?").size(), limit / 2 + 1);
}
