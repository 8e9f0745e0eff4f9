/*
 * Checks how format strings turn stored texts, numbers, dates and times into printed text. A
 * format is a run of tokens, each ended by kFormatSign, and for numbers a mask may follow them.
 * The tables write that sign as "|" and f() puts the real one back before the call. Dates and
 * times come in as digit strings, and the language code changes separators, order and wording.
 * Input that cannot be read is treated differently by each kind, and the tests fix those
 * differences.
 */
#include "UFormats.h"
#include "UReportError.h"

#include <gtest/gtest.h>

using namespace reportgen;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {
// "a¤b¤" from "a|b|": the sign written as "|" in the tables below.
QString f(const char* tokens) {
    // Decoded first, so that accented tokens such as MAJÉ become single characters. Every "|" is
    // replaced, so a table format cannot contain a literal one.
    QString text = QString::fromUtf8(tokens);
    text.replace('|', QChar(kFormatSign));
    return text;
}
// French thousands are separated by a no-break space; an ordinary space in the expected text would
// not compare equal.
const QString nbsp(QChar(0x00A0));
} // namespace

// Tokens apply one after another: "trim" removes the outer spaces, then "minP" gives "Marie-claire
// Dupont". A hyphen does not start a new word for minP, but "." and "/" do. The MAJ variants
// differ on accents: MAJE removes them, MAJé leaves accented letters as they are, MAJÉ capitalizes
// them too. "mot!" counts words from 1 and gives "x" past the last one. "carG!" keeps characters
// from the left and "carD!" from the right, and a shorter text stays whole.
TEST(Formats, TextTokens) {
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    } cases[] = {
        {"  marie-claire dupont ", "trim|minP|", "Marie-claire Dupont"},
        {"élève", "MAJE|", "ELEVE"},
        {"élève", "MAJé|", "éLèVE"},
        {"élève", "MAJÉ|", "ÉLÈVE"},
        {"DUPONT Élise", "min|", "dupont Élise"},
        {"jean.paul/martin", "minP|", "Jean.Paul/Martin"},
        {"rue de la paix", "mot!2|", "de"},
        {"rue de la paix", "mot!4|", "paix"},
        {"rue de la paix", "mot!5|", "x"},
        {"rue  de", "mot!3|", "de"}, // two separators count twice
        {"rue de la paix.", "mot!4|", "paix."},
        {"AB", "carD!3|", "AB"},
        {"ABCDE", "carG!2|", "AB"},
        {"ABCDE", "carD!2|", "DE"},
        {"", "<>|", "«»"},
        {"", "<>|minP|", ""},
        {"nom", "<>|", "«nom»"},
        {"  a  ", "trimG|", "a  "},
        {"  a  ", "trimD|", "  a"},
        {"Ville", ",| |", "Ville, "},
        {"Fin", ".|", "Fin."},
        {"inchangé", "", "inchangé"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyTextFormat(QString::fromUtf8(c.value), f(c.format)),
                  QString::fromUtf8(c.expected))
            << c.value << " / " << c.format;
}

