#pragma once
// TQVDateEdit: a day/month/year field typed as "dd/mm/yyyy" over the mask "__/__/____", read
// back as "yyyymmdd" (empty while nothing or no real date is typed). This build has no
// calendar popup and no part-by-part stepping.

#include <QDate>
#include <QLineEdit>

namespace commun {

class TQVDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQVDateEdit(QWidget* parent = nullptr);

    QDate Date() const; // invalid when empty or not a real date
    void SetDate(const QDate& date);
    QString DateAsString() const;
    // "" empties; 10 characters read as dd/mm/yyyy; otherwise the last 8 as yyyymmdd.
    void SetDateAsString(const QString& text);
    bool IsEmpty() const;
    bool IsValid() const { return IsEmpty() || Date().isValid(); }
    bool BlankIfEmpty = false;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
};

} // namespace commun
