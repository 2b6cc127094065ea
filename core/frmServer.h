#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// What the server dialog shows and the clerk may change. The password is never shown: it is only typed.
struct ServerChoice
{
    QString server;
    QString database;
    QString user;
    QString password;
    QString sslMode;
};

// The server dialog: where the clerk names the office's server, its database, the user, the password and the TLS
// mode. On OK it leaves them in the choice it was handed; Cancel leaves the choice as it was.
class frmServer : public QDialog
{
    Q_OBJECT

public:
    explicit frmServer(ServerChoice& choice, QWidget* parent = nullptr);

    // Shows the dialog modally: the connection object's server dialog. True when the clerk confirmed it.
    static bool Ask(ServerChoice& choice);

    QLineEdit* txtServer;
    QLineEdit* txtDatabase;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QComboBox* cmbSsl;

private:
    void accept() override;

    ServerChoice& m_choice;
};
