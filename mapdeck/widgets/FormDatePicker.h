#pragma once
// The reference-date dialog: a month calendar and an "HH:mm" time; "Valider" keeps the chosen
// moment (getDate) and closes with the accepted result. Each showing starts from now.

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QPushButton;
class QTimeEdit;

namespace mapdeck {

class TfrmDatePicker : public QDialog {
public:
    explicit TfrmDatePicker(QWidget* owner = nullptr);
    QCalendarWidget* MonthCalendar1 = nullptr;
    QTimeEdit* DateTimePicker1 = nullptr;
    QPushButton* BtnValid = nullptr;
    QDateTime getDate() const { return currentDate; }
    // Clock of "now" (tests give their own).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

protected:
    void showEvent(QShowEvent*) override;

private:
    void BtnValidClick();
    QDateTime currentDate;
};

} // namespace mapdeck
