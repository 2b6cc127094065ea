/*
 * Checks the Persian calendar and clock functions of clsTime against independent values. A table
 * of real New Year days drives the conversions and leap years from 1300 to 1500, a walk over 200
 * years checks that each day follows the one before, and tables of examples cover month lengths,
 * names, wording, clock arithmetic and key filters. Persian dates are fixed-width texts,
 * yyyy/MM/dd, which the tests cut by position. The last fixture connects to a database, because
 * GetDate and GetTime read from it; the other tests need no connection.
 */
#include "core/clsTime.h"
#include "core/mdlMain.h"
#include "core/clsConnection.h"
#include "tests/support/TestContext.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTime>
#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Day of March of 1 Farvardin for each year from 1300, ten years a row, worked out from the March equinox
// before or after noon at 52.5°E.
struct NowruzRow
{
    int firstYear;
    std::vector<int> marchDays;
};
// The Gregorian year is the Persian one plus 621. For 1403, row 1400 at index 3 gives 21 + 0 or
// 20: here it is 20, so the year begins on 2024-03-20. The final row holds 1500 alone, which
// closes the year 1499.
const std::vector<NowruzRow> RealNowruz = {
    {1300, {21, 22, 22, 21, 21, 22, 22, 21, 21, 21}},
    {1310, {22, 21, 21, 21, 22, 21, 21, 21, 22, 21}},
    {1320, {21, 21, 22, 21, 21, 21, 22, 21, 21, 21}},
    {1330, {22, 21, 21, 21, 22, 21, 21, 21, 22, 21}},
    {1340, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {1350, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {1360, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {1370, {21, 21, 21, 21, 21, 20, 21, 21, 21, 20}},
    {1380, {21, 21, 21, 20, 21, 21, 21, 20, 21, 21}},
    {1390, {21, 20, 21, 21, 21, 20, 21, 21, 21, 20}},
    {1400, {21, 21, 21, 20, 21, 21, 21, 20, 20, 21}},
    {1410, {21, 20, 20, 21, 21, 20, 20, 21, 21, 20}},
    {1420, {20, 21, 21, 20, 20, 21, 21, 20, 20, 21}},
    {1430, {21, 20, 20, 21, 21, 20, 20, 21, 21, 20}},
    {1440, {20, 20, 21, 20, 20, 20, 21, 20, 20, 20}},
    {1450, {21, 20, 20, 20, 21, 20, 20, 20, 21, 20}},
    {1460, {20, 20, 21, 20, 20, 20, 21, 20, 20, 20}},
    {1470, {21, 20, 20, 20, 20, 20, 20, 20, 20, 21}},
    {1480, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {1490, {21, 21, 21, 21, 21, 21, 21, 21, 21, 21}},
    {1500, {21}},
};

// The same layout ConvertShToM returns, so the results can be compared as text.
QString gregorianText(const QDate& date)
{
    return date.toString(u"yyyy/MM/dd"_s);
}

struct DateCase
{
    QDate gregorian;
    QString persian;
};

// Keys as the clerk types them, with the text already in the input.
struct KeyCase
{
    QString text;
    int caret;
    QString fixYear;
    QChar key;
    QChar result; // what the input receives; 0 when the key is dropped
};

// Sends one key through a filter and returns what is left of it. Without clock24 the date filter
// runs; with it the time filter does, in 24-hour or 12-hour form. The filter changes `key` in
// place, so a Persian digit may come back as a Latin one and a dropped key as 0.
QChar typed(const clsTime& time, const KeyCase& c, std::optional<bool> clock24 = std::nullopt)
{
    QLineEdit input;
    input.setText(c.text);
    input.setCursorPosition(c.caret);
    // The date filter reads this property from the input itself; an empty text stands for no fixed
    // year.
    input.setProperty("FixYear", c.fixYear);
    int key = c.key.unicode();
    if (clock24)
        time.ChkValueTime(input, *clock24, key);
    else
        time.ChkValueDate(input, key);
    return QChar(key);
}

constexpr QChar Backspace = QChar(8);

} // namespace

TEST(PersianCalendar, NowruzFallsOnTheRealDateFrom1300To1500)
{
    const clsTime time;
    std::map<int, QDate> nowruz;
    for (const NowruzRow& row : RealNowruz) {
        for (size_t i = 0; i < row.marchDays.size(); ++i)
            nowruz[row.firstYear + int(i)] = QDate(row.firstYear + int(i) + 621, 3, row.marchDays[i]);
    }
    // Twenty rows of ten years and one single year make 201. A wrong first year in a row would
    // overwrite other entries and show here as a smaller map.
    ASSERT_EQ(nowruz.size(), 201u);
    for (const auto& [year, day] : nowruz) {
        SCOPED_TRACE(year);
        const QString yearText = QString::number(year);
        EXPECT_EQ(time.ConvertMToSh(day), yearText + u"/01/01"_s);
        EXPECT_EQ(time.ConvertShToM(yearText + u"/01/01"_s), gregorianText(day));
        // 1500 has no successor in the table, so its length is unknown. The test also keeps the
        // operator[] below from inserting an empty date into the map being walked.
        if (!nowruz.count(year + 1))
            continue;
        // A year is leap when 366 days lie between its New Year and the next: from 2024-03-20 to
        // 2025-03-21 is 366, so 1403 is leap.
        const bool leap = day.daysTo(nowruz[year + 1]) == 366;
        EXPECT_EQ(time.IsKabise(year), leap);
        EXPECT_EQ(time.LastDayOfMonth(yearText + u"/12/01"_s), leap ? 30 : 29);
        // The day before the next New Year must be the last of this one, 30 Esfand in a leap year
        // and 29 Esfand otherwise.
        EXPECT_EQ(time.ConvertMToSh(nowruz[year + 1].addDays(-1)), yearText + (leap ? u"/12/30"_s : u"/12/29"_s));
    }
}

TEST(PersianCalendar, KnownNewYearsDaysAndLeapYears)
{
    const clsTime time;
    const std::vector<DateCase> known = {
        {QDate(1921, 3, 21), u"1300/01/01"_s}, {QDate(1975, 3, 21), u"1354/01/01"_s},
        {QDate(1996, 3, 20), u"1375/01/01"_s}, {QDate(2024, 3, 20), u"1403/01/01"_s},
        {QDate(2025, 3, 21), u"1404/01/01"_s}, {QDate(2029, 3, 20), u"1408/01/01"_s},
    };
    for (const DateCase& c : known) {
        SCOPED_TRACE(c.persian.toStdString());
        EXPECT_EQ(time.ConvertMToSh(c.gregorian), c.persian);
    }
    // Leap years are mostly four years apart, but 1403 is followed by 1408, a gap of five, so a
    // plain four-year rule would fail at 1407. Year 0 must give false.
    const std::vector<std::pair<int, bool>> leaps = {{1300, true},  {1337, true}, {1338, false}, {1370, true},
                                                     {1374, false}, {1375, true}, {1403, true},  {1404, false},
                                                     {1407, false}, {1408, true}, {1478, true},  {0, false}};
    for (const auto& [year, leap] : leaps) {
        SCOPED_TRACE(year);
        EXPECT_EQ(time.IsKabise(year), leap);
    }
}

TEST(PersianCalendar, EveryDayFrom1925To2125ConvertsBackAndFollowsThePreviousDay)
{
    const clsTime time;
    // Ends past the New Year table, which stops at 1500, so the years 1501 to 1503 are checked by
    // succession alone.
    const QDate last(2125, 3, 20);
    QString previous = time.ConvertMToSh(QDate(1925, 3, 20));
    // The walk trusts `previous` as its starting point, so a wrong first value must stop the test.
    ASSERT_EQ(previous, u"1303/12/29"_s);
    for (QDate day(1925, 3, 21); day <= last; day = day.addDays(1)) {
        const QString persian = time.ConvertMToSh(day);
        const int y = previous.left(4).toInt();
        const int m = previous.mid(5, 2).toInt();
        const int d = previous.mid(8, 2).toInt();
        // LastDayOfMonth returns an optional; an empty one equals no day, and the walk would then
        // expect the day number to go on rising.
        const bool monthEnds = d == time.LastDayOfMonth(previous);
        // Builds the next date from the previous one without the conversion under test. After
        // 1403/06/31 it joins "1403/", "07" and "/01"; after 1403/01/09 it keeps "1403/01/" and
        // appends 10; after the last day of month 12 it moves to the next year's 01/01.
        const QString expected = monthEnds
                                     ? (m == 12 ? QString::number(y + 1) + u"/01/01"_s
                                                : previous.left(5) + time.NextMonth(previous.mid(5, 2)) + u"/01"_s)
                                     : previous.left(8) + QString::number(d + 1).rightJustified(2, u'0');
        if (persian != expected || time.ConvertShToM(persian) != gregorianText(day)) {
            ADD_FAILURE() << gregorianText(day).toStdString() << " -> " << persian.toStdString() << ", expected "
                          << expected.toStdString() << ", back " << time.ConvertShToM(persian).toStdString();
            // Stops at the first wrong day, since one slip would shift the days after it and
            // report up to about 73,000 failures.
            return;
        }
        previous = persian;
    }
    EXPECT_EQ(previous, u"1503/12/29"_s);
}

TEST(PersianCalendar, ConvertsTheWorkedExamplesBothWays)
{
    const clsTime time;
    // Each pair is checked in both directions. For 1375/10/12, six months of 31 days and three of
    // 30 give 276, plus 11 more days: 287 days after 1996-03-20 is 1997-01-01.
    const std::vector<DateCase> toPersian = {
        {QDate(2024, 3, 19), u"1402/12/29"_s},
        {QDate(2024, 3, 20), u"1403/01/01"_s},
        {QDate(2025, 3, 20), u"1403/12/30"_s},
        {QDate(2025, 3, 21), u"1404/01/01"_s},
        {QDate(1996, 3, 19), u"1374/12/29"_s},
        {QDate(1996, 3, 20), u"1375/01/01"_s},
        {QDate(1997, 1, 1), u"1375/10/12"_s},
        {QDate(1997, 1, 20), u"1375/11/01"_s},
        {QDate(1997, 2, 19), u"1375/12/01"_s},
        {QDate(1997, 3, 20), u"1375/12/30"_s},
        {QDate(1992, 3, 20), u"1370/12/30"_s},
        {QDate(1992, 12, 31), u"1371/10/10"_s},
        {QDate(1993, 1, 1), u"1371/10/11"_s},
        {QDate(2000, 2, 29), u"1378/12/10"_s},
        // 1407 is a common year and 1408 a leap year.
        {QDate(2029, 3, 19), u"1407/12/29"_s},
        {QDate(2029, 3, 20), u"1408/01/01"_s},
        {QDate(2030, 3, 20), u"1408/12/30"_s},
        // 2100 has no 29 February.
        {QDate(2100, 2, 28), u"1478/12/10"_s},
        {QDate(2100, 3, 1), u"1478/12/11"_s},
    };
    for (const DateCase& c : toPersian) {
        SCOPED_TRACE(c.persian.toStdString());
        EXPECT_EQ(time.ConvertMToSh(c.gregorian), c.persian);
        EXPECT_EQ(time.ConvertShToM(c.persian), gregorianText(c.gregorian));
    }
    // These go one way, as several have no Persian date to come back to. Day 30 of a 29-day Esfand
    // runs into the next New Year and day 00 falls one day before the month. Month 13 gives
    // 2025/02/19, the day on which month 12 of 1403 begins. Text without numbers gives an empty
    // result.
    const std::vector<std::pair<QString, QString>> toGregorian = {
        {u"1371/10/10"_s, u"1992/12/31"_s},
        {u"1370/10/11"_s, u"1992/01/01"_s},
        {u"1403/01/01"_s, u"2024/03/20"_s},
        {u"1375/10/11"_s, u"1996/12/31"_s},
        {u"1375/10/12"_s, u"1997/01/01"_s},
        // Impossible dates count on from the month's start.
        {u"1376/12/30"_s, u"1998/03/21"_s},
        {u"1374/12/30"_s, u"1996/03/20"_s},
        {u"1403/01/00"_s, u"2024/03/19"_s},
        {u"1403/13/01"_s, u"2025/02/19"_s},
        {u"abcd/ef/gh"_s, QString()},
        {QString(), QString()},
    };
    for (const auto& [persian, gregorian] : toGregorian) {
        SCOPED_TRACE(persian.toStdString());
        EXPECT_EQ(time.ConvertShToM(persian), gregorian);
    }
}

TEST(PersianCalendar, ReadsGregorianDateTexts)
{
    const clsTime time;
    // The year must come first, with either slash or hyphen; outer blanks and one-digit parts are
    // accepted. A day that does not exist, such as 29 February 2023, gives an empty text and does
    // not roll over into March.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"2024/03/20"_s, u"1403/01/01"_s}, {u"2024-3-20"_s, u"1403/01/01"_s}, {u" 1997/1/1 "_s, u"1375/10/12"_s},
        {u"2023/02/29"_s, QString()},       {u"20/03/2024"_s, QString()},      {u"today"_s, QString()},
    };
    for (const auto& [text, persian] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(time.ConvertMToSh(text), persian);
    }
    EXPECT_EQ(time.ConvertMToSh(QDate()), QString());
}

TEST(PersianCalendar, MonthLengthsAndTheMonthBefore)
{
    const clsTime time;
    // The month must have two digits: "1403/1/01" gives no length, just like month 13. The day is
    // not looked at for the answer, so any valid day of the month will do.
    const std::vector<std::pair<QString, std::optional<int>>> lengths = {
        {u"1403/12/01"_s, 30}, {u"1404/12/01"_s, 29}, {u"1374/12/01"_s, 29},          {u"1370/12/05"_s, 30},
        {u"1407/12/01"_s, 29}, {u"1408/12/01"_s, 30}, {u"1404/06/01"_s, 31},          {u"1404/07/01"_s, 30},
        {u"1404/11/01"_s, 30}, {u"1403/13/01"_s, {}}, {u"1403/1/01"_s, std::nullopt},
    };
    for (const auto& [date, length] : lengths) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(time.LastDayOfMonth(date), length);
    }
    // In the first month the answer comes from the year before: 1404/01 gives 30 because 1403 was
    // leap, 1375/01 gives 29 because 1374 was not. Month 00 has no answer.
    const std::vector<std::pair<QString, std::optional<int>>> before = {
        {u"1404/01/10"_s, 30}, {u"1375/01/01"_s, 29}, {u"1403/07/02"_s, 31}, {u"1409/01/01"_s, 30},
        {u"1408/01/01"_s, 29}, {u"1403/08/01"_s, 30}, {u"1403/00/01"_s, {}},
    };
    for (const auto& [date, length] : before) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(time.LastDayOfBeforeMonth(date), length);
    }
}

