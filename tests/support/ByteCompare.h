#pragma once

#include <QByteArray>
#include <algorithm>
#include <gtest/gtest.h>

// Where two byte strings first differ, -1 when they are equal.
inline qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    const auto common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : common;
}

// A written file against its golden bytes; a failure names the first differing offset and shows both sides there.
inline void expectSameBytes(const QByteArray& actual, const QByteArray& expected)
{
    const qsizetype at = firstDifference(actual, expected);
    EXPECT_EQ(at, -1) << "first difference at offset " << at << ": actual " << actual.mid(at, 16).toHex(' ').constData()
                      << ", expected " << expected.mid(at, 16).toHex(' ').constData();
}
