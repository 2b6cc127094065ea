#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>

// The machine-wide key store the program reads as if it were the system's registry. Values carry a kind and raw
// bytes, as the registry hands them out. A value nobody set is derived from this machine where the program
// expects one: the product name from /etc/os-release, the non-Unicode language from the installed fonts.
class MachineRegistry
{
public:
    enum Root : quint32 {
        HKEY_CLASSES_ROOT = 0x80000000u,
        HKEY_CURRENT_USER = 0x80000001u,
        HKEY_LOCAL_MACHINE = 0x80000002u,
        HKEY_USERS = 0x80000003u,
    };
    enum Kind : quint32 { REG_NONE = 0, REG_SZ = 1, REG_EXPAND_SZ = 2, REG_BINARY = 3, REG_DWORD = 4 };

    struct Value
    {
        quint32 kind = REG_NONE;
        QByteArray data;
    };

    enum class Derivation { FromThisMachine, None };
    explicit MachineRegistry(Derivation derivation = Derivation::FromThisMachine);

    // The store every reader uses: the installed one, or one that derives from this machine.
    static MachineRegistry& current();
    static void install(MachineRegistry* registry);

    void setValue(quint32 root, const QString& path, const QString& name, const Value& value);
    // A text value as the registry keeps it: the characters and a closing zero.
    void setText(quint32 root, const QString& path, const QString& name, const QString& text, quint32 kind = REG_SZ);
    void setDword(quint32 root, const QString& path, const QString& name, qint32 number);
    void addKey(quint32 root, const QString& path);

    bool hasKey(quint32 root, const QString& path) const;
    std::optional<Value> value(quint32 root, const QString& path, const QString& name) const;

    static QString productNameOfThisMachine(const QString& osReleasePath = QStringLiteral("/etc/os-release"));
    static bool arabicScriptFontInstalled();

private:
    static QString keyOf(quint32 root, const QString& path);
    std::optional<Value> derived(const QString& key, const QString& name) const;

    Derivation m_derivation;
    QHash<QString, QHash<QString, Value>> m_keys;
};
