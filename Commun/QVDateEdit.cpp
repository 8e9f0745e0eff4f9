/*
 * Edits a date as three texts, day, month and year, in which an underscore marks a digit not yet
 * typed. Keys, the calendar popup and the setters change these parts and then call rebuild, which
 * shows the text, runs the owner's callbacks, sets the colour and emits Change. Text set from
 * outside goes the opposite way, through readText. part_ remembers which part the keys act on;
 * showing the text drops the selection, so selecting comes after rebuild. The popup reports either
 * a chosen day or a closing without a choice.
 */
#include "QVDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace commun {

namespace {

// An unfilled or partly filled part reads 0.
int number(const QString& part) {
    bool ok = false;
    const int n = part.toInt(&ok);
    return ok && !part.contains(u'_') ? n : 0;
}

QString twoDigits(int n) {
    return QString::number(n).rightJustified(2, u'0');
}

// Digits kept, anything else is a digit not typed.
QString partOf(const QString& text, int length) {
    // Short text is filled up on the right, so "5" for two places gives "5_", which number() reads
    // as 0. The code point test keeps out digits of other scripts, which isDigit accepts.
    QString out = text.left(length).leftJustified(length, u'_');
    for (QChar& c : out)
        if (!c.isDigit() || c.unicode() > 127)
            c = u'_';
    return out;
}

QIcon calendarIcon() {
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawRect(1, 2, 11, 10);
    p.fillRect(2, 3, 10, 3, QColor(0, 0, 128));
    for (int y = 7; y <= 10; y += 3)
        for (int x = 3; x <= 9; x += 3)
            p.fillRect(x, y, 2, 2, QColor(64, 64, 64));
    return QIcon(pm);
}

// The month grid: today within a red circle, the days of the neighbouring months in silver.
class TMonthGrid : public QCalendarWidget {
public:
    using QCalendarWidget::QCalendarWidget;

protected:
    void paintCell(QPainter* painter, const QRect& rect, QDate date) const override {
        if (date.month() == monthShown() && date.year() == yearShown()) {
            QCalendarWidget::paintCell(painter, rect, date);
        } else {
            painter->save();
            const bool selected = date == selectedDate();
            painter->fillRect(rect,
                              palette().color(selected ? QPalette::Highlight : QPalette::Base));
            painter->setPen(selected ? palette().color(QPalette::HighlightedText)
                                     : QColor(192, 192, 192)); // silver
            painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
            painter->restore();
        }
        if (date == QDate::currentDate()) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(QColor(255, 0, 0), 1.5));
            painter->setBrush(Qt::NoBrush);
            const qreal side = qMin(rect.width(), rect.height()) - 3;
            QRectF ring(0, 0, side + (rect.width() - rect.height() > 4 ? 4 : 0), side);
            ring.moveCenter(QRectF(rect).center());
            painter->drawEllipse(ring);
            painter->restore();
        }
    }
};

} // namespace

// ---- TFenCalendar ----

TFenCalendar::TFenCalendar(QWidget* parent) : QWidget(parent, Qt::Popup) {
    setObjectName(QStringLiteral("FenCalendar"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(1, 1, 1, 1);
    box->setSpacing(0);
    calendar_ = new TMonthGrid(this);
    calendar_->setFixedSize(234, 226);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    // Eight columns in 234 pixels: the French short names ("mer.", "dim.") would be cut.
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    calendar_->setGridVisible(false);
    QFont text(QStringLiteral("MS Sans Serif"));
    text.setPixelSize(11);
    calendar_->setFont(text);
    QPalette pal = calendar_->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase)); // the info background
    pal.setColor(QPalette::Highlight, QColor(0, 128, 0));
    calendar_->setPalette(pal);
    // Every day in the window-text colour: red marks today's circle only.
    QTextCharFormat day;
    day.setForeground(pal.color(QPalette::WindowText));
    for (Qt::DayOfWeek d : {Qt::Saturday, Qt::Sunday})
        calendar_->setWeekdayTextFormat(d, day);
    // The day grid is a view of its own: it takes the colours only when given them itself.
    calendar_->setStyleSheet(
        QStringLiteral(
            "QWidget#qt_calendar_navigationbar { background-color: #000080; }"
            "QWidget#qt_calendar_navigationbar QToolButton { color: white; font-weight: bold; }"
            "QTableView#qt_calendar_calendarview { background-color: %1;"
            " selection-background-color: #008000; selection-color: white; }")
            .arg(pal.color(QPalette::Base).name()));
    box->addWidget(calendar_);
    today_ = new QPushButton(QStringLiteral("Aujourd'hui: ") +
                                 QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                             this);
    today_->setFlat(true);
    box->addWidget(today_);
    adjustSize();
    auto choose = [this](const QDate& d) {
        // Set before hide(), whose hide event would otherwise report Closed() as well.
        // DateSelected then goes out with the popup already gone.
        chosen_ = true;
        hide();
        emit DateSelected(d);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, choose);
    connect(calendar_, &QCalendarWidget::activated, this, choose);
    connect(today_, &QPushButton::clicked, this, [choose] { choose(QDate::currentDate()); });
}

