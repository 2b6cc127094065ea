/*
 * Converts between Persian and Gregorian dates by finding the Gregorian day on which a Persian
 * year begins and counting days from there. nowruzDayOfMarch does the reckoning from the break
 * table; leap years, month lengths and both conversions rest on it through nowruz, so a change
 * there moves them all together.
 */
#include "core/PersianCalendar.h"

#include <algorithm>
#include <array>

namespace PersianCalendar {
namespace {

// Years at which the 33-year cycle restarts; between two of them the leap years follow the cycle.
constexpr std::array<int, 20> BreakYears = {-61,  9,    38,   199,  426,  686,  756,  818,  1111, 1181,
                                            1210, 1635, 2060, 2097, 2192, 2262, 2324, 2394, 2456, 3178};

int floorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Day of March on which the Persian year begins in Gregorian year year + 621.
int nowruzDayOfMarch(int year)
{
    const int gregorianYear = year + 621;
    int leapsSoFar = -14;
    int cycleStart = BreakYears.front();
    int jump = 0;
    for (size_t i = 1; i < BreakYears.size(); ++i) {
        jump = BreakYears[i] - cycleStart;
        if (year < BreakYears[i])
            break;
        leapsSoFar += jump / 33 * 8 + jump % 33 / 4;
        cycleStart = BreakYears[i];
    }
    // Year 1403 lies in the stretch from 1210, so n is 193: five whole cycles add 40 leap years
    // and the 28 years left add 7. Both leap counts come to 341, which gives 20 March 2024.
    const int n = year - cycleStart;
    leapsSoFar += n / 33 * 8 + (n % 33 + 3) / 4;
    // Touches a single year of a stretch whose length leaves 4 when divided by 33: between 1111
    // and 1181 it is 1177.
    if (jump % 33 == 4 && jump - n == 4)
        ++leapsSoFar;
    const int gregorianLeaps = floorDiv(gregorianYear, 4) - floorDiv((floorDiv(gregorianYear, 100) + 1) * 3, 4) - 150;
    return 20 + leapsSoFar - gregorianLeaps;
}

int daysBeforeMonth(int month)
{
    const int counted = std::clamp(month - 1, 0, 11);
    return counted <= 6 ? counted * 31 : 186 + (counted - 6) * 30;
}

} // namespace

bool inRange(int year)
{
    return year >= FirstYear && year <= LastYear;
}

QDate nowruz(int year)
{
    // One year past the range is let through because the length of LastYear is measured up to the
    // next year's start.
    if (!inRange(year) && year != LastYear + 1)
        return {};
    return QDate(year + 621, 3, 1).addDays(nowruzDayOfMarch(year) - 1);
}

bool isLeap(int year)
{
    return inRange(year) && nowruz(year).daysTo(nowruz(year + 1)) == 366;
}

int monthLength(int year, int month)
{
    // The month is not checked here; isRealDate makes sure it is 1 to 12 before asking.
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return isLeap(year) ? 30 : 29;
}

bool isRealDate(int year, int month, int day)
{
    return inRange(year) && month >= 1 && month <= 12 && day >= 1 && day <= monthLength(year, month);
}

std::optional<Date> fromGregorian(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    int year = date.year() - 621;
    // Days before Nowruz belong to the previous Persian year: 19 March 2024 first gives 1403, then
    // 1402.
    if (year >= FirstYear && year <= LastYear + 1 && date < nowruz(year))
        --year;
    if (!inRange(year))
        return std::nullopt;
    const int dayIndex = int(nowruz(year).daysTo(date));
    if (dayIndex < 186)
        return Date{year, dayIndex / 31 + 1, dayIndex % 31 + 1};
    // The first six months take 186 days, the rest are counted in thirties. 19 March 2024 is day
    // index 364 of 1402: 178 past the 186, so month 12, day 29.
    return Date{year, (dayIndex - 186) / 30 + 7, (dayIndex - 186) % 30 + 1};
}

QDate toGregorian(int year, int month, int day)
{
    if (!inRange(year))
        return {};
    return nowruz(year).addDays(daysBeforeMonth(month) + day - 1);
}

} // namespace PersianCalendar
