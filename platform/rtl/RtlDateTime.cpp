/*
 * Converts between day-count doubles, calendar fields and Qt's date types, and does calendar
 * arithmetic on the doubles. Reading a value goes through toStamp, which rounds it to the
 * millisecond before splitting it, so the decoders and comparisons agree on which day a value near
 * midnight belongs to. Building one from a day and a time goes through ComposeDateTime, which
 * gives the fraction the sign that negative days need. Steps of days, hours, minutes and seconds
 * go through linearMs and fromLinearMs, because the stored double does not run evenly below zero.
 * Nothing is kept between calls.
 */
#include "RtlDateTime.h"

#include "RtlError.h"
#include "RtlMath.h"

#include <cmath>

namespace rtl {

namespace {

// Integer twin of MSecsPerDay, so that the divisions and remainders below are exact.
constexpr qint64 kMsPerDay = 86400000;
// Julian day of 30/12/1899, day 0.
constexpr qint64 kJulianDayZero = 2415019;

struct Stamp {
    qint64 day;  // whole days since 30/12/1899
    qint64 time; // milliseconds into that day
};

// The day is the integer part, the time the fraction's absolute value, both rounded together
// to the millisecond so that 23:59:59.9999 is the next day.
Stamp toStamp(TDateTime value) {
    // Worked case: -1.25 gives -108000000 ms. Integer division truncates towards zero, so day is
    // -1 and the remainder -21600000, whose absolute value is 06:00. Flooring instead would give
    // day -2.
    const qint64 ms = Round(value * MSecsPerDay);
    const qint64 day = ms / kMsPerDay;
    qint64 time = ms % kMsPerDay;
    if (time < 0)
        time = -time;
    return {day, time};
}

// Milliseconds on a straight time line from 30/12/1899 00:00, where the time of day of a
// negative value counts forward like that of a positive one.
qint64 linearMs(TDateTime v) {
    // The stored form runs backwards within a negative day, so adding to it directly goes wrong.
    // -1.25 (day -1, 06:00) becomes -86400000 + 21600000 = -64800000; one day more is 21600000,
    // which is 0.25, the next day at 06:00.
    const Stamp s = toStamp(v);
    return s.day * kMsPerDay + s.time;
}

TDateTime fromLinearMs(qint64 ms) {
    qint64 day = ms / kMsPerDay;
    qint64 time = ms % kMsPerDay;
    // Division truncates towards zero, so a negative remainder is moved into the day before:
    // -64800000 gives day 0 and time -64800000, corrected to day -1 and 21600000, which composes
    // back to -1.25.
    if (time < 0) {
        time += kMsPerDay;
        --day;
    }
    return ComposeDateTime(double(day), double(time) / MSecsPerDay);
}

QString dateEncodeError() {
    return QStringLiteral("Argument de codage de date incorrect");
}

QString timeEncodeError() {
    return QStringLiteral("Argument de codage d'heure incorrect");
}

} // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

int DaysInAMonth(int year, int month) {
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Keeps the index inside the table; the 0 also makes any day number exceed the month's length.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int DaysInMonth(TDateTime dateTime) {
    int y, m, d;
    DecodeDate(dateTime, y, m, d);
    return DaysInAMonth(y, m);
}

int DaysInAYear(int year) {
    return IsLeapYear(year) ? 366 : 365;
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
    // The month is tested before DaysInAMonth is asked for its length. On failure date keeps its
    // former value.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    // 01/01/1900 is Julian day 2415021, hence day number 2.
    date = double(QDate(year, month, day).toJulianDay() - kJulianDayZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime d;
    if (!TryEncodeDate(year, month, day, d))
        throw EConvertError(dateEncodeError());
    return d;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
    // 24:00 and a 60th second are refused, so the result stays below 1 and can never carry into
    // the date.
    if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
        msec >= 1000)
        return false;
    time = double(qint64(hour) * 3600000 + min * 60000 + sec * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime t;
    if (!TryEncodeTime(hour, min, sec, msec, t))
        throw EConvertError(timeEncodeError());
    return t;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& value) {
    TDateTime d, t;
    // Both halves must pass before value is written, so a failure leaves it untouched.
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t))
        return false;
    value = ComposeDateTime(d, t);
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
    return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
    // For day -1 and 06:00 the result is -1 - 0.25 = -1.25; plain addition would give -0.75, which
    // decodes as day 0 at 18:00. Any fraction in date and any whole days in time are dropped.
    const double d = std::trunc(date);
    const double t = std::fabs(Frac(time));
    return d < 0 ? d - t : d + t;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    const QDate d = QDate::fromJulianDay(toStamp(date).day + kJulianDayZero);
    year = d.year();
    month = d.month();
    day = d.day();
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
    // Peels off the largest unit first: 45296789 ms leaves 2096789 after 12 hours, 56789 after 34
    // minutes, then 56 seconds and 789 ms.
    qint64 t = toStamp(time).time;
    hour = int(t / 3600000);
    t %= 3600000;
    min = int(t / 60000);
    t %= 60000;
    sec = int(t / 1000);
    msec = int(t % 1000);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    // Both halves round the same value the same way, so 23:59:59.9999 yields the next day together
    // with 00:00, not the old day with 00:00.
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, min, sec, msec);
}

int DayOfWeek(TDateTime date) {
    const QDate d = QDate::fromJulianDay(toStamp(date).day + kJulianDayZero);
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, so Sunday becomes
    // 1, Monday 2 and Saturday 7.
    return d.dayOfWeek() % 7 + 1;
}

