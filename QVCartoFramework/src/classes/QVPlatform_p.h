#pragma once
// The runtime services the MSTE classes lean on, in one place.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace qvcarto {

// The general number form of the user's settings (15 significant digits).
QString platformFloatToStr(long double value);
// "dd/mm/yyyy" of a date-time; empty when it is no date.
QString platformFormatDate(double dateTime);
// 0x00BBGGRR with system colours resolved.
uint32_t platformColorToRGB(uint32_t color);
// Ascending, ignoring case, as the runtime's string lists sort.
void platformSortStrings(QStringList& list);

} // namespace qvcarto
