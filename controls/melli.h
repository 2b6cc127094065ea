#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

// A ten-digit national code typed in three boxes of 3, 6 and 1 digits; a full box hands the focus on.
class melli : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ValText READ ValText WRITE setValText)

public:
    explicit melli(QWidget* parent = nullptr);

    QString ValText() const;
    // Fills the boxes only; the focus stays where it is, so an invisible box can be set too.
    void setValText(const QString& v);

    QFrame* fraMAIN;
    QLineEdit* Text1;
    QLabel* Label1;
    QLineEdit* Text3;
    QLabel* Label2;
    QLineEdit* Text4;
};
