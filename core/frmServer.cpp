/*
 * Lets the clerk edit a ServerChoice in a right-to-left form. The constructor fills the fields
 * from the caller's choice and keeps a reference to it, so that object must outlive the dialog.
 * The fields are copied back in one step, when accept runs; Ask wraps the whole exchange into one
 * blocking call.
 */
#include "core/frmServer.h"

#include "core/FormHelpers.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"سرويس دهنده بانك اطلاعاتي"_s;
const QString ServerLabel = u"سرويس دهنده"_s;
const QString DatabaseLabel = u"بانك اطلاعاتي"_s;
const QString UserLabel = u"نام كاربر"_s;
const QString PasswordLabel = u"كلمه عبور"_s;
const QString SslLabel = u"ارتباط امن"_s;
const QString OkCaption = u"تاييد"_s;
const QString CancelCaption = u"انصراف"_s;
// The TLS modes a clerk may choose, the usual one first.
const QStringList SslChoices = {u"prefer"_s, u"require"_s, u"verify-full"_s, u"disable"_s};
} // namespace

frmServer::frmServer(ServerChoice& choice, QWidget* parent)
    : QDialog(parent)
    , m_choice(choice)
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    auto* form = new QFormLayout(this);
    const auto line = [&](const QString& label, const QString& name, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        // Names of servers, databases and users are Latin text: typed left to right.
        edit->setLayoutDirection(Qt::LeftToRight);
        edit->setMinimumWidth(260);
        form->addRow(label, edit);
        return edit;
    };
    txtServer = line(ServerLabel, u"txtServer"_s, choice.server);
    txtDatabase = line(DatabaseLabel, u"txtDatabase"_s, choice.database);
    txtUser = line(UserLabel, u"txtUser"_s, choice.user);
    // This line starts empty whatever the choice holds, and on OK its text replaces the choice's
    // password, even when nothing was typed.
    txtPassword = line(PasswordLabel, u"txtPassword"_s, QString());
    txtPassword->setEchoMode(QLineEdit::Password);
    cmbSsl = new QComboBox(this);
    cmbSsl->setObjectName(u"cmbSsl"_s);
    cmbSsl->addItems(SslChoices);
    // Must follow addItems: the box is not editable, so a mode missing from the list changes
    // nothing and the first entry, prefer, stays chosen.
    cmbSsl->setCurrentText(choice.sslMode);
    form->addRow(SslLabel, cmbSsl);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(OkCaption);
    buttons->button(QDialogButtonBox::Cancel)->setText(CancelCaption);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &frmServer::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmServer::reject);
    SetFormFont(*this);
}

void frmServer::accept()
{
    // Blanks around the names are dropped, but the password goes over as typed, because a blank
    // can belong to it.
    m_choice = {txtServer->text().trimmed(), txtDatabase->text().trimmed(), txtUser->text().trimmed(),
                txtPassword->text(), cmbSsl->currentText()};
    QDialog::accept();
}

bool frmServer::Ask(ServerChoice& choice)
{
    frmServer dialog(choice);
    return dialog.exec() == QDialog::Accepted;
}
