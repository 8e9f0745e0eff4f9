/*
 * Lets the user type, step or pick a date in a day/month/year mask. The field keeps three strings,
 * Day, Month and Year, as its real value; keys, arrows and the calendar popup change them, and
 * Redraw writes them into the text, colours it and runs the validity handlers. Since setting the
 * text drops the selection and moves the cursor, each edit selects its section or digit again
 * after Redraw. Leave decides on focus loss whether the entry may be left. A frame around the
 * field adds the border and the calendar button.
 */
#include "FrdDate.h"

#include "ImgBtn.h"

#include "Dialogs.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace querydesk {

namespace {
// A part that still holds an underscore does not parse and counts as 0, so "1_" gives 0 and keeps
// the date invalid.
int number(const QString& part) {
    bool ok = false;
    const int n = part.toInt(&ok);
    return ok ? n : 0;
}
// Tells a part that was started from an untouched one: "1_" has a digit although number() gives 0
// for it.
bool hasDigit(const QString& part) {
    return std::any_of(part.begin(), part.end(), [](QChar c) { return c.isDigit(); });
}
QString pad(int n, int width) { return QString::number(n).rightJustified(width, '0'); }

// The button's picture: a small calendar leaf, five frames.
QImage dateButtonStrip() {
    QImage strip(5 * 16, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255)); // the transparent corner colour
    QPainter g(&strip);
    // The five frames are 16 pixels wide and lie side by side; the third one, index 2, is drawn in
    // greys.
    for (int f = 0; f < 5; ++f) {
        const QRect r(f * 16 + 2, 2, 12, 12);
        g.fillRect(r, f == 2 ? QColor(200, 200, 200) : Qt::white);
        g.setPen(f == 2 ? QColor(150, 150, 150) : QColor(60, 60, 120));
        g.drawRect(r.adjusted(0, 0, -1, -1));
        g.fillRect(QRect(r.left(), r.top(), 12, 3), f == 2 ? QColor(150, 150, 150) : QColor(200, 40, 40));
        g.drawPoint(r.left() + 4, r.top() + 7);
        g.drawPoint(r.left() + 7, r.top() + 7);
    }
    return strip;
}
} // namespace

// A frameless popup with a calendar and today's date below it. It knows nothing of the field: the
// chosen day goes out through OnChoose.
TFenCalendar::TFenCalendar(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FenCalendar");
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 1, 1, 1);
    lay->setSpacing(0);
    Calendar = new QCalendarWidget(this);
    Calendar->setLocale(QLocale(QLocale::French, QLocale::France));
    Calendar->setFirstDayOfWeek(Qt::Monday);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    Calendar->setGridVisible(true);
    Calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    Calendar->setStyleSheet(
        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: navy; }"
        "QCalendarWidget QToolButton { color: white; font-weight: bold; }"
        "QCalendarWidget QAbstractItemView { selection-background-color: green; }");
    lay->addWidget(Calendar, 1);
    auto* today = new QLabel("Aujourd'hui: " + QLocale(QLocale::French, QLocale::France)
                                                   .toString(QDate::currentDate(), "dd/MM/yyyy"),
                             this);
    today->setAlignment(Qt::AlignCenter);
    today->setStyleSheet("color: red; font-weight: bold;");
    lay->addWidget(today);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
    setPalette(p);
    setFixedSize(234, 226);
    connect(Calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        // Hidden first, so the handler runs with the popup already closed.
        hide();
        if (OnChoose)
            OnChoose(d);
    });
}

void TFenCalendar::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Puts the popup under the entry, or above it when it would pass the bottom of the screen. With
// the entry at y 750, 18 high, a popup 226 high and a screen of 768 lines, 768 + 226 is too far,
// so y becomes 750 - 226 = 524.
QPoint TFenCalendar::Place(const QPoint& at, const QSize& entry, const QSize& popup, const QRect& screen,
                           TPopupAlign align) {
    int y = at.y() + entry.height();
    // QRect::bottom() is the last line inside the rectangle, one less than top plus height, hence
    // the + 1.
    if (y + popup.height() > screen.bottom() + 1)
        y = at.y() - popup.height();
    int x;
    if (align == paRight) {
        // Right edges are aligned: entry at x 300, 82 wide, popup 234 wide, gives 300 + 82 - 234 =
        // 148.
        x = at.x() + entry.width() - popup.width();
        if (x < 0)
            x = at.x();
    } else {
        x = at.x();
        if (x + popup.width() > screen.right() + 1)
            x = at.x() + entry.width() - popup.width();
    }
    x = qBound(0, x, screen.width() - popup.width());
    return {x, y};
}

