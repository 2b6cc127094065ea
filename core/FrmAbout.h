#pragma once

#include <QWidget>

class QLabel;

// The about window: the program's title, its version and the rights line over a drawn background.
class FrmAbout : public QWidget
{
    Q_OBJECT

public:
    explicit FrmAbout(QWidget* parent = nullptr);

    QLabel* Label1() const { return m_title; }
    QLabel* lblVersion() const { return m_version; }
    QLabel* Label2() const { return m_rights; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_rights = nullptr;
};
