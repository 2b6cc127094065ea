/*
 * Replaces one or more files by way of temporaries, so that a failure leaves the earlier files
 * standing for as long as it can. A group passes check, then gets one Temporary per target; these
 * are filled, finished, given their rights, synced and renamed in the caller's order, and each
 * stage runs over the whole group before the next begins. SystemError carries the failing call's
 * errno through the helpers into the Result. writeMarked wraps the same write between laying and
 * removing a mark file, which interrupted later reads to clear up after a killed process.
 */
#include "core/WholeFile.h"

#include "core/AppContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <utility>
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
    // A canonical path exists only for something that is there, so a target not yet made has its
    // folder resolved and its own name put back. When the folder is missing too, the plain
    // absolute path stands in.
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool sameFile(const QString& a, const QString& b)
{
    // Names are compared first, because this also works for targets that do not exist yet.
    if (resolved(a).compare(resolved(b), Qt::CaseInsensitive) == 0)
        return true;
    struct stat sa
    {
    }, sb{};
    // Device and inode catch what names cannot, such as two hard links to one file. If either stat
    // fails, the two count as different.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool inFolder(const QString& path, const QString& folder)
{
    // The slash at the end keeps a sibling out: with the folder /data, /data2/a.dbf does not
    // match, while /data/x/a.dbf does. The folder itself lacks that slash, so sameFile tests for
    // it.
    const QString inside = resolved(folder) + u'/';
    return resolved(path).startsWith(inside, Qt::CaseInsensitive) || sameFile(path, folder);
}

// What the system said of the call that failed, taken at once, before another call can change errno.
struct SystemError
{
    int number = 0;
    QString text;

    // The default argument is evaluated at each call, so it reads errno as it stands there. The
    // result is false at all times, which lets a helper record the error and fail in one return
    // statement.
    bool take(int error = errno)
    {
        number = error;
        text = QString::fromLocal8Bit(std::strerror(error));
        return false;
    }
};

// Opens by path, since a temporary's own descriptor is closed by the time it is synced; a
// read-only descriptor is enough for fsync and serves for folders as well.
bool syncToDevice(const QString& path, SystemError* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return error->take();
    if (::fsync(fd) != 0) {
        // The error is taken before close, which could overwrite errno.
        error->take();
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0 || error->take();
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
        // The descriptor is still open only if the write stopped early. The path is empty when
        // create failed or the rename succeeded, so a file that has become the target is not
        // removed.
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool create(SystemError* error)
    {
        const QFileInfo target(m_target);
        // A rename onto a folder would fail only after all the bytes were written, so it is
        // refused here.
        if (target.isDir())
            return error->take(EISDIR);
        // The new file gets what the earlier one had, once it is written (a read-only one is written all the same);
        // a new one the usual rights.
        struct stat earlier
        {};
        m_mode = ::stat(QFile::encodeName(m_target).constData(), &earlier) == 0 ? earlier.st_mode & 07777 : 0644;
        static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            QString path = target.absoluteFilePath() + u'.';
            // The array's size counts its closing zero, hence the minus one. The six letters or
            // digits must stay in step with the pattern in interrupted, or leftovers would not be
            // found.
            for (int i = 0; i < 6; ++i)
                path += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
            // O_EXCL makes the open fail on a name already taken instead of overwriting that file.
            // Until takeRights runs, only the owner can read the contents.
            m_fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (m_fd >= 0) {
                m_path = path;
                return true;
            }
            // Only a name clash is worth another draw; a missing folder or a refused right would
            // fail the same way each time.
            if (errno != EEXIST)
                return error->take();
        }
        return error->take(EEXIST);
    }
    QString path() const { return m_path; }

    // The bytes, then the file closed for what finishes it.
    bool write(const QByteArray& bytes, SystemError* error)
    {
        const char* at = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, at, size_t(left));
            // A signal before any byte was written is no failure, so the same call is made again.
            // A short write moves on: of 10000 bytes with 4096 taken, 5904 are left.
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return error->take();
            at += written;
            left -= written;
        }
        // The descriptor is set to -1 before the result of close is known, so the destructor
        // cannot close the same number twice.
        return ::close(std::exchange(m_fd, -1)) == 0 || error->take();
    }

    bool takeRights(SystemError* error) const
    {
        // chmod is not narrowed by the umask, unlike the mode given to open. It comes after
        // finish, which may need to write, and before the sync, so the rights reach the device
        // too.
        return ::chmod(QFile::encodeName(m_path).constData(), m_mode) == 0 || error->take();
    }

    bool replaceTarget(SystemError* error)
    {
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
            return error->take();
        // Disarms the destructor: the temporary name no longer exists.
        m_path.clear();
        return true;
    }

