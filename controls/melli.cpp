/*
 * Builds one code entry from three digit boxes with dash labels between them, and joins or splits
 * their texts as a single string. The constructor places the boxes from left to right and then
 * chains the focus from the first to the second and on to the third. The length constants serve
 * both as typing limits and as cut points, so reading and setting stay in step.
 */
#include "controls/melli.h"

#include "controls/mdlSearch.h"
#include "core/InputBehaviour.h"
#include "core/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {
const QString Dash = u"-"_s;
const QString BoxFont = u"MS Sans Serif"_s;
const QString ControlFont = u"Tahoma"_s;

// In twips, like the positions passed to digitBox and separator; Px converts them to pixels.
constexpr int BoxTop = 120;
constexpr int BoxHeight = 375;
constexpr int Text1Len = 3;
constexpr int Text3Len = 6;
constexpr int Text4Len = 1;

QLineEdit* digitBox(QWidget* parent, int leftTwips, int widthTwips, int maxLength)
{
    auto* box = new QLineEdit(parent);
    box->setGeometry(Px(leftTwips), Px(BoxTop), Px(widthTwips), Px(BoxHeight));
    box->setMaxLength(maxLength);
    QFont font(BoxFont);
    font.setPointSizeF(8.25);
    box->setFont(font);
    InputBehaviour::setRule(*box, {KeyFilter::DigitsOnly, 0});
    return box;
}

QLabel* separator(QWidget* parent, int leftTwips)
{
    auto* label = new QLabel(Dash, parent);
    QFont font = label->font();
    font.setPointSize(24);
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->adjustSize();
    label->move(Px(leftTwips), 0);
    return label;
}

// A full box hands the focus to the next one; only the clerk's typing and pasting count as filling it.
void focusWhenFull(QLineEdit* box, QLineEdit* next)
{
    // textEdited is not emitted by setText, so filling the boxes from setValText never moves the
    // focus.
    QObject::connect(box, &QLineEdit::textEdited, next, [box, next] {
        if (box->text().size() >= box->maxLength())
            next->setFocus(Qt::TabFocusReason);
    });
}
} // namespace

melli::melli(QWidget* parent)
    : QWidget(parent)
    , fraMAIN(new QFrame(this))
{
    // Digits read left to right whatever the window's direction.
    setLayoutDirection(Qt::LeftToRight);
    QFont font(ControlFont);
    font.setPointSizeF(9.75);
    setFont(font);
    setFixedSize(Px(2085), Px(615));
    fraMAIN->setFrameShape(QFrame::NoFrame);
    fraMAIN->setGeometry(rect());

    Text1 = digitBox(fraMAIN, 120, 375, Text1Len);
    Label1 = separator(fraMAIN, 480);
    Text3 = digitBox(fraMAIN, 600, 615, Text3Len);
    Label2 = separator(fraMAIN, 1200);
    Text4 = digitBox(fraMAIN, 1320, 255, Text4Len);
    focusWhenFull(Text1, Text3);
    focusWhenFull(Text3, Text4);
}

QString melli::ValText() const
{
    return Text1->text() + Text3->text() + Text4->text();
}

void melli::setValText(const QString& v)
{
    // "0012345678" becomes "001", "234567" and "8". mid() past the end gives an empty string, so a
    // shorter value clears the remaining boxes, and characters after the tenth are dropped.
    Text1->setText(v.mid(0, Text1Len));
    Text3->setText(v.mid(Text1Len, Text3Len));
    Text4->setText(v.mid(Text1Len + Text3Len, Text4Len));
}