TFrdDateField::TFrdDateField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    // 61 by 13 pixels in the original font; wide enough for the whole mask in ours.
    resize(qMax(61, fontMetrics().horizontalAdvance("00/00/0000") + 6), qMax(13, fontMetrics().height()));
    // The mask is ten characters long, with the day at 0, the month at 3 and the year at 6;
    // SelectSection and TypeDigit rely on these positions.
    setMaxLength(10);
    setText("__/__/____");
}

// The popup is created without a parent, so the field has to free it.
TFrdDateField::~TFrdDateField() { delete m_popup; }

void TFrdDateField::SetPivot(int pivot) {
    // A value outside 0 to 99 is ignored and the former pivot stays.
    if (pivot >= 0 && pivot <= 99)
        m_pivot = pivot;
}

// Empty means that no part holds a digit; a half-typed date is not empty.
bool TFrdDateField::IsEmpty() const {
    return !hasDigit(Day) && !hasDigit(Month) &&
           !hasDigit(Year);
}

// An empty entry passes only with EmptyIsValid. AllowZeroDay and AllowZeroMonth let 00 be entered,
// but QDate refuses it, so such a date is still invalid here.
bool TFrdDateField::IsValid() const {
    if (EmptyIsValid && IsEmpty())
        return true;
    return QDate(number(Year), number(Month), number(Day)).isValid() && number(Year) > 0;
}

QDate TFrdDateField::Date() const {
    // The separate test for empty is needed because IsValid may accept an empty entry, which has
    // no date to return.
    if (IsEmpty() || !IsValid())
        return {};
    return QDate(number(Year), number(Month), number(Day));
}

void TFrdDateField::SetDate(const QDate& d) {
    if (d.isValid()) {
        Day = pad(d.day(), 2), Month = pad(d.month(), 2), Year = pad(d.year(), 4);
        Redraw();
    } else {
        Day = "__", Month = "__", Year = "____";
        Redraw();
        // Has to follow Redraw, which has just written the empty mask into the text.
        if (BlankIfEmpty)
            setText({});
    }
}

QString TFrdDateField::DateAsString() const {
    if (IsEmpty() || !IsValid())
        return {};
    return Year + Month + Day;
}

// Takes the year, month and day as yyyyMMdd, the form DateAsString returns. Shorter text is filled
// with zeros on the left and longer text keeps its last eight characters: "991231" becomes
// "00991231", that is 31/12/0099.
void TFrdDateField::SetDateAsString(const QString& text) {
    if (text.isEmpty()) {
        SetDate({});
        return;
    }
    const QString t = text.rightJustified(8, '0').right(8);
    Year = t.mid(0, 4), Month = t.mid(4, 2), Day = t.mid(6, 2);
    Redraw();
}

void TFrdDateField::updateColour() {
    QPalette p = palette();
    p.setColor(QPalette::Text, !isEnabled() ? QColor(192, 192, 192) : IsValid() ? Qt::black : Qt::red);
    setPalette(p);
}

// Brings the text in line with the three parts and reports the result. A handler that sets change
// has its values written back and Redraw runs again, calling the handlers once more, so a handler
// must stop setting change once the value suits it.
void TFrdDateField::Redraw() {
    setText(Day + "/" + Month + "/" + Year);
    updateColour();
    if (IsValid() && !IsEmpty() && OnDateValid) {
        QDate d = Date();
        bool change = false;
        OnDateValid(d, change);
        if (change) {
            Day = pad(d.day(), 2), Month = pad(d.month(), 2), Year = pad(d.year(), 4);
            Redraw();
        }
    } else if (!IsValid() && OnDateInvalid) {
        QString d = Day, m = Month, y = Year;
        bool change = false;
        OnDateInvalid(d, m, y, change);
        if (change) {
            // right() cuts long parts but does not fill short ones; the handler has to return two,
            // two and four characters, because TypeDigit writes into the parts by index.
            Day = d.right(2), Month = m.right(2), Year = y.right(4);
            Redraw();
        }
    }
}

