// The date edit driven with the keyboard and the mouse, off screen: typing part by part, stepping,
// deleting, leaving the field, the calendar popup.
#include "QVDateEdit.h"

#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using commun::TQVDateEdit;

namespace {

class DateEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* box = new QVBoxLayout(&window);
        edit = new TQVDateEdit(&window);
        other = new QLineEdit(&window);
        box->addWidget(edit);
        box->addWidget(other);
        window.show();
        // Asked of the platform: on a real display only the X server's focus makes it active.
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Into the field holding that date text, from the other field.
    void enter(const char* text = nullptr) {
        other->setFocus();
        QCoreApplication::processEvents();
        if (text)
            edit->SetDateAsString(text);
        edit->setFocus();
        QCoreApplication::processEvents();
    }
    void leave() {
        other->setFocus();
        QCoreApplication::processEvents();
    }
    QWidget window;
    TQVDateEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(DateEditTest, DigitsFillThePartsAndRefuseImpossibleOnes) {
    struct Case {
        const char* keys;
        const char* text;
        int part;
    } cases[] = {
        {"5", "05/__/____", 2},  // a day above 3 is a whole day
        {"35", "3_/__/____", 1}, // no 35th: the second digit is refused
        {"00", "0_/__/____", 1}, // no day 0
        {"12", "12/__/____", 2},       {"122", "12/02/____", 3}, // a month above 1 is a whole month
        {"1213", "12/1_/____", 2},                               // no 13th month
        {"12039", "12/03/199_", 3},                              // two-digit years around the pivot
        {"12030", "12/03/200_", 3},    {"120326", "12/03/26__", 3}, // a 1 or a 2 starts four digits
        {"12031500", "12/03/1500", 3}, {"12032026", "12/03/2026", 3},
        {"1a2-/3x", "12/03/____", 3}, // anything but a digit is ignored
    };
    for (const Case& c : cases) {
        enter("");
        QTest::keyClicks(edit, c.keys);
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.keys;
        EXPECT_EQ(edit->CurrentPart(), c.part) << c.keys;
    }
    // A refused second digit leaves the caret on it: the next digit is that digit.
    enter("");
    QTest::keyClicks(edit, "351");
    EXPECT_EQ(edit->text(), "31/__/____");
    EXPECT_EQ(edit->CurrentPart(), 2);
}

TEST_F(DateEditTest, UpAndDownStepThePartOrTheWholeDate) {
    struct Case {
        const char* start;
        int rights; // Right presses from the day
        Qt::Key key;
        const char* text;
    } cases[] = {
        {"31/01/2010", 1, Qt::Key_Up, "28/02/2010"},   // the whole date moves a month
        {"01/01/2010", 0, Qt::Key_Down, "31/12/2009"}, // and a day
        {"31/__/____", 0, Qt::Key_Up, "01/__/____"},   // an invalid entry wraps its part
        {"01/__/____", 0, Qt::Key_Down, "31/__/____"},
        {"30/04/____", 0, Qt::Key_Up, "31/04/____"}, // 31 days without a year
        {"31/04/2026", 0, Qt::Key_Up, "01/04/2026"}, // 30 in April
        {"__/12/____", 1, Qt::Key_Up, "__/01/____"},
        {"__/__/____", 2, Qt::Key_Up, "__/__/2500"}, // an empty year wraps to 2500
        {"__/__/2500", 2, Qt::Key_Up, "__/__/1500"},
        {"29/02/2024", 2, Qt::Key_Up, "29/02/2025"}, // the year alone moves
    };
    for (const Case& c : cases) {
        enter(c.start);
        for (int i = 0; i < c.rights; ++i)
            QTest::keyClick(edit, Qt::Key_Right);
        QTest::keyClick(edit, c.key);
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.start;
        EXPECT_EQ(edit->selectionStart(), c.rights * 3) << c.start; // the part stays selected
    }
    enter("29/02/2024");
    EXPECT_TRUE(edit->IsValid());
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_FALSE(edit->IsValid());
    EXPECT_EQ(edit->DateAsString(), "");
    EXPECT_EQ(edit->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST_F(DateEditTest, DeleteAndBackspaceEmptyParts) {
    enter("20260315");
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "15/__/2026");
    EXPECT_EQ(edit->CurrentPart(), 2);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "15/__/____");
    EXPECT_EQ(edit->CurrentPart(), 2);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_EQ(edit->text(), "__/__/____");
    EXPECT_EQ(edit->CurrentPart(), 1);
    EXPECT_TRUE(edit->IsEmpty());
    EXPECT_TRUE(edit->IsValid());
}

TEST_F(DateEditTest, LeavingCompletesADayAndMayHoldTheFocus) {
    const QDate today = QDate::currentDate();
    enter();
    QTest::keyClicks(edit, "8");
    leave();
    EXPECT_EQ(edit->Date(), QDate(today.year(), today.month(), 8));
    EXPECT_TRUE(other->hasFocus());

    edit->BlockIfInvalid = true;
    edit->BlockMessage = "Date invalide";
    enter("");
    QTest::keyClicks(edit, "3102");
    QString shown;
    QTimer::singleShot(50, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    leave();
    QTest::qWait(200);
    EXPECT_EQ(shown, "Date invalide");
    EXPECT_EQ(window.focusWidget(), edit); // the field keeps the form's focus
    EXPECT_EQ(edit->text(), QString("31/02/%1").arg(today.year()));
}

TEST_F(DateEditTest, DateTextsInBothFormsAndBlankWhenEmpty) {
    edit->SetDateAsString("20260305");
    const QString a = edit->DateAsString();
    edit->SetDateAsString("05/03/2026");
    EXPECT_EQ(edit->DateAsString(), a);
    EXPECT_EQ(a, "20260305");
    edit->SetDateAsString(" 2260305 "); // padded on the left to 8
    EXPECT_EQ(edit->text(), "05/03/0226");
    edit->SetDate(QDate(1999, 12, 31));
    EXPECT_EQ(edit->text(), "31/12/1999");
    edit->BlankIfEmpty = true;
    edit->SetDate(QDate());
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(edit->DateAsString(), "");
    edit->clear();
    EXPECT_TRUE(edit->IsEmpty());

    // A handler may replace the date typed.
    edit->OnDateValid = [](QDate& d, bool& change) {
        if (d.dayOfWeek() == 7) {
            d = d.addDays(1);
            change = true;
        }
    };
    edit->SetDateAsString("20260308"); // a Sunday
    EXPECT_EQ(edit->DateAsString(), "20260309");
}

TEST_F(DateEditTest, TheCalendarOpensOnTheDateAndGivesTheDateChosen) {
    QSignalSpy shown(edit, &TQVDateEdit::CalendarShown);
    enter("20260310");
    QTest::keyClick(edit, Qt::Key_Down, Qt::AltModifier);
    commun::TFenCalendar* popup = edit->Popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Calendar()->selectedDate(), QDate(2026, 3, 10));
    EXPECT_EQ(popup->Calendar()->size(), QSize(234, 226));
    EXPECT_NEAR(popup->y(), edit->mapToGlobal(QPoint(0, 0)).y() + edit->height(), 3); // below
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toInt(), 1);
    emit popup->Calendar()->clicked(QDate(2026, 4, 2));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(edit->DateAsString(), "20260402");
    EXPECT_EQ(edit->selectedText(), "02/04/2026");
    EXPECT_EQ(shown.count(), 1); // a date chosen: no closing message

