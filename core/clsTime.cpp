/*
 * Converts between Gregorian and Persian dates, spells dates, filters typed dates and times, and
 * calculates with clock times. Persian date texts are read by position (year at 0, month at 5, day
 * at 8), whatever the separator, and go through PersianCalendar. Clock texts become signed
 * minutes, are added, subtracted or compared as such, and are written back as text. GetDate and
 * GetTime instead query the database through a runner and a recordset they share, so
 * setConnectionName has to come first.
 */
#include "core/clsTime.h"

#include "core/FormHelpers.h"
#include "core/PersianCalendar.h"
#include "core/SqlDialect.h"
#include "core/clsConnection.h"
#include "core/clsNumber.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

const std::array<QString, 12> MonthNames = {u"فروردين"_s, u"ارديبهشت"_s, u"خرداد"_s, u"تير"_s, u"مرداد"_s, u"شهريور"_s,
                                            u"مهر"_s,     u"آبان"_s,     u"آذر"_s,   u"دي"_s,  u"بهمن"_s,  u"اسفند"_s};
// Sunday comes first, in the numbering FirstDayOfMonth returns: 1 is Sunday, 7 is Saturday.
const std::array<QString, 7> WeekDayNames = {u"يكشنبه"_s,  u"دوشنبه"_s, u"سه شنبه"_s, u"چهارشنبه"_s,
                                             u"پنجشنبه"_s, u"جمعه"_s,   u"شنبه"_s};
const std::array<QString, 31> DayOrdinals = {
    u"يكم"_s,         u"دوم"_s,        u"سوم"_s,         u"چهارم"_s,       u"پنجم"_s,       u"ششم"_s,
    u"هفتم"_s,        u"هشتم"_s,       u"نهم"_s,         u"دهم"_s,         u"يازدهم"_s,     u"دوازدهم"_s,
    u"سيزدهم"_s,      u"چهاردهم"_s,    u"پانزدهم"_s,     u"شانزدهم"_s,     u"هفدهم"_s,      u"هجدهم"_s,
    u"نوزدهم"_s,      u"بيستم"_s,      u"بيست و يكم"_s,  u"بيست و دوم"_s,  u"بيست و سوم"_s, u"بيست و چهارم"_s,
    u"بيست و پنجم"_s, u"بيست و ششم"_s, u"بيست و هفتم"_s, u"بيست و هشتم"_s, u"بيست و نهم"_s, u"سي ام"_s,
    u"سي و يكم"_s};
const QString MonthWord = u" ماه "_s;

constexpr int Backspace = 8;

// A digit typed on any keyboard the clerk may use, as the inputs fold it; -1 for anything else.
int digitValue(int code)
{
    // The fold works on this function's own copy of the code, so the caller's key stays as it was.
    FoldTypedChar(code);
    return code >= '0' && code <= '9' ? code - '0' : -1;
}

int digitValue(QChar c)
{
    return digitValue(int(c.unicode()));
}

// The number a text starts with, 0 when it starts with none; what follows the digits is ignored.
int numberIn(QStringView text)
{
    text = text.trimmed();
    int sign = 1;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        sign = text.startsWith(u'-') ? -1 : 1;
        text = text.mid(1);
    }
    int value = 0;
    for (QChar c : text) {
        const int digit = digitValue(c);
        // Stops once nine digits are held, so the largest result is 999999999 and the
        // multiplication cannot overflow an int.
        if (digit < 0 || value > 99'999'999)
            break;
        value = value * 10 + digit;
    }
    return sign * value;
}

// Tells a text without a number from one that means 0, which numberIn alone cannot. A leading sign
// does not count as a number here.
bool holdsNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && digitValue(trimmed.front()) >= 0;
}

QString twoDigits(int value)
{
    return value >= 0 && value < 10 ? u'0' + QString::number(value) : QString::number(value);
}

// n when the text is exactly the two-digit form of n, for n from 1 to last; 0 otherwise.
int exactNumber(const QString& text, int last)
{
    // Compares text, not values: "07" gives 7, while "7" and "007" give 0.
    for (int n = 1; n <= last; ++n) {
        if (text == twoDigits(n))
            return n;
    }
    return 0;
}

