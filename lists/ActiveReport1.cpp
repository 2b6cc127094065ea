/*
 * Lays out the monthly list on landscape pages and hands it to the print preview. PrintList loads
 * the figures, and document() wraps them in functions that draw a page or save a PDF on request,
 * long after PrintList has returned. drawPage works in twips from the inner margins and goes
 * downwards: title block, workshop line, column headings, the rows of that page and, where the
 * report asks for it, the totals with their footer. The columns of the report give the horizontal
 * positions for headings, rows and totals alike, which keeps them in line.
 */
#include "lists/ActiveReport1.h"

#include "core/AppContext.h"
#include "core/ClsRunSql.h"
#include "core/PersianInterface.h"
#include "core/ReportPdf.h"
#include "core/clsTime.h"
#include "core/mdlMain.h"
#include "lists/ListReportLayout.h"
#include "platform/MessageService.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace ReportLayout;

namespace {

const QString Title = u"گزارش ماهانه"_s;
const QString NoPremiums = u"ريز کارکرد وارد نشده"_s;
const QString FontFamily = u"Tahoma"_s;
constexpr double BodyPoints = 8.5;
constexpr double NamePoints = 14.5;
constexpr double YearPoints = 10;
constexpr int FieldHeight = 400;
// The workshop line fills the band from here to HeadingTop, 567 twips high, and the headings fill
// the rest down to PageHeaderHeight. Moving one of these edges resizes both neighbours.
constexpr int WorkshopLineTop = 2268;
constexpr int HeadingTop = 2835;

// A text at a fixed place, in twips from the inner margins. align is horizontal only; drawText
// adds the vertical centring.
struct Box
{
    int left, top, width;
    QString text;
    double points = BodyPoints;
    bool bold = false;
    Qt::Alignment align = Qt::AlignHCenter;
};

// Texts that begin with their colon were written for a left-to-right line: there the colon stands at the left
// end, after the words, and the words still read right to left.
bool visualOrder(const QString& text)
{
    // Trimmed first because some of these labels have a space before the colon.
    return text.trimmed().startsWith(u':');
}

// One line of text in its box, made smaller where it would not fit its width.
void drawText(QPainter& painter, const QRectF& box, const QString& text, QFont font, Qt::Alignment align)
{
    if (text.isEmpty())
        return;
    const QFontMetricsF metrics(font);
    // Keeps 20 twips, one point, free at each side, so centred text stays clear of the ruled
    // lines.
    const double room = box.width() - 40;
    const double needed = metrics.horizontalAdvance(text);
    // Shrinks in proportion, to no less than 0.6 of the size. In a box 850 wide the room is 810:
    // at size 170 a text of 1000 goes down to 137, while one of 2000 stops at 102 and is still too
    // wide. The font must carry a pixel size, as those from Font() do.
    if (needed > room && room > 0)
        font.setPixelSize(std::max(1, int(font.pixelSize() * std::max(0.6, room / needed))));
    painter.setFont(font);
    painter.setLayoutDirection(visualOrder(text) ? Qt::LeftToRight : Qt::RightToLeft);
    // AlignAbsolute keeps left and right as given; without it a right-to-left painter swaps them.
    painter.drawText(box, int(align | Qt::AlignAbsolute | Qt::AlignVCenter), text);
}

void drawBox(QPainter& painter, const Box& box, int height = FieldHeight)
{
    drawText(painter, QRectF(box.left, box.top, box.width, height), box.text, ActiveReport1::Font(box.points, box.bold),
             box.align);
}

// A row of the table: a cell per column, ruled between the columns and under the row.
void drawRow(QPainter& painter, const QVector<ReportColumn>& columns, int top, int height, const QStringList& cells)
{
    const QFont font = ActiveReport1::Font(BodyPoints);
    for (int column = 0; column < columns.size(); ++column) {
        const ReportColumn& c = columns[column];
        // value() gives an empty text for a missing cell, so a short row still gets all its ruled
        // lines.
        drawText(painter, QRectF(c.left, top, c.width, height), cells.value(column), font, Qt::AlignHCenter);
        painter.drawLine(QPointF(c.left, top), QPointF(c.left, top + height));
    }
    // The loop rules the left edge of each column; the right edge of the table and the line under
    // the row are added here. The top edge comes from the row or the header above.
    painter.drawLine(QPointF(ContentWidth, top), QPointF(ContentWidth, top + height));
    painter.drawLine(QPointF(0, top + height), QPointF(ContentWidth, top + height));
}

} // namespace

