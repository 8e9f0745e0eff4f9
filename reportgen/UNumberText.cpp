/*
 * Converts numbers to and from text with a decimal comma and no thousands grouping; reading also
 * takes a point.
 */
#include "UNumberText.h"

#include <cmath>

namespace reportgen {

double ParseNumberText(const QString& text, bool* ok) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool converted = false;
    double value = t.isEmpty() ? 0.0 : t.toDouble(&converted);
    if (!converted || !std::isfinite(value))
        value = 0.0, converted = false;
    if (ok)
        *ok = converted;
    return value;
}

QString ShortestNumberText(double value) {
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = text.toUpper().replace(QStringLiteral("E+"), QStringLiteral("E"));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

} // namespace reportgen
