#include "platform/DialogFileChooser.h"

#include <QFileDialog>

namespace {
// Name filters of the toolkit's dialog ignore letter case unless told otherwise, as the system's did.
QString ask(QWidget* parent, const FileChooser::Request& request, QFileDialog::FileMode mode,
            QFileDialog::AcceptMode accept)
{
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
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