// A selected character marks the place the next digit will fill, since TypeDigit starts from the
// selection when there is one.
void TFrdDateField::setCaret(int pos, int length) {
    if (length > 0)
        setSelection(pos, length);
    else
        setCursorPosition(pos);
}

void TFrdDateField::SelectSection(int section) {
    // Clamping makes the left arrow stay on the day and the right arrow stay on the year.
    Section = qBound(1, section, 3);
    // The text may have been blanked by BlankIfEmpty; without the mask the offsets below would
    // select nothing.
    if (text().size() < 10)
        setText(Day + "/" + Month + "/" + Year);
    static const int starts[] = {0, 3, 6}, lengths[] = {2, 2, 4};
    setSelection(starts[Section - 1], lengths[Section - 1]);
}

// Places one digit according to the section and the caret, then moves on to the next place. Typing
// 4 in the day gives "04" and jumps to the month, as no day starts with 4; typing 3 gives "3" and
// waits for a second digit.
void TFrdDateField::TypeDigit(QChar d) {
    const int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    if (Section == 1) {
        if (pos == 0) {
            if (d > '3') {
                Day = QString("0") + d;
                Redraw();
                SelectSection(2);
            } else {
                Day[0] = d;
                Redraw();
                setCaret(1, 1);
            }
        } else if (pos == 1) {
            // Refuses 00, unless a zero day is allowed, and days above 31. After "3", a 5 leaves
            // "3_" with the second place selected for another try. Whether the month has that many
            // days is left to IsValid.
            if ((Day[0] == '0' && d == '0' && !AllowZeroDay) || (Day[0] == '3' && d > '1')) {
                Day[1] = '_';
                Redraw();
                setCaret(1, 1);
            } else {
                Day[1] = d;
                Redraw();
                SelectSection(2);
            }
        } else
            setCaret(1);
    } else if (Section == 2) {
        if (pos == 3) {
            if (d > '1') {
                Month = QString("0") + d;
                Redraw();
                SelectSection(3);
            } else {
                Month[0] = d;
                Redraw();
                setCaret(4, 1);
            }
        } else if (pos == 4) {
            // Same check for the month: after "1" only 0, 1 or 2 is taken, so 13 cannot be typed.
            if ((Month[0] == '0' && d == '0' && !AllowZeroMonth) || (Month[0] == '1' && d > '2')) {
                Month[1] = '_';
                Redraw();
                setCaret(4, 1);
            } else {
                Month[1] = d;
                Redraw();
                SelectSection(3);
            }
        } else
            setCaret(4);
    } else {
        if (pos == 6 || pos < 6) {
            // A year typed from 0 or from 3 to 9 is taken as two digits and gets its century at
            // once. With the pivot in use at 50, 8 gives "198_" and 3 gives "203_", since only the
            // tens digit is compared. A 1 or a 2 starts a four-digit year instead.
            if (d == '0' || d > '2') {
                const QString pivot = QString::number(m_pivot);
                Year = (UsePivot && d > pivot[0] ? "19" : "20") + QString(d) + "_";
                Redraw();
                setCaret(9, 1);
            } else {
                Year = QString(d) + "___";
                Redraw();
                setCaret(7, 1);
            }
        } else if (pos >= 7 && pos <= 9) {
            // Positions 7 to 9 are the second to fourth year digits. After the last one the caret
            // stands at 10, where further digits are dropped.
            Year[pos - 6] = d;
            Redraw();
            setCaret(pos + 1, pos + 1 <= 9 ? 1 : 0);
        }
    }
}