void TFenCalendar::keyPressEvent(QKeyEvent* event) {
    // Escape closes when released, not on the press that a popup would take.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFenCalendar::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        hide();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

// Hiding that does not come from a choice, such as Escape or a click outside, counts as giving up.
// The flag is then reset for the next opening.
void TFenCalendar::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!chosen_)
        emit Closed();
    chosen_ = false;
}

// ---- TQVDateEdit ----

TQVDateEdit::TQVDateEdit(QWidget* parent) : QLineEdit(parent), popup_(new TFenCalendar(this)) {
    setMaxLength(10);
    resize(82, 18);
    // No frame of the edit's own: a one-pixel frame drawn round a white ground, as the panel
    // round the original field, leaves the whole width to the date beside the button.
    setFrame(false);
    setTextMargins(1, 0, -6, 0);
    setAutoFillBackground(true);
    QAction* button = addAction(calendarIcon(), QLineEdit::TrailingPosition);
    button->setObjectName(QStringLiteral("BtCalendar"));
    button->setToolTip(QStringLiteral("Calendrier"));
    connect(button, &QAction::triggered, this, &TQVDateEdit::OpenCalendar);
    for (QToolButton* b : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        b->setCursor(Qt::PointingHandCursor);
    connect(popup_, &TFenCalendar::DateSelected, this, &TQVDateEdit::chooseDate);
    connect(popup_, &TFenCalendar::Closed, this, [this] { emit CalendarShown(0); });
    // showParts raises showing_ while it writes, so only text from elsewhere, such as a paste or
    // clear(), is read back into the parts. Without the test, each display would be taken as new
    // input.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!showing_)
            readText(t);
    });
    showParts();
    updateColour();
}

QString& TQVDateEdit::partText(int part) {
    return part == 1 ? day_ : part == 2 ? month_ : year_;
}

void TQVDateEdit::SetPivot(int pivot) {
    if (pivot >= 0 && pivot <= 99)
        pivot_ = pivot;
}

bool TQVDateEdit::IsEmpty() const {
    return day_ == QLatin1String("__") && month_ == QLatin1String("__") &&
           year_ == QLatin1String("____");
}

// EmptyIsValid alone decides for an empty field. Otherwise the three parts must be complete,
// non-zero and form a real day: 29/02/2023 fails, and so does 00/03/2023 even where AllowZeroDay
// lets it be typed.
bool TQVDateEdit::IsValid() const {
    if (IsEmpty())
        return EmptyIsValid;
    const int d = number(day_), m = number(month_), y = number(year_);
    return d > 0 && m > 0 && y > 0 && QDate::isValid(y, m, d);
}

QDate TQVDateEdit::Date() const {
    if (IsEmpty() || !IsValid())
        return {};
    return QDate(number(year_), number(month_), number(day_));
}

void TQVDateEdit::SetDate(const QDate& date) {
    if (!date.isValid()) {
        emptyParts();
        // Passing true lets the emptied field show no text if BlankIfEmpty is set, rather than the
        // underscores.
        rebuild(true);
        return;
    } else {
        day_ = twoDigits(date.day());
        month_ = twoDigits(date.month());
        year_ = QString::number(date.year()).rightJustified(4, u'0').right(4);
    }
    rebuild();
}

QString TQVDateEdit::DateAsString() const {
    if (IsEmpty() || !IsValid())
        return {};
    return year_ + month_ + day_;
}