TEST(PersianCalendar, NamesWeekdaysAndStepsMonthsAndYears)
{
    const clsTime time;
    // The result is a weekday number, not a date: 1 is Sunday and 7 Saturday, unlike Qt's
    // numbering from Monday. 1403/01/01 was a Wednesday, hence 4. The day in the argument plays no
    // part.
    EXPECT_EQ(time.FirstDayOfMonth(u"1403/01/15"_s), 4);
    EXPECT_EQ(time.ShWeekDay(4), u"چهارشنبه"_s);
    EXPECT_EQ(time.FirstDayOfMonth(u"1403/08/20"_s), 3); // 1403/08/01 = 2024-10-22, a Tuesday
    EXPECT_EQ(time.FirstDayOfMonth(u"1404/06/31"_s), 7); // 1404/06/01 = 2025-08-23, a Saturday
    EXPECT_EQ(time.FirstDayOfMonth(u"xxxx/xx/xx"_s), std::nullopt);
    EXPECT_EQ(time.ShWeekDay(1), u"يكشنبه"_s);
    EXPECT_EQ(time.ShWeekDay(7), u"شنبه"_s);
    EXPECT_EQ(time.ShWeekDay(0), QString());
    EXPECT_EQ(time.ShWeekDay(8), QString());
    EXPECT_EQ(time.ShMonth(u"10"_s), u"دي"_s);
    EXPECT_EQ(time.ShMonth(u"01"_s), u"فروردين"_s);
    // Month names need two digits, while NextMonth and PrevMonth below also take "9".
    EXPECT_EQ(time.ShMonth(u"1"_s), QString());
    EXPECT_EQ(time.ShMonth(u"13"_s), QString());

    // Each row holds the month, the one after and the one before. They wrap round the year's end
    // and come back with two digits; the year is left to the caller.
    const std::vector<std::array<QString, 3>> months = {
        {u"12"_s, u"01"_s, u"11"_s}, {u"09"_s, u"10"_s, u"08"_s}, {u"01"_s, u"02"_s, u"12"_s},
        {u"10"_s, u"11"_s, u"09"_s}, {u"9"_s, u"10"_s, u"08"_s},  {u"abc"_s, QString(), QString()},
    };
    for (const auto& [month, next, prev] : months) {
        SCOPED_TRACE(month.toStdString());
        EXPECT_EQ(time.NextMonth(month), next);
        EXPECT_EQ(time.PrevMonth(month), prev);
    }
    EXPECT_EQ(time.NextYear(1403), 1404);
    EXPECT_EQ(time.PrevYear(1403), 1402);
}

