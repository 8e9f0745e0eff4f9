// Numbers, amounts, days, years and dates written in words ("en toutes lettres") on reports.
// The wording is what documents print, blanks and hyphens included; callers pass the interface
// language code ("FRA", "ENU"), which chooses the speller. Nothing here throws.
#pragma once

#include <QDate>
#include <QString>

namespace reportgen {

// French words of a signed integer; with mille off the thousand word is "mil". Zero is " zéro"
// with its leading blank. The 64-bit range covers amounts up to 999 999 999 999.
QString NumberToWordsFr(qint64 value, bool mille);
// English words of a signed integer; zero is " zero".
QString NumberToWordsEn(qint64 value);
// The speller of the language; an empty text in any other language.
QString NumberToWords(qint64 value, bool mille, const QString& language);
// Days and years: French with "mille", English, otherwise "*ERREUR DE SCRIPT*".
QString DayOrYearToWords(qint64 value, const QString& language);

enum class AmountKind { Plain = 0, Francs = 1, Euros = 2 };
// Kind 0 a plain number ("virgule"), 1 francs, 2 euros (English: dollars); cents are cut, not
// rounded. Above 999 999 999 999: "Valeur trop grande"; another language: "Language X not found".
QString AmountToWords(int kind, bool mille, double value, const QString& language);

// French special long date form "l'an ... du mois d'..." for the digit 0 to 7 of the "spec"
// token; an invalid date or digit gives an empty text.
QString SpecialDateFr(int form, const QDate& date);

} // namespace reportgen
