#include "export/DisketteFiles.h"

#include "export/ListFileLayout.h"
#include "export/ListFileSource.h"
#include "export/clsDbfRecordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using Outcome = DisketteResult::Outcome;

namespace {

// A path as the file system will take it: links of the folder (and of the file, when it exists) resolved.
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + u'/' + info.fileName();
}

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool sameFile(const QString& a, const QString& b)
{
    if (samePath(resolved(a), resolved(b)))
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

// The template is the empty table the layout describes, at least at the positions the writer fills.
bool isTemplate(const QString& path, const std::vector<DbfFieldDef>& fields)
{
    DbfTable table;
    if (!table.open(path) || table.recordCount() != 0 || table.fieldCount() < int(fields.size()))
        return false;
    for (int i = 0; i < int(fields.size()); ++i)
        if (table.field(i).name != fields[i].name)
            return false;
    return true;
}

bool syncToDevice(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

// A file in the target's folder that becomes the target by a rename; removed unless it did.
class Temporary
{
public:
    explicit Temporary(const QString& target) : m_target(target) {}
    ~Temporary()
    {
        if (!m_path.isEmpty())
            QFile::remove(m_path);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    bool create()
    {
        const QFileInfo target(m_target);
        if (target.isDir() || !target.absoluteDir().exists())
            return false;
        QTemporaryFile file(target.absoluteFilePath() + u".XXXXXX"_s);
        file.setAutoRemove(false);
        if (!file.open())
            return false;
        m_path = file.fileName();
        // The new file gets what the earlier one had; a new one the usual rights.
        file.setPermissions(target.exists()
                                ? target.permissions()
                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return true;
    }
    QString path() const { return m_path; }

    bool write(const QByteArray& bytes) const
    {
        QFile file(m_path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            return false;
        file.close();
        return file.error() == QFileDevice::NoError;
    }

    bool replaceTarget()
    {
        if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(m_target).constData()) != 0)
            return false;
        m_path.clear();
        return true;
    }

private:
    QString m_target;
    QString m_path;
};

QByteArray readAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

bool fillTable(const QString& path, const std::vector<std::vector<QVariant>>& records, std::span<const int> order)
{
    clsDbfRecordset table;
    if (!table.OpenDbf(path))
        return false;
    for (const auto& record : records)
        if (appendDbfRecord(table, record, order))
            return false;
    return table.dbfClose();
}

bool syncFolder(const QString& path)
{
    return syncToDevice(QFileInfo(path).absolutePath());
}

} // namespace

DisketteResult WriteDisketteFiles(ClsRunSql& run, double id, bool isDbf, const DisketteTargets& targets,
                                  const QString& dataFolder, const DisketteHook& hook)
{
    const auto at = [&](DisketteStep step) { return !hook || hook(step); };
    const QString karTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskKarTemplate);
    const QString worTemplate = dataFolder + u'/' + QString::fromUtf16(ListFileLayout::DskWorTemplate);

    if (sameFile(targets.header, targets.rows))
        return {Outcome::SameFile, targets.rows, {}};
    for (const QString& target : {targets.header, targets.rows})
        if (inFolder(target, dataFolder) || sameFile(target, karTemplate) || sameFile(target, worTemplate))
            return {Outcome::ProtectedTarget, target, {}};

    ListFileSource source;
    if (!readListFileSource(run, id, source))
        return {Outcome::SourceFailed, {}, {}};

    QByteArray headerBytes, rowsBytes;
    DbfListRecords records;
    if (isDbf) {
        auto formatted = formatDbfList(source.header, source.rows);
        if (formatted.failure)
            return {Outcome::ValueRefused, {}, formatted.failure};
        records = std::move(formatted.files);
        for (auto [path, fields] : {std::pair{&karTemplate, &ListFileLayout::DskKarFields()},
                                    {&worTemplate, &ListFileLayout::DskWorFields()}})
            if (!isTemplate(*path, *fields))
                return {Outcome::BadTemplate, *path, {}};
        bool read = false;
        headerBytes = readAll(karTemplate, &read);
        if (read)
            rowsBytes = readAll(worTemplate, &read);
        if (!read)
            return {Outcome::BadTemplate, karTemplate, {}};
    } else {
        auto formatted = formatTextList(source.header, source.rows);
        if (formatted.failure)
            return {Outcome::ValueRefused, {}, formatted.failure};
        headerBytes = std::move(formatted.files.header);
        rowsBytes = std::move(formatted.files.rows);
    }

    Temporary header(targets.header), rows(targets.rows);
    if (!header.create())
        return {Outcome::CannotCreate, targets.header, {}};
    if (!rows.create())
        return {Outcome::CannotCreate, targets.rows, {}};

    std::vector<int> rowOrder(ListFileLayout::DskWorFields().size());
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    const bool headerWritten = header.write(headerBytes) &&
                               (!isDbf || fillTable(header.path(), {records.header}, ListFileLayout::DskKarSetOrder)) &&
                               at(DisketteStep::HeaderWritten);
    const bool written = headerWritten && rows.write(rowsBytes) &&
                         (!isDbf || fillTable(rows.path(), records.rows, rowOrder)) && at(DisketteStep::RowsWritten);
    // A clerk who pulls the stick at the notice must have both files whole.
    if (!written || !syncToDevice(header.path()) || !syncToDevice(rows.path()) || !at(DisketteStep::BeforeRenames))
        return {Outcome::WriteFailed, {}, {}};

    if (!header.replaceTarget())
        return {Outcome::WriteFailed, {}, {}};
    if (!at(DisketteStep::HeaderReplaced) || !rows.replaceTarget())
        return {Outcome::RowsNotReplaced, targets.header, {}};
    syncFolder(targets.header);
    syncFolder(targets.rows);
    return {};
}
