/*
 * Shows the program's title, version and rights line at fixed positions, without a layout. The
 * constructor fixes the size and places the labels; painting fills a gradient behind them and
 * draws a rule.
 */
#include "core/FrmAbout.h"

#include "core/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {
const QString Caption = u"درباره..."_s;
const QString Version = u"نسخه 6"_s;
const QString Rights = u"تمامی حقوق این برنامه برای پدیدآورندگان آن محفوظ است."_s;

QLabel* line(QWidget* parent, const QString& text, double points, int top, int height)
{
    auto* label = new QLabel(text, parent);
    QFont font(u"Tahoma"_s);
    font.setPointSizeF(points);
    font.setBold(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Without AlignAbsolute the right-to-left direction would mirror this to the left edge.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setGeometry(20, top, parent->width() - 40, height);
    return label;
}
} // namespace

FrmAbout::FrmAbout(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    // Must precede the labels: line() takes their width from the window, leaving 20 pixels at each
    // side.
    setFixedSize(Px(6930), Px(2220));
    m_title = line(this, QGuiApplication::applicationDisplayName(), 9.75, 22, 28);
    m_version = line(this, {}, 9.75, 56, 28);
    m_rights = line(this, Rights, 6.75, 100, 22);
    m_version->setText(Version);
}

void FrmAbout::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient sky(0, 0, width(), height());
    sky.setColorAt(0, QColor(0xe8, 0xf0, 0xfa));
    sky.setColorAt(1, QColor(0xb8, 0xcf, 0xea));
    painter.fillRect(rect(), sky);
    painter.setPen(QPen(QColor(0x1f, 0x4e, 0x79), 3));
    // The version label ends at 56 + 28 = 84 and the rights start at 100, so the rule touches
    // neither.
    painter.drawLine(20, 90, width() - 20, 90);
}