TEST(PersianCalendar, ShamsiYMDIsTheSameDateWithoutSeparatorsForEitherSuffix)
{
    const std::vector<DateCase> cases = {
        {QDate(2024, 3, 20), u"14030101"_s}, {QDate(2025, 3, 20), u"14031230"_s}, {QDate(1997, 1, 20), u"13751101"_s},
        {QDate(2029, 3, 20), u"14080101"_s}, {QDate(2029, 3, 19), u"14071229"_s}, {QDate(1921, 3, 21), u"13000101"_s},
    };
    // NowruzSuffix is global state that other tests may read. The checks in the loop are EXPECTs,
    // which do not leave the test, so the value is restored below even after a failed comparison.
    const QString kept = NowruzSuffix;
    for (const QString& suffix : {u"/20/03"_s, u"/03/20"_s}) {
        NowruzSuffix = suffix;
        for (const DateCase& c : cases) {
            SCOPED_TRACE((suffix + u' ' + c.persian).toStdString());
            EXPECT_EQ(ShamsiYMD(c.gregorian), c.persian);
        }
    }
    NowruzSuffix = kept;
}

TEST(DateAndTime, WritesADateInWords)
{
    const clsTime time;
    // A round thousand gets no joining word after it, and 1410 stops at the tens. A month or day
    // outside the calendar, as in 1010/13/32, is written as its digits.
    const std::vector<std::pair<QString, QString>> cases = {
        {u"1403/08/20"_s, u"بيستم آبان ماه يك هزار و چهارصد و سه"_s},
        {u"1375/01/01"_s, u"يكم فروردين ماه يك هزار و سيصد و هفتاد و پنج"_s},
        {u"1410/12/31"_s, u"سي و يكم اسفند ماه يك هزار و چهارصد و ده"_s},
        {u"1000/05/11"_s, u"يازدهم مرداد ماه يك هزار"_s},
        {u"1319/07/02"_s, u"دوم مهر ماه يك هزار و سيصد و نوزده"_s},
        {u"1999/10/30"_s, u"سي ام دي ماه يك هزار و نهصد و نود و نه"_s},
        {u"1010/13/32"_s, u"32 13 ماه يك هزار و ده"_s},
    };
    for (const auto& [date, words] : cases) {
        SCOPED_TRACE(date.toStdString());
        EXPECT_EQ(time.DLToF(date), words);
    }
}

