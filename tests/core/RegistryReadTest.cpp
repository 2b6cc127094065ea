#include "core/RegKeys.h"
#include "core/clsExitWindows.h"
#include "core/mdlMain.h"
#include "platform/DesktopSession.h"
#include "platform/MachineRegistry.h"

#include <QList>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {
constexpr quint32 HKLM = MachineRegistry::HKEY_LOCAL_MACHINE;
const QString Key = u"Software\\Velmora\\Test"_s;
// Starting text of the output argument. Finding it afterwards shows that ReadRegistryValue left
// the argument alone, which an empty starting text could not tell apart from clearing it.
const QString Kept = u"kept"_s;

// One stored value and what both readers must make of it. They are held side by side because they
// differ for the same bytes.
struct Case
{
    const char* what;
    std::optional<MachineRegistry::Value> stored; // nothing: the value is not there
    QString registryValue;                        // ReadRegistryValue's text, starting from Kept
    bool found;
    QString regString;
};
} // namespace

TEST(RegistryRead, ValuesComeBackByKindAsTheTwoReadersDefineThem)
{
    using R = MachineRegistry;
    // One byte more than the 1024 the readers accept. This value counts as not found, while the
    // one of exactly 1024 is read in full.
    const QByteArray big(1025, 'a');
    const QByteArray full(1024, 'a');
    // ReadRegistryValue strips only the closing zero, while ReadRegString stops at the first one.
    // For kinds it does not convert, the former reports true and leaves its argument untouched.
    // Numbers are little-endian and signed: bytes 29 04 give 0x0429, which is 1065, and four ff
    // bytes give -1.
    const Case cases[] = {
        {"text with its zero", R::Value{R::REG_SZ, "Microsoft Windows XP\0"_qba}, u"Microsoft Windows XP"_s, true,
         u"Microsoft Windows XP"_s},
        {"text without a zero", R::Value{R::REG_SZ, "abc"_qba}, u"abc"_s, true, u"abc"_s},
        {"text with an inner zero", R::Value{R::REG_SZ, "ab\0cd\0"_qba}, u"ab"_s + QChar(0) + u"cd"_s, true, u"ab"_s},
        {"empty text", R::Value{R::REG_SZ, {}}, QString(), true, QString()},
        {"missing value", std::nullopt, QString(), false, QString()},
        {"unexpanded text", R::Value{R::REG_EXPAND_SZ, "%SystemRoot%\\x\0"_qba}, Kept, true, u"%SystemRoot%\\x"_s},
        {"binary", R::Value{R::REG_BINARY, "\x01\x02"_qba}, Kept, true, QString()},
        {"negative number", R::Value{R::REG_DWORD, "\xff\xff\xff\xff"_qba}, u"-1"_s, true, u"-1"_s},
        {"short number", R::Value{R::REG_DWORD, "\x29\x04"_qba}, u"1065"_s, true, u"1065"_s},
        {"kind above 4", R::Value{5, "abc\0"_qba}, Kept, true, QString()},
        {"longer than the buffer", R::Value{R::REG_SZ, big}, QString(), false, QString()},
        {"as long as the buffer", R::Value{R::REG_SZ, full}, QString::fromLatin1(full), true,
         QString::fromLatin1(full)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh registry for each case, so no value carries over. The installed pointer refers
        // to this local, and only EXPECT checks stand between install and uninstall so that the
        // uninstall is always reached.
        MachineRegistry registry(MachineRegistry::Derivation::None);
        registry.addKey(HKLM, Key);
        if (c.stored)
            registry.setValue(HKLM, Key, u"Value"_s, *c.stored);
        MachineRegistry::install(&registry);
        QString value = Kept;
        EXPECT_EQ(ReadRegistryValue(HKLM, Key, u"Value"_s, value), c.found);
        EXPECT_EQ(value, c.registryValue);
        EXPECT_EQ(ReadRegString(HKLM, Key, u"Value"_s), c.regString);
        MachineRegistry::install(nullptr);
    }
}

TEST(RegistryRead, KeysMatchWithoutCaseAndAMissingKeyReadsEmpty)
{
    MachineRegistry registry(MachineRegistry::Derivation::None);
    registry.setText(HKLM, u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language"_s, u"Default"_s, u"0429"_s);
    MachineRegistry::install(&registry);
    // Differs from the stored key in letter case and by a trailing backslash, and must still find
    // it.
    EXPECT_EQ(ReadRegString(HKLM, u"system\\currentcontrolset\\control\\nls\\language\\"_s, u"DEFAULT"_s), u"0429"_s);
    QString value = Kept;
    EXPECT_FALSE(ReadRegistryValue(HKLM, u"software\\nowhere"_s, u"Default"_s, value));
    // A missing key clears the argument, unlike a value of an unconverted kind.
    EXPECT_EQ(value, QString());
    // The same path under another root is a different key.
    EXPECT_EQ(ReadRegString(MachineRegistry::HKEY_CURRENT_USER, u"SYSTEM\\CurrentControlSet\\Control\\Nls\\Language"_s,
                            u"Default"_s),
              QString());
    MachineRegistry::install(nullptr);
}

namespace {
class SessionRecorder : public DesktopSession
{
public:
    void EnableShutdownPrivilege() override { ++privileges; }
    void ExitWindowsEx(quint32 flags, quint32 reason) override { calls.append({flags, reason}); }

    int privileges = 0;
    QList<QPair<quint32, quint32>> calls;
};
} // namespace

TEST(ForcedExit, OptionsMapToForcedSessionEndsAndOthersDoNothing)
{
    // The flags are the option plus the force bit 4, so 8 gives 12. Option 2 also carries the
    // shutdown bit: 2 + 4 + 1 = 7. Options 3 and -1 have no mapping and must make no call.
    const QPair<qint32, std::optional<quint32>> cases[] = {{0, 4u}, {1, 5u}, {2, 7u}, {8, 12u}, {3, {}}, {-1, {}}};
    for (const auto& [option, flags] : cases) {
        SCOPED_TRACE(option);
        SessionRecorder session;
        clsExitWindows(&session).ExitWindows(option);
        // The privilege is requested once even when the option turns out to be unknown.
        EXPECT_EQ(session.privileges, 1);
        ASSERT_EQ(session.calls.size(), flags ? 1 : 0);
        if (flags) {
            EXPECT_EQ(session.calls[0].first, *flags);
            EXPECT_EQ(session.calls[0].second, 0xFFFFFFFFu);
        }
    }
}