int DayOfTheWeek(TDateTime date) {
    return QDate::fromJulianDay(toStamp(date).day + kJulianDayZero).dayOfWeek();
}

int YearOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return y;
}

int MonthOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return m;
}

int DayOf(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return d;
}

int HourOf(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return h;
}

int MinuteOf(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return n;
}

int SecondOf(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return s;
}

int MilliSecondOf(TDateTime value) {
    int h, n, s, z;
    DecodeTime(value, h, n, s, z);
    return z;
}

TDateTime Now() {
    return QDateTimeToDateTime(QDateTime::currentDateTime());
}

TDateTime Date() {
    return QDateToDateTime(QDate::currentDate());
}

TDateTime Time() {
    return QTimeToDateTime(QTime::currentTime());
}

TDateTime DateOf(TDateTime value) {
    // Taken from the rounded stamp rather than by truncation, so a value less than half a
    // millisecond before midnight gives the next day.
    return double(toStamp(value).day);
}

TDateTime TimeOf(TDateTime value) {
    // At least 0 and below 1, also for negative values: -1.25 gives 0.25.
    return double(toStamp(value).time) / MSecsPerDay;
}

TDateTime IncMonth(TDateTime value, int months) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    // Counts months from year 0 with January as 0, so that year changes fall out of the division.
    // 15/01/2023 minus one month is 24275, that is year 2022 and remainder 11, December.
    qint64 total = qint64(y) * 12 + (m - 1) + months;
    y = int(total / 12);
    m = int(total % 12) + 1;
    // The clipping is not undone by a step back: 31/01 goes to 28/02 and then to 28/01. A result
    // outside years 1 to 9999 makes EncodeDate raise EConvertError.
    d = std::min(d, DaysInAMonth(y, m));
    return ComposeDateTime(EncodeDate(y, m, d), TimeOf(value));
}

TDateTime IncYear(TDateTime value, int years) {
    // Inherits the clipping: 29/02/2024 plus one year is 28/02/2025.
    return IncMonth(value, years * 12);
}

TDateTime IncDay(TDateTime value, int days) {
    // The product is formed in 64 bits, since 25 days in milliseconds already exceed a 32-bit int.
    return fromLinearMs(linearMs(value) + qint64(days) * kMsPerDay);
}

TDateTime IncHour(TDateTime value, qint64 hours) {
    return fromLinearMs(linearMs(value) + hours * 3600000);
}

TDateTime IncMinute(TDateTime value, qint64 minutes) {
    return fromLinearMs(linearMs(value) + minutes * 60000);
}

TDateTime IncSecond(TDateTime value, qint64 seconds) {
    return fromLinearMs(linearMs(value) + seconds * 1000);
}

TDateTime StartOfTheMonth(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime value) {
    int y, m, d;
    DecodeDate(value, y, m, d);
    // One millisecond more would be the first of the next month, the finest step these values are
    // decoded to.
    return ComposeDateTime(EncodeDate(y, m, DaysInAMonth(y, m)), EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheYear(TDateTime value) {
    return EncodeDate(YearOf(value), 1, 1);
}

TDateTime EndOfTheYear(TDateTime value) {
    return ComposeDateTime(EncodeDate(YearOf(value), 12, 31), EncodeTime(23, 59, 59, 999));
}

int DaysBetween(TDateTime a, TDateTime b) {
    // Counts full 24-hour spans, not midnights passed: 23:00 to 01:00 the next day is 0. The
    // linear form matters below zero: -1.25 to 0.25 is exactly one day, although the doubles
    // differ by 1.5.
    const qint64 span = std::llabs(linearMs(a) - linearMs(b));
    return int(span / kMsPerDay);
}

int CompareDate(TDateTime a, TDateTime b) {
    const qint64 da = toStamp(a).day, db = toStamp(b).day;
    return da < db ? -1 : (da > db ? 1 : 0);
}

int CompareDateTime(TDateTime a, TDateTime b) {
    // Comparing the doubles would reverse times on a negative day: -1.75 (18:00) is the smaller
    // number but later than -1.25 (06:00).
    const qint64 ma = linearMs(a), mb = linearMs(b);
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

TDateTime QDateToDateTime(const QDate& date) {
    // The 0 returned here is also the value of a valid 30/12/1899, so a caller that must tell them
    // apart has to test first.
    if (!date.isValid())
        return 0;
    return double(date.toJulianDay() - kJulianDayZero);
}

TDateTime QTimeToDateTime(const QTime& time) {
    if (!time.isValid())
        return 0;
    return double(time.msecsSinceStartOfDay()) / MSecsPerDay;
}

TDateTime QDateTimeToDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0;
    // Converted before the split, because a value in UTC or another zone may fall on a different
    // local day.
    const QDateTime local = dateTime.toLocalTime();
    return ComposeDateTime(QDateToDateTime(local.date()), QTimeToDateTime(local.time()));
}

QDate DateTimeToQDate(TDateTime value) {
    return QDate::fromJulianDay(toStamp(value).day + kJulianDayZero);
}

QTime DateTimeToQTime(TDateTime value) {
    return QTime::fromMSecsSinceStartOfDay(int(toStamp(value).time));
}

QDateTime DateTimeToQDateTime(TDateTime value) {
    return QDateTime(DateTimeToQDate(value), DateTimeToQTime(value));
}

} // namespace rtl
