/*
 * Builds the date dialog in code and moves one moment through it: showing fills the calendar and
 * the time field from now(), and the button puts both back together into currentDate before
 * accepting. Showing does not touch currentDate, so a dialog left without the button keeps the
 * previously accepted moment, or an invalid QDateTime if there was none.
 */
#include "FormDatePicker.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace mapdeck {

TfrmDatePicker::TfrmDatePicker(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmDatePicker"));
    setWindowTitle(QStringLiteral("Sélectionner une date"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setMinimumSize(210, 153);
    // In a window 207 pixels wide the French short names ("mer.", "dim.") would be cut.
    MonthCalendar1->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    column->addWidget(MonthCalendar1);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Heure : "), this);
    QFont bold = f;
    bold.setBold(true);
    label->setFont(bold);
    row->addWidget(label);
    DateTimePicker1 = new QTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("HH:mm"));
    row->addWidget(DateTimePicker1);
    column->addLayout(row);
    BtnValid = new QPushButton(QStringLiteral("Valider"), this);
    BtnValid->setObjectName(QStringLiteral("BtnValid"));
    connect(BtnValid, &QPushButton::clicked, this, [this] { BtnValidClick(); });
    column->addWidget(BtnValid);
    resize(207, 202);
}

void TfrmDatePicker::showEvent(QShowEvent* e) {
    const QDateTime n = now();
    MonthCalendar1->setSelectedDate(n.date());
    DateTimePicker1->setTime(n.time());
    // The width follows the calendar's own size hint, which depends on font and style; the height
    // stays as it was.
    resize(MonthCalendar1->sizeHint().width() + 5, height());
    QDialog::showEvent(e);
}

void TfrmDatePicker::BtnValidClick() {
    const QTime t = DateTimePicker1->time();
    // Seconds are dropped because the field shows only hours and minutes: opened at 14:37:52 and
    // accepted unchanged, the result is 14:37:00. It is stored before accept(), so getDate() is
    // already right when the dialog reports its result.
    currentDate = QDateTime(MonthCalendar1->selectedDate(), QTime(t.hour(), t.minute()));
    accept();
}

} // namespace mapdeck
