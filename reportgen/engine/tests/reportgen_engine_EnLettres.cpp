/*
 * Pins the wording of numbers, amounts and special date forms, in French and, for numbers and
 * amounts, in English. The tables compare whole strings, so spaces, hyphens and plural endings
 * count as much as the words. Amounts build on the number wording and add the currency, the
 * decimals and an upper limit. The functions are called directly with their arguments and need no
 * setup.
 */
#include "UEnLettres.h"

#include <gtest/gtest.h>

using namespace reportgen;

// GoogleTest finds PrintTo through the namespace of the argument's type, so it has to stand where
// QString is declared; the Qt macros cover a Qt built inside its own namespace. Without it a
// failure would not show the text readably.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {
// One number with its expected wording in both languages, so that each row checks the two
// converters side by side.
struct NumberCase {
    qint64 number;
    const char* french;
    const char* english;
};
} // namespace

// The rows sit around the points where the wording changes. "quatre-vingts" and "cents" keep their
// s when they end the number, and lose it before another number or "mille"; 80 also loses it
// before "millions". One thousand is written without "un" or "one", while one million keeps it.
// Hyphens appear from 70 to 99 and not in 61 or 22. English follows the French pattern, hence
// "twenty and one". Zero starts with a space in both languages.
TEST(EnLettres, IntegersInBothLanguages) {
    const NumberCase cases[] = {
        {0, " zéro", " zero"},
        {1, "un", "one"},
        {11, "onze", "eleven"},
        {16, "seize", "sixteen"},
        {17, "dix sept", "seventeen"},
        {19, "dix neuf", "nineteen"},
        {21, "vingt et un", "twenty and one"},
        {22, "vingt deux", "twenty two"},
        {61, "soixante et un", "sixty and one"},
        {70, "soixante-dix", "seventy"},
        {71, "soixante et-onze", "seventy and-one"},
        {72, "soixante-douze", "seventy-two"},
        {77, "soixante-dix-sept", "seventy-seven"},
        {80, "quatre-vingts", "eighty"},
        {81, "quatre-vingt-un", "eighty-one"},
        {90, "quatre-vingt-dix", "ninety"},
        {91, "quatre-vingt-onze", "ninety-one"},
        {99, "quatre-vingt-dix-neuf", "ninety-nine"},
        {100, "cent", "one hundred"},
        {101, "cent un", "one hundred one"},
        {180, "cent quatre-vingts", "one hundred eighty"},
        {200, "deux cents", "two hundred"},
        {201, "deux cent un", "two hundred one"},
        {1000, "mille", "thousand"},
        {1001, "mille un", "thousand one"},
        {1980, "mille neuf cent quatre-vingts", "thousand nine hundred eighty"},
        {2000, "deux mille", "two thousand"},
        {21000, "vingt et un mille", "twenty and one thousand"},
        {80000, "quatre-vingt mille", "eighty thousand"},
        {200000, "deux cent mille", "two hundred thousand"},
        {1000000, "un million", "one million"},
        {1001000, "un million mille", "one million thousand"},
        {2000000, "deux millions", "two million"},
        {2001000, "deux millions mille", "two million thousand"},
        {80000000, "quatre-vingt millions", "eighty million"},
        {2000000000, "deux milliards", "two billion"},
        {-15, "moins quinze", "minus fifteen"},
        {-1000, "moins mille", "minus thousand"},
        {2147483647,
         "deux milliards cent quarante sept millions quatre cent quatre-vingt-trois mille six cent "
         "quarante sept",
         "two billion one hundred forty seven million four hundred eighty-three thousand six "
         "hundred forty seven"},
        {-2147483648LL,
         "moins deux milliards cent quarante sept millions quatre cent quatre-vingt-trois mille "
         "six cent quarante huit",
         "minus two billion one hundred forty seven million four hundred eighty-three thousand six "
         "hundred forty eight"},
    };
    // For 1980 the thousands give "mille", the hundreds "neuf cent" without s because 80 follows,
    // and the rest "quatre-vingts" with its s at the end.
    for (const auto& c : cases) {
        EXPECT_EQ(NumberToWordsFr(c.number, true), QString::fromUtf8(c.french)) << c.number;
        EXPECT_EQ(NumberToWordsEn(c.number), QString::fromUtf8(c.english)) << c.number;
    }
}

// The second argument of the French converter chooses between "mille" (true) and "mil" (false).
TEST(EnLettres, MilFlagAndLanguageChoice) {
    EXPECT_EQ(NumberToWordsFr(1980, false), QStringLiteral("mil neuf cent quatre-vingts"));
    // The flag holds for one conversion only.
    EXPECT_EQ(NumberToWordsFr(1000, true), QStringLiteral("mille"));
    // The three-letter code selects the converter. A code with no converter gives an empty text
    // here, whereas DayOrYearToWords below returns an error text.
    EXPECT_EQ(NumberToWords(21, true, "FRA"), QStringLiteral("vingt et un"));
    EXPECT_EQ(NumberToWords(21, true, "ENU"), QStringLiteral("twenty and one"));
    EXPECT_EQ(NumberToWords(21, true, "DEU"), QString());
    EXPECT_EQ(DayOrYearToWords(1999, "FRA"),
              QStringLiteral("mille neuf cent quatre-vingt-dix-neuf"));
    EXPECT_EQ(DayOrYearToWords(3, "DEU"), QStringLiteral("*ERREUR DE SCRIPT*"));
}