    // Escape closes it without a date; an empty entry shows today.
    edit->SetDateAsString("");
    QTest::keyClick(edit, Qt::Key_Down, Qt::ControlModifier);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->Calendar()->selectedDate(), QDate::currentDate());
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(shown.count(), 3);
    EXPECT_EQ(shown.at(2).at(0).toInt(), 0);
    EXPECT_TRUE(edit->IsEmpty());

    // Not on a read-only field.
    edit->setReadOnly(true);
    edit->OpenCalendar();
    EXPECT_FALSE(popup->isVisible());
}

// The month shown, as painted: today ringed in red, the days of the months around it in silver.
TEST_F(DateEditTest, TheCalendarRingsTodayAndGreysTheOtherMonths) {
    edit->SetDateAsString("");
    edit->OpenCalendar();
    commun::TFenCalendar* popup = edit->Popup();
    ASSERT_TRUE(popup->isVisible());
    QCalendarWidget* calendar = popup->Calendar();
    auto* view = calendar->findChild<QTableView*>();
    ASSERT_NE(view, nullptr);
    const QImage shot = calendar->grab().toImage();
    // The date of each cell from the first one: the 1st of the month, or a day of the month
    // before.
    const QDate month(calendar->yearShown(), calendar->monthShown(), 1);
    const int firstDay = view->model()->index(1, 1).data().toInt();
    const QDate first = firstDay == 1 ? month : month.addMonths(-1).addDays(firstDay - 1);
    auto cellOf = [&](int row, int column) {
        return QRect(
            view->mapTo(calendar, view->visualRect(view->model()->index(row, column)).topLeft()),
            view->visualRect(view->model()->index(row, column)).size());
    };
    auto isRed = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 90 && qBlue(c) < 90; };
    bool todaySeen = false, otherSeen = false;
    for (int row = 1; row <= 6; ++row)
        for (int column = 1; column <= 7; ++column) {
            const QDate date = first.addDays((row - 1) * 7 + column - 1);
            ASSERT_EQ(view->model()->index(row, column).data().toInt(), date.day());
            const QRect cell = cellOf(row, column);
            int red = 0, edgeRed = 0, dark = 0, silver = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb c = shot.pixel(x, y);
                    const bool edge = x < cell.left() + 5 || x > cell.right() - 5;
                    red += isRed(c);
                    edgeRed += edge && isRed(c);
                    dark += qGray(c) < 120;
                    // Silver text over the pale yellow background: neutral greys only.
                    silver += qAbs(qRed(c) - qBlue(c)) < 12 && qAbs(qGreen(c) - qBlue(c)) < 12 &&
                              qGray(c) >= 170 && qGray(c) <= 215;
                }
            if (date == QDate::currentDate()) {
                todaySeen = true;
                EXPECT_GT(edgeRed, 4) << "the ring reaches the sides of the cell";
            } else {
                EXPECT_EQ(red, 0) << qPrintable(date.toString(Qt::ISODate));
            }
            if (date.month() != month.month()) {
                otherSeen = true;
                EXPECT_EQ(dark, 0) << qPrintable(date.toString(Qt::ISODate));
                EXPECT_GT(silver, 0) << qPrintable(date.toString(Qt::ISODate));
            } else if (date != calendar->selectedDate()) {
                EXPECT_GT(dark, 0) << qPrintable(date.toString(Qt::ISODate));
            }
        }
    EXPECT_TRUE(todaySeen);
    EXPECT_TRUE(otherSeen);
    // Every cell on the info background, the chosen day in green, whichever month it is in.
    const QColor info = calendar->palette().color(QPalette::ToolTipBase);
    auto background = [&](const QDate& date) {
        const qint64 n = first.daysTo(date);
        return QColor(shot.pixel(cellOf(int(n / 7) + 1, int(n % 7) + 1).topLeft() + QPoint(1, 1)));
    };
    const QDate selected = calendar->selectedDate();
    EXPECT_EQ(background(selected), QColor(0, 128, 0));
    for (const QDate& d : {month, month.addDays(month.daysInMonth() - 1), first})
        if (d != selected)
            EXPECT_EQ(background(d), info) << qPrintable(d.toString(Qt::ISODate));
}

} // namespace

// In French the weekday names ("lun.", "mer."...) show whole above their columns, on a real
// display at scale 1, then at scale 2.
TEST(DateEditCalendar, FrenchWeekdayNamesShowWhole) {
    KALMORA_REQUIRE_DISPLAY();
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    {
        commun::TFenCalendar popup(nullptr);
        popup.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
        EXPECT_TRUE(kalmora::test::InsideScreen(&popup));
        auto* view = popup.Calendar()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(view, nullptr);
        QAbstractItemModel* model = view->model();
        for (int c = 1; c < model->columnCount(); ++c) { // column 0: the week numbers
            const QModelIndex header = model->index(0, c);
            const QString name = header.data().toString();
            const QVariant font = header.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view->font());
            // The item delegate keeps a margin on each side of a cell's text, and elides beyond.
            const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            EXPECT_LE(metrics.horizontalAdvance(name) + 2 * margin, view->columnWidth(c))
                << name.toStdString() << " is cut";
        }
    }
    QLocale::setDefault(before);
    KALMORA_ON_SCALED_SCREEN("2");
}
