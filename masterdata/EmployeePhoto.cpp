#include "masterdata/EmployeePhoto.h"

#include "core/AppContext.h"
#include "core/BASE64.h"
#include "core/ClsRunSql.h"
#include "core/ErrorRows.h"
#include "core/clsConnection.h"
#include "core/WaitCursor.h"
#include "masterdata/EmployeeTexts.h"
#include "masterdata/InputGroups.h"
#include "platform/FileChooser.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;
using namespace EmployeeTexts;

namespace {
const QString StorePhoto = u"UPDATE Support SET Photo = ?, PhotoSize1 = ? WHERE Bim_pers = ?"_s;
const QString ReadPhoto = u"SELECT Photo, PhotoSize1 FROM Support WHERE risuID = ?"_s;
const QString PhotoPrefix = u"TMP"_s;
} // namespace

void EmployeePhoto::build(InputGroups& groups, int g, int row)
{
    QGroupBox* group = groups.group(g);
    m_button = new QPushButton(CmdPathCaption, group);
    m_button->setToolTip(CmdPathHint);
    m_path = new QLineEdit(group);
    m_path->setAutoFillBackground(true);
    QPalette grey = m_path->palette();
    grey.setColor(QPalette::Base, Qt::lightGray);
    m_path->setPalette(grey);
    m_frame = new QLabel(group);
    m_frame->setToolTip(PicHint);
    m_frame->setFixedSize(150, 220);
    m_frame->setFrameShape(QFrame::Box);
    m_frame->setAlignment(Qt::AlignCenter);
    // The button and its path share a row; the picture stands under them, clear of both.
    groups.place(g, row, 0, LblPhoto, m_button, true)->setToolTip(PhotoLabelHint);
    groups.beside(g, row, 0, m_path, true);
    groups.addToTabOrder(g, row, 1, m_path);
    groups.beside(g, row + 1, 0, m_frame);
}

QString EmployeePhoto::askPath()
{
    FileChooser* files = AppContext::current().files;
    if (!files)
        return {};
    const QString path = files->openFile(&m_window, {PicDialogTitle, {}, {}});
    if (!path.isEmpty())
        m_path->setText(path);
    return path;
}

bool EmployeePhoto::choose()
{
    const QString path = askPath();
    QImage image;
    // A file that is no picture leaves the picture shown, and chosen, as it was.
    if (path.isEmpty() || !image.load(path))
        return false;
    show(image);
    m_chosen = true;
    return true;
}

void EmployeePhoto::choosePath()
{
    askPath();
}

void EmployeePhoto::show(const QImage& image)
{
    m_picture = image;
    if (image.isNull())
        m_frame->clear();
    else
        m_frame->setPixmap(QPixmap::fromImage(image).scaled(m_frame->size(), Qt::KeepAspectRatio));
}

void EmployeePhoto::showStored(ClsRunSql& runner, const QString& bim)
{
    m_chosen = false;
    QString file;
    ExtractImage(runner, bim, file);
    QImage image;
    if (!file.isEmpty()) {
        image.load(file);
        QFile::remove(file);
    }
    show(image);
}

void EmployeePhoto::forget()
{
    m_chosen = false;
    if (m_path)
        m_path->clear();
}

QString EmployeePhoto::FileGetTempName(const QString& sFilePrefix)
{
    if (TempFolderPath.isEmpty()) {
        TempFolderPath = QDir::tempPath();
        if (!TempFolderPath.endsWith(u'/'))
            TempFolderPath += u'/';
    }
    QTemporaryFile file(TempFolderPath + sFilePrefix + u"XXXXXX.tmp"_s);
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

QByteArray EmployeePhoto::ExtractImage(ClsRunSql& runner, const QString& sPicId, QString& file_name)
{
    WaitCursor wait;
    Recordset rs;
    if (!runner.RunMySql(rs, ReadPhoto, {sPicId}))
        return {};
    QByteArray photo;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        if (rs.Fields(0).isNull())
            continue;
        QByteArray bytes = rs.Fields(0).toByteArray();
        bool sized = false;
        const qlonglong size = rs.Fields(1).toLongLong(&sized);
        if (sized && size >= 0 && size < bytes.size())
            bytes.truncate(size);
        const QString path = FileGetTempName(PhotoPrefix);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            continue;
        file_name = path;
        photo = bytes;
    }
    return photo;
}

EmployeePhoto::Stored EmployeePhoto::GetStringPic(ClsRunSql& runner, const QString& personnelNumber)
{
    if (!m_chosen || m_picture.isNull())
        return {};
    const auto notStored = [] {
        Messages().plain(clsConnection::ErrorRowMessage(ErrorRow::NotStored), MessageService::Buttons::Ok,
                         MessageService::Icon::Question);
        return Stored{false, {}};
    };
    const QString path = FileGetTempName(PhotoPrefix);
    if (path.isEmpty())
        return notStored();
    QByteArray bytes;
    if (m_picture.save(path, "BMP")) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    QFile::remove(path);
    if (bytes.isEmpty())
        return notStored();
    if (!runner.IDU(StorePhoto, {bytes, qlonglong(bytes.size()), personnelNumber}))
        return {false, {}};
    if (runner.RecordsAffected() == 0)
        return notStored();
    return {true, BASE64().EncodeByteArray(bytes)};
}
