/*
 * Shows a message as a fixed-size dialog and hands back one answer, with the message's language
 * choosing direction, alignment and answer keys. The constructor makes the picture, the text and
 * four buttons, decides which buttons show, draws or hides the picture, and last lays out what is
 * left; the layout reads sizes and hidden states, so it must come after the rest. Clicks and key
 * releases both end in answerWith, which stores the answer and closes the box. Answer codes run
 * from 1 to 4, one above the button's index.
 */
#include "core/frmMsgWin.h"

#include "core/Twips.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;
using Buttons = MessageService::Buttons;
using Icon = MessageService::Icon;
using Reply = MessageService::Answer;

namespace {
using enum frmMsgWin::Button;

// The design sizes in twips.
constexpr double ButtonWidth = Px(1005);
constexpr int ButtonHeight = Px(360);
constexpr int IconLeft = Px(210);
constexpr int IconTop = Px(285);
constexpr int IconSize = Px(480);
constexpr double GapShare = 0.07; // each gap between buttons, of a button's width

// Answer keys by language: OK, Yes, No, Cancel; 0 where no key answers.
constexpr int AnswerKeys[5][4] = {
    {Qt::Key_J, Qt::Key_F, Qt::Key_O, Qt::Key_H}, // Persian: where the captions' first letters lie
    {Qt::Key_O, Qt::Key_Y, Qt::Key_N, Qt::Key_C}, {Qt::Key_O, Qt::Key_J, Qt::Key_N, Qt::Key_C},
    {Qt::Key_O, Qt::Key_U, Qt::Key_N, Qt::Key_C}, {Qt::Key_O, 0, Qt::Key_N, Qt::Key_C}, // any other language
};
// The same keys typed on a Persian layout give the captions' first letters themselves.
constexpr char16_t PersianLetters[4] = {0x062A, 0x0628, 0x062E, 0x0627};

// Paints the picture on a transparent 32 by 32 canvas, which the scaled label then stretches to
// IconSize. An icon without a case of its own gets the green question mark.
QPixmap drawIcon(Icon icon)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(u"DejaVu Sans"_s);
    font.setBold(true);
    font.setPixelSize(icon == Icon::Stop ? 9 : 22);
    painter.setFont(font);
    QColor face;
    QString mark;
    switch (icon) {
    case Icon::Exclamation:
        face = QColor(0xf5, 0xc5, 0x18);
        mark = u"!"_s;
        break;
    case Icon::Information:
        face = QColor(0x1e, 0x5a, 0xc8);
        mark = u"i"_s;
        break;
    case Icon::Stop:
        face = QColor(0xd0, 0x1c, 0x1c);
        mark = u"STOP"_s;
        break;
    default:
        face = QColor(0x1e, 0x9a, 0x3c);
        mark = u"?"_s;
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(face);
    if (icon == Icon::Stop) {
        QPolygonF octagon;
        for (const QPointF& corner : {QPointF(10, 1), QPointF(22, 1), QPointF(31, 10), QPointF(31, 22), QPointF(22, 31),
                                      QPointF(10, 31), QPointF(1, 22), QPointF(1, 10)})
            octagon << corner;
        painter.drawPolygon(octagon);
    } else {
        painter.drawEllipse(QRectF(1, 1, 30, 30));
    }
    painter.setPen(icon == Icon::Exclamation ? Qt::black : Qt::white);
    painter.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, mark);
    return picture;
}
} // namespace

