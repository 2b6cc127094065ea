#pragma once

#include <QDialog>

class clsConnection;
class QComboBox;
class QLineEdit;

// The server dialog: where the clerk names the office's server, its database, the user and password. On OK it
// leaves them set on the connection object (and the TLS mode in the settings); Cancel leaves everything as it was.
class frmServer : public QDialog
{
    Q_OBJECT

public:
    explicit frmServer(clsConnection& connection, QWidget* parent = nullptr);

    // Shows the dialog modally for a connection: the connection object's server dialog.
    static void Ask(clsConnection& connection);

    QLineEdit* txtServer;
    QLineEdit* txtDatabase;
    QLineEdit* txtUser;
    QLineEdit* txtPassword;
    QComboBox* cmbSsl;

private:
    void accept() override;

    clsConnection& m_connection;
};
