#include "core/WholeFile.h"

#include "core/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace WholeFile {
namespace {

using Outcome = Result::Outcome;

// A path as the file system will take it: links of the folder (and of the file, when it exists) resolved.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool sameFile(const QString& a, const QString& b)
{
    if (resolved(a).compare(resolved(b), Qt::CaseInsensitive) == 0)
        return true;
    struct stat sa
    {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool inFolder(const QString& path, const QString& folder)
{
    const QString inside = resolved(folder) + u'/';
    return resolved(path).startsWith(inside, Qt::CaseInsensitive) || sameFile(path, folder);
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool syncToDevice(const QString& path, QString* reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = systemError();
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    if (!synced)
        *reason = systemError();
    if (::close(fd) != 0 && synced) {
        *reason = systemError();
        return false;
    }
    return synced;
}

// A file beside the target that becomes the target by a rename; removed unless it did.
class Temporary
{
public:
    explicit Temporary(const QString& target)
        : m_target(target)
    {}
    ~Temporary()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool create(QString* reason)
    {
        const QFileInfo target(m_target);
        if (target.isDir() || !target.absoluteDir().exists()) {
            *reason = target.isDir() ? u"a folder stands at the path"_s : u"the folder does not exist"_s;
            return false;
        }
        QTemporaryFile file(target.absoluteFilePath() + u".XXXXXX"_s);
        file.setAutoRemove(false);
        if (!file.open()) {
            *reason = file.errorString();
            return false;
        }
        m_path = file.fileName();
        // The new file gets what the earlier one had; a new one the usual rights.
        file.setPermissions(target.exists()
                                ? target.permissions()
                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    }
    QString path() const { return m_path; }

    bool write(const QByteArray& bytes, QString* reason) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush()) {
            *reason = file.errorString();
            return false;
        }
        file.close();
        if (file.error() != QFileDevice::NoError) {
            *reason = file.errorString();
            return false;
        }
        return true;
    }

    bool replaceTarget(QString* reason)
    {
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0) {
            *reason = systemError();
            return false;
        }
        m_path.clear();
        return true;
    }

private:
    QString m_target;
    QString m_path;
};

} // namespace

Guard Guard::installed()
{
    return {AppContext::current().dataFolder, {}};
}

Result check(const QStringList& targets, const Guard& guard)
{
    for (int i = 0; i < targets.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (sameFile(targets[j], targets[i]))
                return {Outcome::SameFile, targets[i], {}, 0};
    for (const QString& target : targets) {
        bool guarded = !guard.dataFolder.isEmpty() && inFolder(target, guard.dataFolder);
        for (const QString& file : guard.protectedFiles)
            guarded = guarded || sameFile(target, file);
        if (guarded)
            return {Outcome::ProtectedTarget, target, {}, 0};
    }
    return {};
}

Result write(const std::vector<Piece>& pieces, const Guard& guard, const Hook& hook)
{
    const auto at = [&](Step step, int piece) { return !hook || hook(step, piece); };
    QStringList targets;
    for (const Piece& piece : pieces)
        targets << piece.target;
    if (Result refused = check(targets, guard); !refused.written())
        return refused;

    QString reason;
    std::vector<std::unique_ptr<Temporary>> temporaries;
    for (const Piece& piece : pieces) {
        temporaries.push_back(std::make_unique<Temporary>(piece.target));
        if (!temporaries.back()->create(&reason))
            return {Outcome::CannotCreate, piece.target, reason, 0};
    }

    for (int i = 0; i < int(pieces.size()); ++i) {
        const Temporary& file = *temporaries[i];
        if (!file.write(pieces[i].bytes, &reason))
            return {Outcome::WriteFailed, pieces[i].target, reason, 0};
        if (pieces[i].finish && !pieces[i].finish(file.path()))
            return {Outcome::WriteFailed, pieces[i].target, u"the file could not be completed"_s, 0};
        if (!at(Step::Written, i))
            return {Outcome::WriteFailed, pieces[i].target, u"stopped"_s, 0};
    }
    // A clerk who pulls the stick at the notice must have every file whole.
    for (int i = 0; i < int(pieces.size()); ++i)
        if (!syncToDevice(temporaries[i]->path(), &reason))
            return {Outcome::WriteFailed, pieces[i].target, reason, 0};
    if (!at(Step::BeforeRenames, -1))
        return {Outcome::WriteFailed, {}, u"stopped"_s, 0};

    for (int i = 0; i < int(pieces.size()); ++i) {
        const bool stopped = i > 0 && !at(Step::Replaced, i - 1);
        if (stopped || !temporaries[i]->replaceTarget(&reason))
            return {i == 0 ? Outcome::WriteFailed : Outcome::PartlyReplaced, pieces[i].target,
                    stopped ? u"stopped"_s : reason, i};
    }
    // The renames themselves reach the device with their folders.
    QSet<QString> folders;
    for (const Piece& piece : pieces)
        folders.insert(QFileInfo(piece.target).absolutePath());
    for (const QString& folder : folders)
        syncToDevice(folder, &reason);
    return {};
}

Result write(const Piece& piece, const Guard& guard)
{
    return write(std::vector<Piece>{piece}, guard);
}

} // namespace WholeFile
