/*
 * Pins the texts that numbers turn into and the texts that are accepted as numbers: masks, general
 * and fixed forms, printf-like specifiers, then parsing of floats and integers. Calls without
 * settings use the French ones, with a decimal comma, a no-break space between thousands and a
 * trailing euro sign; the Invariant settings switch to a decimal point and grouping commas.
 * Expected texts holding a thousand separator go through fr, since that space can't be told from a
 * plain one in the source. Each test stands alone.
 */
#include "RtlFormat.h"
#include "RtlError.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace rtl;

namespace {
const QString nbsp = QString(QChar(0x00A0));
QString fr(const char* s) // '_' stands for the no-break thousand separator
{
    // Every underscore is replaced, so an expected text passed through here can't contain a real
    // one.
    return QString::fromUtf8(s).replace(u'_', QChar(0x00A0));
}
} // namespace

// A 0 in a mask forces a digit, while # shows one only when the number has it: 2.0 gives "2" with
// #0.## but "2,00" with 0.00. A comma anywhere among the digits turns grouping on.
TEST(RtlFormatFloat, Masks) {
    struct Case {
        const char* mask;
        double value;
        const char* out;
    };
    // Semicolons split a mask into positive, negative and zero sections, and the section is chosen
    // after rounding. The negative section gets no sign of its own, hence (3,50) for -3.5; if it
    // is empty, the first one serves with a minus sign. 1.005 is stored slightly below its decimal
    // value, and rounding to 15 digits restores the half, which then goes up to 1,01. At 1e20 the
    // mask is dropped for the general form.
    const Case cases[] = {
        {"0.00", 1234.567, "1234,57"},
        {"#,##0.00", 1234567.891, "1_234_567,89"},
        {"#,##0.00", 0.5, "0,50"},
        {"#,##0", -1234.0, "-1_234"},
        {"#0.##", 2.0, "2"},
        {"#0.##", 2.5, "2,5"},
        {"#0.##", 2.456, "2,46"},
        {"#.##", 0.5, ",5"},
        {"0", 2.5, "3"}, // halves go up in masks
        {"0.00", 0.125, "0,13"},
        {"0.00", 1.005, "1,01"}, // 15 significant digits first
        {"00000", 42.0, "00042"},
        {"00-00", 1234.0, "12-34"},
        {".00", 12.5, "12,50"},
        {"0.00E+00", 1234.5, "1,23E+03"},
        {"0.00e-00", 0.000123, "1,23e-04"},
        {"0.0E+0", 0.0, "0,0E+0"},
        {"00.0E+0", 1234.0, "12,3E+2"},
        {"\"Total : \"0.00 \"€\"", 5.0, "Total : 5,00 €"},
        {"'#'0", 7.0, "#7"},
        {"0.00;(0.00);\"zéro\"", -3.5, "(3,50)"},
        {"0.00;(0.00);\"zéro\"", 0.0, "zéro"},
        {"0.00;(0.00);\"zéro\"", 3.5, "3,50"},
        {"0.00;(0.00);\"zéro\"", -0.001, "zéro"}, // rounds to zero: the zero section
        {"0.00", -0.001, "0,00"},                 // and no minus sign
        {"0.00;;\"rien\"", -2.0, "-2,00"},        // empty negative section
        {",0", 1234567.0, "1_234_567"},
        {"0,#", 1234.0, "1_234"},
        {"#", 0.0, ""},
        {"", 12.5, "12,5"},
        {"0.000", 1e20, "1E20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        // The value is printed too, because several rows share the same mask.
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.mask), c.value), fr(c.out)) << c.value;
    }
}

TEST(RtlFormatFloat, PointSettingsAndSpecialValues) {
    const FormatSettings inv = FormatSettings::Invariant();
    // The mask is written the same way under any settings: . marks the decimals and , the
    // grouping, and the settings choose the characters that are output.
    EXPECT_EQ(FormatFloat("00.00", 5.5, inv), "05.50");
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, inv), "1,234.50");
    // NaN and the infinities ignore the mask and give fixed words.
    EXPECT_EQ(FormatFloat("0.00", std::nan("")), "NAN");
    EXPECT_EQ(FormatFloat("0.00", -INFINITY), "-INF");
    EXPECT_EQ(FormatCurr("#,##0.00 €", 1234.5), fr("1_234,50 €"));
}

