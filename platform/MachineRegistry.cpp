/*
 * Answers registry-style lookups from the keys held in the base store and, failing that, from
 * facts about this machine. Readers go through current(), which hands out the installed store or
 * one loaded from the persistent file. A lookup asks the stored values first and tries derived()
 * only when the derivation mode allows it. Derived values are computed when asked for and are not
 * put into the key table, so saving the store does not write them out.
 */
#include "platform/MachineRegistry.h"

#include <QFile>
#include <QFontDatabase>

using namespace Qt::StringLiterals;

namespace {
MachineRegistry* g_installed = nullptr;

// These four names are compared with text that has already been lowered, so they must stay in
// lower case.
const QString ProductKey = u"software\\microsoft\\windows nt\\currentversion"_s;
const QString ProductValue = u"productname"_s;
const QString LanguageKey = u"system\\currentcontrolset\\control\\nls\\language"_s;
const QString LanguageValue = u"default"_s;

// The closing zero is part of the data: "0409" becomes five bytes, as setText stores it.
MachineRegistry::Value textValue(const QString& text)
{
    return {MachineRegistry::REG_SZ, text.toUtf8() + '\0'};
}
} // namespace

MachineRegistry::MachineRegistry(Derivation derivation)
    : m_derivation(derivation)
{}

MachineRegistry& MachineRegistry::current()
{
    // The file is read once, on the first call, even if a store is installed by then; a later
    // change to the file is not noticed here.
    static MachineRegistry machine = [] {
        MachineRegistry registry;
        registry.load(persistentPath());
        return registry;
    }();
    return g_installed ? *g_installed : machine;
}

// The pointer is not owned: the store must live for as long as it is installed. Passing null
// brings the file's store back.
void MachineRegistry::install(MachineRegistry* registry)
{
    g_installed = registry;
}

bool MachineRegistry::hasKey(quint32 root, const QString& path) const
{
    const QString key = keyOf(root, path);
    if (m_keys.contains(key))
        return true;
    // Both derivable keys count as present even when derived() finds no value for them, so a true
    // answer here does not promise one from value().
    return m_derivation == Derivation::FromThisMachine &&
           (key == keyOf(HKEY_LOCAL_MACHINE, ProductKey) || key == keyOf(HKEY_LOCAL_MACHINE, LanguageKey));
}

std::optional<MachineRegistry::Value> MachineRegistry::value(quint32 root, const QString& path,
                                                             const QString& name) const
{
    const QString key = keyOf(root, path);
    if (auto stored = storedValue(root, path, name))
        return stored;
    if (m_derivation == Derivation::FromThisMachine)
        return derived(key, name.toLower());
    return std::nullopt;
}

std::optional<MachineRegistry::Value> MachineRegistry::derived(const QString& key, const QString& name) const
{
    if (key == keyOf(HKEY_LOCAL_MACHINE, ProductKey) && name == ProductValue) {
        const QString product = productNameOfThisMachine();
        if (product.isEmpty())
            return std::nullopt;
        return textValue(product);
    }
    // The language is a text of four digits, not a number. Asking for it queries the font
    // database, which needs a QGuiApplication to exist.
    if (key == keyOf(HKEY_LOCAL_MACHINE, LanguageKey) && name == LanguageValue)
        return textValue(arabicScriptFontInstalled() ? u"0429"_s : u"0409"_s);
    return std::nullopt;
}

QString MachineRegistry::productNameOfThisMachine(const QString& osReleasePath)
{
    QFile file(osReleasePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // The match is at the line's start, so PRETTY_NAME= is passed over; the first NAME= line
        // decides.
        if (!line.startsWith(u"NAME="_s))
            continue;
        QString name = line.mid(5);
        // Strips one matching pair of quotes: NAME="Some Linux" gives Some Linux. The size check
        // keeps a lone quote from being taken as both ends of a pair.
        if (name.size() >= 2 && (name.startsWith(u'"') || name.startsWith(u'\'')) && name.endsWith(name.front()))
            name = name.mid(1, name.size() - 2);
        return name;
    }
    return {};
}

// Persian text in non-Unicode programs needs a font with Arabic script; that is what the language setting stands for.
bool MachineRegistry::arabicScriptFontInstalled()
{
    return !QFontDatabase::families(QFontDatabase::Arabic).isEmpty();
}