QString dateText(int year, int month, int day, const QString& separator)
{
    const QString text = QString::number(year) + separator + twoDigits(month) + separator + twoDigits(day);
    // Four year digits with one-character separators fill exactly 10 characters; without
    // separators the text has 8 and stays whole.
    return text.right(10);
}

QString persianText(const QDate& date, const QString& separator)
{
    const auto persian = PersianCalendar::fromGregorian(date);
    return persian ? dateText(persian->year, persian->month, persian->day, separator) : QString();
}

// "1403/07/05" is read as 1403, 7 and 5. A text too short for a part passes 0 for it, so callers
// test the resulting date for validity.
QDate gregorianOf(const QString& persianDate)
{
    return PersianCalendar::toGregorian(numberIn(persianDate.left(4)), numberIn(persianDate.mid(5, 2)),
                                        numberIn(persianDate.mid(8, 2)));
}

// Code 0 is how the typing filters below tell their caller that the key was refused.
void dropKey(int& KeyAscii)
{
    QApplication::beep();
    KeyAscii = 0;
}

// Signed minutes of a clock time text. One digit after a point is tenths of an hour, two are minutes.
int minutesOf(const QString& time)
{
    QStringView text = QStringView(time).trimmed();
    // The sign is taken off first and applied to the total at the end. Read with the hours it
    // would be lost on "-0:30", where the hours are 0.
    const int sign = text.startsWith(u'-') ? -1 : 1;
    if (sign < 0)
        text = text.mid(1);
    const int hours = numberIn(text);
    int minutes = 0;
    if (const qsizetype colon = text.indexOf(u':'); colon >= 0) {
        minutes = numberIn(text.mid(colon + 1));
    } else if (const qsizetype point = text.indexOf(u'.'); point >= 0) {
        const QStringView fraction = text.mid(point + 1);
        const int first = fraction.isEmpty() ? -1 : digitValue(fraction.front());
        // A lone digit, or one followed by something other than a digit, counts as tenths: "2.5"
        // is 120 + 6 * 5 = 150 minutes, but "2.50" is 120 + 50 = 170.
        const bool tenths = fraction.size() == 1 || (fraction.size() > 1 && digitValue(fraction[1]) < 0);
        minutes = first < 0 ? 0 : tenths ? 6 * first : numberIn(fraction.left(2));
    }
    return sign * (hours * 60 + minutes);
}

// Hours not wrapped at 24; a negative time keeps its sign in front of unpadded hours.
QString clockText(int minutes)
{
    // Split from the absolute value, since C++ division would give both parts a minus: -65 has to
    // become "-1:05".
    const int whole = std::abs(minutes);
    if (minutes < 0)
        return u'-' + QString::number(whole / 60) + u':' + twoDigits(whole % 60);
    return twoDigits(whole / 60) + u':' + twoDigits(whole % 60);
}

} // namespace

QString clsTime::ConvertMToSh(const QDate& datDate) const
{
    return persianText(datDate, u"/"_s);
}

QString clsTime::ConvertMToSh(const QString& datDate) const
{
    return ConvertMToSh(ReadDateText(datDate));
}

QString clsTime::ShWeekDay(int bytWeek) const
{
    return bytWeek >= 1 && bytWeek <= 7 ? WeekDayNames[bytWeek - 1] : QString();
}

QString clsTime::ShMonth(const QString& strMonth) const
{
    // The month needs both its digits: "07" finds the seventh name, "7" gives an empty text.
    const int month = exactNumber(strMonth, 12);
    return month ? MonthNames[month - 1] : QString();
}

std::optional<int> clsTime::FirstDayOfMonth(const QString& strDate) const
{
    // Keeps the year, the month and both separators, and replaces the day with 01.
    const QDate first = gregorianOf(strDate.left(8) + u"01"_s);
    if (!first.isValid())
        return std::nullopt;
    // Qt counts Monday as 1 and Sunday as 7; this turns Sunday into 1 and Saturday (6) into 7, as
    // ShWeekDay expects.
    return first.dayOfWeek() % 7 + 1;
}

