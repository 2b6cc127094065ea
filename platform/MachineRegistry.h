#pragma once

#include "platform/RegistryStore.h"

#include <QString>
#include <optional>

// The machine-wide key store the program reads as if it were the system's registry. Values carry a kind and raw
// bytes, as the registry hands them out. A value nobody set is derived from this machine where the program
// expects one: the product name from /etc/os-release, the non-Unicode language from the installed fonts.
class MachineRegistry : public RegistryStore
{
public:
    enum class Derivation { FromThisMachine, None };
    explicit MachineRegistry(Derivation derivation = Derivation::FromThisMachine);

    // The store every reader uses: the installed one, or the machine's registry file with what derives from this
    // machine.
    static MachineRegistry& current();
    static void install(MachineRegistry* registry);

    bool hasKey(quint32 root, const QString& path) const;
    std::optional<Value> value(quint32 root, const QString& path, const QString& name) const;

    static QString productNameOfThisMachine(const QString& osReleasePath = QStringLiteral("/etc/os-release"));
    static bool arabicScriptFontInstalled();

private:
    std::optional<Value> derived(const QString& key, const QString& name) const;

    Derivation m_derivation;
};
