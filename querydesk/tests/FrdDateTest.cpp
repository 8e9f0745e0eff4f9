#include "FrdDate.h"

#include <QCalendarWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// Types the keys into a fresh entry, starting at the given section.
QString typed(int section, const QString& keys, bool allowZeroDay = false) {
    TFrdDateField f;
    f.AllowZeroDay = allowZeroDay;
    f.Redraw();
    f.SelectSection(section);
    QTest::keyClicks(&f, keys);
    return f.text();
}
} // namespace

TEST(DateEntry, TypingAsATable) {
    struct Case {
        int section;
        const char* keys;
        const char* text;
        bool zeroDay = false;
    } cases[] = {
        {1, "4", "04/__/____"},          // a day digit above 3 moves to the month
        {1, "35", "3_/__/____"},          // 35 is no day: the caret stays on the blank
        {1, "00", "0_/__/____"},          // no day 00
        {1, "00", "00/__/____", true},    // unless allowed
        {1, "1203", "12/03/____"},
        {2, "13", "__/1_/____"},          // no month 13: the caret stays on the blank
        {3, "45", "__/__/1945"},          // the pivot 29: the 1900s
        {3, "07", "__/__/2007"},
        {3, "2010", "__/__/2010"},
        {1, "31122024", "31/12/2024"},
        {1, "a/-", "__/__/____"},         // other characters are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " in section " + std::to_string(c.section));
        EXPECT_EQ(typed(c.section, c.keys, c.zeroDay), c.text);
    }
}

TEST(DateEntry, SteppingAndLeaving) {
    struct Case {
        const char* date; // yyyymmdd set first
        int section;
        int key;
        const char* text;
    } cases[] = {
        {"15000101", 3, Qt::Key_Down, "01/01/2500"},
        {"20200131", 1, Qt::Key_Up, "01/02/2020"},  // a valid date moves as a whole
        {"20200231", 1, Qt::Key_Up, "01/02/2020"},  // invalid 31/02: the day wraps, month kept
        {"20200131", 2, Qt::Key_Up, "29/02/2020"},  // to the last day of a shorter month
        {"20201201", 2, Qt::Key_Up, "01/01/2021"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        TFrdDateField f;
        f.SetDateAsString(c.date);
        f.SelectSection(c.section);
        QTest::keyClick(&f, Qt::Key(c.key));
        EXPECT_EQ(f.text(), c.text);
    }
    // An empty entry steps from today, not from the zero date.
    TFrdDateField empty;
    empty.Redraw();
    empty.SelectSection(1);
    QTest::keyClick(&empty, Qt::Key_Up);
    EXPECT_EQ(empty.Date(), QDate::currentDate().addDays(1));

    // Leaving with only a day fills in the current month and year.
    TFrdDateField f;
    f.Redraw();
    f.SelectSection(1);
    QTest::keyClicks(&f, "12");
    EXPECT_FALSE(f.IsValid());
    EXPECT_TRUE(f.Leave());
    EXPECT_TRUE(f.IsValid());
    EXPECT_EQ(f.Date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 12));
    // Blocking an invalid entry keeps the focus.
    TFrdDateField blocked;
    blocked.BlockIfInvalid = true;
    blocked.SetDateAsString("20230231");
    EXPECT_FALSE(blocked.Leave());
}

TEST(DateEntry, PropertiesAndPivot) {
    TFrdDateField f;
    EXPECT_TRUE(f.IsValid()); // empty is valid
    EXPECT_FALSE(f.Date().isValid());
    EXPECT_EQ(f.DateAsString(), "");
    EXPECT_EQ(f.palette().color(QPalette::Text), QColor(Qt::black));
    f.SetDateAsString("2020101"); // padded to 02020101, no check
    EXPECT_EQ(f.Year, "0202");
    EXPECT_EQ(f.Month, "01");
    EXPECT_EQ(f.Day, "01");
    f.SetPivot(120);
    EXPECT_EQ(f.Pivot(), 29);
    f.SetPivot(50);
    f.SetDate({});
    f.SelectSection(3);
    QTest::keyClicks(&f, "45");
    EXPECT_EQ(f.Year, "2045");
    f.SetDate(QDate(2024, 2, 29));
    EXPECT_EQ(f.DateAsString(), "20240229");
    f.SetDateAsString("20240230");
    EXPECT_EQ(f.palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_FALSE(f.Date().isValid());
    // A handler may change a valid date once.
    f.OnDateValid = [](QDate& d, bool& change) {
        if (d.dayOfWeek() == 7) {
            d = d.addDays(1);
            change = true;
        }
    };
    f.SetDate(QDate(2024, 3, 3)); // a Sunday
    EXPECT_EQ(f.text(), "04/03/2024");
}

TEST(DateEntry, CalendarPlacedAndChosen) {
    const QRect screen(0, 0, 1024, 768);
    const QSize entry(61, 13), popup(234, 226);
    EXPECT_EQ(TFenCalendar::Place({100, 100}, entry, popup, screen, paLeft), QPoint(100, 113));
    EXPECT_EQ(TFenCalendar::Place({100, 700}, entry, popup, screen, paLeft), QPoint(100, 474));
    EXPECT_EQ(TFenCalendar::Place({900, 100}, entry, popup, screen, paLeft), QPoint(727, 113));
    EXPECT_EQ(TFenCalendar::Place({400, 100}, entry, popup, screen, paRight), QPoint(227, 113));
    EXPECT_EQ(TFenCalendar::Place({50, 100}, entry, popup, screen, paRight), QPoint(50, 113));

    TFrdDate date;
    date.show();
    date.SetDate(QDate(2023, 7, 14));
    date.Field->OpenCalendar();
    TFenCalendar* pop = date.Field->Popup();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->isVisible());
    EXPECT_EQ(pop->Calendar->selectedDate(), QDate(2023, 7, 14));
    emit pop->Calendar->clicked(QDate(2023, 8, 1));
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(date.DateAsString(), "20230801");
    date.Field->OpenCalendar();
    QTest::keyClick(pop, Qt::Key_Escape);
    EXPECT_FALSE(pop->isVisible());
}
