/*
 * Checks date-times held as a double: the whole part counts days from 30/12/1899 and the fraction
 * is the time of day. The tests go from encoding and decoding through day, hour and month steps
 * and Qt conversions to formatting and parsing, so a fault in EncodeDate or EncodeDateTime shows
 * up in later tests that build their expected values with them. The expected texts are French,
 * with day before month and French names, unless a test passes its own settings. No state is
 * shared, so the tests can run in any order.
 */
#include "RtlDateTime.h"
#include "RtlDateFormat.h"
#include "RtlError.h"

#include <gtest/gtest.h>

using namespace rtl;

// Each row is checked both ways, so encoding and decoding must agree on the same day number.
// 01/03/1900 is 61 because 01/01/1900 is 2 and January and February add 31 + 28: 1900 has no leap
// day.
TEST(RtlDateTime, DayNumbers) {
    struct Case {
        int y, m, d;
        double value;
    };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 31, 1},   {1900, 1, 1, 2},    {1899, 12, 29, -1},
        {1900, 3, 1, 61},  {2000, 1, 1, 36526}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.value);
        int y, m, d;
        DecodeDate(c.value, y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

// Below zero the fraction still counts forward from midnight: -1.25 is day -1 plus a quarter of a
// day, 29/12/1899 at 06:00. Such values don't grow with time, so plain addition and subtraction
// give wrong results across zero.
TEST(RtlDateTime, NegativeValuesKeepTheTimeAsAbsoluteFraction) {
    int y, m, d, h, n, s, z;
    DecodeDateTime(-1.25, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 29));
    EXPECT_EQ(h, 6);
    // The whole part of -0.5 is zero, so the value names the same moment as 0.5: 30/12/1899 at
    // noon.
    DecodeDateTime(-0.5, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 30));
    EXPECT_EQ(h, 12);
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    // For a negative day the time is subtracted: -2 and 0.75 give -2.75, not -1.25.
    EXPECT_DOUBLE_EQ(ComposeDateTime(-2, 0.75), -2.75);
    // 29/12 at 06:00 plus one day is 30/12 at 06:00, hence 0.25 where a bare sum would give -0.25.
    EXPECT_DOUBLE_EQ(IncDay(-1.25, 1), 0.25);
    EXPECT_DOUBLE_EQ(IncHour(-1.25, -6), -1.0);
    // Crossing zero backwards: 30/12 at 06:00 less 12 hours is 29/12 at 18:00, written -1.75.
    EXPECT_DOUBLE_EQ(IncHour(0.25, -12), -1.75);
    // The two moments are exactly 24 hours apart although the doubles differ by 1.5.
    EXPECT_EQ(DaysBetween(-1.25, 0.25), 1);
}

TEST(RtlDateTime, EncodeErrorsAndRounding) {
    TDateTime v;
    // The Try forms report a bad part by returning false, while the plain Encode forms below raise
    // EConvertError.
    EXPECT_FALSE(TryEncodeDate(2021, 2, 29, v));
    EXPECT_TRUE(TryEncodeDate(2020, 2, 29, v));
    EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
    // Hour 24 is refused; midnight at the end of a day has to be written as hour 0 of the next
    // one.
    EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
    EXPECT_THROW(EncodeDate(2021, 13, 1), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0), 0.25);
    // 23:59:59.9996 rounds to the next day's midnight.
    int y, m, d, h, n, s, z;
    // The value is 0.4 ms short of 1.0. Rounding to the millisecond must carry into the day as
    // well, or the result would be 30/12 at 00:00, a whole day early.
    DecodeDateTime(1.0 - 0.0004 / 86400.0, y, m, d, h, n, s, z);
    EXPECT_EQ(QDate(y, m, d), QDate(1899, 12, 31));
    EXPECT_EQ(h, 0);
}

