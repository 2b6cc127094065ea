#include "platform/FileChooser.h"

#include <QFileDialog>

QString DialogFileChooser::openFile(QWidget* parent, const Request& request)
{
    // Name filters of the toolkit's dialog ignore letter case unless told otherwise, as the system's did.
    QFileDialog dialog(parent, request.title, request.folder, request.filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