std::optional<int> clsTime::LastDayOfBeforeMonth(const QString& strDate) const
{
    const int month = exactNumber(strDate.mid(5, 2), 12);
    if (!month)
        return std::nullopt;
    const int year = numberIn(strDate.left(4));
    // Before month 1 comes month 12 of the previous year, whose length depends on whether that
    // year is leap.
    return month == 1 ? PersianCalendar::monthLength(year - 1, 12) : PersianCalendar::monthLength(year, month - 1);
}

std::optional<int> clsTime::LastDayOfMonth(const QString& strDate) const
{
    const int month = exactNumber(strDate.mid(5, 2), 12);
    if (!month)
        return std::nullopt;
    return PersianCalendar::monthLength(numberIn(strDate.left(4)), month);
}

QString clsTime::NextMonth(const QString& strMonth) const
{
    // Only the month wraps round; a caller stepping past the year's end has to change the year
    // itself.
    if (strMonth == u"12"_s)
        return u"01"_s;
    return holdsNumber(strMonth) ? twoDigits(numberIn(strMonth) + 1) : QString();
}

QString clsTime::PrevMonth(const QString& strMonth) const
{
    if (strMonth == u"01"_s)
        return u"12"_s;
    return holdsNumber(strMonth) ? twoDigits(numberIn(strMonth) - 1) : QString();
}

QString clsTime::ConvertShToM(const QString& datDate) const
{
    const QDate date = gregorianOf(datDate);
    return date.isValid() ? dateText(date.year(), date.month(), date.day(), u"/"_s) : QString();
}

bool clsTime::IsKabise(int intYear) const
{
    return PersianCalendar::isLeap(intYear);
}

void clsTime::ChkValueDate(const QLineEdit& objCheck, int& KeyAscii) const
{
    FoldTypedChar(KeyAscii);
    if (KeyAscii == Backspace)
        return;
    const int digit = digitValue(KeyAscii);
    if (digit < 0) {
        dropKey(KeyAscii);
        return;
    }
    // The year cannot become 0000.
    const int selStart = objCheck.hasSelectedText() ? objCheck.selectionStart() : objCheck.cursorPosition();
    // With "000" before the fourth place, another 0 is refused. A non-empty FixYear property on
    // the input turns this check off.
    if (digit == 0 && objCheck.property("FixYear").toString().isEmpty() && selStart == 3 &&
        numberIn(objCheck.text().left(3)) == 0)
        dropKey(KeyAscii);
}

void clsTime::ChkValueTime(const QLineEdit& objCheck, bool bln24, int& KeyAscii, int) const
{
    FoldTypedChar(KeyAscii);
    const bool backspace = KeyAscii == Backspace;
    // Backspace stands in as digit 0 to get past the test for non-digits; the rules below must
    // therefore let it through.
    const int digit = backspace ? 0 : digitValue(KeyAscii);
    if (digit < 0) {
        dropKey(KeyAscii);
        return;
    }
    // Without the colon, the number of characters tells which digit is being typed: none means the
    // hour's tens, one its units, two the minute's tens.
    const QString typed = QString(objCheck.text()).remove(u':').trimmed();
    const int first = typed.isEmpty() ? 0 : std::max(digitValue(typed.front()), 0);
    bool drop = false;
    if (typed.isEmpty())
        drop = digit > (bln24 ? 2 : 1);
    else if (typed.size() == 1 && !backspace)
        drop = bln24 ? first == 2 && digit > 3 : (first == 1 && digit > 2) || (first == 0 && digit == 0);
    else if (typed.size() == 2)
        drop = digit > 5;
    if (drop)
        dropKey(KeyAscii);
}

// A day or month that is not an exact two-digit number is shown as it was given, while a
// recognized one becomes its word; the year is spelled out by NumberToWords.
QString clsTime::DLToF(const QString& dat_date) const
{
    const QString dayText = dat_date.right(2);
    const QString monthText = dat_date.mid(5, 2);
    const int day = exactNumber(dayText, 31);
    const int month = exactNumber(monthText, 12);
    return (day ? DayOrdinals[day - 1] : dayText) + u' ' + (month ? MonthNames[month - 1] : monthText) + MonthWord +
           NumberToWords(numberIn(dat_date.left(4)));
}

