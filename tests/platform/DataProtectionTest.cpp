/*
 * Checks that text protected with a key file comes back unchanged with that same key, and that
 * unprotect() gives no value for anything else. Each test works in its own temporary directory,
 * and protect() makes the key file when it is first needed.
 */
#include "platform/DataProtection.h"
#include "tests/support/StorageFaults.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DataProtection, RoundTripsAndHidesTheSecret)
{
    QTemporaryDir dir;
    DataProtection protection(dir.filePath(u"key"_s));
    const auto stored = protection.protect(u"sa-پسورد"_s);
    ASSERT_TRUE(stored.has_value());
    EXPECT_FALSE(stored->contains(u"sa-"_s));
    EXPECT_EQ(protection.unprotect(*stored).value_or(u"?"_s), u"sa-پسورد"_s);
    // Masking leaves just the two read bits, and neither may be set on the key file.
    EXPECT_EQ(QFile(dir.filePath(u"key"_s)).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
}

TEST(DataProtection, RefusesTamperedValuesAndOtherUsersKeys)
{
    QTemporaryDir dir;
    DataProtection mine(dir.filePath(u"mine"_s));
    DataProtection theirs(dir.filePath(u"theirs"_s));
    const QString stored = mine.protect(u"secret"_s).value();
    QString tampered = stored;
    // An A becomes B and anything else becomes A, so the character is sure to change.
    tampered[tampered.size() - 3] = tampered[tampered.size() - 3] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(mine.unprotect(tampered).has_value());
    // Gives the second object a key of its own, so the refusal below comes from a different key
    // and not from a missing one.
    theirs.protect(u"x"_s);
    EXPECT_FALSE(theirs.unprotect(stored).has_value());
    EXPECT_FALSE(mine.unprotect(u"plain text"_s).has_value());
}

// A key the full disk cut short is not left behind to refuse every later read.
TEST(DataProtection, KeyThatCouldNotBeWrittenIsNotLeftBehind)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(u"small"_s);
    if (!MountSmallDisk(disk, 64 * 1024))
        GTEST_SKIP() << "no small disk on this machine";
    // Runs on an early return from a failed ASSERT too, and before the temporary directory is
    // removed, as it was declared later.
    const auto unmount = qScopeGuard([&] { UnmountSmallDisk(disk); });
    const QString filler = FillDisk(disk);
    ASSERT_FALSE(filler.isEmpty());
    DataProtection protection(disk + u"/key"_s);
    EXPECT_FALSE(protection.protect(u"secret"_s).has_value());
    EXPECT_FALSE(QFile::exists(disk + u"/key"_s));
    QFile::remove(filler);
    // The same object must succeed once there is room, so a failed write may not stick in it.
    const auto stored = protection.protect(u"secret"_s);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(protection.unprotect(*stored).value_or(u"?"_s), u"secret"_s);
}