// Takes two layouts, told apart by length. Ten characters are day, month and year, with the
// separators skipped unchecked. Other lengths are padded on the left with zeros to eight and read
// as year, month, day: "20240305" gives 05/03/2024, while "240305" becomes "00240305", the year
// 0024.
void TQVDateEdit::SetDateAsString(const QString& value) {
    if (value.isEmpty()) {
        emptyParts();
        rebuild(true);
        return;
    }
    QString t = value.trimmed().left(10);
    if (t.size() == 10) {
        day_ = partOf(t.mid(0, 2), 2);
        month_ = partOf(t.mid(3, 2), 2);
        year_ = partOf(t.right(4), 4);
    } else {
        t = t.rightJustified(8, u'0').right(8);
        year_ = partOf(t.left(4), 4);
        month_ = partOf(t.mid(4, 2), 2);
        day_ = partOf(t.mid(6, 2), 2);
    }
    rebuild();
}

void TQVDateEdit::emptyParts() {
    day_ = QStringLiteral("__");
    month_ = QStringLiteral("__");
    year_ = QStringLiteral("____");
}

// setText moves the cursor and drops any selection, so callers that need one set it afterwards.
void TQVDateEdit::showParts(bool blank) {
    showing_ = true;
    if (blank && IsEmpty() && BlankIfEmpty)
        setText(QString());
    else
        setText(day_ + u'/' + month_ + u'/' + year_);
    if (!hasFocus())
        setCursorPosition(0); // a narrow field beside its button shows the day first
    showing_ = false;
}

// Callbacks work on copies and take effect only if they set change; an invalid date handed back by
// OnDateValid is ignored. Their answer is shown directly, not by another rebuild, so a callback
// does not run again on its own result. A half-typed date is invalid too, so OnDateInvalid also
// runs between digits. Change() goes out even when nothing differs.
void TQVDateEdit::rebuild(bool blank) {
    showParts(blank);
    if (IsValid() && !IsEmpty() && OnDateValid) {
        QDate d = Date();
        bool change = false;
        OnDateValid(d, change);
        if (change && d.isValid()) {
            day_ = twoDigits(d.day());
            month_ = twoDigits(d.month());
            year_ = QString::number(d.year()).rightJustified(4, u'0').right(4);
            showParts();
        }
    } else if (!IsValid() && OnDateInvalid) {
        QString d = day_, m = month_, y = year_;
        bool change = false;
        OnDateInvalid(d, m, y, change);
        if (change) {
            day_ = partOf(d.right(2), 2);
            month_ = partOf(m.right(2), 2);
            year_ = partOf(y.right(4), 4);
            showParts();
        }
    }
    updateColour();
    emit Change();
}

void TQVDateEdit::readText(const QString& t) {
    // clear() or setText() from outside: the parts follow the text.
    if (t.isEmpty()) {
        emptyParts();
    } else {
        day_ = partOf(t.mid(0, 2), 2);
        month_ = partOf(t.mid(3, 2), 2);
        year_ = partOf(t.mid(6, 4), 4);
    }
    rebuild(true);
}

void TQVDateEdit::updateColour() {
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    // The grey of a disabled field comes before the red of an invalid one. The colour is not
    // worked out while painting, so this must run after each change of the parts or of the enabled
    // state.
    p.setColor(QPalette::Text, !isEnabled() ? QColor(192, 192, 192)
                               : IsValid()  ? QColor(Qt::black)
                                            : QColor(Qt::red));
    setPalette(p);
}

void TQVDateEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(127, 156, 185));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TQVDateEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateColour();
}

void TQVDateEdit::selectPart(int part) {
    part_ = part;
    setSelection(partStart(part), partLength(part));
}