TEST(DateAndTime, ClockTimeArithmeticGivesTheTrueDifferenceAndSum)
{
    const clsTime time;
    // Differences are signed and keep their direction: 8:30 less 10:15 is 510 - 615 = -105
    // minutes, written -1:45 with an unpadded hour, while positive results get two digits. One
    // digit after a point is a tenth of an hour, so 8.5 is 8:30.
    const std::vector<std::array<QString, 3>> differences = {
        {u"10:15"_s, u"8:30"_s, u"01:45"_s}, {u"8:30"_s, u"10:15"_s, u"-1:45"_s}, {u"08:30"_s, u"8:30"_s, u"00:00"_s},
        {u"17:00"_s, u"8:05"_s, u"08:55"_s}, {u"8:00"_s, u"8:30"_s, u"-0:30"_s},  {u"8.5"_s, u"8"_s, u"00:30"_s},
    };
    for (const auto& [first, second, result] : differences) {
        SCOPED_TRACE((first + u" - "_s + second).toStdString());
        EXPECT_EQ(time.TimeDiff(first, second), result);
    }
    // A sum does not wrap at midnight: 23:50 and 0:20 give 24:10. A negative result of TimeDiff
    // can be added again, as -1:45 plus 2:00 shows. With two digits after the point, 8.05 means
    // 8:05, so 55 minutes more make 09:00.
    const std::vector<std::array<QString, 3>> sums = {
        {u"7:45"_s, u"1:30"_s, u"09:15"_s},
        {u"23:50"_s, u"0:20"_s, u"24:10"_s},
        {u"-1:45"_s, u"2:00"_s, u"00:15"_s},
        {u"8.05"_s, u"0:55"_s, u"09:00"_s},
    };
    for (const auto& [first, second, result] : sums) {
        SCOPED_TRACE((first + u" + "_s + second).toStdString());
        EXPECT_EQ(time.TimeAdd(first, second), result);
    }
}