ActiveReport1::ActiveReport1(ListReport report)
    : m_report(std::move(report))
{
    SubstituteMissingFont(FontFamily);
}

// 8.5 points become 170 and 14.5 become 290. The size is set in pixels because one pixel of the
// scaled painter is one twip, whatever the resolution of the printer.
QFont ActiveReport1::Font(double points, bool bold)
{
    QFont font(FontFamily);
    // The page is drawn in twips: twenty to a point.
    font.setPixelSize(int(points * 20));
    font.setBold(bold);
    return font;
}

PrintService::Report ActiveReport1::document() const
{
    // The functions below share this copy and keep it alive, because the report in PrintList is a
    // local that is gone once the preview call returns.
    auto self = std::make_shared<ActiveReport1>(*this);
    PrintService::Report document;
    document.title = Title;
    document.pages = m_report.pageCount();
    document.orientation = QPageLayout::Landscape;
    document.drawPage = [self](QPainter& painter, int page) { self->drawPage(painter, page); };
    document.pdfCaption = u"PDF"_s;
    // Has to stay last: the capture copies the document as it is now, with its pages and drawPage
    // filled in. The copy has no savePdf, so it does not hold itself.
    document.savePdf = [drawn = document](QWidget* parent) { SaveReportAsPdf(parent, drawn); };
    return document;
}

