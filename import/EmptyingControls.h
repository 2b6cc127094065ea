#pragma once

#include <QString>

class QCheckBox;
class QGroupBox;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The lower half both transfer windows share: the emptying choice in its frame, the table's and the whole
// transfer's bars, and OK with Cancel, added to the window's layout in that order.
struct EmptyingControls
{
    QGroupBox* frame = nullptr;
    QCheckBox* check = nullptr;
    QProgressBar* table = nullptr;
    QProgressBar* whole = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

EmptyingControls AddEmptyingControls(QWidget* window, QVBoxLayout* layout, const QString& frameCaption,
                                     const QString& checkCaption, const QString& okCaption,
                                     const QString& cancelCaption);
