/*
 * Turns the raw bytes of table fields into clean text, and checks or reshapes the dates and
 * numbers found in such text. Both text() and conv() fetch through bytes(), decode, then pass the
 * result through clean(). A value that cannot be read or converted leaves by the exception thrown
 * in unreadable(), so no caller receives a partial value.
 */
#include "import/ImportRecord.h"

#include "core/Blanks.h"
#include "core/IranSystemText.h"
#include "core/PersianCalendar.h"
#include "export/DbfFieldLookup.h"
#include "export/clsDbfRecordset.h"
#include "import/ImportReport.h"
#include "platform/Windows1256.h"

#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

QByteArray ImportRecord::bytes(const QString& field, const QString& type) const
{
    const auto found = m_indexes.constFind(field);
    const qint16 index =
        found != m_indexes.constEnd() ? *found : m_indexes.insert(field, Ret_FldIdx(m_table, field)).value();
    const std::optional<QByteArray> value = FieldValueAt(m_table, index, type);
    if (!value)
        unreadable(field);
    return TrimBlanks(*value);
}

void ImportRecord::unreadable(const QString& field) const
{
    throw UnreadableRecord(
        {InputRefusal::Reason::Value, m_table.DbfFilename(), {}, field, qint64(m_table.recordNumber())});
}

QString ImportRecord::clean(QString text) const
{
    bool replaced = false;
    for (QChar& c : text) {
        if (c.unicode() < 0x20) {
            c = u' ';
            replaced = true;
        }
    }
    // Counted once per text, however many characters were replaced, and again if the same field is
    // read again. The second trim is needed because a control character at the end has just become
    // a blank: "Ali\n" turns into "Ali " and then "Ali".
    if (replaced) {
        ++m_report.controlTexts;
        return TrimBlanks(text);
    }
    return text;
}

QString ImportRecord::text(const QString& field, const QString& type) const
{
    return clean(Windows1256::toText(bytes(field, type)));
}

QString ImportRecord::conv(const QString& field, int width) const
{
    const std::optional<QString> converted = IranSystemToWindows(bytes(field, u"C"_s), true);
    if (!converted)
        unreadable(field);
    // Cleaning comes before the cut, so blanks at the ends do not use up the width.
    const QString text = clean(*converted);
    return width > 0 ? text.left(width) : text;
}

bool ImportRecord::deleted() const
{
    return m_table.isDeleted();
}

// Length alone decides: "791231" gives "1379/12/31", but six letters would be sliced the same way.
// IsPersianDate is the test for a real date.
QString Date6(const QString& value)
{
    return value.size() == 6 ? u"13"_s + Date6s(value) : value;
}

QString Date6s(const QString& value)
{
    return value.size() == 6 ? value.left(2) + u'/' + value.mid(2, 2) + u'/' + value.mid(4, 2) : value;
}

bool IsPersianDate(const QString& value)
{
    static const QRegularExpression shape(u"^([0-9]{4})/([0-9]{2})/([0-9]{2})$"_s);
    const QRegularExpressionMatch match = shape.match(value);
    if (!match.hasMatch())
        return false;
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    // The order matters: monthLength is asked only once year and month are known to be in range.
    return PersianCalendar::inRange(year) && month >= 1 && month <= 12 && day >= 1 &&
           day <= PersianCalendar::monthLength(year, month);
}

std::optional<QVariant> NumberOf(const QString& text)
{
    if (text.isEmpty())
        return QVariant(qlonglong(0));
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok)
        return QVariant(whole);
    const double number = text.toDouble(&ok);
    if (ok && std::isfinite(number))
        return QVariant(number);
    return std::nullopt;
}
