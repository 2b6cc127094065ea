#include "core/frmServer.h"

#include "core/FormHelpers.h"
#include "core/ServerSettings.h"
#include "core/clsConnection.h"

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

frmServer::frmServer(clsConnection& connection, QWidget* parent)
    : QDialog(parent)
    , m_connection(connection)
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
    txtServer = line(ServerLabel, u"txtServer"_s, connection.servername());
    txtDatabase = line(DatabaseLabel, u"txtDatabase"_s, connection.DatabaseName());
    txtUser = line(UserLabel, u"txtUser"_s, connection.UserID());
    txtPassword = line(PasswordLabel, u"txtPassword"_s, QString());
    txtPassword->setEchoMode(QLineEdit::Password);
    cmbSsl = new QComboBox(this);
    cmbSsl->setObjectName(u"cmbSsl"_s);
    cmbSsl->addItems(SslChoices);
    cmbSsl->setCurrentText(ServerSettings::SslMode());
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
    // A server provider is chosen only here or by the administrator: the file stays the file otherwise.
    if (m_connection.Provider() == clsConnection::Jet)
        m_connection.setProvider(clsConnection::SqlServer);
    m_connection.setServername(txtServer->text().trimmed());
    m_connection.setDatabaseName(txtDatabase->text().trimmed());
    m_connection.setUserID(txtUser->text().trimmed());
    m_connection.setPassword(txtPassword->text());
    m_connection.SaveServerChoice(cmbSsl->currentText());
    QDialog::accept();
}

void frmServer::Ask(clsConnection& connection)
{
    frmServer dialog(connection);
    dialog.exec();
}
