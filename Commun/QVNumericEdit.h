#pragma once
// TQVNumericEdit: an edit box that takes a number only (a decimal one with AllowDecimal, a
// negative one with AllowNegative), right-aligned; Value reads 0 for an empty text.

#include <QLineEdit>

namespace commun {

class TQVNumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TQVNumericEdit(QWidget* parent = nullptr);

    void SetAllowDecimal(bool on, int precision = 2);
    void SetAllowNegative(bool on);
    double Value() const;
    void SetValue(double value);

private:
    void updateValidator();
    bool decimal_ = false;
    bool negative_ = false;
    int precision_ = 0;
};

} // namespace commun
