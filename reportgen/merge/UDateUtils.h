// Month arithmetic on date-times (days since 30/12/1899, the fraction being the time of day), as
// the report scripts' AddMonth and AddYear do it.
#pragma once

namespace reportgen {

// The date moved by a number of months (negative: back); a day past the end of the new month
// becomes its last day; the time of day is kept.
double IncAMonth(double value, int numberOfMonths);

} // namespace reportgen
