#include "platform/DialogFileChooser.h"

#include <QCalendar>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {
const QString Headers[] = {u"نام"_s, u"اندازه"_s, u"نوع"_s, u"تاريخ تغيير"_s};
const QString Folder = u"پوشه"_s;
const QString FileOfKind = u"فايل %1"_s;
const QString File = u"فايل"_s;
const QString Bytes = u"%1 بايت"_s;
const QString Kilobytes = u"%1 كيلوبايت"_s;
const QString Megabytes = u"%1 مگابايت"_s;
const QString Gigabytes = u"%1 گيگابايت"_s;

// The toolkit's dialog names a folder, a size and a date in the words and calendar of the system's locale; the
// clerk reads them in Persian, and the date by the Persian calendar, digits as the program writes them elsewhere.
class PersianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return Headers[section];
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || index.column() == 0 || !files)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case 1: return info.isDir() ? QString() : size(info.size());
        case 2:
            if (info.isDir())
                return Folder;
            return info.suffix().isEmpty() ? File : FileOfKind.arg(info.suffix().toUpper());
        case 3: return date(info.lastModified());
        default: return QIdentityProxyModel::data(index, role);
        }
    }

    static QString size(qint64 bytes)
    {
        if (bytes < 1024)
            return Bytes.arg(bytes);
        // Rounded up, as a size that must fit somewhere is read.
        if (bytes < 1024 * 1024)
            return Kilobytes.arg((bytes + 1023) / 1024);
        const double megabytes = double(bytes) / (1024.0 * 1024.0);
        if (megabytes < 1024)
            return Megabytes.arg(megabytes, 0, 'f', 1);
        return Gigabytes.arg(megabytes / 1024.0, 0, 'f', 1);
    }

    static QString date(const QDateTime& when)
    {
        if (!when.isValid())
            return {};
        const QCalendar persian(QCalendar::System::Jalali);
        const QCalendar calendar = persian.isValid() ? persian : QCalendar();
        const QCalendar::YearMonthDay day = calendar.partsFromDate(when.date());
        return u"%1/%2/%3 %4"_s.arg(day.year, 4, 10, QChar(u'0'))
            .arg(day.month, 2, 10, QChar(u'0'))
            .arg(day.day, 2, 10, QChar(u'0'))
            .arg(when.time().toString(u"HH:mm"_s));
    }
};

// Name filters of the toolkit's dialog ignore letter case unless told otherwise, as the system's did.
QString ask(QWidget* parent, const FileChooser::Request& request, QFileDialog::FileMode mode,
            QFileDialog::AcceptMode accept)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    // The toolkit's own dialog, whose columns speak Persian; a desktop's dialog would speak the desktop's language.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new PersianFileColumns(&dialog));
    // The toolkit sizes the columns for its own words; ours take what their texts need, so no date is cut.
    if (auto* view = dialog.findChild<QTreeView*>(u"treeView"_s)) {
        for (int column = 1; column < 4; ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setFileMode(mode);
    dialog.setAcceptMode(accept);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmReplace);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
} // namespace

QString DialogFileChooser::openFile(QWidget* parent, const Request& request)
{
    return ask(parent, request, QFileDialog::ExistingFile, QFileDialog::AcceptOpen);
}

QString DialogFileChooser::saveFile(QWidget* parent, const Request& request)
{
    return ask(parent, request, QFileDialog::AnyFile, QFileDialog::AcceptSave);
}

QString DialogFileChooser::chooseFolder(QWidget* parent, const Request& request)
{
    return ask(parent, request, QFileDialog::Directory, QFileDialog::AcceptOpen);
}