TEST(RtlFloatToStr, FifteenSignificantDigits) {
    struct Case {
        double value;
        const char* out;
    };
    // Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and prints 0,3.
    // The exponent form starts where the whole part needs a sixteenth digit, so 123456789012345
    // stays plain and 1e15 doesn't. For small values the change comes between 0.0001 and 0.00001.
    const Case cases[] = {
        {0.0, "0"},
        {12.5, "12,5"},
        {-12.5, "-12,5"},
        {0.1 + 0.2, "0,3"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1234567890123456.0, "1,23456789012346E15"},
        {0.0001, "0,0001"},
        {0.00001, "1E-5"},
        {-1.5e-7, "-1,5E-7"},
        {100.0, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.out));
    }
    EXPECT_EQ(FloatToStr(12.5, FormatSettings::Invariant()), "12.5");
    EXPECT_EQ(FloatToStr(std::nan("")), "NAN");
    EXPECT_EQ(FloatToStr(INFINITY), "INF");
}

TEST(RtlFloatToStr, FixedNumberCurrencyExponent) {
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2), "1234,57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2), fr("1_234,57"));
    EXPECT_EQ(FloatToStrF(1234.5, ffCurrency, 15, 2), fr("1_234,50 €"));
    EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2), fr("-1_234,50 €"));
    // In the exponent form 4 is the number of significant digits and 2 the width of the exponent.
    // 1234.5 is an exact half at the fourth digit and goes up to 1,235.
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1,235E+03");
    // Negative zero prints without a minus sign.
    EXPECT_EQ(FloatToStrF(-0.0, ffFixed, 15, 2), "0,00");
}

TEST(RtlFormat, Specifiers) {
    EXPECT_EQ(Format("%d", {42}), "42");
    EXPECT_EQ(Format("%5d|%-5d|", {42, 42}), "   42|42   |");
    // For integers the precision is a minimum count of digits and the sign comes on top of it.
    EXPECT_EQ(Format("%.4d", {-42}), "-0042");
    // Negative integers are taken as their 32-bit pattern by %u and %x, so -1 becomes 4294967295
    // or FFFFFFFF.
    EXPECT_EQ(Format("%u", {-1}), "4294967295");
    EXPECT_EQ(Format("%x %.4x %X", {255, 255, -1}), "FF 00FF FFFFFFFF");
    // The mask 0.00 gives 1,01 for this value. Here the stored number, just under the half, is
    // rounded directly and goes down.
    EXPECT_EQ(Format("%f", {1.005}), "1,00");
    EXPECT_EQ(Format("%.3f", {2.0}), "2,000");
    EXPECT_EQ(Format("%f", {3}), "3,00"); // integers accepted by float types
    EXPECT_EQ(Format("%e", {1234.5}), "1,23450000000000E+003");
    // The precision of %e counts significant digits, not decimals: 3 gives 1,23. The exponent has
    // three digits.
    EXPECT_EQ(Format("%.3e", {-0.00012345}), "-1,23E-004");
    EXPECT_EQ(Format("%g", {12.5}), "12,5");
    EXPECT_EQ(Format("%n", {1234567.891}), fr("1_234_567,89"));
    EXPECT_EQ(Format("%m", {60.5}), fr("60,50 €"));
    EXPECT_EQ(Format("%.0m", {-60.5}), fr("-61 €"));
    EXPECT_EQ(Format("%s-%s", {"a", QStringLiteral("é")}), QStringLiteral("a-é"));
    // For strings the precision is a maximum and cuts the text; the width only pads it.
    EXPECT_EQ(Format("%.2s|%6s|%-6s|", {"abcdef", "ab", "ab"}), "ab|    ab|ab    |");
    // Each * takes an integer from the arguments ahead of the value: 4 is the width for 7, then 6
    // and 1 are the width and precision for 2.25.
    EXPECT_EQ(Format("%*d|%-*.*f|", {4, 7, 6, 1, 2.25}), "   7|2,3   |");
    // An explicit index moves the position too, so the plain %s after %0:s takes argument 1.
    EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
    EXPECT_EQ(Format("100%% %s", {"sûr"}), QStringLiteral("100% sûr"));
    EXPECT_EQ(Format("%p", {reinterpret_cast<const void*>(quintptr(0xBEEF))}), "0000BEEF");
    // A colon outside a specifier is ordinary text and isn't taken for an index mark.
    EXPECT_EQ(Format("/O:%s /T:%s", {"x", "y"}), "/O:x /T:y");
    EXPECT_EQ(Format("%.2f", {1.5}, FormatSettings::Invariant()), "1.50");
}

