/*
 * Keeps the tallies of an import and words them for the clerk. table() finds or adds the row of a
 * caption and returns it for counting; the two readers look a row up without adding one. text()
 * then lists the rows in the order they were first asked for, followed by the overall counts and
 * the notes.
 */
#include "import/ImportReport.h"

#include <QStringList>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {
// Indexed by the integer value of SkipReason, so the captions must stand in the enum's order; a
// reason without one would print as a bare number.
const QString ReasonCaptions[SkipReasonCount] = {
    u"کد خالي"_s,        u"يافت نشد"_s,        u"تکراري در بانک"_s,
    u"از قبل موجود"_s,   u"علامت حذف خورده"_s, u"طولاني تر از ستون"_s,
    u"متن به جاي عدد"_s, u"عدد منفي"_s,        u"بزرگتر از فيلد فايل ليست"_s,
};
const QString LineImported = u"%1: %2 رکورد منتقل شد"_s;
const QString LineSkipped = u"، %1 رکورد منتقل نشد (%2)"_s;
const QString LineControl = u"%1 متن داراي نويسه کنترلي بود که با فاصله جايگزين شد"_s;
const QString LineBirthDates = u"%1 تاريخ تولد نادرست بدون تغيير منتقل شد، آن را در فرم افراد اصلاح کنيد"_s;
const QString LineHeaders = u"جمع %1 ليست ماهانه با ريز کارکرد آن برابر نبود و از روي آن محاسبه شد"_s;
} // namespace

int TableCounts::skippedTotal() const
{
    return std::accumulate(skipped.begin(), skipped.end(), 0);
}

TableCounts& ImportReport::table(const QString& caption)
{
    for (TableCounts& counts : m_tables) {
        if (counts.caption == caption)
            return counts;
    }
    // Appending can move the rows, so a reference from an earlier call must not be kept across a
    // call with a new caption.
    m_tables.append(TableCounts{caption});
    return m_tables.last();
}

// An unknown caption counts as 0 and gains no line in the report.
int ImportReport::skipped(const QString& caption, SkipReason reason) const
{
    for (const TableCounts& counts : m_tables) {
        if (counts.caption == caption)
            return counts.skipped[int(reason)];
    }
    return 0;
}

int ImportReport::importedCount(const QString& caption) const
{
    for (const TableCounts& counts : m_tables) {
        if (counts.caption == caption)
            return counts.imported;
    }
    return 0;
}

QString ImportReport::text() const
{
    QStringList lines;
    for (const TableCounts& counts : m_tables) {
        QString line = LineImported.arg(counts.caption).arg(counts.imported);
        // Only reasons that occurred are named: 2 at index 0 and 3 at index 2 give a total of 5,
        // with two captions in the brackets.
        if (counts.skippedTotal() > 0) {
            QStringList reasons;
            for (int i = 0; i < SkipReasonCount; ++i) {
                if (counts.skipped[i] > 0)
                    reasons << ReasonCaptions[i] + u' ' + QString::number(counts.skipped[i]);
            }
            line += LineSkipped.arg(counts.skippedTotal()).arg(reasons.join(u"، "_s));
        }
        lines << line;
    }
    if (controlTexts > 0)
        lines << LineControl.arg(controlTexts);
    if (impossibleBirthDates > 0)
        lines << LineBirthDates.arg(impossibleBirthDates);
    if (correctedHeaders > 0)
        lines << LineHeaders.arg(correctedHeaders);
    lines << notes;
    return lines.join(u"\r\n"_s);
}