// cache0 hides an exact zero and not a value that merely rounds to it, so 0.0001 still prints
// "0,00". A mask may have sections for positive, negative and zero values; a negative value
// rounded to zero loses its sign. In a mask "." marks the decimals and "," asks for grouping,
// while the output uses the French signs. "ttl" writes words and takes the currency from the token
// next to it. 1234.5 with "euros" gives 1 234 euros and 50 centimes.
TEST(Formats, NumberTokens) {
    struct Case {
        double value;
        const char* format;
        const char* language;
        QString expected;
    } cases[] = {
        {0, "cache0|", "FRA", ""},
        {0.0001, "cache0|#0.00", "FRA", "0,00"},
        {1234.5, "euros|", "FRA", "1" + nbsp + "234 euros 50 centimes"},
        {1, "euros|", "FRA", "1 euro 00 centime"},
        {2.01, "euros|", "FRA", "2 euros 01 centime"},
        {1234.5, "francs|", "FRA", "1" + nbsp + "234 francs 50 centimes"},
        {12, "f|", "FRA", "12,00 F"},
        {12, "e|", "FRA", "12,00 E"},
        {12, "e+|e|f|", "FRA", "12,00 €"},
        {12, "e|", "ENU", "USD 12,00"},
        {12, "e+|", "ENU", "$ 12,00"},
        {12.5, "ttl|euros|", "FRA", "douze euros et cinquante centimes"},
        {12.5, "ttl|francs|", "FRA", "douze francs et cinquante centimes"},
        {12.05, "ttl|", "FRA", "douze virgule zéro cinq"},
        {12.05, "ttl|", "DEU", "Language DEU not found"},
        {1000000, "ttl|e|", "FRA", "un million d'euros"},
        {3.14159, "user|0.000", "FRA", "3,142"},
        {1234567.891, "", "FRA", "1234567,89"},
        {-2.5, "", "FRA", "-2,5"},
        {0, "", "FRA", "0"},
        {1234567.891, ",#0.00", "FRA", "1" + nbsp + "234" + nbsp + "567,89"},
        {-3, "#0;(#0);zéro", "FRA", "(3)"},
        {0, "#0;(#0);'zéro'", "FRA", "zéro"},
        {-0.001, "#0.00", "FRA", "0,00"},
        {7, "000", "FRA", "007"},
        {0.5, "#.##", "FRA", ",5"},
        {12345, "0.00E+00", "FRA", "1,23E+04"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatNumber(f(c.format), c.value, c.language), c.expected)
            << c.value << " / " << c.format;
    // The mask is the intermediate result: the currency tokens become quoted text around a numeric
    // mask.
    EXPECT_EQ(NumberMask(f("e|"), 12, "ENU"), QStringLiteral("\"USD\" ,#0.00"));
    EXPECT_EQ(NumberMask("", 5, "FRA"), QStringLiteral("#0.##;-#0.##"));
    // The second argument is returned when the text is not a number. A blank text counts as 0.
    EXPECT_EQ(TextToNumber("abc", 7), 7);
    EXPECT_EQ(TextToNumber("1.5"), 1.5);
    EXPECT_EQ(TextToNumber("  "), 0);
}

// Values are YYYYMMDD. Day, month and year print in the language's order wherever their tokens
// stand. "jc", "mc" and "ac" hide the day, the month and the year; "jcp0" and "mcp0" drop a
// leading zero, so 07/02 becomes 7/2. "1er" acts on the first of the month and reads "premier"
// together with "jttl". A value that is no real date, like 30 February, comes back unchanged.
TEST(Formats, DateTokens) {
    struct Case {
        const char* value;
        const char* format;
        const char* language;
        const char* expected;
    } cases[] = {
        {"20031225", "", "FRA", "25/12/2003"},
        {"20031225", "", "ENU", "12/25/2003"},
        {"20030101", "1er|le|mttl|", "FRA", "le 1er janvier 2003"},
        {"20030101", "mttl|1er|le|", "FRA", "le 1er janvier 2003"}, // order of tokens is free
        {"20030101", "1er|jttl|mttl|", "FRA", "premier janvier 2003"},
        {"20030101", "1er|mttl|", "ENU", "janvier 1st 2003"},
        {"20030217", "long|,|jttl|du|mttl|attl|", "FRA",
         "lundi, du dix sept février deux mille trois"},
        {"20030217", "court|jcp0|mcp0|a2c|", "FRA", "lun. 17 2 03"},
        {"20030207", "jcp0|j/|mcp0|m/|", "FRA", "7/2/2003"},
        {"20030207", "jc|mttl|maju|", "FRA", "Février 2003"},
        {"20030207", "jc|mc|", "FRA", "2003"},
        {"20030207", "ac|j/|", "FRA", "07/02 "},
        {"19991017", "spec2|", "FRA",
         "l'an mille neuf cent quatre-vingt-dix-neuf, le dix sept du mois d'octobre"},
        {"19991017", "spec2|", "ENU", "not implemented"},
        {"20030230", "", "FRA", "20030230"},
        {"abc", "", "FRA", "abc"},
        {"", "", "FRA", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.value, f(c.format), c.language), QString::fromUtf8(c.expected))
            << c.value << " / " << c.format;
}

// Tokens are grouped by part: HR opens the hours, MN the minutes and SC the seconds. "cp0" drops a
// leading zero, "cs0" hides a part that is zero and "cache" hides it whatever its value. For
// "0005" the zero hour disappears together with its unit, leaving "05 minutes". Units take the
// plural from the value: "1 heure" but "5 secondes". Four digits are enough; a blank value gives
// an empty text.
TEST(Formats, TimeTokens) {
    struct Case {
        const char* value;
        const char* format;
        const char* language;
        const char* expected;
    } cases[] = {
        {"0930", "", "FRA", "09:30"},
        {"0930", "HRcp0|h|MNSCcache|", "FRA", "9h30"},
        {"0930", "HRttl|heure|et|MNttl|minute|SCcache|", "FRA", "neuf heures et trente minutes"},
        {"0930", "HRttl|heure|et|MNttl|minute|SCcache|", "ENU", "nine hours and thirty minutes"},
        {"0005", "HRcs0|heure|MNminute|SCcache|", "FRA", "05 minutes"},
        {"0101", "HRà|cp0|heure|,|MNcp0|minute|SCcache|", "FRA", "à 1 heure, 1 minute"},
        {"143005", "HR:|MN:|SCsec|", "FRA", "14:30:05sec"},
        {"143005", "HRh|MNmin|SCcp0|seconde|", "FRA", "14h30min5 secondes"},
        {"140000", "HRh|MNcs0|SCcs0|", "FRA", "14h"},
        {"   ", "", "FRA", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTime(c.value, f(c.format), c.language), QString::fromUtf8(c.expected))
            << c.value << " / " << c.format;
    // Unlike dates, which are returned as they are, an impossible or unreadable time throws.
    EXPECT_THROW(FormatTime("2561", "", "FRA"), EReportgenError);
    EXPECT_THROW(FormatTime("ab", "", "FRA"), EReportgenError);
}