TEST(RtlFormat, BadArgumentsRaise) {
    const char* bad[] = {"%d", "%s", "%z", "%"};
    // The widening goes one way: %f takes an integer, but %d refuses a double, and %s refuses a
    // number.
    EXPECT_THROW(Format(bad[0], {1.5}), EConvertError);
    EXPECT_THROW(Format(bad[1], {1}), EConvertError);
    EXPECT_THROW(Format(bad[2], {1}), EConvertError);
    EXPECT_THROW(Format(bad[3], {}), EConvertError);
    try {
        Format("%d %d", {1});
        FAIL();
    } catch (const EConvertError& e) {
        // Running out of arguments and giving one of the wrong type have separate messages, and
        // both quote the whole format.
        EXPECT_EQ(e.Message(), QStringLiteral("Aucun argument pour le format '%d %d'"));
    }
    try {
        Format("%d", {"x"});
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("Format '%d' incorrect ou incompatible avec l'argument"));
    }
}

TEST(RtlStrToFloat, AcceptsTheSettingsSeparatorOnly) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // One side of the comma may be empty, but a comma alone has no digit and fails. Grouped text
    // such as "1 000" is refused, and so is a value too large for a double such as 1e999.
    const Case cases[] = {
        {"12,5", true, 12.5}, {" -12,5 ", true, -12.5}, {"+3", true, 3},      {"1,", true, 1},
        {",5", true, 0.5},    {"1,5E3", true, 1500},    {"1e-2", true, 0.01}, {"12.5", false, 0},
        {"", false, 0},       {",", false, 0},          {"1e", false, 0},     {"1 000", false, 0},
        {"abc", false, 0},    {"1,5x", false, 0},       {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value is compared only on success, and no row expects -99, so an unset result would
        // show.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
    EXPECT_DOUBLE_EQ(StrToFloat("12.5", FormatSettings::Invariant()), 12.5);
    EXPECT_DOUBLE_EQ(StrToFloatDef("x", -1), -1);
}

TEST(RtlStrToFloat, ErrorMessageIsTheFrenchOne) {
    try {
        StrToFloat("12.5");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("'12.5' n'est pas une valeur en virgule flottante correcte"));
    }
}

TEST(RtlStrToInt, DecimalAndHexadecimal) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Leading spaces are accepted, trailing ones are not. Hexadecimal may fill all 32 bits and
    // wraps, so $FFFFFFFF is -1, while decimal 2147483648 is out of range. The lowest int is
    // written as a subtraction because 2147483648 doesn't fit an int literal.
    const Case cases[] = {
        {"42", true, 42},
        {"  -42", true, -42},
        {"+7", true, 7},
        {"$FF", true, 255},
        {"0x1f", true, 31},
        {"$FFFFFFFF", true, -1},
        {"-$10", true, -16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"42 ", false, 0},
        {"", false, 0},
        {"4,2", false, 0},
        {"$", false, 0},
        {"$100000000", false, 0},
        {"12a", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int v = -99;
        EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
        }
    }
    EXPECT_EQ(StrToIntDef("x", -1), -1);
    // Nine billion needs more than 32 bits, so the 64-bit parser must not pass through the int
    // one.
    EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
    try {
        StrToInt("x1");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'x1' n'est pas une valeur entière correcte"));
    }
}

TEST(RtlIntToStr, DecimalAndHex) {
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(qsizetype(12)), "12");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The second argument is a minimum, never a cut. A negative number shows the full width of its
    // type: 8 digits for int, 16 for qint64.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(qint64(-1), 2), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(0x1ABC, 2), "1ABC");
}