void TFrdDateField::Step(int delta) {
    // An empty entry steps from today (the zero date would be 30/12/1899).
    if (IsEmpty() && Section != 3) {
        const QDate today = QDate::currentDate();
        Day = pad(today.day(), 2), Month = pad(today.month(), 2), Year = pad(today.year(), 4);
    }
    const bool valid = IsValid() && !IsEmpty();
    if (Section == 1) {
        if (valid) {
            // Goes through QDate, so a step carries over: 31/12/2024 plus one day gives
            // 01/01/2025.
            SetDate(Date().addDays(delta));
        } else {
            int day = number(Day) + delta;
            if (day < 1)
                day = AllowZeroDay ? 0 : 31;
            const int m = number(Month), y = number(Year);
            // With the month or year unknown the day may run up to 31.
            const int length = (m == 0 || y == 0) ? 31 : QDate(y, m, 1).daysInMonth();
            if (day > length)
                day = AllowZeroDay ? 0 : 1;
            Day = pad(day, 2);
        }
    } else if (Section == 2) {
        // addMonths cuts the day to the month's length: 31/01/2024 plus one month gives
        // 29/02/2024.
        if (valid)
            SetDate(Date().addMonths(delta));
        else {
            int month = number(Month) + delta;
            if (month < 1)
                month = AllowZeroMonth ? 0 : 12;
            else if (month > 12)
                month = AllowZeroMonth ? 0 : 1;
            Month = pad(month, 2);
        }
    } else {
        // The year changes alone and wraps between 1500 and 2500; 29/02/2024 plus one gives
        // 29/02/2025, which Redraw shows in red.
        int year = number(Year) + delta;
        if (year < 1500)
            year = 2500;
        else if (year > 2500)
            year = 1500;
        Year = pad(year, 4);
    }
    Redraw();
    SelectSection(Section);
}

void TFrdDateField::ClearSection(bool wholeText) {
    if (wholeText)
        Day = "__", Month = "__", Year = "____";
    else if (Section == 1)
        Day = "__";
    else if (Section == 2)
        Month = "__";
    else
        Year = "____";
    Redraw();
    SelectSection(Section);
}

// Returns whether the focus may go. An invalid entry first gets today's month and year where these
// hold no digit, so "15" alone becomes the 15th of the current month. The day is not filled in,
// and a half-typed part stays as it is.
bool TFrdDateField::Leave() {
    if (!IsValid()) {
        const QDate today = QDate::currentDate();
        if (!hasDigit(Month))
            Month = pad(today.month(), 2);
        if (!hasDigit(Year))
            Year = pad(today.year(), 4);
        Redraw();
    }
    if (IsValid() || !BlockIfInvalid) {
        if (IsEmpty() && BlankIfEmpty)
            setText({});
        return true;
    }
    if (!BlockMessage.isEmpty())
        dialogs::ShowMessage(BlockMessage, this);
    return false;
}

void TFrdDateField::OpenCalendar() {
    if (isReadOnly())
        return;
    // Created at the first opening and reused afterwards.
    if (!m_popup) {
        m_popup = new TFenCalendar;
        m_popup->OnChoose = [this](const QDate& d) {
            SetDateAsString(d.toString("yyyyMMdd"));
            selectAll();
        };
    }
    // The calendar opens on the entered date only if it is complete and real, otherwise on today.
    const QDate shown(number(Year), number(Month), number(Day));
    m_popup->Calendar->setSelectedDate(number(Day) && number(Month) && number(Year) && shown.isValid()
                                           ? shown
                                           : QDate::currentDate());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    m_popup->move(TFenCalendar::Place(mapToGlobal(QPoint(0, 0)), size(), m_popup->size(), area, PopupAlign));
    setFocus();
    m_popup->show();
}

