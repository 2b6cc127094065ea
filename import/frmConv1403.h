#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The 1403 upgrade: one question, Yes runs it on the shared connection, No closes. Yes is offered only while the
// database is not upgraded, so a database that older software left half done can be completed.
class frmConv1403 : public QWidget
{
    Q_OBJECT

public:
    explicit frmConv1403(QWidget* parent = nullptr);

    QLabel* Label1() const { return m_question; }
    QPushButton* Command1() const { return m_yes; }
    QPushButton* Command2() const { return m_no; }
    QLabel* Label3() const { return m_backup; }
    // Says why Yes is not offered; hidden while it is.
    QLabel* Unavailable() const { return m_unavailable; }

    // Both steps stand or fall together; on a failure the database is as it was and the engine's text is shown.
    bool Upgrade();

private:
    QLabel* m_question = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
    QLabel* m_backup = nullptr;
    QLabel* m_unavailable = nullptr;
};
