// Date and time formatting and parsing with the runtime's semantics (French by default).
#pragma once

#include "FormatSettings.h"
#include "RtlDateTime.h"

#include <QString>

namespace rtl {

// d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h/hh), yy yyyy, h hh, n nn, s ss,
// z zzz, t tt, c, am/pm a/p ampm (12-hour clock), '/' and ':' from the settings, "..." and
// '...' literals; any other character is copied.
QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const FormatSettings& settings);
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const FormatSettings& settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const FormatSettings& settings);
// Date, then the long time unless the time of day is 0.
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const FormatSettings& settings);

// Dates in the order of the short date format (dd/mm/yyyy): "5/3/2020", "05/03/20" (two-digit
// years by the century window), "05/03" (this year). Blanks around are allowed.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const FormatSettings& settings);
TDateTime StrToDateDef(const QString& text, TDateTime defaultValue);
bool TryStrToDate(const QString& text, TDateTime& value);
bool TryStrToDate(const QString& text, TDateTime& value, const FormatSettings& settings);
// hh:nn[:ss[,zzz]] with an optional AM/PM marker.
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const FormatSettings& settings);
bool TryStrToTime(const QString& text, TDateTime& value);
bool TryStrToTime(const QString& text, TDateTime& value, const FormatSettings& settings);
// A date, optionally followed by a time.
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const FormatSettings& settings);
TDateTime StrToDateTimeDef(const QString& text, TDateTime defaultValue);
bool TryStrToDateTime(const QString& text, TDateTime& value);
bool TryStrToDateTime(const QString& text, TDateTime& value, const FormatSettings& settings);

} // namespace rtl
