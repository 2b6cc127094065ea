/*
 * Takes a registry store through writing, saving, loading and deleting on a temporary file, then
 * through deleting one subtree in memory and choosing its default path. In the first test the
 * writing and the reading store are separate objects, so whatever the second one finds must have
 * come from the file.
 */
#include "platform/RegistryStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
constexpr quint32 Classes = RegistryStore::HKEY_CLASSES_ROOT;
}

TEST(RegistryFile, KeysAndValuesOutliveTheProcessThatWroteThem)
{
    QTemporaryDir dir;
    // The directory sub does not exist yet, so the save below can succeed only by creating it.
    const QString path = dir.filePath(u"sub/registry"_s);
    RegistryStore written;
    written.setText(Classes, u"A\\B"_s, {}, u"text\twith\nbreaks % and فارسی"_s);
    written.setDword(Classes, u"A\\B"_s, u"Number"_s, -2);
    // A tab in the name and a zero and a line feed in the data would break a plain line-based file
    // form unless they are escaped.
    written.setValue(Classes, u"A\\B"_s, u"Name\twith tab"_s, {RegistryStore::REG_BINARY, "\x00\xFF\x0A"_qba});
    written.addKey(Classes, u"A\\Empty"_s);
    ASSERT_TRUE(written.save(path));

    RegistryStore read;
    ASSERT_TRUE(read.load(path));
    // The lookup uses lower case and a trailing backslash, yet must reach the key written as A\B.
    // Text comes back as UTF-8 bytes with a terminating zero.
    EXPECT_EQ(read.storedValue(Classes, u"a\\b\\"_s, {})->data, u"text\twith\nbreaks % and فارسی"_s.toUtf8() + '\0');
    // -2 as a 32-bit little-endian number is FE FF FF FF.
    EXPECT_EQ(read.storedValue(Classes, u"A\\B"_s, u"NUMBER"_s)->data, "\xFE\xFF\xFF\xFF"_qba);
    EXPECT_EQ(read.storedValue(Classes, u"A\\B"_s, u"Name\twith tab"_s)->kind, RegistryStore::REG_BINARY);
    EXPECT_EQ(read.storedValue(Classes, u"A\\B"_s, u"Name\twith tab"_s)->data, "\x00\xFF\x0A"_qba);
    EXPECT_TRUE(read.hasStoredKey(Classes, u"A\\Empty"_s));
    EXPECT_FALSE(read.hasStoredKey(RegistryStore::HKEY_CURRENT_USER, u"A\\Empty"_s));

    // Removing A takes A\B with it, so a second removal finds nothing and returns false.
    EXPECT_TRUE(read.removeKey(Classes, u"A"_s));
    EXPECT_FALSE(read.hasStoredKey(Classes, u"A\\B"_s));
    EXPECT_FALSE(read.removeKey(Classes, u"A"_s));

    RegistryStore missing;
    // A file that does not exist loads successfully, while one with other content is refused by
    // load and by update, even though the callback returns true.
    EXPECT_TRUE(missing.load(dir.filePath(u"none"_s)));
    QFile foreign(dir.filePath(u"foreign"_s));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("something else\n");
    foreign.close();
    EXPECT_FALSE(missing.load(foreign.fileName()));
    EXPECT_FALSE(RegistryStore::update(foreign.fileName(), [](RegistryStore&) { return true; }));
}

TEST(RegistryFile, RemovingAKeyLeavesItsNeighbours)
{
    RegistryStore store;
    store.addKey(Classes, u"CLSID\\{1}\\InprocServer32"_s);
    // This key begins with the text of the removed one but is its sibling: a prefix match that
    // ignored the separator would delete it too.
    store.addKey(Classes, u"CLSID\\{1}x"_s);
    store.addKey(Classes, u"CLSID"_s);
    EXPECT_TRUE(store.removeKey(Classes, u"CLSID\\{1}"_s));
    EXPECT_FALSE(store.hasStoredKey(Classes, u"CLSID\\{1}\\InprocServer32"_s));
    EXPECT_TRUE(store.hasStoredKey(Classes, u"CLSID\\{1}x"_s));
    EXPECT_TRUE(store.hasStoredKey(Classes, u"CLSID"_s));
}

TEST(RegistryFile, TheEnvironmentNamesTheFile)
{
    qputenv("VELMORA_MACHINE_REGISTRY", "/tmp/elsewhere/registry");
    EXPECT_EQ(RegistryStore::persistentPath(), u"/tmp/elsewhere/registry"_s);
    qunsetenv("VELMORA_MACHINE_REGISTRY");
    EXPECT_TRUE(RegistryStore::persistentPath().endsWith(u"/velmora/machine-registry"_s));
}