QString clsTime::TimeDiff(const QString& Time1, const QString& Time2) const
{
    // The result is negative when Time2 is later: "08:15" less "09:00" is 495 - 540 = -45 minutes,
    // written "-0:45".
    return clockText(minutesOf(Time1) - minutesOf(Time2));
}

QString clsTime::TimeAdd(const QString& Time1, const QString& Time2) const
{
    // Sums run past midnight: "23:30" and "1.5" make 1410 + 90 = 1500 minutes, written "25:00".
    return clockText(minutesOf(Time1) + minutesOf(Time2));
}

int clsTime::TimeCompare(const QString& Time1, const QString& Time2) const
{
    const int first = minutesOf(Time1);
    const int second = minutesOf(Time2);
    // 1 means the first time is later, 2 the second, 3 that they are equal. Minutes are compared,
    // so "1:30" equals "1.5".
    return first > second ? 1 : second > first ? 2 : 3;
}

QString clsTime::GetDate()
{
    // A failed query or an empty result gives an empty text, and the row count is looked at only
    // after the query succeeded.
    if (!m_runner.RunMySql(m_rs, SqlDialect::DateSql(engine())) || m_rs.RecordCount() == 0)
        return {};
    m_rs.MoveFirst();
    // The parts are joined year first because the text overload of ConvertMToSh reads them back
    // through ReadDateText.
    return ConvertMToSh(m_rs.Fields(u"CurDY"_s).toString() + u'/' +
                        twoDigits(numberIn(m_rs.Fields(u"CurDM"_s).toString())) + u'/' +
                        twoDigits(numberIn(m_rs.Fields(u"CurDD"_s).toString())));
}

QString clsTime::GetTime()
{
    if (!m_runner.RunMySql(m_rs, SqlDialect::TimeSql(engine())) || m_rs.RecordCount() == 0)
        return {};
    m_rs.MoveFirst();
    // numberIn drops whatever follows the leading digits, so a value of 7.25 would come out as
    // "07".
    const auto field = [this](const QString& name) { return twoDigits(numberIn(m_rs.Fields(name).toString())); };
    return field(u"CurH"_s) + u':' + field(u"CurM"_s) + u':' + field(u"CurS"_s) + u'.' +
           m_rs.Fields(u"CurMS"_s).toString().left(1);
}

SqlDialect::Engine clsTime::engine() const
{
    return SqlDialect::EngineOf(m_connection ? m_connection->cnn() : QSqlDatabase());
}

clsConnection* clsTime::ConnectionName() const
{
    return m_connection;
}

void clsTime::setConnectionName(clsConnection* vData)
{
    // Both have to name the same connection: this pointer picks the SQL dialect, the runner
    // executes the statement.
    m_connection = vData;
    m_runner.setCnn(vData);
}

// Years only, so the number utility's words serve; a year 0 has none.
QString clsTime::NumberToWords(int value) const
{
    return value == 0 ? QString() : GlobalNumber.NLToF(value);
}

clsTime& GlobalTime()
{
    // Built on the first call. Its connection and recordset are shared by its callers, so setting
    // the connection here changes it for them all.
    static clsTime instance;
    return instance;
}

QString ShamsiYMD(QDate d)
{
    return persianText(d, QString());
}

QString SlashedDate(const QString& text)
{
    // Only eight plain digits, the form ShamsiYMD gives for a four-digit year, are split; a text
    // that already has slashes comes back unchanged.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return text;
    return text.left(4) + u'/' + text.mid(4, 2) + u'/' + text.mid(6, 2);
}

QDate ReadDateText(const QString& text)
{
    static const QRegularExpression pattern(u"^\\s*(\\d{1,4})[/-](\\d{1,2})[/-](\\d{1,2})\\s*$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks only the shape. Impossible dates such as 2024/02/30 match it but give an
    // invalid QDate, as unmatched texts do.
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}