// Writes one digit and moves to the next place. A position outside the current part falls back to
// the part's first character, so a digit typed after a finished year starts the year again.
void TQVDateEdit::typeDigit(int d) {
    int pos = hasSelectedText() ? selectionStart() : cursorPosition();
    const int start = partStart(part_);
    if (pos < start || pos >= start + partLength(part_))
        pos = start;
    const QChar digit(u'0' + d);
    // Selects the next character, so that the following digit lands there. After the last place
    // there is none, and the cursor goes to the end.
    auto caretAt = [this](int p) {
        showParts();
        if (p < 10)
            setSelection(p, 1);
        else
            setCursorPosition(10);
    };
    switch (part_) {
    case 1:
        if (pos == 0) {
            // No day starts with 4 or more, so 4 is taken as 04 and the month comes next. Up to 3,
            // the second digit is awaited.
            if (d > 3) {
                day_ = QStringLiteral("0") + digit;
                rebuild();
                selectPart(2);
                return;
            }
            day_[0] = digit;
            rebuild();
            caretAt(1);
            return;
        }
        // These would make 00, unless allowed, or 32 to 39. The second digit is left open and the
        // cursor stays on it.
        if ((day_[0] == u'0' && d == 0 && !AllowZeroDay) || (day_[0] == u'3' && d > 1)) {
            day_[1] = u'_';
            rebuild();
            caretAt(1);
            return;
        }
        day_[1] = digit;
        rebuild();
        selectPart(2);
        return;
    case 2:
        if (pos == 3) {
            if (d > 1) {
                month_ = QStringLiteral("0") + digit;
                rebuild();
                selectPart(3);
                return;
            }
            month_[0] = digit;
            rebuild();
            caretAt(4);
            return;
        }
        if ((month_[0] == u'0' && d == 0 && !AllowZeroMonth) || (month_[0] == u'1' && d > 2)) {
            month_[1] = u'_';
            rebuild();
            caretAt(4);
            return;
        }
        month_[1] = digit;
        rebuild();
        selectPart(3);
        return;
    default:
        if (pos == 6) {
            // Only 1 and 2 begin a four-digit year. Another digit is taken as the tens of a short
            // year and gets its century here: with UsePivot and a pivot of 50, 7 gives 197_ but 5
            // gives 205_, as only a digit above the pivot's first one goes to 19. The cursor jumps
            // to the last digit, position 9.
            if (d > 2 || d == 0) {
                const int pivotFirst = QString::number(pivot_).at(0).digitValue();
                year_ = (UsePivot && d > pivotFirst ? QStringLiteral("19") : QStringLiteral("20")) +
                        digit + u'_';
                rebuild();
                caretAt(9);
                return;
            }
            year_[0] = digit;
            rebuild();
            caretAt(7);
            return;
        }
        year_[pos - 6] = digit;
        rebuild();
        caretAt(pos + 1);
        return;
    }
}

// For the day and month, a complete date moves by the calendar and the other parts follow: a day
// after 31/01/2024 is 01/02/2024, a month after it 29/02/2024. In an incomplete date only the
// current part is counted, an open one from 0, and wraps at its limits.
void TQVDateEdit::step(int delta) {
    const bool whole = IsValid() && !IsEmpty();
    if (part_ == 1) {
        if (whole) {
            SetDate(Date().addDays(delta));
        } else {
            const int low = AllowZeroDay ? 0 : 1;
            const int m = number(month_), y = number(year_);
            const int high = m > 0 && m <= 12 && y > 0 ? QDate(y, m, 1).daysInMonth() : 31;
            int n = number(day_) + delta;
            if (n < low)
                n = 31;
            else if (n > high)
                n = low;
            day_ = twoDigits(n);
            rebuild();
        }
    } else if (part_ == 2) {
        if (whole) {
            SetDate(Date().addMonths(delta));
        } else {
            const int low = AllowZeroMonth ? 0 : 1;
            int n = number(month_) + delta;
            if (n < low)
                n = 12;
            else if (n > 12)
                n = low;
            month_ = twoDigits(n);
            rebuild();
        }
    } else {
        // The year is changed on its own, complete date or not, and wraps between 1500 and 2500;
        // rebuild then judges the date afresh.
        int n = number(year_) + delta;
        if (n < 1500)
            n = 2500;
        else if (n > 2500)
            n = 1500;
        year_ = QString::number(n);
        rebuild();
    }
    selectPart(part_);
}

void TQVDateEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (key) {
    case Qt::Key_Left:
        selectPart(qMax(1, part_ - 1));
        break;
    case Qt::Key_Right:
        selectPart(qMin(3, part_ + 1));
        break;
    case Qt::Key_Home:
        QLineEdit::keyPressEvent(event);
        part_ = 1;
        break;
    case Qt::Key_End:
        QLineEdit::keyPressEvent(event);
        part_ = 3;
        break;
    case Qt::Key_Up:
        step(+1);
        break;
    case Qt::Key_Down:
        if (mods & (Qt::AltModifier | Qt::ControlModifier))
            OpenCalendar();
        else
            step(-1);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // With all ten characters selected the whole date is cleared, otherwise the current part.
        // Backspace then steps back one part, while Delete stays.
        if (selectedText().size() == 10) {
            emptyParts();
            part_ = 1;
        } else {
            partText(part_) = QString(partLength(part_), u'_');
        }
        rebuild();
        selectPart(key == Qt::Key_Backspace ? qMax(1, part_ - 1) : part_);
        break;
    default: {
        const QString t = event->text();
        if (t.isEmpty() || !t.at(0).isPrint() || (mods & (Qt::ControlModifier | Qt::AltModifier))) {
            QLineEdit::keyPressEvent(event); // Tab, Enter, shortcuts: not the field's
            return;
        }
        if (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9' && !isReadOnly())
            typeDigit(t.at(0).digitValue());
        break; // any other character is ignored
    }
    }
    updateColour();
    // Ignored characters are accepted as well, so they do not travel on to the parent widgets.
    event->accept();
}

void TQVDateEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Called without blank, this brings back the underscores in a field shown empty. The whole
    // text is selected afterwards, so the first digit goes to the day and Delete clears the date.
    rebuild();
    part_ = 1;
    selectAll();
}

void TQVDateEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    const int at = cursorPosition();
    if (at == 0)
        return;
    // The cursor sits between characters: 1 and 2 belong to the day, 3 to 5 to the month and the
    // rest to the year. A click at 0 leaves part_ as it was.
    selectPart(at <= 2 ? 1 : at <= 5 ? 2 : 3);
}

void TQVDateEdit::focusOutEvent(QFocusEvent* event) {
    // Another window or a popup (the field's calendar, a message) taking the focus is no leaving.
    if (popup_->isVisible() || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    // A day typed alone becomes a date of the current month and year.
    if (!IsValid()) {
        // Only wholly open parts are filled: 15 typed alone in March 2024 becomes 15/03/2024,
        // while a half-typed month stays as it is and the date stays invalid.
        const QDate today = QDate::currentDate();
        if (month_ == QLatin1String("__"))
            month_ = twoDigits(today.month());
        if (year_ == QLatin1String("____"))
            year_ = QString::number(today.year()).rightJustified(4, u'0');
        showParts();
        rebuild();
    }
    updateColour();
    if (IsValid() || !BlockIfInvalid) {
        QLineEdit::focusOutEvent(event);
        showParts(true);
        return;
    }
    QLineEdit::focusOutEvent(event);
    // The focus change is still under way here, so the field takes the focus back from the event
    // loop once it is done. The timer has this field as its context, so nothing runs if the field
    // is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (!BlockMessage.isEmpty())
            QMessageBox::information(this, QString(), BlockMessage);
        setFocus(Qt::OtherFocusReason);
    });
}

void TQVDateEdit::OpenCalendar() {
    if (isReadOnly() || !isEnabled())
        return;
    const QSize size = popup_->sizeHint().expandedTo(popup_->size());
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    const QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = scr ? scr->geometry() : QRect(0, 0, 1024, 768);
    // Opens below the field if it fits, else above. On a screen 1080 high, with the field 18 high
    // at 1000 and a popup of 250, 1018 + 250 passes 1080, so y becomes 750. QRect::bottom() is one
    // less than the true edge, hence the + 1.
    int y = topLeft.y() + height();
    if (y + size.height() > area.bottom() + 1)
        y = topLeft.y() - size.height();
    int x = topLeft.x();
    if (PopupAlign == paRight) {
        x = topLeft.x() + width() - size.width();
        if (x < 0)
            x = topLeft.x();
    } else if (x + size.width() > area.right() + 1) {
        x = topLeft.x() + width() - size.width();
    }
    x = qBound(0, x, qMax(0, area.width() - size.width()));
    const int d = number(day_), m = number(month_), yr = number(year_);
    popup_->Calendar()->setSelectedDate(
        d && m && yr && QDate::isValid(yr, m, d) ? QDate(yr, m, d) : QDate::currentDate());
    // The focus is taken before the popup shows. Once it is up, focusOutEvent sees it visible and
    // neither completes the date nor blocks.
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::OtherFocusReason);
    emit CalendarShown(1);
    popup_->move(x, y);
    popup_->show();
}

void TQVDateEdit::chooseDate(const QDate& date) {
    // Going through SetDateAsString gives the choice the same callbacks and Change() as other
    // entries. setFocus does nothing if the field still has the focus, so the text is selected
    // explicitly.
    SetDateAsString(date.toString(QStringLiteral("yyyyMMdd")));
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

} // namespace commun