private:
    QString m_target;
    QString m_path;
    int m_fd = -1;
    mode_t m_mode = 0644;
};

const QString MarkName = u"DSKEXPORT.UNFINISHED"_s;

QString markBeside(const QString& target)
{
    return QFileInfo(target).absoluteDir().filePath(MarkName);
}

// Written straight and synced: a mark cut short still names what it got to.
bool leaveMark(const std::vector<Piece>& pieces, SystemError* error)
{
    // One absolute path to a line, so that interrupted can find targets in other folders than the
    // mark's. The group must not be empty, as the mark lies beside its first piece.
    QByteArray lines;
    for (const Piece& piece : pieces)
        lines += QFile::encodeName(QFileInfo(piece.target).absoluteFilePath()) + '\n';
    const int fd = ::open(QFile::encodeName(markBeside(pieces.front().target)).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return error->take();
    const ssize_t written = ::write(fd, lines.constData(), size_t(lines.size()));
    // A write cut short is a full disk.
    if (written != lines.size() || ::fsync(fd) != 0) {
        // A short write sets no errno, so one is supplied; a failed write or fsync keeps its own.
        error->take(written >= 0 && written < lines.size() ? ENOSPC : errno);
        ::close(fd);
        return false;
    }
    return ::close(fd) == 0 || error->take();
}

const QString MsgNoFolder = u".اين پوشه وجود ندارد"_s;
const QString MsgFolderClosed = u".در اين پوشه نمي توان فايل نوشت"_s;
const QString MsgDiskFull = u".جاي خالي در ديسک نمانده است"_s;
const QString MsgReadOnlyDisk = u".اين ديسک فقط خواندني است"_s;
const QString MsgNotWritten = u".اين فايل نوشته نشد"_s;

} // namespace

Guard Guard::installed()
{
    return {AppContext::current().dataFolder, {}};
}

