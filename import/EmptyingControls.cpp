/*
 * Builds the lower half inside a window the caller already has. Every widget is parented to that
 * window, or to the frame inside it, so Qt deletes them with the window and the returned struct
 * only borrows its pointers. Cancel is wired to close the window here; OK is returned unconnected.
 */
#include "import/EmptyingControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

EmptyingControls AddEmptyingControls(QWidget* window, QVBoxLayout* layout, const QString& frameCaption,
                                     const QString& checkCaption, const QString& okCaption,
                                     const QString& cancelCaption)
{
    EmptyingControls c;
    c.frame = new QGroupBox(frameCaption, window);
    c.check = new QCheckBox(checkCaption, c.frame);
    auto* frame = new QHBoxLayout(c.frame);
    frame->addWidget(c.check);
    frame->addStretch(1);
    c.table = new QProgressBar(window);
    c.table->setTextVisible(true);
    c.whole = new QProgressBar(window);
    c.whole->setTextVisible(true);
    c.ok = new QPushButton(okCaption, window);
    c.ok->setDefault(true);
    c.cancel = new QPushButton(cancelCaption, window);
    // In a dialog, an auto-default button takes over Enter while it has focus; switching that off
    // leaves Enter with OK.
    c.cancel->setAutoDefault(false);
    QObject::connect(c.cancel, &QPushButton::clicked, window, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(c.ok);
    buttons->addWidget(c.cancel);
    layout->addWidget(c.frame);
    layout->addWidget(c.table);
    layout->addWidget(c.whole);
    layout->addLayout(buttons);
    return c;
}
