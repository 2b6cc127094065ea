#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>

// The per-user settings area: one INI file per executable name, sections and keys as the program names them.
class Settings
{
public:
    explicit Settings(const QString& iniPath);

    // Where a program keeps its settings when nothing else is said: the user's config folder.
    static QString defaultPath(const QString& programName);

    bool contains(const QString& section, const QString& key) const;
    QString text(const QString& section, const QString& key, const QString& fallback = {}) const;
    void setText(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);
    void sync() { m_store.sync(); }
    QString fileName() const { return m_store.fileName(); }

private:
    static QString path(const QString& section, const QString& key) { return section + u'/' + key; }
    mutable QSettings m_store;
};