Result check(const QStringList& targets, const Guard& guard)
{
    // Each target is compared with those before it, so the later one is reported: for A, B, A the
    // third is named.
    for (int i = 0; i < targets.size(); ++i)
        for (int j = 0; j < i; ++j)
            if (sameFile(targets[j], targets[i]))
                return {Outcome::SameFile, targets[i], {}, 0};
    for (const QString& target : targets) {
        // An empty data folder guards nothing and must be skipped, not resolved as a path.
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
    // Without a hook every step is allowed.
    const auto at = [&](Step step, int piece) { return !hook || hook(step, piece); };
    QStringList targets;
    for (const Piece& piece : pieces)
        targets << piece.target;
    if (Result refused = check(targets, guard); !refused.written())
        return refused;

    SystemError error;
    const auto failed = [&](Outcome outcome, const QString& target, int replaced = 0) {
        return Result{outcome, target, error.text, replaced, error.number};
    };
    std::vector<std::unique_ptr<Temporary>> temporaries;
    for (const Piece& piece : pieces) {
        // Temporary can be neither copied nor moved, so the vector holds pointers. Any early
        // return destroys the vector, and with it each temporary not yet renamed.
        temporaries.push_back(std::make_unique<Temporary>(piece.target));
        if (!temporaries.back()->create(&error))
            return failed(Outcome::CannotCreate, piece.target);
    }

    for (int i = 0; i < int(pieces.size()); ++i) {
        Temporary& file = *temporaries[i];
        if (!file.write(pieces[i].bytes, &error))
            return failed(Outcome::WriteFailed, pieces[i].target);
        if (pieces[i].finish) {
            // Cleared so that an errno left by an earlier call is not blamed on finish. With 0
            // afterwards, no system call explains the failure and a fixed text replaces the
            // system's.
            errno = 0;
            if (!pieces[i].finish(file.path())) {
                const int number = errno;
                error.take(number);
                if (number == 0)
                    error.text = u"the file could not be completed"_s;
                return failed(Outcome::WriteFailed, pieces[i].target);
            }
        }
        if (!at(Step::Written, i))
            return {Outcome::WriteFailed, pieces[i].target, u"stopped"_s, 0};
    }
    // A clerk who pulls the stick at the notice must have every file whole.
    for (int i = 0; i < int(pieces.size()); ++i)
        if (!temporaries[i]->takeRights(&error) || !syncToDevice(temporaries[i]->path(), &error))
            return failed(Outcome::WriteFailed, pieces[i].target);
    if (!at(Step::BeforeRenames, -1))
        return {Outcome::WriteFailed, {}, u"stopped"_s, 0};

    for (int i = 0; i < int(pieces.size()); ++i) {
        // Before the first rename nothing has changed. If the second of three renames fails, i is
        // 1: the result is PartlyReplaced with replaced 1, naming the second target, and the last
        // two temporaries are removed.
        const Outcome outcome = i == 0 ? Outcome::WriteFailed : Outcome::PartlyReplaced;
        // The hook for a finished rename is asked at the start of the next round, so the last
        // piece gets none.
        if (i > 0 && !at(Step::Replaced, i - 1))
            return {outcome, pieces[i].target, u"stopped"_s, i};
        if (!temporaries[i]->replaceTarget(&error))
            return failed(outcome, pieces[i].target, i);
    }
    // The renames themselves reach the device with their folders.
    QSet<QString> folders;
    for (const Piece& piece : pieces)
        folders.insert(QFileInfo(piece.target).absolutePath());
    // Each folder is synced once, however many targets it holds. An error here does not alter the
    // result, as the targets are already replaced.
    for (const QString& folder : folders)
        syncToDevice(folder, &error);
    return {};
}

Result write(const Piece& piece, const Guard& guard)
{
    return write(std::vector<Piece>{piece}, guard);
}

Result writeMarked(const std::vector<Piece>& pieces, const Guard& guard, const Hook& hook)
{
    QStringList targets;
    for (const Piece& piece : pieces)
        targets << piece.target;
    // Checked before the mark is laid, so a refusal leaves no trace; write checks again. An empty
    // group returns here as written, because front() below needs a piece.
    if (Result refused = check(targets, guard); !refused.written() || pieces.empty())
        return refused;
    SystemError error;
    if (!leaveMark(pieces, &error)) {
        // A mark that failed halfway may exist already, and would be taken for an interrupted
        // write.
        QFile::remove(markBeside(pieces.front().target));
        return {Outcome::CannotCreate, pieces.front().target, error.text, 0, error.number};
    }
    const Result result = write(pieces, guard, hook);
    QFile::remove(markBeside(pieces.front().target));
    return result;
}

QStringList interrupted(const QString& folder)
{
    QFile mark(QDir(folder).filePath(MarkName));
    if (!mark.open(QIODevice::ReadOnly))
        return {};
    QStringList targets;
    for (const QByteArray& line : mark.readAll().split('\n'))
        if (!line.isEmpty())
            targets << QFile::decodeName(line);
    mark.close();
    // The temporaries are named after their target and six characters more.
    for (const QString& target : targets) {
        const QFileInfo info(target);
        // The name is escaped so its dots match only dots: A.DBF.x7Qp2Z is a leftover of A.DBF.
        // Hidden files are listed too, for targets whose names begin with a dot.
        const QRegularExpression temporary(u"^"_s + QRegularExpression::escape(info.fileName()) +
                                           u"\\.[A-Za-z0-9]{6}$"_s);
        QDir dir = info.absoluteDir();
        for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
            if (temporary.match(name).hasMatch())
                dir.remove(name);
    }
    mark.remove();
    return targets;
}

QString whyNotWritten(const QString& target, int error)
{
    const QString folder = QFileInfo(target).absolutePath();
    switch (error) {
    case ENOSPC:
    case EDQUOT: return MsgDiskFull + u"\r\n"_s + target;
    case EROFS: return MsgReadOnlyDisk + u"\r\n"_s + folder;
    case EACCES:
    case EPERM: return MsgFolderClosed + u"\r\n"_s + folder;
    case ENOENT:
    case ENOTDIR:
        // The same errors can come up although the folder is there; then the general message with
        // the system's text is used.
        if (!QFileInfo(folder).isDir())
            return MsgNoFolder + u"\r\n"_s + folder;
        break;
    // A folder standing at the path: the path names no file to write.
    case 0:
    // Zero means no system call failed, so there is no system text to add.
    case EISDIR: return MsgNotWritten + u"\r\n"_s + target;
    default: break;
    }
    return MsgNotWritten + u"\r\n"_s + target + u"\r\n"_s + QString::fromLocal8Bit(std::strerror(error));
}

} // namespace WholeFile