TEST(RtlDateTime, CalendarHelpers) {
    EXPECT_EQ(DayOfWeek(0), 7); // 30/12/1899 was a Saturday
    // The two functions number days differently: the same Sunday is 1 for DayOfWeek and 7 for
    // DayOfTheWeek.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 10)), 1);
    EXPECT_EQ(DayOfTheWeek(EncodeDate(2024, 3, 10)), 7);
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(EncodeDate(2023, 2, 10)), 28);
    // A day that the target month lacks is brought back to its last day, so 31/01 plus one month
    // is 29/02 in a leap year.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 31), 1), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDateTime(2023, 12, 15, 18, 0, 0), 2),
                     EncodeDateTime(2024, 2, 15, 18, 0, 0));
    // Thirteen months back from January 2023 crosses two year ends and lands in December 2021.
    EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2023, 1, 15), -13), EncodeDate(2021, 12, 15));
    EXPECT_DOUBLE_EQ(StartOfTheMonth(EncodeDateTime(2024, 5, 17, 10, 0, 0)),
                     EncodeDate(2024, 5, 1));
    // CompareDate ignores the time of day; CompareDateTime counts it, so 10:00 comes after
    // midnight of the same date.
    EXPECT_EQ(CompareDate(EncodeDateTime(2024, 5, 17, 10, 0, 0), EncodeDate(2024, 5, 17)), 0);
    EXPECT_EQ(CompareDateTime(EncodeDateTime(2024, 5, 17, 10, 0, 0), EncodeDate(2024, 5, 17)), 1);
}

TEST(RtlDateTime, QtConversions) {
    const QDateTime qdt(QDate(2024, 5, 17), QTime(13, 45, 30, 250));
    const TDateTime v = QDateTimeToDateTime(qdt);
    // The round trip must be exact to the millisecond, although 13:45:30.250 has no exact fraction
    // of a day in binary.
    EXPECT_EQ(DateTimeToQDateTime(v), qdt);
    EXPECT_DOUBLE_EQ(QDateToDateTime(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(DateTimeToQDate(-1.25), QDate(1899, 12, 29));
    EXPECT_EQ(DateTimeToQTime(-1.25), QTime(6, 0));
    // A null QDate gives 0, the same value as 30/12/1899, so the two can't be told apart
    // afterwards.
    EXPECT_DOUBLE_EQ(QDateToDateTime(QDate()), 0);
    // The clock is read twice, so the two values may differ by up to one second.
    EXPECT_NEAR(Now(), QDateTimeToDateTime(QDateTime::currentDateTime()), 1.0 / 86400);
}

TEST(RtlFormatDateTime, Letters) {
    const TDateTime v = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45); // a Tuesday
    struct Case {
        const char* fmt;
        const char* out;
    };
    // The number of repeated letters picks the form: d is 5, dd is 05, ddd is mar. and dddd is
    // mardi. An am/pm or a/p mark turns the hour to twelve-hour form, 14 to 02, even though it
    // comes after the hour in the mask. Quoted text is copied as it stands, which keeps the h in
    // 14h07 from being read as an hour.
    const Case cases[] = {
        {"d/m/yy", "5/3/24"},
        {"dd/mm/yyyy", "05/03/2024"},
        {"ddd dddd", "mar. mardi"},
        {"mmm mmmm", "mars mars"},
        {"hh:nn:ss", "14:07:09"},
        {"h:n:s", "14:7:9"},
        {"hh:mm", "14:07"}, // m after h is the minute
        {"z zzz", "45 045"},
        {"hh:nn am/pm", "02:07 pm"},
        {"h a/p", "2 p"},
        {"dd/mm/yyyy - hh:nn:ss", "05/03/2024 - 14:07:09"},
        {"c", "05/03/2024 14:07:09"},
        {"ddddd", "05/03/2024"},
        {"dddddd", "mardi 5 mars 2024"},
        {"t|tt", "14:07|14:07:09"},
        {"'le' d mmmm \"à\" h'h'nn", "le 5 mars à 14h07"},
        {"dddd dd mmmm yyyy", "mardi 05 mars 2024"},
        {"yyyymmdd", "20240305"},
        {"[x]", "[x]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.fmt), v), QString::fromUtf8(c.out));
    }
    EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2024, 2, 1)), QStringLiteral("février"));
    EXPECT_EQ(FormatDateTime("ddd", EncodeDate(2024, 3, 10)), QStringLiteral("dim."));
}

