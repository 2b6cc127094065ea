/*
 * Tests the replacements for three Windows services: registry values, the active keyboard layout
 * and the single-instance lock. Registry answers are partly derived from the machine the test runs
 * on, so some expectations are computed from the same helpers instead of being fixed. The keyboard
 * record is shared by the whole process and has to be reset around its test.
 */
#include "platform/KeyboardLayout.h"
#include "platform/MachineRegistry.h"
#include "platform/SingleInstance.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
constexpr quint32 HKLM = MachineRegistry::HKEY_LOCAL_MACHINE;
const QString ProductKey = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"_s;
const QString LanguageKey = u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language"_s;
} // namespace

TEST(MachineRegistryStandIn, ProductNameComesFromTheSystemsNameUnlessSet)
{
    QTemporaryDir dir;
    QFile release(dir.filePath(u"os-release"_s));
    ASSERT_TRUE(release.open(QIODevice::WriteOnly));
    // Both names are given so that the test shows NAME is used, without its quotes, and not
    // PRETTY_NAME.
    release.write("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    release.close();
    EXPECT_EQ(MachineRegistry::productNameOfThisMachine(release.fileName()), u"Debian GNU/Linux"_s);
    EXPECT_EQ(MachineRegistry::productNameOfThisMachine(dir.filePath(u"absent"_s)), QString());

    MachineRegistry derived;
    const auto product = derived.value(HKLM, ProductKey, u"ProductName"_s);
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(product->kind, MachineRegistry::REG_SZ);
    // Registry text is held as bytes with its closing zero, so comparisons must include it.
    EXPECT_EQ(product->data, MachineRegistry::productNameOfThisMachine().toUtf8() + '\0');
    derived.setText(HKLM, ProductKey, u"ProductName"_s, u"Set Here"_s);
    // A stored value wins over the derived one, and the lookup ignores the case of the value's
    // name.
    EXPECT_EQ(derived.value(HKLM, ProductKey, u"productname"_s)->data, "Set Here\0"_qba);

    MachineRegistry plain(MachineRegistry::Derivation::None);
    EXPECT_FALSE(plain.value(HKLM, ProductKey, u"ProductName"_s).has_value());
    EXPECT_FALSE(plain.hasKey(HKLM, ProductKey));
}

TEST(MachineRegistryStandIn, LanguageIsPersianWhenAnArabicScriptFontIsInstalled)
{
    MachineRegistry derived;
    // The trailing backslash checks that a key path written this way still finds its key.
    const auto language = derived.value(HKLM, LanguageKey + u'\\', u"Default"_s);
    ASSERT_TRUE(language.has_value());
    // 0429 is Persian and 0409 US English; which one applies depends on the fonts of the machine.
    EXPECT_EQ(language->data, MachineRegistry::arabicScriptFontInstalled() ? "0429\0"_qba : "0409\0"_qba);
}

TEST(KeyboardLayoutStandIn, RecordsEveryRequestAndReturnsThePreviousLayout)
{
    KeyboardLayout::resetRecord();
    EXPECT_EQ(KeyboardLayout::ActivateKeyboardLayout(1065, KeyboardLayout::KLF_REORDER), KeyboardLayout::UsEnglish);
    // 1065 is decimal for 0429, the layout set by the call before. Each call returns what was
    // active until then.
    EXPECT_EQ(KeyboardLayout::ActivateKeyboardLayout(0x0409, KeyboardLayout::KLF_REORDER), 1065u);
    ASSERT_EQ(KeyboardLayout::requests().size(), 2);
    EXPECT_EQ(KeyboardLayout::active(), 0x0409u);
    KeyboardLayout::resetRecord();
}

TEST(SingleInstanceStandIn, OnlyOneHolderAtATime)
{
    QTemporaryDir dir;
    // The run folder does not exist yet, so acquiring the lock has to create it.
    const QString lock = dir.filePath(u"run/velmora.lock"_s);
    auto first = std::make_unique<SingleInstance>(lock);
    ASSERT_TRUE(first->acquire());
    SingleInstance second(lock);
    EXPECT_FALSE(second.acquire());
    // Destroying the holder is what frees the lock; the second object, refused once, can then try
    // again.
    first.reset();
    EXPECT_TRUE(second.acquire());
}
