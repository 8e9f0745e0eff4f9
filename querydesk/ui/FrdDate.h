#pragma once
// The date entry of the query forms: day, month and year typed as three sections of
// "__/__/____", stepped with the arrow keys, checked as a calendar date, with a month calendar
// that drops down from its button.

#include <QDate>
#include <QFrame>
#include <QLineEdit>
#include <functional>

class QCalendarWidget;

namespace commun {
class TImgBtn;
}

namespace querydesk {

enum TPopupAlign { paRight, paLeft };

// The pop-up month calendar; it closes on a chosen day, Escape, or when it loses activation.
class TFenCalendar : public QWidget {
    Q_OBJECT
public:
    explicit TFenCalendar(QWidget* parent = nullptr);
    QCalendarWidget* Calendar;
    std::function<void(const QDate&)> OnChoose;
    // Where the pop-up goes for an entry (its top-left corner on the screen and its size).
    static QPoint Place(const QPoint& entryTopLeft, const QSize& entry, const QSize& popup,
                        const QRect& screen, TPopupAlign align);

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TFrdDateField : public QLineEdit {
    Q_OBJECT
public:
    explicit TFrdDateField(QWidget* parent = nullptr);
    ~TFrdDateField() override;

    QString Day = "__", Month = "__", Year = "____";
    int Section = 1; // 1 day, 2 month, 3 year
    bool EmptyIsValid = true, AllowZeroDay = false, AllowZeroMonth = false, UsePivot = true,
         BlankIfEmpty = true, BlockIfInvalid = false;
    QString BlockMessage;
    TPopupAlign PopupAlign = paLeft;
    std::function<void(QDate& date, bool& doChange)> OnDateValid;
    std::function<void(QString& day, QString& month, QString& year, bool& doChange)> OnDateInvalid;

    int Pivot() const { return m_pivot; }
    void SetPivot(int pivot); // 0 to 99, others refused
    bool IsEmpty() const;
    bool IsValid() const;
    QDate Date() const; // invalid for an empty or wrong entry
    void SetDate(const QDate& date);
    QString DateAsString() const;
    void SetDateAsString(const QString& text);

    void Redraw();
    void SelectSection(int section);
    void TypeDigit(QChar digit);
    void Step(int delta);
    void ClearSection(bool wholeText);
    // Leaving the entry; false when the focus must stay.
    bool Leave();
    void OpenCalendar();
    TFenCalendar* Popup() const { return m_popup; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void updateColour();
    void setCaret(int pos, int length = 0);
    int m_pivot = 29;
    TFenCalendar* m_popup = nullptr;
};

// The white panel around the entry, framed in grey (the highlight colour under the mouse).
class TFrdDate : public QFrame {
    Q_OBJECT
public:
    explicit TFrdDate(QWidget* parent = nullptr);
    TFrdDateField* Field;
    commun::TImgBtn* Button;
    QColor FrameColour = QColor(128, 128, 128);

    QDate Date() const { return Field->Date(); }
    void SetDate(const QDate& d) { Field->SetDate(d); }
    QString DateAsString() const { return Field->DateAsString(); }
    void SetDateAsString(const QString& t) { Field->SetDateAsString(t); }
    bool IsValid() const { return Field->IsValid(); }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
};

} // namespace querydesk
