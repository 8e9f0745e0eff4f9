/*
 * Limits what can be typed with a regular expression rebuilt at each change of the sign or decimal
 * setting, and converts between the text and a double.
 */
#include "QVNumericEdit.h"

#include <QLocale>
#include <QRegularExpressionValidator>

namespace commun {

TQVNumericEdit::TQVNumericEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 25);
    updateValidator();
}

void TQVNumericEdit::SetAllowDecimal(bool on, int precision) {
    decimal_ = on;
    precision_ = on ? precision : 0;
    updateValidator();
}

void TQVNumericEdit::SetAllowNegative(bool on) {
    negative_ = on;
    updateValidator();
}

void TQVNumericEdit::updateValidator() {
    QString pattern = negative_ ? QStringLiteral("-?\\d*") : QStringLiteral("\\d*");
    // A precision of 0 still allows up to 9 decimals; with 2 the added part takes "12,5" and
    // "12.50" but not "12.505".
    if (decimal_)
        pattern += QStringLiteral("([.,]\\d{0,%1})?").arg(precision_ > 0 ? precision_ : 9);
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

double TQVNumericEdit::Value() const {
    QString t = text().trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

void TQVNumericEdit::SetValue(double value) {
    // Without decimals the cast drops the fraction: 12.9 is shown as 12.
    setText(decimal_ ? QString::number(value, 'f', precision_ > 0 ? precision_ : 2)
                     : QString::number(qint64(value)));
}

} // namespace commun
