#pragma once
// TQVDateEdit: a day/month/year field shown as "dd/mm/yyyy" over "__/__/____", typed part by
// part (day, month, year), stepped with Up/Down, read back as "yyyymmdd" (empty while nothing
// or no real date is typed), with a calendar popup (the button, or Alt/Ctrl+Down). The three
// part texts are its only state; the shown text is rebuilt from them after every change.
// TFenCalendar: that popup, made with the field and only shown and hidden afterwards.

#include <QDate>
#include <QLineEdit>
#include <QWidget>
#include <functional>

class QCalendarWidget;
class QPushButton;

namespace commun {

class TFenCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TFenCalendar(QWidget* parent = nullptr);
    QCalendarWidget* Calendar() const { return calendar_; }
    QPushButton* TodayButton() const { return today_; }

signals:
    void DateSelected(const QDate& date);
    void Closed(); // hidden by Escape or by a click elsewhere, no date chosen

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCalendarWidget* calendar_;
    QPushButton* today_;
    bool chosen_ = false;
};

class TQVDateEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TPopupAlign { paRight, paLeft };

    explicit TQVDateEdit(QWidget* parent = nullptr);

    QDate Date() const; // invalid when empty or not a real date
    void SetDate(const QDate& date);
    QString DateAsString() const;
    // "" empties; 10 characters read as dd/mm/yyyy; otherwise the last 8 as yyyymmdd.
    void SetDateAsString(const QString& text);
    bool IsEmpty() const;
    bool IsValid() const;

    bool EmptyIsValid = true;
    bool AllowZeroDay = false;
    bool AllowZeroMonth = false;
    bool UsePivot = true;
    bool BlankIfEmpty = false;
    bool BlockIfInvalid = false;
    QString BlockMessage;
    int Pivot() const { return pivot_; }
    void SetPivot(int pivot); // kept only from 0 to 99
    TPopupAlign PopupAlign = paLeft;

    // Called after every rebuild: a valid date may be replaced, an invalid entry's parts too.
    std::function<void(QDate& date, bool& doChange)> OnDateValid;
    std::function<void(QString& day, QString& month, QString& year, bool& doChange)> OnDateInvalid;

    int CurrentPart() const { return part_; } // 1 day, 2 month, 3 year
    void OpenCalendar();
    TFenCalendar* Popup() const { return popup_; }

signals:
    void Change();
    // The popup opened (1) or closed without a date chosen (0), for a form that embeds the edit.
    void CalendarShown(int opened);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString& partText(int part);
    static int partStart(int part) { return part == 1 ? 0 : part == 2 ? 3 : 6; }
    static int partLength(int part) { return part == 3 ? 4 : 2; }
    void selectPart(int part);
    void typeDigit(int d);
    void step(int delta);
    void emptyParts();
    // blank: an empty entry shows an empty text with BlankIfEmpty (writes and leaving only).
    void rebuild(bool blank = false);
    void showParts(bool blank = false);
    void updateColour();
    void chooseDate(const QDate& date);
    void readText(const QString& text); // a text set from outside

    QString day_ = QStringLiteral("__"), month_ = QStringLiteral("__"),
            year_ = QStringLiteral("____");
    int part_ = 1;
    int pivot_ = 29;
    bool showing_ = false;
    TFenCalendar* popup_;
};

} // namespace commun
