#include "UNumberText.h"

#include "RtlFormat.h"

#include <cmath>

namespace reportgen {

double ParseNumberText(const QString& text, bool* ok) {
    // Either separator marks the decimals, so read the text with the invariant one.
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const rtl::FormatSettings invariant = rtl::FormatSettings::Invariant();
    double value = 0.0;
    bool converted = rtl::TryStrToFloat(t, value, invariant);
    if (!converted || !std::isfinite(value))
        value = 0.0, converted = false;
    if (ok)
        *ok = converted;
    return value;
}

QString ShortestNumberText(double value) {
    return rtl::FloatToStr(value);
}

} // namespace reportgen
