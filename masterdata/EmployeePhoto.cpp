/*
 * Lets the clerk pick a picture file, previews it and, on saving, writes it as BMP bytes for an
 * insurance number. m_picture is what the frame shows; m_chosen tells whether it came from a file
 * and so needs storing. Only choose sets that flag, while showStored and forget clear it. build
 * has to run before a picture is shown or a path chosen, because those steps use its widgets
 * unchecked.
 */
#include "masterdata/EmployeePhoto.h"

#include "core/AppContext.h"
#include "core/BASE64.h"
#include "core/ClsRunSql.h"
#include "core/ErrorRows.h"
#include "core/clsConnection.h"
#include "masterdata/EmployeeTexts.h"
#include "masterdata/InputGroups.h"
#include "masterdata/PhotoStore.h"
#include "platform/FileChooser.h"
#include "platform/MessageService.h"

#include <QBuffer>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryFile>

using namespace Qt::StringLiterals;
using namespace EmployeeTexts;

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

// Returns an empty path when there is no file chooser or none was picked, and the path box then
// keeps its text.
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

// Only the preview is scaled; m_picture keeps its full size for storing. In the 150 by 220 frame a
// 600 by 800 picture appears as 150 by 200.
void EmployeePhoto::show(const QImage& image)
{
    m_picture = image;
    if (image.isNull())
        m_frame->clear();
    else
        m_frame->setPixmap(QPixmap::fromImage(image).scaled(m_frame->size(), Qt::KeepAspectRatio));
}

// A person without a photo yields empty bytes, hence a null image, which clears the frame.
void EmployeePhoto::showStored(ClsRunSql& runner, const QString& bim)
{
    m_chosen = false;
    show(QImage::fromData(PhotoStore(runner).photo(bim).value_or(QByteArray())));
}

// The null checks let this run before build has made the widgets.
void EmployeePhoto::forget()
{
    m_chosen = false;
    if (m_path)
        m_path->clear();
    if (m_frame)
        show({});
}

// The file is created on disk and stays there, so the caller has to remove it. An empty name means
// it could not be created.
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

EmployeePhoto::Stored EmployeePhoto::GetStringPic(ClsRunSql& runner, const QString& bim)
{
    // Nothing chosen counts as success: ok stays true and the text empty.
    if (!m_chosen || m_picture.isNull())
        return {};
    // Rolls back before the message appears, so no transaction waits open while the clerk reads
    // it.
    const auto notStored = [&runner] {
        if (runner.cnn())
            runner.cnn()->RollBackBeforeAsking();
        Messages().plain(clsConnection::ErrorRowMessage(ErrorRow::NotStored), MessageService::Buttons::Ok,
                         MessageService::Icon::Question);
        return Stored{false, {}};
    };
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !m_picture.save(&buffer, "BMP") || bytes.isEmpty())
        return notStored();
    switch (PhotoStore(runner).store(bim, bytes)) {
    // Returns without a message or rollback here, unlike a missing row or a failed BMP encoding.
    case PhotoStore::Stored::Failed: return {false, {}};
    case PhotoStore::Stored::NoRow: return notStored();
    case PhotoStore::Stored::Done: break;
    }
    return {true, BASE64().EncodeByteArray(bytes)};
}
