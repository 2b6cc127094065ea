#pragma once

#include <QString>
#include <QStringList>

// The working files live in the user's DataBase folder; the program ships a delivered copy of each.
namespace DataFolder {
QString defaultPath();
QString deliveredPath();
// Copies each delivered file that the data folder lacks, folders of the delivered set included; a file already
// there is never touched. Returns the names copied (a folder's as "folder/name"), or nothing with ok false when the folder could not be made or a copy failed.
struct SeedResult
{
    bool ok = true;
    QStringList copied;
    QString failure;
};
SeedResult seed(const QString& delivered, const QString& target);
QString workingDatabase(const QString& folder);
QString oldDatabase(const QString& folder);
} // namespace DataFolder
