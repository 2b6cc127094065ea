/*
 * Paints one fixed page of Persian instructions for installing a Persian font: a banner, the
 * reason, three steps, the shell command and a sample line. The constructor fixes the size and
 * makes no child widgets; paintEvent redraws the whole page each time from the constants below.
 * Its blocks sit at fixed heights and share one painter, so the font, pen, brush and direction set
 * for one block stay in force until changed.
 */
#include "core/frmMsgErr.h"

#include "core/Twips.h"

#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"تنظيم فونت فارسي"_s;
const QString Heading =
    u"متن‌های فارسی این برنامه درست نمایش داده نمی‌شوند"_s;
const QString Reason =
    u"برای نوشته‌های فارسی برنامه، قلمی با حروف فارسی لازم است که روی این سیستم نصب نیست."_s;
// Each entry is placed by its own call in paintEvent, with the command box between the second and
// third; an added entry needs a call and room of its own.
const QString Steps[] = {
    u"۱. برنامه را ببندید."_s,
    u"۲. در پنجره‌ی فرمان (ترمینال) دستور زیر را اجرا کنید تا قلم‌های فارسی نصب شوند:"_s,
    u"۳. برنامه را دوباره اجرا کنید. پس از آن، این پیام دیگر نمایش داده نمی‌شود."_s,
};
const QString Command = u"sudo apt-get install fonts-farsiweb"_s;
const QString SampleCaption = u"نمونه‌ی نوشته پس از نصب قلم:"_s;
const QString Sample = u"مشخصات كارگاه - ليست ماهانه"_s;

constexpr int Width = Px(12825);
constexpr int Height = Px(10050);
} // namespace

frmMsgErr::frmMsgErr(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    // Equal minimum and maximum sizes are also what frmMain tests to leave out the minimise and
    // maximise buttons.
    setFixedSize(Width, Height);
}

// The picture is drawn rather than stored, so its text stays sharp and in the program's own words.
void frmMsgErr::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(Qt::RightToLeft);
    painter.fillRect(rect(), QColor(0xf4, 0xf6, 0xfa));

    const QRect banner(0, 0, width(), 90);
    painter.fillRect(banner, QColor(0x1f, 0x4e, 0x79));
    QFont font = painter.font();
    font.setPointSize(16);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // AlignAbsolute keeps AlignRight on the right; without it, the right-to-left direction would
    // mirror it. The 110 pixels cut from the right clear the sign, whose left corner is 90 from
    // the edge.
    painter.drawText(banner.adjusted(30, 0, -110, 0), Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute, Heading);

    // A warning sign in the banner's right corner, where a right-to-left reader starts.
    QPainterPath sign;
    const QPointF top(width() - 60, 18);
    sign.moveTo(top);
    sign.lineTo(top + QPointF(30, 56));
    sign.lineTo(top + QPointF(-30, 56));
    sign.closeSubpath();
    painter.fillPath(sign, QColor(0xff, 0xc1, 0x07));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(top.x() - 30, top.y() + 14, 60, 42), Qt::AlignCenter, u"!"_s);

    font.setPointSize(12);
    font.setBold(false);
    painter.setFont(font);
    const int textLeft = 40;
    const int textWidth = width() - 2 * textLeft;
    // Uses the pen and font current at the call. Text that wraps beyond h is clipped, so longer
    // wording needs a taller box.
    const auto para = [&](int y, int h, const QString& text) {
        painter.drawText(QRect(textLeft, y, textWidth, h),
                         Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignTop | Qt::TextWordWrap, text);
    };
    painter.setPen(QColor(0x22, 0x22, 0x22));
    para(120, 60, Reason);
    para(180, 40, Steps[0]);
    para(230, 60, Steps[1]);

    const QRect terminal(textLeft + 60, 320, textWidth - 120, 70);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(terminal, 8, 8);
    QFont mono(u"Monospace"_s, 13);
    mono.setStyleHint(QFont::Monospace);
    painter.setFont(mono);
    painter.setPen(QColor(0x7c, 0xfc, 0x7c));
    // Under right-to-left order the leading "$" would land at the right end of the command.
    painter.setLayoutDirection(Qt::LeftToRight);
    painter.drawText(terminal.adjusted(20, 0, -20, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute,
                     u"$ "_s + Command);
    painter.setLayoutDirection(Qt::RightToLeft);

    painter.setFont(font);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    para(420, 60, Steps[2]);

    const QRect sample(textLeft + 60, 510, textWidth - 120, 110);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 2));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(sample, 8, 8);
    painter.setPen(QColor(0x55, 0x55, 0x55));
    painter.drawText(sample.adjusted(16, 10, -16, 0), Qt::AlignTop | Qt::AlignRight | Qt::AlignAbsolute, SampleCaption);
    font.setPointSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The top inset of 30 centres the sample below its caption.
    painter.drawText(sample.adjusted(16, 30, -16, 0), Qt::AlignCenter, Sample);
}