TEST(DateAndTime, ComparesClockTimesWrittenAnyWayWithoutChangingThem)
{
    const clsTime time;
    // The answer is 1 when the first time is later, 2 when the second is and 3 when they are
    // equal. One digit after a point counts tenths, so 8.1 is 8:06, but one digit after a colon
    // counts minutes, so 7:5 is 7:05.
    const std::vector<std::tuple<QString, QString, int>> cases = {
        {u"8.5"_s, u"8:30"_s, 3}, {u"9"_s, u"8:59"_s, 1},     {u"8.05"_s, u"8:05"_s, 3}, {u"8.05"_s, u"8:30"_s, 2},
        {u"8.1"_s, u"8:06"_s, 3}, {u"10:00"_s, u"9:59"_s, 1}, {u"7:5"_s, u"7:05"_s, 3},  {u"7:59"_s, u"8"_s, 2},
    };
    for (const auto& [first, second, result] : cases) {
        SCOPED_TRACE((first + u" ? "_s + second).toStdString());
        // Copies are passed and compared again afterwards, to show that reading the mixed
        // notations does not rewrite the caller's texts.
        QString time1 = first;
        QString time2 = second;
        EXPECT_EQ(time.TimeCompare(time1, time2), result);
        EXPECT_EQ(time1, first);
        EXPECT_EQ(time2, second);
    }
}

