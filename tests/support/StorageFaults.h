#pragma once

#include <QByteArray>
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Faults of the storage under a database, made with SQLite's own means or a small disk of the test's own.

// Another program's connection holding the file: nobody else reads or writes it until it lets go; while it only
// writes, nobody else writes; while it only reads, nobody else commits.
class LockHolder
{
public:
    enum Kind { Whole, Writing, Reading };
    explicit LockHolder(const QString& file, Kind kind = Whole);
    ~LockHolder();
    bool holding() const { return m_holding; }

private:
    QString m_name;
    bool m_holding = false;
};

// A disk of the given size mounted at the folder, seen by this test process only; nothing when the machine
// allows no such disk (the caller skips).
bool MountSmallDisk(const QString& folder, qint64 bytes);
void UnmountSmallDisk(const QString& folder);
// The small disk at the folder becomes read-only, as a write-protected stick is.
bool RemountReadOnly(const QString& folder);
// Fills the disk under the folder with a file of its own, leaving about this many bytes free; its path, or nothing
// when it could not be made.
QString FillDisk(const QString& folder, qint64 leaveFree = 0);

// A trigger that refuses the event ("BEFORE UPDATE OF Photo ON Support") with the message, where the condition holds
// (none: always): the statements that make it, in the engine's own form, and the one that removes it.
QStringList RefusingTrigger(const QSqlDatabase& db, const QString& name, const QString& event, const QString& message,
                            const QString& condition = {});
QString DroppingTrigger(const QSqlDatabase& db, const QString& name, const QString& table);

// Files are checked byte for byte: each file of the folder by name.
QMap<QString, QByteArray> FolderBytes(const QString& folder);

// While it lives, this thread touches files as an ordinary user would, so a folder or file without write permission
// stays unwritten even when the tests run as root. The tree is handed to that user first.
class OrdinaryUser
{
public:
    explicit OrdinaryUser(const QString& tree);
    ~OrdinaryUser();

private:
    bool m_switched = false;
};
