/*
 * Spells whole numbers, amounts and dates in French words, and numbers and amounts in English. The
 * public functions choose the language and pass to one shared speller, which works through groups
 * of three digits from the lowest and builds the text from right to left. AmountToWords first cuts
 * a real number into whole part and decimals through its decimal text, then spells the two
 * separately. An unsupported language or an amount out of range yields an empty or message text as
 * the result, not an exception.
 */
#include "UEnLettres.h"

#include <QLocale>

#include <cmath>
#include <cstdlib>

namespace reportgen {

namespace {

// The French table stops at sixteen because seventeen to nineteen are built from "dix" and a unit.
// Index 0 is empty since a zero digit is not spoken.
const char* const kUnitsFr[] = {"",      "un",     "deux",     "trois",  "quatre", "cinq",
                                "six",   "sept",   "huit",     "neuf",   "dix",    "onze",
                                "douze", "treize", "quatorze", "quinze", "seize"};
// Index 7 and 9 never occur: 7x and 9x are said as 6x and 8x with ten to nineteen.
const char* const kTensFr[] = {"",          "",         "vingt", "trente",       "quarante",
                               "cinquante", "soixante", "",      "quatre-vingt", ""};
const char* const kUnitsEn[] = {"",        "one",     "two",       "three",    "four",
                                "five",    "six",     "seven",     "eight",    "nine",
                                "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two entries are not reached: ten to nineteen come from the units table.
const char* const kTensEn[] = {"",      "",      "twenty",  "thirty", "forty",
                               "fifty", "sixty", "seventy", "eighty", "ninety"};

// The language code must match exactly, case included.
bool isFrench(const QString& language) {
    return language == QLatin1String("FRA");
}
bool isEnglish(const QString& language) {
    return language == QLatin1String("ENU");
}

// One speller for both languages: the French rules with the English differences switched on.
QString spell(qint64 value, bool mille, bool english) {
    // The loop below would produce nothing for zero. This text returns before the trimming, so it
    // keeps its leading blank.
    if (value == 0)
        return english ? QStringLiteral(" zero") : QStringLiteral(" zéro");
    // Unsigned so that the most negative value has a magnitude too.
    quint64 n = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString thousand = english ? QStringLiteral("thousand")
                             : mille ? QStringLiteral("mille")
                                     : QStringLiteral("mil");
    // Indexed by the group g, from none for the lowest to 4. A 64-bit value can have seven groups,
    // so the test g < 5 further down keeps the index inside the table.
    const QString groupWords[] = {QString(), thousand, QStringLiteral("million"),
                                  english ? QStringLiteral("billion") : QStringLiteral("milliard"),
                                  english ? QStringLiteral("thousand billion")
                                          : QStringLiteral("mille milliard")};
    const char* const* units = english ? kUnitsEn : kUnitsFr;
    const char* const* tens = english ? kTensEn : kTensFr;
    QString result;
    int g = 0;
    while (n != 0) {
        int k = int(n % 10);
        int t = int((n / 10) % 10);
        // Chosen from the tens digit before it is lowered: 77 becomes 6 and 17 below, yet must
        // keep its hyphens to give "soixante-dix-sept".
        const QString joiner =
            (t == 7 || t == 8 || t == 9) ? QStringLiteral("-") : QStringLiteral(" ");
        // Moves a ten into the units where the language counts past ten. French does so for 1x, 7x
        // and 9x: 95 becomes 8 and 15, "quatre-vingt-quinze". English does so for 1x.
        if (english ? t == 1 : (t == 1 || t == 7 || t == 9)) {
            t -= 1;
            k += 10;
        }
        QString group;
        if (t > 1) {
            group += QLatin1Char(' ') + QString::fromUtf8(tens[t]);
            if (t < 8 && (k == 1 || (!english && k == 11)))
                group += english ? QStringLiteral(" and") : QStringLiteral(" et");
        }
        if (!english && k > 16) {
            group += joiner + QStringLiteral("dix");
            k -= 10;
        }
        if (k > 0)
            group += joiner + QString::fromUtf8(units[k]);
        // "quatre-vingt" takes its s when nothing follows. 80 gives "quatre-vingts", but in 80,000
        // the result already holds "mille" and the s is left out.
        if (!english && result.isEmpty() && t == 8 && k == 0)
            result = QStringLiteral("s");
        result = group + result;

        const int h = int((n / 100) % 10);
        if (h > 0) {
            QString text;
            if (english)
                text = QLatin1Char(' ') + QString::fromUtf8(units[h]) + QStringLiteral(" hundred");
            else {
                if (h > 1)
                    text = QLatin1Char(' ') + QString::fromUtf8(units[h]);
                text += QStringLiteral(" cent");
                // The same rule for hundreds: 200 gives "deux cents", 201 "deux cent un" and
                // 200,000 "deux cent mille".
                if (result.isEmpty() && h > 1)
                    result = QStringLiteral("s");
            }
            result = text + result;
        }

        n /= 1000;
        if (n != 0) {
            ++g;
            const quint64 c = n % 1000;
            // From the millions up the French group word is a noun and takes a plural; "mille"
            // does not. The s goes in first because the text grows leftwards.
            if (!english && c > 1 && g >= 2)
                result = QStringLiteral("s") + result;
            if (c > 0 && g < 5)
                result = QLatin1Char(' ') + groupWords[g] + result;
            // A single thousand is said without "one": 1000 is "mille" or "thousand". Taking 1 off
            // clears these three digits and leaves the higher groups as they are.
            if (c == 1 && g == 1)
                n -= 1;
        }
    }
    result = result.trimmed();
    if (value < 0)
        result = (english ? QStringLiteral("minus ") : QStringLiteral("moins ")) + result;
    return result;
}

// The general decimal text (15 significant digits) cut into its whole part and its decimals.
void splitGeneral(double value, QString& whole, QString& decimals) {
    // Fifteen digits hide the binary error: 0.1 + 0.2 gives 0.3. A very small value comes out with
    // an exponent and is written again in full, so 5e-05 becomes 0.00005 once the trailing zeros
    // are cut.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        text = QString::number(value, 'f', 15);
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    const int dot = text.indexOf(QLatin1Char('.'));
    whole = dot < 0 ? text : text.left(dot);
    decimals = dot < 0 ? QString() : text.mid(dot + 1);
}

} // namespace

QString NumberToWordsFr(qint64 value, bool mille) {
    return spell(value, mille, false);
}

QString NumberToWordsEn(qint64 value) {
    return spell(value, true, true);
}

QString NumberToWords(qint64 value, bool mille, const QString& language) {
    if (isFrench(language))
        return NumberToWordsFr(value, mille);
    if (isEnglish(language))
        return NumberToWordsEn(value);
    return QString();
}

QString DayOrYearToWords(qint64 value, const QString& language) {
    if (isFrench(language))
        return NumberToWordsFr(value, true);
    if (isEnglish(language))
        return NumberToWordsEn(value);
    // Unlike NumberToWords, which gives an empty text, an unknown language here leaves a visible
    // message in the result.
    return QStringLiteral("*ERREUR DE SCRIPT*");
}

QString AmountToWords(int kind, bool mille, double value, const QString& language) {
    const bool french = isFrench(language);
    if (!french && !isEnglish(language))
        return QStringLiteral("Language %1 not found").arg(language);
    // NaN needs its own test because both comparisons are false for it; infinities are caught by
    // the bounds.
    if (std::isnan(value) || value > 999999999999.0 || value < -999999999999.0)
        return QStringLiteral("Valeur trop grande");

    QString wholeText, decimals;
    splitGeneral(value, wholeText, decimals);
    bool ok = false;
    qint64 whole = wholeText.toLongLong(&ok);
    if (!ok)
        whole = 0;

    QString zeros;
    // Kinds 1 and 2 are money and take two decimals: 3.5 has "5" extended to "50", and 1.999 is
    // cut to 99, not rounded.
    if (kind == 1 || kind == 2) {
        if (decimals.size() == 1)
            decimals += QLatin1Char('0');
        decimals = decimals.left(2);
    } else {
        // Leading zeros would vanish in the conversion to a number, so they are spoken apart: 1.05
        // gives "un virgule zéro cinq". The loop stops before the last digit, which the number
        // itself covers.
        for (int i = 0; i + 1 < decimals.size() && decimals.at(i) == QLatin1Char('0'); ++i)
            zeros += french ? QStringLiteral("zéro ") : QStringLiteral("zero ");
    }
    const qint64 fraction = decimals.isEmpty() ? 0 : decimals.toLongLong();

    const QString wholeWords = french ? NumberToWordsFr(whole, mille) : NumberToWordsEn(whole);
    const QString fractionWords =
        french ? NumberToWordsFr(fraction, true) : NumberToWordsEn(fraction);

    QString unit, subUnit;
    if (kind == 1 || kind == 2) {
        unit = QStringLiteral(" ");
        // After whole millions French puts "de" or "d'" before the currency: 2,000,000 gives "deux
        // millions d'euros".
        if (french && whole != 0 && whole % 1000000 == 0)
            unit += kind == 1 ? QStringLiteral("de ") : QStringLiteral("d'");
        if (french)
            unit += kind == 1 ? QStringLiteral("franc") : QStringLiteral("euro");
        else
            unit += QStringLiteral("dollar");
        if (whole > 1)
            unit += QLatin1Char('s');
        subUnit = french ? QStringLiteral(" centime") : QStringLiteral(" cent");
        if (fraction > 1)
            subUnit += QLatin1Char('s');
    }
    // Without decimals the second part, and its sub-unit, is left out.
    if (fraction == 0)
        return wholeWords + unit;
    QString middle;
    if (kind == 1 || kind == 2)
        middle = french ? QStringLiteral(" et ") : QStringLiteral(" and ");
    else
        middle = french ? QStringLiteral(" virgule ") : QStringLiteral(" dot ");
    return wholeWords + unit + middle + zeros + fractionWords + subUnit;
}

// Forms 4 to 7 repeat 0 to 3 with " et le " as the joiner. Within each four, the first writes year
// and day in figures, the second spells the day, and the last two spell the year as well, with
// "mille" and then "mil". Form 7 for 2 April 1999 gives "l'an mil neuf cent quatre-vingt-dix-neuf
// et le deux du mois d'avril".
QString SpecialDateFr(int form, const QDate& date) {
    if (!date.isValid() || form < 0 || form > 7)
        return QString();
    QString year;
    if (form == 2 || form == 6)
        year = NumberToWordsFr(date.year(), true);
    else if (form == 3 || form == 7)
        year = NumberToWordsFr(date.year(), false);
    else
        year = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
    const QString joiner = form <= 3 ? QStringLiteral(", le ") : QStringLiteral(" et le ");
    QString day;
    if (form == 0 || form == 4)
        day = date.day() == 1 ? QStringLiteral("1er")
                              : QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
    else
        day = date.day() == 1 ? QStringLiteral("premier") : NumberToWordsFr(date.day(), true);
    // The locale is fixed to French so that the month does not follow the machine's settings.
    const QString month =
        QLocale(QLocale::French, QLocale::France).monthName(date.month(), QLocale::LongFormat);
    // "de" is elided before avril, août and octobre, the French months that begin with a vowel.
    const bool vowel = month.startsWith(QLatin1Char('a')) || month.startsWith(QLatin1Char('o'));
    return QStringLiteral("l'an ") + year + joiner + day + QStringLiteral(" du mois d") +
           (vowel ? QStringLiteral("'") : QStringLiteral("e ")) + month;
}

} // namespace reportgen