TEST(DateAndTime, DateFilterTakesDigitsOfEveryKeyboardAndRefusesYearZero)
{
    const clsTime time;
    // A default QChar is 0, the value a filter leaves for a key it refuses.
    const QChar dropped;
    // The zero is refused when the caret stands at 3 after "000", where it would complete year
    // 0000, unless FixYear is set; at caret 2 it passes. Persian and Arabic-Indic digits come back
    // as Latin ones. Separators are dropped when typed, and Backspace goes through unchanged.
    const std::vector<KeyCase> cases = {
        {u"000"_s, 3, QString(), u'0', dropped},       {u"000"_s, 3, QString(), QChar(0x06F0), dropped},
        {u"000"_s, 3, u"1403"_s, u'0', u'0'},          {u"001"_s, 3, QString(), u'0', u'0'},
        {u"000"_s, 2, QString(), u'0', u'0'},          {u"000"_s, 3, QString(), u'1', u'1'},
        {u"14"_s, 2, QString(), QChar(0x06F5), u'5'},  {u"14"_s, 2, QString(), QChar(0x0665), u'5'},
        {u"14"_s, 2, QString(), u'a', dropped},        {u"14"_s, 2, QString(), u'/', dropped},
        {u"14"_s, 2, QString(), u'-', dropped},        {u"14"_s, 2, QString(), QChar(0x0627), dropped},
        {u"14"_s, 2, QString(), Backspace, Backspace},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE((c.text + u" + U+"_s + QString::number(c.key.unicode(), 16)).toStdString());
        EXPECT_EQ(typed(time, c), c.result);
    }
}

