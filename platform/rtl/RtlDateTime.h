// Date-times as days since 30/12/1899 (a double): the integer part is the day, the fraction's
// absolute value the time of day, also for negative values (-1.25 is 29/12/1899 06:00).
// Encoding errors raise EConvertError; the Try forms return false instead.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace rtl {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr int HoursPerDay = 24;
constexpr int MinsPerDay = 1440;
constexpr int SecsPerDay = 86400;
// Day number of 01/01/0001: what an unset date holds in stored data.
constexpr double DateDelta = 693594.0;
constexpr TDateTime NoDate = -693594.0;
constexpr TDateTime MinDateTime = -657434.0;     // 01/01/0100
constexpr TDateTime MaxDateTime = 2958465.99999; // 31/12/9999

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime dateTime);
int DaysInAYear(int year);

bool TryEncodeDate(int year, int month, int day, TDateTime& date);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
TDateTime EncodeTime(int hour, int min, int sec, int msec = 0);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec = 0);
// Date plus time the way negative days need it (the time adds towards the past).
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);
// 1 = Monday .. 7 = Sunday.
int DayOfTheWeek(TDateTime date);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);
int HourOf(TDateTime value);
int MinuteOf(TDateTime value);
int SecondOf(TDateTime value);
int MilliSecondOf(TDateTime value);

TDateTime Now();
TDateTime Date();
TDateTime Time();
TDateTime DateOf(TDateTime value); // time dropped
TDateTime TimeOf(TDateTime value); // date dropped

// Months added, day clipped to the target month's length (31/01 + 1 -> 28/02 or 29/02);
// the time of day is kept.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
TDateTime IncDay(TDateTime value, int days = 1);
TDateTime IncHour(TDateTime value, qint64 hours = 1);
TDateTime IncMinute(TDateTime value, qint64 minutes = 1);
TDateTime IncSecond(TDateTime value, qint64 seconds = 1);
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value); // last day, 23:59:59.999
TDateTime StartOfTheYear(TDateTime value);
TDateTime EndOfTheYear(TDateTime value);
int DaysBetween(TDateTime a, TDateTime b); // whole days, never negative
// -1, 0, 1 on the day only / on the whole value (to the millisecond).
int CompareDate(TDateTime a, TDateTime b);
int CompareDateTime(TDateTime a, TDateTime b);

// Conversions; an invalid QDate/QDateTime gives 0. QDateTime values are local time.
TDateTime QDateToDateTime(const QDate& date);
TDateTime QTimeToDateTime(const QTime& time);
TDateTime QDateTimeToDateTime(const QDateTime& dateTime);
QDate DateTimeToQDate(TDateTime value);
QTime DateTimeToQTime(TDateTime value);
QDateTime DateTimeToQDateTime(TDateTime value);

} // namespace rtl
