// Field formats: the stored format of a merge field (a run of tokens each ending with "¤") turned
// into the text a field prints, for text (C), number (N and running totals), date (D, stored
// "yyyymmdd") and time (H, stored "hhnn" or "hhnnss") fields. Tokens are found anywhere in the
// format. Dates that are not valid print as stored, numbers that do not convert count as 0, an
// empty time prints nothing; a time that is not a valid time of day throws EReportgenError.
// The language code ("FRA", "ENU", ...) chooses words and the order of date parts.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace reportgen {

// The format token sign (byte 0xA4 in the system code page).
inline constexpr char16_t kFormatSign = u'\u00A4';

QString ApplyTextFormat(const QString& value, const QString& format);

// The number pattern for a value; empty when nothing is printed.
QString NumberMask(const QString& format, double value, const QString& language);
QString FormatNumber(const QString& format, double value, const QString& language);

struct TDateParts {
    QString Weekday, Day, Month, Year;
};
TDateParts DateFormatParts(const QString& format, const QDate& date, const QString& language);
QString FormatDate(const QString& value, const QString& format, const QString& language);

struct TTimeParts {
    QString Hours, Minutes, Seconds;
};
TTimeParts TimeFormatParts(const QString& format, const QTime& time, const QString& language);
QString FormatTime(const QString& value, const QString& format, const QString& language);

// The number of a stored value: blank or unconvertible text gives the default.
double TextToNumber(const QString& text, double defaultValue = 0.0);
// True when the text begins with the prefix compared without case.
bool HasTextPrefix(const QString& prefix, const QString& text);

// The runtime's FormatFloat and FormatDateTime with the default (French) settings, for the
// patterns the field formats build.
QString FormatFloatPattern(const QString& pattern, double value);
QString FormatDateTimePattern(const QString& pattern, const QDate& date, const QTime& time);

} // namespace reportgen