TEST(RtlFormatDateTime, SeparatorsComeFromTheSettings) {
    FormatSettings fs;
    fs.DateSeparator = u'-';
    fs.TimeSeparator = u'.';
    // In a mask, / and : stand for the separators of the settings and aren't copied literally.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", EncodeDateTime(2024, 3, 5, 14, 7, 0), fs),
              "05-03-2024 14.07");
}

TEST(RtlFormatDateTime, ShortForms) {
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(TimeToStr(EncodeTime(8, 5, 3)), "08:05:03");
    // DateTimeToStr leaves the time out when it is midnight, so a pure date prints as a date
    // alone.
    EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 3, 5, 8, 5, 3)), "05/03/2024 08:05:03");
    EXPECT_EQ(DateToStr(0), "30/12/1899");
    EXPECT_EQ(DateToStr(-1.25), "29/12/1899");
}

TEST(RtlStrToDate, DayMonthYear) {
    const int thisYear = QDate::currentDate().year();
    struct Case {
        const char* text;
        bool ok;
        QDate date;
    };
    // Spaces around the parts are accepted and a missing year is the current one. Days are checked
    // against the calendar, and text left over after the year makes the whole parse fail.
    const Case cases[] = {
        {"05/03/2024", true, QDate(2024, 3, 5)},
        {"5/3/2024", true, QDate(2024, 3, 5)},
        {" 05 / 03 / 2024 ", true, QDate(2024, 3, 5)},
        {"05/03", true, QDate(thisYear, 3, 5)},
        {"29/02/2023", false, {}},
        {"31/04/2024", false, {}},
        {"2024-03-05", false, {}},
        {"05/03/2024x", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects the date that -7 stands for, so a parse that returned true without
        // setting v would be caught.
        TDateTime v = -7;
        EXPECT_EQ(TryStrToDate(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(DateTimeToQDate(v), c.date);
        }
    }
    // Two-digit years fall in the 50-year window around today.
    TDateTime v;
    ASSERT_TRUE(TryStrToDate("01/01/05", v));
    const int y = YearOf(v);
    // The window is a hundred years wide and open at its upper end, so exactly one year ending in
    // 05 fits. In 2024 it runs from 1974 to 2073 and gives 2005.
    EXPECT_EQ(y % 100, 5);
    EXPECT_GE(y, thisYear - 50);
    EXPECT_LT(y, thisYear + 50);
}

TEST(RtlStrToDate, DateTimesAndErrors) {
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024 14:07"), EncodeDateTime(2024, 3, 5, 14, 7, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("05/03/2024"), EncodeDate(2024, 3, 5));
    // The digits after the comma are a count of milliseconds: ",5" is 5 ms, not half a second.
    EXPECT_DOUBLE_EQ(StrToTime("14:07:09,5"), EncodeTime(14, 7, 9, 5));
    EXPECT_DOUBLE_EQ(StrToTime("2:07 PM"), EncodeTime(14, 7, 0));
    // 12 AM is hour 0, whereas 2 PM above has 12 added to it.
    EXPECT_DOUBLE_EQ(StrToTime("12:00 AM"), 0.0);
    TDateTime t;
    EXPECT_FALSE(TryStrToTime("25:00", t));
    try {
        StrToDate("32/01/2024");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'32/01/2024' n'est pas une date correcte"));
    }
    // A valid date followed by an unreadable time raises; the date alone isn't returned.
    EXPECT_THROW(StrToDateTime("05/03/2024 xx"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToDateDef("bad", -1), -1);
}