frmMsgWin::frmMsgWin(const MessageService::Message& message, const QString (&captions)[4], const QString& fontName,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_message(message)
{
    setWindowTitle(message.title.isEmpty() ? QGuiApplication::applicationDisplayName() : message.title);
    const bool persian = message.language == 0;
    const bool known = message.language >= 0 && message.language <= 3;
    setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    if (!known)
        setLayoutDirection(Qt::LeftToRight);

    m_image = new QLabel(this);
    m_image->setScaledContents(true);
    m_image->setGeometry(IconLeft, IconTop, IconSize, IconSize);

    m_label = new QLabel(this);
    QFont font(fontName);
    font.setPointSize(9);
    m_label->setFont(font);
    // The pairs go first: were single \r replaced before them, a \r\n would turn into two line
    // breaks.
    m_label->setText(QString(message.text).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n'));
    m_label->setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
    // AlignAbsolute keeps Qt from swapping left and right in a right-to-left label, which would
    // push Persian text to the left edge.
    m_label->setAlignment((persian ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignTop);
    m_label->adjustSize();
    m_label->installEventFilter(this);

    for (int i = CancelButton; i >= OkButton; --i) { // tab order: Cancel first, OK last
        m_buttons[i] = new QPushButton(captions[i], this);
        m_buttons[i]->setFixedSize(int(ButtonWidth), ButtonHeight);
        m_buttons[i]->installEventFilter(this);
        // The index is captured by value, since the loop is over when a click comes. NoButton, 2,
        // answers with code 3.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, i] { answerWith(quint8(i + 1)); });
    }
    setFocusPolicy(Qt::StrongFocus);
    // The window watches itself as well, so a box without buttons still hears its answer keys.
    installEventFilter(this);

    const int shown = ShowButtons(message.buttons);
    SetMessageIcon(message.icon);
    ArrangeMessageForm(shown);
}

bool frmMsgWin::Offers(Buttons buttons, quint8 answer)
{
    switch (buttons) {
    case Buttons::Ok: return answer == 1;
    case Buttons::YesNo: return answer == 2 || answer == 3;
    case Buttons::YesNoCancel: return answer >= 2 && answer <= 4;
    case Buttons::None: return answer >= 1 && answer <= 4;
    case Buttons::OkCancel: return answer == 1 || answer == 4;
    }
    return false;
}

int frmMsgWin::ShowButtons(Buttons buttons)
{
    QList<int> shown;
    switch (buttons) {
    case Buttons::Ok: shown = {OkButton}; break;
    case Buttons::YesNo: shown = {YesButton, NoButton}; break;
    case Buttons::YesNoCancel: shown = {YesButton, NoButton, CancelButton}; break;
    default: break;
    }
    for (int i = OkButton; i <= CancelButton; ++i)
        m_buttons[i]->setVisible(shown.contains(i));
    return int(shown.size());
}

void frmMsgWin::SetMessageIcon(Icon icon)
{
    if (icon == Icon::None) {
        m_image->hide();
        return;
    }
    m_image->setPixmap(drawIcon(icon));
}

// The window grows around its text and its button row, with the icon's margins around both.
void frmMsgWin::ArrangeMessageForm(int shown)
{
    const bool persian = m_message.language == 0;
    // isHidden is asked because isVisible would be false for each child until the window itself is
    // on screen.
    const bool withIcon = !m_image->isHidden();
    const int iconWidth = withIcon ? IconSize : 0;
    const int textWidth = m_label->width();
    const int textHeight = m_label->height();

    const int row = int(shown * ButtonWidth);
    // Three buttons have two gaps, together 0.14 of a button's width; qMax keeps the count from
    // falling to -1 when none is shown.
    const double gaps = ButtonWidth * GapShare * qMax(0, shown - 1);
    const int rowWidth = row + int(gaps);
    // Without an icon the text keeps one icon's width of margin on either side.
    const int textBlock = withIcon ? textWidth + IconLeft + IconSize : textWidth;
    const int width = qMax(rowWidth, textBlock) + 2 * IconSize;
    // One IconTop each lies above the text, between text and buttons, and below the buttons. A
    // text no taller than the icon gives 3 × 285 + 480 + 360 = 1695 twips in design sizes.
    const int height = 3 * IconTop + qMax(textHeight, IconSize) + ButtonHeight;
    setFixedSize(width, height);

    int labelLeft = withIcon ? 2 * IconLeft + iconWidth : IconSize;
    // The icon stays at the left in a Persian box too; the text ends one IconSize before the right
    // edge, and the width leaves it room to start to the right of the icon.
    if (persian)
        labelLeft = width - textWidth - IconSize;
    m_label->move(labelLeft, IconTop);

    // Left to right the row reads Yes, No, Cancel; a Persian box mirrors it.
    QList<int> order;
    for (int i : {YesButton, NoButton, CancelButton, OkButton}) {
        if (!m_buttons[i]->isHidden())
            order << i;
    }
    if (persian)
        std::reverse(order.begin(), order.end());
    const double gap = shown > 1 ? gaps / (shown - 1) : 0;
    // The running position stays fractional and is cut to whole pixels only in move, so rounding
    // does not add up from button to button.
    double left = int((width - row - gaps) / 2);
    for (int i : std::as_const(order)) {
        m_buttons[i]->move(int(left), height - IconTop - ButtonHeight);
        left += ButtonWidth + gap;
    }
}

void frmMsgWin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // The first shown button in this order takes the focus: a Yes, No box opens on No.
    for (int i : {CancelButton, NoButton, YesButton, OkButton}) {
        if (!m_buttons[i]->isHidden()) {
            // Also the default, so Enter presses it even before the window holds the focus.
            m_buttons[i]->setDefault(true);
            m_buttons[i]->setFocus();
            return;
        }
    }
    setFocus();
}

// Each valid code ends in accept, No and Cancel too, so the dialog's result does not tell them
// apart: answer() does. Another code leaves the box open.
void frmMsgWin::answerWith(quint8 code)
{
    switch (code) {
    case 1: m_answer = Reply::Ok; break;
    case 2: m_answer = Reply::Yes; break;
    case 3: m_answer = Reply::No; break;
    case 4: m_answer = Reply::Cancel; break;
    default: return;
    }
    accept();
}

quint8 frmMsgWin::answerForKey(const QKeyEvent& key) const
{
    // Languages outside 0 to 3 use the table's last row, index 4. In language 2 a released J
    // matches column 1 and returns 2, Yes.
    const int language = m_message.language >= 0 && m_message.language <= 3 ? m_message.language : 4;
    for (int i = 0; i < 4; ++i) {
        // A 0 in the table must not match an event whose key code is 0, which Qt gives for an
        // unknown key.
        const bool byKey = AnswerKeys[language][i] != 0 && key.key() == AnswerKeys[language][i];
        const bool byLetter = language == 0 && key.key() == PersianLetters[i];
        if (byKey || byLetter)
            return quint8(i + 1);
    }
    return 0;
}

bool frmMsgWin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key can send repeated releases; those are passed over, and the answer comes when
        // the key is let go.
        const quint8 code = key->isAutoRepeat() ? 0 : answerForKey(*key);
        // A key answers only with what the box offers.
        if (code != 0 && Offers(m_message.buttons, code)) {
            answerWith(code);
            return true;
        }
        return false;
    }
    if (watched != m_label)
        return QDialog::eventFilter(watched, event);
    // Dragging the text moves the window, by the distance the pointer went between press and release.
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        m_pressPointer = mouse->globalPosition();
        m_pressWindow = pos();
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Pressed at (500, 300) and let go at (520, 290), the pointer moves the window by (20,
        // -10). With x at -1 there was no press to measure from.
        if (mouse->button() == Qt::LeftButton && m_pressPointer.x() != -1)
            move(m_pressWindow + (mouse->globalPosition() - m_pressPointer).toPoint());
        m_pressPointer = QPointF(-1, -1);
    }
    return QDialog::eventFilter(watched, event);
}

// The box has no close button: Escape does not dismiss it unanswered.
void frmMsgWin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event here keeps it from QDialog, whose handler would reject the box and
        // leave the answer at None.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
