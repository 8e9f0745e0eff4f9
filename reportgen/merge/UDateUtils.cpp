#include "UDateUtils.h"

#include "RtlDateTime.h"

#include <cmath>

namespace reportgen {

double IncAMonth(double value, int numberOfMonths) {
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(value, year, month, day);
    const int sign = numberOfMonths < 0 ? -1 : 1;
    year += numberOfMonths / 12; // both truncate toward zero
    month += numberOfMonths % 12;
    if (month <= 0 || month > 12) {
        year += sign;
        month -= 12 * sign;
    }
    day = qMin(day, rtl::DaysInAMonth(year, month));
    rtl::TDateTime date = 0;
    if (!rtl::TryEncodeDate(year, month, day, date))
        return value; // out of the calendar's range: left as it was
    const double time = std::fabs(value - std::trunc(value));
    return rtl::ComposeDateTime(date, time);
}

} // namespace reportgen
