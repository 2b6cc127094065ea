/*
 * Stores and reads text settings in one INI file through a single QSettings object, addressing
 * each by section and key joined with a slash.
 */
#include "platform/Settings.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

Settings::Settings(const QString& iniPath)
    : m_store(iniPath, QSettings::IniFormat)
{}

QString Settings::defaultPath(const QString& programName)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + programName + u".ini"_s;
}

bool Settings::contains(const QString& section, const QString& key) const
{
    return m_store.contains(path(section, key));
}

// The fallback is returned when the entry is absent; an entry stored as empty text counts as
// present.
QString Settings::text(const QString& section, const QString& key, const QString& fallback) const
{
    return m_store.value(path(section, key), fallback).toString();
}

void Settings::setText(const QString& section, const QString& key, const QString& value)
{
    // QSettings may hold the change in memory for a while; sync() forces it to the file.
    m_store.setValue(path(section, key), value);
}

void Settings::remove(const QString& section, const QString& key)
{
    m_store.remove(path(section, key));
}