TEST(DateAndTime, TimeFilterKeepsHoursAndMinutesInRange)
{
    const clsTime time;
    const QChar dropped;
    struct TimeKey
    {
        bool clock24;
        KeyCase key;
    };
    // The hour is limited as it is typed: 2 cannot start a 12-hour time, nor 3 a 24-hour one, and
    // 24 and 13 are stopped at their second digit. Hour 00 is refused in 12-hour form. After "12"
    // the next digit already counts as the tens of the minutes, with or without the colon, so 6 is
    // dropped and 5 accepted.
    const std::vector<TimeKey> cases = {
        {false, {QString(), 0, {}, u'2', dropped}},
        {false, {QString(), 0, {}, u'1', u'1'}},
        {true, {QString(), 0, {}, u'2', u'2'}},
        {true, {QString(), 0, {}, u'3', dropped}},
        {true, {u"2"_s, 1, {}, u'4', dropped}},
        {true, {u"2"_s, 1, {}, u'3', u'3'}},
        {true, {u"1"_s, 1, {}, u'9', u'9'}},
        {false, {u"1"_s, 1, {}, u'3', dropped}},
        {false, {u"0"_s, 1, {}, u'0', dropped}},
        {false, {u"0"_s, 1, {}, u'9', u'9'}},
        {false, {u"12"_s, 2, {}, u'6', dropped}},
        {true, {u"12"_s, 2, {}, u'6', dropped}},
        {true, {u"12:"_s, 3, {}, u'5', u'5'}},
        {true, {u"12"_s, 2, {}, QChar(0x06F6), dropped}},
        {true, {u"12:"_s, 3, {}, QChar(0x06F5), u'5'}},
        {true, {u"12:3"_s, 4, {}, u'9', u'9'}},
        {false, {QString(), 0, {}, Backspace, Backspace}},
        {false, {u"1"_s, 1, {}, Backspace, Backspace}},
        {true, {u"1"_s, 1, {}, u':', dropped}},
        {true, {u"1"_s, 1, {}, u'a', dropped}},
    };
    for (const TimeKey& c : cases) {
        SCOPED_TRACE(
            (c.key.text + u" + U+"_s + QString::number(c.key.key.unicode(), 16) + (c.clock24 ? u" (24)"_s : u" (12)"_s))
                .toStdString());
        EXPECT_EQ(typed(time, c.key, c.clock24), c.key.result);
    }
}

class ServerDateTime : public TestContext
{
protected:
    void SetUp() override
    {
        TestContext::SetUp();
        connection = connectWorking();
        ASSERT_EQ(connection->State(), 1);
    }
    // The connection is released before the base class takes down the surroundings it was opened
    // in.
    void TearDown() override
    {
        connection.reset();
        TestContext::TearDown();
    }
    std::unique_ptr<clsConnection> connection;
    // Built anew for each test, so it starts without a connection until a test sets one.
    clsTime time;
};

TEST_F(ServerDateTime, ReadsTodayAndTheTimeFromTheDatabase)
{
    time.setConnectionName(connection.get());
    EXPECT_EQ(time.ConnectionName(), connection.get());

    // The day is read before and after the query, so the test still passes when midnight falls
    // between the calls.
    const QString before = time.ConvertMToSh(QDate::currentDate());
    const QString today = time.GetDate();
    const QString after = time.ConvertMToSh(QDate::currentDate());
    EXPECT_TRUE(today == before || today == after) << today.toStdString();

    const QTime clock = QTime::currentTime();
    const QString now = time.GetTime();
    // The time carries one digit for tenths of a second; left(8) below cuts it off, leaving
    // HH:mm:ss.
    EXPECT_TRUE(QRegularExpression(u"^\\d\\d:\\d\\d:\\d\\d\\.\\d$"_s).match(now).hasMatch()) << now.toStdString();
    const QTime read = QTime::fromString(now.left(8), u"HH:mm:ss"_s);
    // The five seconds allow for the time the query takes and for small differences between the
    // two clocks.
    EXPECT_LE(std::abs(clock.secsTo(read)), 5) << now.toStdString();
}

TEST_F(ServerDateTime, GivesNothingWithoutAConnection)
{
    EXPECT_EQ(time.ConnectionName(), nullptr);
    EXPECT_EQ(time.GetDate(), QString());
    EXPECT_EQ(time.GetTime(), QString());
    // Opening a connection in SetUp does not attach it to the shared object: GlobalTime has none
    // until it is given one. Repeated calls must return the same object.
    EXPECT_EQ(GlobalTime().ConnectionName(), nullptr);
    EXPECT_EQ(&GlobalTime(), &GlobalTime());
}
