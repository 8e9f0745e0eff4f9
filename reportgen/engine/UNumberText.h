// Number texts as the report engine reads and writes them: "." and "," both count as the decimal
// separator on reading; written texts use the French settings' separator ",".
#pragma once

#include <QString>

namespace reportgen {

// The number of a text; ok false (and 0) for blank or unconvertible text.
double ParseNumberText(const QString& text, bool* ok = nullptr);
// Shortest decimal text (at most 15 significant digits) with "," as decimal separator.
QString ShortestNumberText(double value);

} // namespace reportgen
