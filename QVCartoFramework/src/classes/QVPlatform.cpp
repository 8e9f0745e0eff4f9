/*
 * Forwards to the rtl runtime, converting between its types and the plain ones of the callers.
 */
#include "QVPlatform_p.h"

#include "RtlDateFormat.h"
#include "RtlFormat.h"
#include "StringList.h"
#include "UColor.h"

#include <cmath>

namespace qvcarto {

QString platformFloatToStr(long double value) {
    return rtl::FloatToStr(double(value));
}

QString platformFormatDate(double dateTime) {
    // Infinite, NaN and out-of-range values are turned away before the formatter sees them and
    // give a null string.
    if (!std::isfinite(dateTime) || dateTime < -693594.0 || dateTime > rtl::MaxDateTime + 1)
        return {};
    return rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"), dateTime);
}

uint32_t platformColorToRGB(uint32_t color) {
    return uint32_t(rtl::ColorToRGB(rtl::TColor(color)));
}

void platformSortStrings(QStringList& list) {
    rtl::TStringList sorter(list);
    sorter.Sort();
    list = sorter.toQStringList();
}

} // namespace qvcarto
