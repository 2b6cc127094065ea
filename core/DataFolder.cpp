#include "core/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace DataFolder {

QString defaultPath()
{
    // One folder for both programs, whatever their executable names.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Velmora/DataBase"_s;
}

QString deliveredPath()
{
    return QCoreApplication::applicationDirPath() + u"/DataBase"_s;
}

QString workingDatabase(const QString& folder)
{
    return folder + u"/Dozovuvidor2.db"_s;
}

QString oldDatabase(const QString& folder)
{
    return folder + u"/Dozovuvidor.db"_s;
}

SeedResult seed(const QString& delivered, const QString& target)
{
    SeedResult result;
    if (!QDir().mkpath(target)) {
        result.ok = false;
        result.failure = target;
        return result;
    }
    const QDir source(delivered);
    for (const QString& name : source.entryList(QDir::Files, QDir::Name)) {
        const QString destination = target + u'/' + name;
        if (QFile::exists(destination))
            continue;
        // Copy to a temporary name first so a half-written file never passes for a delivered one.
        const QString partial = destination + u".partial"_s;
        QFile::remove(partial);
        if (!QFile::copy(source.filePath(name), partial) || !QFile::rename(partial, destination)) {
            QFile::remove(partial);
            result.ok = false;
            result.failure = destination;
            return result;
        }
        QFile(destination)
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        result.copied << name;
    }
    // A folder of the delivered set (the earlier edition's templates) is seeded the same way.
    for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const SeedResult inner = seed(source.filePath(name), target + u'/' + name);
        for (const QString& copied : inner.copied)
            result.copied << name + u'/' + copied;
        if (!inner.ok) {
            result.ok = false;
            result.failure = inner.failure;
            return result;
        }
    }
    return result;
}

} // namespace DataFolder
