// Regional settings used to format and parse numbers and dates, French by default.
// The thousand separator is the no-break space U+00A0 (byte 0xA0 in cp1252), the one a French
// desktop gives single-byte programs.
#pragma once

#include <QChar>
#include <QString>
#include <array>

namespace rtl {

struct FormatSettings {
    int CurrencyFormat = 3; // 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €"
    int NegCurrFormat = 8;  // 8 "-1 €" (the sixteen classic layouts, 0..15)
    QChar ThousandSeparator = QChar(0x00A0);
    QChar DecimalSeparator = u',';
    int CurrencyDecimals = 2;
    QChar DateSeparator = u'/';
    QChar TimeSeparator = u':';
    QChar ListSeparator = u';';
    QString CurrencyString = QStringLiteral("\u20AC");
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
    QString TimeAMString;
    QString TimePMString;
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    std::array<QString, 12> ShortMonthNames; // index 0 = January
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames; // index 0 = Sunday
    std::array<QString, 7> LongDayNames;
    int TwoDigitYearCenturyWindow = 50;

    FormatSettings(); // French settings

    static FormatSettings French();
    // The same with '.' as decimal and ',' as thousand separator: for texts exchanged with
    // files and servers.
    static FormatSettings Invariant();
};

// The settings the functions use when none are passed; starts French. Not thread-safe to
// change while others format.
FormatSettings& DefaultFormatSettings();

} // namespace rtl
