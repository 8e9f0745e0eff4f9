/*
 * Fills in the French month and day names, derives the Invariant variant from them, and holds the
 * one shared instance that DefaultFormatSettings hands out.
 */
#include "FormatSettings.h"

namespace rtl {

// Only the name arrays are set here; the other fields take their defaults from the struct. The
// order of the names matters, since callers index them from January and from Sunday.
FormatSettings::FormatSettings()
    : ShortMonthNames{QStringLiteral("janv."), QStringLiteral("févr."), QStringLiteral("mars"),
                      QStringLiteral("avr."),  QStringLiteral("mai"),   QStringLiteral("juin"),
                      QStringLiteral("juil."), QStringLiteral("août"),  QStringLiteral("sept."),
                      QStringLiteral("oct."),  QStringLiteral("nov."),  QStringLiteral("déc.")},
      LongMonthNames{
          QStringLiteral("janvier"), QStringLiteral("février"),  QStringLiteral("mars"),
          QStringLiteral("avril"),   QStringLiteral("mai"),      QStringLiteral("juin"),
          QStringLiteral("juillet"), QStringLiteral("août"),     QStringLiteral("septembre"),
          QStringLiteral("octobre"), QStringLiteral("novembre"), QStringLiteral("décembre")},
      ShortDayNames{QStringLiteral("dim."), QStringLiteral("lun."), QStringLiteral("mar."),
                    QStringLiteral("mer."), QStringLiteral("jeu."), QStringLiteral("ven."),
                    QStringLiteral("sam.")},
      LongDayNames{QStringLiteral("dimanche"), QStringLiteral("lundi"), QStringLiteral("mardi"),
                   QStringLiteral("mercredi"), QStringLiteral("jeudi"), QStringLiteral("vendredi"),
                   QStringLiteral("samedi")} {}

FormatSettings FormatSettings::French() {
    return FormatSettings();
}

// Both separators change together, because ',' cannot be decimal and thousand separator at once.
// Month names, date patterns and currency stay French.
FormatSettings FormatSettings::Invariant() {
    FormatSettings fs;
    fs.DecimalSeparator = u'.';
    fs.ThousandSeparator = u',';
    return fs;
}

// Returned by reference, so a change made through it is seen by every later caller.
FormatSettings& DefaultFormatSettings() {
    static FormatSettings settings;
    return settings;
}

} // namespace rtl
