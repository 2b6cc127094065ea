#pragma once

#include <QDate>
#include <optional>

// The one reckoning of the Persian calendar behind every date the program converts, checks or names.
// A year begins on the day of the March equinox, or the day after when the equinox falls after noon at 52.5°E;
// the 33-year cycles restarted at fixed break years give that day for the years the program can meet.
namespace PersianCalendar {

struct Date
{
    int year = 0;
    int month = 0;
    int day = 0;
};

// The years the break table reaches; outside them there is no date.
constexpr int FirstYear = 1;
constexpr int LastYear = 3176;

bool inRange(int year);
// 1 Farvardin of the year, as a Gregorian date; invalid outside the range.
QDate nowruz(int year);
bool isLeap(int year);
int monthLength(int year, int month);
// A day the calendar has: month 1 to 12, day 1 to the month's length, in a year of the range.
bool isRealDate(int year, int month, int day);

std::optional<Date> fromGregorian(const QDate& date);
// Arithmetic on purpose: day 0 is the day before day 1, day 30 of a 29-day Esfand is the next Nowruz, and a month
// past 12 counts as 12; invalid only when the year is out of range.
QDate toGregorian(int year, int month, int day);

} // namespace PersianCalendar