namespace {
// kind 0 writes a plain decimal number, 1 francs and 2 euros. In English both currency kinds are
// worded in dollars.
struct AmountCase {
    double value;
    int kind;
    const char* french;
    const char* english;
};
} // namespace

// Decimals of currency amounts are cut to cents, not rounded: 12.999 stays at twelve euros and 99
// centimes. Kind 0 spells the zeros after the separator one by one, so 1.007 becomes "zéro zéro
// sept". After a round number of millions French inserts "d'" or "de" before the currency. Cents
// are left out when they are zero. 999999999999 is still spelled; from 1000000000000 on, a fixed
// French text is returned in both languages.
TEST(EnLettres, Amounts) {
    const AmountCase cases[] = {
        {12.5, 1, "douze francs et cinquante centimes", "twelve dollars and fifty cents"},
        {1, 2, "un euro", "one dollar"},
        {1000000, 2, "un million d'euros", "one million dollars"},
        {2000000, 1, "deux millions de francs", "two million dollars"},
        {12.05, 0, "douze virgule zéro cinq", "twelve dot zero five"},
        {0.5, 2, " zéro euro et cinquante centimes", " zero dollar and fifty cents"},
        {1.01, 2, "un euro et un centime", "one dollar and one cent"},
        {2.10, 2, "deux euros et dix centimes", "two dollars and ten cents"},
        {12.999, 2, "douze euros et quatre-vingt-dix-neuf centimes",
         "twelve dollars and ninety-nine cents"},
        {0, 2, " zéro euro", " zero dollar"},
        {1.007, 0, "un virgule zéro zéro sept", "one dot zero zero seven"},
        {3000000.25, 2, "trois millions d'euros et vingt cinq centimes",
         "three million dollars and twenty five cents"},
        // The plural follows the signed whole part, as documents have always printed it.
        {-3.5, 2, "moins trois euro et cinquante centimes", "minus three dollar and fifty cents"},
        {999999999999.0, 2,
         "neuf cent quatre-vingt-dix-neuf milliards neuf cent quatre-vingt-dix-neuf millions neuf "
         "cent quatre-vingt-dix-neuf mille neuf cent quatre-vingt-dix-neuf euros",
         "nine hundred ninety-nine billion nine hundred ninety-nine million nine hundred "
         "ninety-nine thousand nine hundred ninety-nine dollars"},
        {1000000000000.0, 2, "Valeur trop grande", "Valeur trop grande"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AmountToWords(c.kind, true, c.value, "FRA"), QString::fromUtf8(c.french))
            << c.value;
        EXPECT_EQ(AmountToWords(c.kind, true, c.value, "ENU"), QString::fromUtf8(c.english))
            << c.value;
    }
    // The second argument is the same mille/mil choice as for plain numbers.
    EXPECT_EQ(AmountToWords(2, false, 1980, "FRA"),
              QStringLiteral("mil neuf cent quatre-vingts euros"));
    EXPECT_EQ(AmountToWords(2, true, 1, "DEU"), QStringLiteral("Language DEU not found"));
}

// The form number selects digits or words and the linking text. Form 0 keeps digits, 2 spells the
// year with "mille" and 3 with "mil". Forms 4, 5 and 7 join the parts with "et le" instead of a
// comma; 4 writes the first day as "1er" and 5 as "premier".
TEST(EnLettres, SpecialDateForms) {
    // October starts with a vowel and needs "d'", June takes "de"; the first of the month has its
    // own wording.
    const QDate october(1999, 10, 17), first(2003, 6, 1);
    EXPECT_EQ(SpecialDateFr(2, october),
              QStringLiteral(
                  "l'an mille neuf cent quatre-vingt-dix-neuf, le dix sept du mois d'octobre"));
    EXPECT_EQ(
        SpecialDateFr(3, october),
        QStringLiteral("l'an mil neuf cent quatre-vingt-dix-neuf, le dix sept du mois d'octobre"));
    EXPECT_EQ(SpecialDateFr(0, october), QStringLiteral("l'an 1999, le 17 du mois d'octobre"));
    EXPECT_EQ(SpecialDateFr(4, first), QStringLiteral("l'an 2003 et le 1er du mois de juin"));
    EXPECT_EQ(SpecialDateFr(5, first), QStringLiteral("l'an 2003 et le premier du mois de juin"));
    EXPECT_EQ(SpecialDateFr(7, QDate(2004, 4, 9)),
              QStringLiteral("l'an deux mil quatre et le neuf du mois d'avril"));
    // 30 February makes an invalid QDate, for which the result is an empty text.
    EXPECT_EQ(SpecialDateFr(1, QDate(2004, 2, 30)), QString());
}