void ActiveReport1::drawPage(QPainter& painter, int page) const
{
    const ListReport& r = m_report;
    painter.save();
    const QRect area = painter.viewport();
    // The smaller of the two ratios fits the whole page into the device without distorting it.
    const double scale = std::min(area.width() / double(PageWidth), area.height() / double(PageHeight));
    // Scaled before it is moved, so the margins too are measured in twips.
    painter.scale(scale, scale);
    painter.translate(LeftMargin, TopMargin);
    painter.setPen(QPen(Qt::black, 10));

    // The title block.
    painter.drawLine(QPointF(0, 0), QPointF(ContentWidth, 0));
    drawBox(painter, {4110, 142, 7087, r.Kar_Name, NamePoints}, 600);
    // With a century the two boxes meet at 3969: the century is set against that edge from the
    // left and the year from the right, up to 4394. Without one the year is centred over the same
    // stretch, 3402 to 4394, and the empty century draws nothing.
    const bool twoDigits = !r.century.isEmpty();
    const Box period[] = {
        {6661, 992, 5103, u"صورت دستمزدو حقوق و مزاياي کارکنان در"_s},
        {6094, 992, 567, u"ماه"_s},
        {5244, 992, 850, r.Mon_MM},
        {4535, 992, 709, u"سال"_s},
        // The century stands against the two-digit year; a four-digit year takes its place too.
        {twoDigits ? 3969 : 3402, 992, twoDigits ? 425 : 992, r.Mon_YY, YearPoints, false,
         twoDigits ? Qt::AlignLeft : Qt::AlignHCenter},
        {3402, 992, 567, r.century, YearPoints, false, Qt::AlignRight},
        {8787, 1701, 1559, u":ليست شماره"_s, BodyPoints, true},
        {7937, 1701, 850, r.Mon_Seq},
        {5811, 1701, 1417, u":رديف پيمان "_s, BodyPoints, true},
        {4961, 1701, 850, r.MonPym},
    };
    for (const Box& box : period)
        drawBox(painter, box);
    const Box workshop[] = {
        {13465, WorkshopLineTop, 1700, u": شماره کارگاه"_s},
        {11906, WorkshopLineTop, 1559, r.Kar_Code},
        {9354, WorkshopLineTop, 1985, u": نام کارفرما "_s, YearPoints, true},
        {6945, WorkshopLineTop, 2409, r.Kar_Mang},
        {4677, WorkshopLineTop, 1984, u": نشاني کارگاه"_s},
        {0, WorkshopLineTop, 4677, r.Kar_Adrs},
    };
    // These boxes take the full 567 twips of the band rather than FieldHeight, which centres their
    // text between its two lines.
    for (const Box& box : workshop)
        drawBox(painter, box, HeadingTop - WorkshopLineTop);
    painter.drawRect(QRectF(0, WorkshopLineTop, ContentWidth, PageHeaderHeight - WorkshopLineTop));
    painter.drawLine(QPointF(0, HeadingTop), QPointF(ContentWidth, HeadingTop));

    // The column headings, on several lines where they need them, and smaller where even that is not enough.
    const int headingHeight = PageHeaderHeight - HeadingTop;
    // Set again because drawText leaves the painter in the direction of the last text it drew.
    painter.setLayoutDirection(Qt::RightToLeft);
    for (const ReportColumn& c : r.columns) {
        const QRectF cell(c.left + 15, HeadingTop, c.width - 30, headingHeight);
        const int flags = int(Qt::AlignCenter | Qt::TextWordWrap);
        // Line breaks and repeated spaces in the heading are dropped, so the width of the column
        // alone decides where it wraps.
        const QString heading = c.heading.simplified();
        QFont font = Font(BodyPoints);
        // Tries smaller sizes until the wrapped heading is low enough: 170, 153, 137, 123, 110,
        // 99. The limit is 102, so 99 is the last size and is used even if the heading is still
        // too high.
        while (font.pixelSize() > Font(BodyPoints).pixelSize() * 6 / 10 &&
               QFontMetricsF(font).boundingRect(cell, flags, heading).height() > cell.height())
            font.setPixelSize(font.pixelSize() * 9 / 10);
        painter.setFont(font);
        painter.drawText(cell, flags, heading);
        painter.drawLine(QPointF(c.left, HeadingTop), QPointF(c.left, PageHeaderHeight));
    }

    int top = PageHeaderHeight;
    // top moves on with each row and ends just under the last one, where the totals begin. at()
    // needs an index inside the list, so firstLine and linesOn must not reach beyond it.
    for (int line = r.firstLine(page), last = line + r.linesOn(page); line < last; ++line, top += DetailHeight)
        drawRow(painter, r.columns, top, DetailHeight, r.lines.at(line));

    if (r.footerOn(page)) {
        drawRow(painter, r.columns, top, DetailHeight, r.totals);
        // Placed from the top of the totals row, since top does not move on after it. The three
        // lines are 567 twips apart.
        const Box premiums[] = {
            {1984, top + 709, 2693, u":حق بيمه سهم کارفرما"_s, BodyPoints, true, Qt::AlignRight},
            {992, top + 709, 992, r.bimF},
            {1984, top + 1276, 2693, u":بيمه بيکاري"_s, BodyPoints, false, Qt::AlignRight},
            {992, top + 1276, 992, r.bimB},
            {1984, top + 1843, 2693, u" :جمع کل حق بيمه"_s, BodyPoints, false, Qt::AlignRight},
            {992, top + 1843, 992, r.bimT},
        };
        // Without premiums their space stays blank and the date and time keep their place.
        if (r.withPremiums)
            for (const Box& box : premiums)
                drawBox(painter, box);
        const Box stamp[] = {
            {2976, top + 2551, 1000, u"تاريخ"_s, BodyPoints, false, Qt::AlignRight},
            {1417, top + 2551, 1418, r.date},
            {2976, top + 2976, 1000, u"زمان"_s, BodyPoints, false, Qt::AlignRight},
            {1417, top + 2976, 1418, r.time},
        };
        for (const Box& box : stamp)
            drawBox(painter, box);
    }
    painter.restore();
}

void PrintList(QWidget* opener, ListKey list)
{
    // Finds out how the system reads dates. As 20 cannot be a month, the text is valid only if the
    // day comes before the month, and the suffix is then written in that order as well. It is set
    // at each print, before the report is loaded.
    NowruzSuffix = ReadDateText(u"1999/20/12"_s).isValid() ? u"/20/03"_s : u"/03/20"_s;
    ClsRunSql run;
    run.setCnn(&GlobalConnection());
    // Date and time are taken once here and not while drawing, so a page drawn again later does
    // not ask the clock.
    const ActiveReport1 report(LoadListReport(run, list, QDate::currentDate(), QTime::currentTime()));
    // Only a notice: the preview opens all the same.
    if (report.report().premiumsMissing)
        Messages().plain(NoPremiums);
    // Without a printing service nothing is shown.
    if (PrintService* printing = AppContext::current().printing)
        printing->preview(opener, report.document());
}
