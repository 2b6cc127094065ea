#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// Keys and values as the system's registry keeps them, and the file that makes them outlive a process. Paths and
// names match without regard to case; a trailing separator names the same key. Only Qt Core: the reader library
// registers itself through this class.
class RegistryStore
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

    void setValue(quint32 root, const QString& path, const QString& name, const Value& value);
    // A text value as the registry keeps it: the characters and a closing zero.
    void setText(quint32 root, const QString& path, const QString& name, const QString& text, quint32 kind = REG_SZ);
    void setDword(quint32 root, const QString& path, const QString& name, qint32 number);
    void addKey(quint32 root, const QString& path);
    // The key with its values and every key below it; false when there was no such key.
    bool removeKey(quint32 root, const QString& path);

    bool hasStoredKey(quint32 root, const QString& path) const;
    std::optional<Value> storedValue(quint32 root, const QString& path, const QString& name) const;

    // The machine's registry file: $VELMORA_MACHINE_REGISTRY when set (tests), else "velmora/machine-registry" in
    // the user's configuration folder.
    static QString persistentPath();
    // A missing file is an empty registry; an unreadable or foreign one fails.
    bool load(const QString& path);
    // Written whole to a temporary file that then replaces the old one, so a reader never sees half a file.
    bool save(const QString& path) const;
    // Load, change, save under a lock file, so two processes registering at once do not lose each other's keys.
    static bool update(const QString& path, const std::function<bool(RegistryStore&)>& change);

protected:
    static QString keyOf(quint32 root, const QString& path);

    QHash<QString, QHash<QString, Value>> m_keys;
};
