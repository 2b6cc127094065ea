#pragma once

#include <QWidget>

// The instruction window about the Persian font: one picture, closed with its close box.
class frmMsgErr : public QWidget
{
    Q_OBJECT

public:
    explicit frmMsgErr(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