// Handles the keys itself, so that the mask stays whole: digits go to TypeDigit and other
// characters are dropped rather than passed to QLineEdit.
void TFrdDateField::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    switch (key) {
    case Qt::Key_Home:
        QLineEdit::keyPressEvent(e);
        Section = 1;
        return;
    case Qt::Key_End:
        QLineEdit::keyPressEvent(e);
        Section = 3;
        return;
    case Qt::Key_Left:
        SelectSection(Section - 1);
        return;
    case Qt::Key_Right:
        SelectSection(Section + 1);
        return;
    case Qt::Key_Up:
        Step(1);
        return;
    case Qt::Key_Down:
        if (e->modifiers() & (Qt::AltModifier | Qt::ControlModifier))
            OpenCalendar();
        else
            Step(-1);
        return;
    case Qt::Key_Delete:
        // Clears all three parts when the whole text is selected. A blanked text also has equal
        // sizes, 0 and 0, hence the second test.
        ClearSection(selectedText().size() == text().size() && !text().isEmpty());
        return;
    case Qt::Key_Backspace:
        ClearSection(selectedText().size() == text().size() && !text().isEmpty());
        SelectSection(Section - 1);
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        QLineEdit::keyPressEvent(e);
        return;
    default:
        break;
    }
    const QString t = e->text();
    if (t.size() == 1 && t[0].isDigit())
        TypeDigit(t[0]);
    updateColour();
}

void TFrdDateField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    // Brings back the mask if it was blanked. It clears the selection, so selectAll comes after
    // it; a digit typed next then starts at the day.
    Redraw();
    selectAll();
    Section = 1;
}

void TFrdDateField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Opening the calendar is not leaving the field, so an unfinished date is not checked yet.
    if (m_popup && m_popup->isVisible())
        return;
    // Queued, because the focus change is still under way here; the focus is taken back once it is
    // over.
    if (!Leave())
        QMetaObject::invokeMethod(this, [this] { setFocus(); }, Qt::QueuedConnection);
}

void TFrdDateField::mouseReleaseEvent(QMouseEvent* e) {
    QLineEdit::mouseReleaseEvent(e);
    // The section follows from where the click left the cursor; at position 0 the current section
    // is kept.
    const int pos = cursorPosition();
    if (pos >= 1 && pos <= 2)
        SelectSection(1);
    else if (pos >= 3 && pos <= 5)
        SelectSection(2);
    else if (pos >= 6)
        SelectSection(3);
    else
        SelectSection(Section);
}

TFrdDate::TFrdDate(QWidget* parent) : QFrame(parent) {
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // The frame takes no focus itself; a click on it is passed to the field by mousePressEvent.
    setFocusPolicy(Qt::NoFocus);
    Field = new TFrdDateField(this);
    Field->move(4, 2);
    resize(qMax(82, Field->width() + 26), qMax(18, Field->height() + 4));
    setMinimumSize(size());
    Button = new commun::TImgBtn(this);
    Button->OlderVariant = true;
    Button->SetBitmaps(dateButtonStrip());
    Button->SetAutoSize(true);
    Button->Transparent = true;
    Button->setCursor(Qt::PointingHandCursor);
    connect(Button, &commun::TImgBtn::clicked, Field, &TFrdDateField::OpenCalendar);
}

void TFrdDate::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter g(this);
    g.setPen(FrameColour);
    g.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TFrdDate::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    // The button stays at the right edge inside the border, and the field sits slightly left of
    // centre to leave it room.
    Button->move(width() - Button->width() - 1, (height() - Button->height()) / 2);
    Field->move(qMax(2, (width() - Field->width()) / 2 - 4), (height() - Field->height()) / 2);
}

void TFrdDate::enterEvent(QEnterEvent* e) {
    QFrame::enterEvent(e);
    // The border colour is kept in FrameColour and drawn by paintEvent, hence the update().
    FrameColour = palette().color(QPalette::Highlight);
    update();
}

void TFrdDate::leaveEvent(QEvent* e) {
    QFrame::leaveEvent(e);
    FrameColour = QColor(128, 128, 128);
    update();
}

void TFrdDate::mousePressEvent(QMouseEvent*) { Field->setFocus(); }

void TFrdDate::changeEvent(QEvent* e) {
    QFrame::changeEvent(e);
    // Passes the frame's state on to both parts; the button is switched through its own
    // SetEnabled.
    if (e->type() == QEvent::EnabledChange) {
        Field->setEnabled(isEnabled());
        Button->SetEnabled(isEnabled());
    }
}

} // namespace querydesk
