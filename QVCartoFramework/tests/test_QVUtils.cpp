/*
 * Pins down the exact results of the small conversion helpers for numbers, texts, colours, dates
 * and files, above all at their edges. The helpers do not treat bad input alike: some return a
 * fallback such as 0, -1 or an empty text, others raise, and callers depend on which. Each test
 * walks through tables or single calls and shares no state with the others.
 */
#include "RtlDateTime.h"
#include "StringList.h"
#include "UColor.h"
#include "UQVUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qvcarto;

TEST(QVUtilsNumbers, StrToFloatAnySep) {
    // The last separator is taken as the decimal one and the earlier ones are dropped:
    // "1.234.567,8" gives 1234567.8. Spaces do not count as separators, so "1 2" raises.
    const struct {
        const char* text;
        double value;
    } cases[] = {{"1.234,56", 1234.56}, {"1,234.56", 1234.56},      {"12", 12},
                 {"12.", 12},           {"1.234.567,8", 1234567.8}, {"-0,5", -0.5}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(strToFloatAnySep(c.text), c.value) << c.text;
    EXPECT_THROW(strToFloatAnySep("abc"), rtl::EConvertError);
    EXPECT_THROW(strToFloatAnySep("1 2"), rtl::EConvertError);
}

TEST(QVUtilsNumbers, FloatToStrDotAndTObjString) {
    EXPECT_EQ(floatToStrDot(2.5), "2.5");
    EXPECT_EQ(floatToStrDot(1234567.25), "1234567.25");
    EXPECT_EQ(floatToStrDot(-0.1), "-0.1");
    EXPECT_EQ(TObjString(2.5).ToString(), "2.5");
    EXPECT_EQ(TObjString(42).ToString(), "42");
    EXPECT_EQ(TObjString(true).ToString(), "TRUE");
    EXPECT_EQ(TObjString("x").ToString(), "x");

    // A text with a character that no signed decimal number has, like the comma of "2,5", quietly
    // gives 0. "1.2.3" passes that character test and then raises because it cannot be converted.
    // A lone "-" gives 0 here, but raises in ToInteger.
    const struct {
        const char* text;
        double value;
    } doubles[] = {{"2.5", 2.5}, {"2,5", 0}, {"", 0}, {"-2.5", -2.5}, {"abc", 0}, {"-", 0}};
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(TObjString(c.text).ToDouble(), c.value) << c.text;
    EXPECT_THROW(TObjString("1.2.3").ToDouble(), rtl::EConvertError);

    // True is "true" in any case or "-1"; "1" is false.
    for (const char* t : {"true", "TRUE", "-1", "True"})
        EXPECT_TRUE(TObjString(t).ToBoolean()) << t;
    for (const char* t : {"1", "yes", "", "false"})
        EXPECT_FALSE(TObjString(t).ToBoolean()) << t;

    EXPECT_EQ(TObjString("12").ToInteger(), 12);
    EXPECT_EQ(TObjString("-7").ToInteger(), -7);
    EXPECT_EQ(TObjString("a1").ToInteger(), 0);
    EXPECT_EQ(TObjString("").ToInteger(), 0);
    // The dot is an accepted character, so this gets past the check that turns "a1" into 0 and
    // fails in the conversion.
    EXPECT_THROW(TObjString("1.5").ToInteger(), rtl::EConvertError);
    EXPECT_THROW(TObjString("-").ToInteger(), rtl::EConvertError);
}

TEST(QVUtilsNumbers, TestsAndArithmetic) {
    EXPECT_FALSE(isDigitsOnly(""));
    EXPECT_TRUE(isDigitsOnly("0123"));
    EXPECT_FALSE(isDigitsOnly("1.2"));
    // These tests look at characters only, not at their order: "1.2.3" and "1-.-" pass. An empty
    // text passes here but fails isDigitsOnly, so a caller must handle it first.
    EXPECT_TRUE(isDecimalNumber(""));
    EXPECT_TRUE(isDecimalNumber("1.2.3"));
    EXPECT_FALSE(isDecimalNumber("-1"));
    EXPECT_TRUE(isSignedNumber("1-.-"));
    EXPECT_FALSE(isSignedNumber("1e5"));

    EXPECT_DOUBLE_EQ(floatMod(7.5, 2), 1.5);
    // The remainder takes the sign of the dividend: -7.5 is -3 * 2 - 1.5.
    EXPECT_DOUBLE_EQ(floatMod(-7.5, 2), -1.5);
    EXPECT_NEAR(floatMod(7.0, 2 * M_PI), 7.0 - 2 * M_PI, 1e-12);
    EXPECT_THROW(floatMod(1, 0), rtl::Exception);
    EXPECT_DOUBLE_EQ(roundTo(2.675, 2), 2.67); // 267.49999...: Double arithmetic decides
    EXPECT_DOUBLE_EQ(roundTo(0.125, 2), 0.12); // an exact half goes to the even neighbour
    EXPECT_DOUBLE_EQ(roundTo(0.375, 2), 0.38);
    EXPECT_TRUE(sameDouble(1.0, 1.0000005));
    EXPECT_FALSE(sameDouble(1.0, 1.00001));
    // The tolerance grows with the values: 100 is nothing beside 1e9, while 0.00001 already
    // separates values near 1.
    EXPECT_TRUE(sameDouble(1e9, 1e9 + 100));
    EXPECT_EQ(removeLastChar("abc"), "ab");
    EXPECT_EQ(removeLastChar(""), "");

    // A fresh value is read through its text.
    TTaggedValue v;
    v.text = "1,5";
    EXPECT_DOUBLE_EQ(valueToDouble(v), 0); // "," is no decimal-number character
    v.text = "1.5";
    EXPECT_DOUBLE_EQ(valueToDouble(v), 1.5);
    v.text = "";
    EXPECT_DOUBLE_EQ(valueToDouble(v), 0);
    // The first member chooses the source: 1 takes the integer, 2 the floating-point number, and
    // 9, which is unknown, gives 0 although the other members are filled.
    EXPECT_DOUBLE_EQ(valueToDouble({1, {}, 7, 0}), 7);
    EXPECT_DOUBLE_EQ(valueToDouble({2, {}, 0, 2.25}), 2.25);
    EXPECT_DOUBLE_EQ(valueToDouble({9, "3", 3, 3}), 0);
}

TEST(QVUtilsText, SplitBeforeAfterAndFlatJson) {
    rtl::TStringList list;
    splitToList(';', "A:1;B:2;", &list);
    // A separator at the end yields a last empty item, but an empty text yields no item at all and
    // clears what the list held.
    EXPECT_EQ(list.toQStringList(), QStringList({"A:1", "B:2", ""}));
    splitToList(';', "", &list);
    EXPECT_EQ(list.Count(), 0);
    splitToList(',', "\"a,b\", c", &list);
    // A separator inside quotes does not split, and the quotes themselves are removed. The blank
    // after the comma stays.
    EXPECT_EQ(list.toQStringList(), QStringList({"a,b", " c"}));
    EXPECT_THROW(splitToList(',', "a", nullptr), EAssertionFailed);

    EXPECT_EQ(stringBefore("key:value:x", ":"), "key");
    EXPECT_EQ(stringAfter("key:value:x", ":"), "value:x");
    // Without the separator both halves are empty; the whole text is not returned.
    EXPECT_EQ(stringBefore("novalue", ":"), "");
    EXPECT_EQ(stringAfter("novalue", ":"), "");

    const TDictObjString d = flatJsonToDictionary(R"({"a":"1","b": "2","c"})");
    EXPECT_EQ(d.value("a").ToString(), "1");
    // Blanks after the colon are kept in the value. The part "c" has no colon and ends up under
    // the empty key, and a repeated key raises instead of replacing the first value.
    EXPECT_EQ(d.value("b").ToString(), " 2");
    EXPECT_TRUE(d.contains(""));
    EXPECT_THROW(flatJsonToDictionary(R"({"a":"1","a":"2"})"), EListError);
    EXPECT_TRUE(flatJsonToDictionary("").isEmpty());

    // A space becomes +, and bytes outside the accepted set become %XX from the UTF-8 form, so é
    // takes two escapes and the euro sign three.
    EXPECT_EQ(urlEncode(QString::fromUtf8("a b/é!$'()*-._@~")), "a+b%2F%C3%A9!$'()*-._@%7E");
    EXPECT_EQ(urlEncode(QString::fromUtf8("€")), "%E2%82%AC");
}

TEST(QVUtilsColours, HexOrdersAndNames) {
    const uint32_t red = 0x0000FF;
    EXPECT_EQ(colorToHex(red), "FF0000");
    // Colour values hold blue in the high byte and red in the low one, while the hex text starts
    // with red: 0x123456 has red 56, green 34 and blue 12, hence 563412.
    EXPECT_EQ(colorToHex(0x123456), "563412");
    for (uint32_t c : {0x000000u, 0x0000FFu, 0x123456u, 0xFFFFFFu})
        EXPECT_EQ(hexToColor(colorToHex(c)), c);
    EXPECT_EQ(hexToColor("$FF0000"), red);
    EXPECT_EQ(hexToColor("#0000FF"), 0xFF0000u); // red first: blue
    // The same six digits mean different colours in the two functions, so they must not be swapped
    // for each other.
    EXPECT_EQ(strToColor("0000FF"), red);        // blue first: red
    // An empty text is no error in either function; an unknown name or malformed digits are.
    EXPECT_EQ(strToColor(""), 65793u);
    EXPECT_EQ(hexToColor(""), 65793u);
    EXPECT_EQ(strToColor("$dED8D3"), 0xDED8D3u);
    EXPECT_EQ(strToColor("red"), uint32_t(rtl::clRed));
    EXPECT_EQ(strToColor("Gray"), uint32_t(rtl::clGray));
    EXPECT_THROW(strToColor("nocolor"), rtl::EConvertError);
    EXPECT_THROW(hexToColor("12"), rtl::EConvertError);
    EXPECT_THROW(hexToColor("GG0000"), rtl::EConvertError);
}

TEST(QVUtilsDates, IntegersTextsAndUnix) {
    // The digits are split into year, month and day. A day that February lacks becomes the 28th,
    // even in a leap year, whereas 31 April or month 13 gives -1.
    EXPECT_EQ(intToDate(20240230), rtl::EncodeDate(2024, 2, 28));
    EXPECT_EQ(intToDate(20230229), rtl::EncodeDate(2023, 2, 28));
    EXPECT_EQ(intToDate(20240229), rtl::EncodeDate(2024, 2, 29));
    EXPECT_EQ(intToDate(20240115), rtl::EncodeDate(2024, 1, 15));
    EXPECT_EQ(intToDate(20241301), -1.0);
    EXPECT_EQ(intToDate(20240431), -1.0);
    EXPECT_EQ(intToDate(0), -1.0);
    EXPECT_EQ(intToDate(-20240101), -1.0);
    EXPECT_EQ(intToDate(229), -1.0); // no year 0

    // Without a date the time is ignored.
    EXPECT_EQ(strToDateTimeYMD("", "1200"), kNoDate);
    EXPECT_FALSE(isDateDefined(kNoDate));
    // Day 0 is a real date, so only kNoDate stands for none.
    EXPECT_TRUE(isDateDefined(0));
    EXPECT_DOUBLE_EQ(strToDateTimeYMD("20240315", "09:30"),
                     rtl::EncodeDateTime(2024, 3, 15, 9, 30, 0));
    EXPECT_DOUBLE_EQ(strToDateTimeYMD("20240315", "0930"),
                     rtl::EncodeDateTime(2024, 3, 15, 9, 30, 0));
    EXPECT_DOUBLE_EQ(strToDateTimeYMD("20240315", ""), rtl::EncodeDate(2024, 3, 15));
    // Unlike intToDate, this one raises on an impossible date.
    EXPECT_THROW(strToDateTimeYMD("20241315", ""), rtl::EConvertError);
    EXPECT_THROW(strToDateTimeYMD("2024xx15", ""), rtl::EConvertError);

    EXPECT_DOUBLE_EQ(unixToDate(0), 25569.0);
    // 25569 is the day number of 1 January 1970; 129600 seconds add one and a half days.
    EXPECT_DOUBLE_EQ(unixToDate(86400 + 43200), 25570.5);
    EXPECT_TRUE(isNullPoint(zeroPoint()));
    EXPECT_FALSE(isNullPoint(QPoint(0, 1)));
    EXPECT_TRUE(isNullRect({}));
    EXPECT_FALSE(isNullRect({0, 0, 0, 1}));
    EXPECT_EQ(zeroGisPoint().X, 0.0);
}

TEST(QVUtilsFiles, UniqueNamesAndFolderDeletion) {
    QTemporaryDir dir;
    const QString base = dir.filePath("Carte");
    EXPECT_EQ(getUniqueFileName(base, ".bmp", false), base + ".bmp");
    // With the flag set, numbering starts at once although the plain name is free. Otherwise the
    // plain name is tried first, then 1, 2 and so on.
    EXPECT_EQ(getUniqueFileName(base, ".bmp", true), base + "1.bmp");
    QFile(base + ".bmp").open(QIODevice::WriteOnly);
    QFile(base + "1.bmp").open(QIODevice::WriteOnly);
    EXPECT_EQ(getUniqueFileName(base, ".bmp", false), base + "2.bmp");

    const QString keep = dir.filePath("keep");
    QDir().mkpath(keep);
    QFile(keep + "/precious.txt").open(QIODevice::WriteOnly);
    const QString doomed = dir.filePath("doomed");
    QDir().mkpath(doomed + "/sub/deeper");
    QFile(doomed + "/sub/deeper/a.shp").open(QIODevice::WriteOnly);
    // A hidden file must be found too, or the folder would not be empty and could not be removed.
    QFile(doomed + "/.hidden").open(QIODevice::WriteOnly);
    // The link must be removed itself and not followed, as following it would delete the contents
    // of keep.
    QFile::link(keep, doomed + "/link");
    EXPECT_TRUE(deleteDirectory(doomed));
    EXPECT_FALSE(QFileInfo::exists(doomed));
    EXPECT_TRUE(QFileInfo::exists(keep + "/precious.txt")); // the link's target survives
    EXPECT_FALSE(deleteDirectory(dir.filePath("absent")));

    const QString module = getModuleFileName();
    EXPECT_TRUE(QFileInfo(module).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(module));
}
