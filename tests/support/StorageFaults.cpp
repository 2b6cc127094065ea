/*
 * Makes storage fail on purpose for tests of a database. LockHolder keeps an SQLite file locked
 * through a second connection, the trigger functions build statements for the caller to run, the
 * disk functions mount, fill and write-protect a small tmpfs, and OrdinaryUser gives up root's
 * file rights for a scope. LockHolder and OrdinaryUser undo their lock or switch in their
 * destructors, while a mounted disk and a filler file stay until the caller removes them or the
 * process ends.
 */
#include "tests/support/StorageFaults.h"

#include "core/SqlDialect.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <sched.h>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
constexpr uid_t NobodyId = 65534;
}

// The random name lets several holders live side by side in Qt's connection registry. If the file
// does not open or the lock is refused, holding() stays false, so a test has to check it before
// relying on the lock.
LockHolder::LockHolder(const QString& file, Kind kind)
    : m_name(u"holder-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_name);
    db.setDatabaseName(file);
    if (!db.open())
        return;
    QSqlQuery query(db);
    switch (kind) {
    case Whole: m_holding = query.exec(u"BEGIN EXCLUSIVE"_s); break;
    case Writing: m_holding = query.exec(u"BEGIN IMMEDIATE"_s); break;
    // A read inside a transaction keeps its shared lock until the transaction ends.
    case Reading:
        // BEGIN alone takes no lock in SQLite; reading sqlite_master is what takes the shared one.
        m_holding = query.exec(u"BEGIN"_s) && query.exec(u"SELECT count(*) FROM sqlite_master"_s) && query.next();
        break;
    }
}

LockHolder::~LockHolder()
{
    {
        // The inner block ends the handle's life before removeDatabase, which would otherwise warn
        // of a connection still in use. The false keeps Qt from opening a connection that had
        // failed to open.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_holding)
            QSqlQuery(db).exec(u"ROLLBACK"_s);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

QStringList RefusingTrigger(const QSqlDatabase& db, const QString& name, const QString& event, const QString& message,
                            const QString& condition)
{
    if (!SqlDialect::IsServer(db)) {
        const QString when = condition.isEmpty() ? QString() : u" WHEN "_s + condition;
        return {u"CREATE TRIGGER %1 %2%3 BEGIN SELECT RAISE(ABORT, '%4'); END"_s.arg(name, event, when, message)};
    }
    // PostgreSQL wants the condition in parentheses and the body in a function, so two statements
    // come back and must run in this order: the trigger names the function.
    const QString when = condition.isEmpty() ? QString() : u" WHEN ("_s + condition + u')';
    return {u"CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION '%2'; END$$"_s.arg(
                name, message),
            u"CREATE TRIGGER %1 %2 FOR EACH ROW%3 EXECUTE FUNCTION %1()"_s.arg(name, event, when)};
}

QString DroppingTrigger(const QSqlDatabase& db, const QString& name, const QString& table)
{
    // PostgreSQL trigger names belong to their table, SQLite's to the whole database.
    return SqlDialect::IsServer(db) ? u"DROP TRIGGER %1 ON %2"_s.arg(name, table) : u"DROP TRIGGER %1"_s.arg(name);
}

// The namespace is split off once per process, at the first call, and its result is kept for later
// calls. Making the mounts private stops a new disk from spreading back to the machine's own
// namespace.
bool MountSmallDisk(const QString& folder, qint64 bytes)
{
    // Only this process sees the disk, and it goes with the process whatever happens to the test.
    static const bool ownNamespace =
        unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    if (!ownNamespace || !QDir().mkpath(folder))
        return false;
    const QByteArray options = "size=" + QByteArray::number(bytes);
    return mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
}

void UnmountSmallDisk(const QString& folder)
{
    // Detaching works even while a file on the disk is still open; a plain unmount would fail as
    // busy.
    umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

bool RemountReadOnly(const QString& folder)
{
    // The kernel refuses this while a file on the disk is open for writing, so writers must close
    // first.
    return mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

QString FillDisk(const QString& folder, qint64 leaveFree)
{
    QFile filler(folder + u"/filler"_s);
    // Unbuffered, so a full disk shows at once as a short or failed write, which is what ends the
    // loop below.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size()) {
    }
    // Cutting the file's end gives the space back: a filler of 1048576 bytes with leaveFree 8192
    // shrinks to 1040384. Asking for more than its size empties it.
    if (leaveFree > 0)
        filler.resize(qMax<qint64>(0, filler.size() - leaveFree));
    return filler.fileName();
}

QMap<QString, QByteArray> FolderBytes(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Keys are paths relative to the folder, such as "sub/a.db", so equal names in different
        // subfolders stay apart. Empty folders leave no entry.
        files.insert(QDir(folder).relativeFilePath(file.fileName()),
                     file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable");
    }
    return files;
}

OrdinaryUser::OrdinaryUser(const QString& tree)
{
    if (geteuid() != 0)
        return;
    QDirIterator it(tree, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    QStringList paths{tree};
    while (it.hasNext())
        paths << it.next();
    // Ownership changes before the switch, because leaving user 0 takes away the right to chown.
    // lchown changes a link itself, not its target. One failure ends the constructor with the
    // thread still root.
    for (const QString& path : std::as_const(paths)) {
        if (lchown(QFile::encodeName(path).constData(), NobodyId, NobodyId) != 0)
            return;
    }
    setfsgid(NobodyId);
    setfsuid(NobodyId);
    m_switched = true;
}

OrdinaryUser::~OrdinaryUser()
{
    if (!m_switched)
        return;
    // Return is possible because the effective user stayed root throughout. The file ids belong to
    // the thread, so the object must end on the thread that made it; the tree keeps its new owner.
    setfsuid(0);
    setfsgid(0);
}
