/*
 * Checks the small text, colour, number and rounding helpers of QVUtils, then the TDictionary hash
 * table, then one geometric projection. The helpers are mostly driven by tables of input and
 * expected result, and a failing row prints its input. The dictionary tests pin bucket counts and
 * chain order as well as lookups, so a change of hash, growth rule or insertion place shows up
 * here. Each test builds its own objects, so they can run in any order.
 */
#include "QVUtils.h"
#include "UDictionary.h"
#include "UGeometry.h"

#include <gtest/gtest.h>

using namespace plandesk;

TEST(QVUtils, PenStylesByName) {
    // Case is ignored but the whole name must match: "dashed" does not pass for "dash". Unknown
    // and empty names fall back to 5, the same value as "clear".
    const std::pair<const char*, int> cases[] = {{"dash", 1}, {"DASH", 1}, {"Solid", 0}, {"dashdotdot", 4},
                                                 {"clear", 5}, {"dashed", 5}, {"", 5}};
    for (const auto& [name, style] : cases)
        EXPECT_EQ(QVUtils::penStyleFromName(QString::fromLatin1(name)), style) << name;
}

TEST(QVUtils, ColoursReadBlueFirstOrByName) {
    // Red sits in the low byte, so "Red" gives 0x0000FF and the bare text "FF0000" is pure blue. A
    // leading # or $ is optional and does not change the byte order.
    const std::pair<const char*, quint32> cases[] = {
        {"#00FF00", 0x00FF00}, {"$00ff00", 0x00FF00}, {"0000FF", 0x0000FF}, {"FF0000", 0xFF0000}, {"Red", 0x0000FF}};
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(QVUtils::strToColor(QString::fromLatin1(text)), colour) << text;
    EXPECT_THROW(QVUtils::strToColor(QString()), EConvertError);
    EXPECT_THROW(QVUtils::strToColor(QStringLiteral("nocolour")), EConvertError);
}

TEST(QVUtils, NumbersWithEitherSeparator) {
    // When both separators occur, the last one is the decimal mark: "1,234.5" and "1.234,5" both
    // give 1234.5. A lone comma is decimal too, so "12,5" is 12.5 and not 125.
    const std::pair<const char*, double> cases[] = {
        {"12,5", 12.5}, {"12.5", 12.5}, {"1,234.5", 1234.5}, {"1.234,5", 1234.5}, {"12", 12}};
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(QVUtils::StrToFloatAnySeparator(QString::fromLatin1(text)), value) << text;
    EXPECT_THROW(QVUtils::StrToFloatAnySeparator(QStringLiteral("douze")), EConvertError);
}

TEST(QVUtils, RoundingHalvesToEven) {
    // The number of decimals comes first and the value second. Ties go to the even neighbour, so
    // 2.5 falls to 2 while 3.5 rises to 4.
    EXPECT_EQ(QVUtils::roundTo(0, 2.5), 2);
    EXPECT_EQ(QVUtils::roundTo(0, 3.5), 4);
    EXPECT_DOUBLE_EQ(QVUtils::roundTo(2, 1.005 * 1000 / 1000), 1.0);
    EXPECT_DOUBLE_EQ(QVUtils::floatMod(370, 360), 10);
    // The remainder keeps the sign of the dividend, so a caller that needs an angle from 0 to 360
    // must shift negative results itself.
    EXPECT_DOUBLE_EQ(QVUtils::floatMod(-10, 360), -10);
}

TEST(QVUtils, TextHelpers) {
    EXPECT_EQ(QVUtils::urlEncode(QStringLiteral("a b/é")), QStringLiteral("a%20b%2F%C3%A9"));
    EXPECT_EQ(QVUtils::stringBefore(QStringLiteral("KEY=VALUE"), QStringLiteral("=")), QStringLiteral("KEY"));
    EXPECT_EQ(QVUtils::stringAfter(QStringLiteral("KEY=VALUE"), QStringLiteral("=")), QStringLiteral("VALUE"));
    // Without the separator both halves are empty; the whole text is not handed back by either
    // call.
    EXPECT_EQ(QVUtils::stringBefore(QStringLiteral("KEYVALUE"), QStringLiteral("=")), QString());
    EXPECT_EQ(QVUtils::stringAfter(QStringLiteral("KEYVALUE"), QStringLiteral("=")), QString());
    // Empty text counts as a decimal number but not as digits only, so the two checks are not
    // interchangeable on blank input.
    EXPECT_TRUE(QVUtils::isDecimalNumber(QString()));
    EXPECT_FALSE(QVUtils::isDecimalNumber(QStringLiteral("-1")));
    EXPECT_FALSE(QVUtils::isDigitsOnly(QString()));
    EXPECT_TRUE(QVUtils::isDigitsOnly(QStringLiteral("0042")));
    EXPECT_EQ(QVUtils::removeLastChar(QString()), QString());
    EXPECT_EQ(QVUtils::floatToStrDot(2.5), QStringLiteral("2.5"));
}

TEST(QVUtils, SplitKeepsBlanksQuotesAndTrailingItem) {
    const struct {
        const char* text;
        QStringList items;
    } cases[] = {
        {"a b;c", {"a b", "c"}},
        {"\"x;y\";z", {"x;y", "z"}},
        {"\"say \"\"hi\"\"\";", {"say \"hi\"", ""}},
        {"", {}},
        {"a;", {"a", ""}},
    };
    for (const auto& c : cases) {
        // The list starts with a leftover item to prove that the split replaces the old content
        // instead of appending to it.
        QStringList out{"stale"};
        QVUtils::splitToList(u';', QString::fromUtf8(c.text), &out);
        EXPECT_EQ(out, c.items) << c.text;
    }
    EXPECT_THROW(QVUtils::splitToList(u';', QStringLiteral("a"), nullptr), EAssertionFailed);
}

TEST(Dictionary, GrowsAlongThePrimes) {
    TDictionary<int> d(false);
    EXPECT_EQ(d.bucketCount(), 11);
    for (int i = 1; i <= 11; ++i)
        d.addItem(QStringLiteral("k%1").arg(i), nullptr);
    EXPECT_EQ(d.bucketCount(), 11);
    // Growth comes when an add would leave more entries than buckets: the 12th key moves 11 to 13,
    // the 14th moves 13 to 17.
    d.addItem(QStringLiteral("k12"), nullptr);
    EXPECT_EQ(d.bucketCount(), 13);
    d.addItem(QStringLiteral("k13"), nullptr);
    EXPECT_EQ(d.bucketCount(), 13);
    d.addItem(QStringLiteral("k14"), nullptr);
    EXPECT_EQ(d.bucketCount(), 17);
    for (int i = 1; i <= 14; ++i)
        EXPECT_TRUE(d.contains(QStringLiteral("k%1").arg(i)));
    // From 1999 buckets the table grows by a quarter instead: the 2000th key gives 1999 + 499 =
    // 2498.
    TDictionary<int> big(1999, false);
    for (int i = 0; i <= 1999; ++i)
        big.addItem(QString::number(i), nullptr);
    EXPECT_EQ(big.bucketCount(), 1999 + 1999 / 4);
}

TEST(Dictionary, ElfHashAndBucketOrder) {
    // h = ((('a' << 4) + 'b') << 4) + 'c'
    EXPECT_EQ(dictionary_detail::elfHash("abc"), unsigned((('a' << 4) + 'b') * 16 + 'c'));
    TDictionary<int> d(3, false);
    for (const char* k : {"a", "b", "c", "d"})
        d.addItem(QString::fromLatin1(k), nullptr);
    // 3 buckets grew to 5: 'a'=97 -> 2, 'b' -> 3, 'c' -> 4, 'd' -> 0
    QStringList order;
    // Entries come out bucket by bucket from 0 up, so their order follows the hash and not the
    // insertion.
    for (auto* e : d.getEntries())
        order << e->text;
    EXPECT_EQ(order, (QStringList{"d", "a", "b", "c"}));
    EXPECT_EQ(d.getSortedKeys(), (QStringList{"a", "b", "c", "d"}));
}

TEST(Dictionary, DuplicatesAndRemovalInsideAChain) {
    TDictionary<int> d(1, true); // one bucket: every key shares the chain
    d.addItem(QStringLiteral("x"), new int(1));
    d.addItem(QStringLiteral("x"), new int(2));
    ASSERT_EQ(*d.getItem(QStringLiteral("x")), 1);
    // Adding a key twice keeps both entries. Lookup finds the older one, and a removal drops just
    // that one, which brings the second into view.
    EXPECT_TRUE(d.removeItem(QStringLiteral("x")));
    ASSERT_NE(d.getItem(QStringLiteral("x")), nullptr);
    EXPECT_EQ(*d.getItem(QStringLiteral("x")), 2);

    // "a", "l" and "w" share bucket 9 of 11 (97, 108 and 119 mod 11)
    TDictionary<int> chain(true);
    chain.addItem(QStringLiteral("a"), new int(1));
    chain.addItem(QStringLiteral("l"), new int(2));
    chain.addItem(QStringLiteral("w"), new int(3));
    ASSERT_EQ(chain.getEntries()[0]->next, chain.getEntries()[1]) << "one chain";
    // The removed entry lies in the middle of the chain, so its neighbours must be joined or "w"
    // would be lost.
    EXPECT_TRUE(chain.removeItem(QStringLiteral("l")));
    EXPECT_FALSE(chain.removeItem(QStringLiteral("l")));
    EXPECT_EQ(*chain.getItem(QStringLiteral("a")), 1);
    EXPECT_EQ(*chain.getItem(QStringLiteral("w")), 3);
    EXPECT_EQ(chain.count(), 2);
    // Setting replaces the value of an existing key and never adds one.
    EXPECT_FALSE(chain.setItem(QStringLiteral("absent"), nullptr));
    EXPECT_TRUE(chain.setItem(QStringLiteral("w"), new int(4)));
    EXPECT_EQ(*chain.getItem(QStringLiteral("w")), 4);
    EXPECT_EQ(chain.getItem(QStringLiteral("W")), nullptr); // keys are case-sensitive
    chain.clearAll();
    EXPECT_EQ(chain.count(), 0);
    EXPECT_EQ(chain.bucketCount(), 11);
}

TEST(Geometry, ProjectsOnTheBaseLine) {
    gis::TGIS_Shape line(gis::gisShapeTypeArc);
    line.AddPart();
    line.AddPoint({0, 0});
    // The base line is vertical, so a projection worked out from a slope would divide by zero
    // here.
    line.AddPoint({0, 10});
    const gis::TGIS_Point f = TGeometry::projectPointOnLine({2, 3}, line);
    EXPECT_NEAR(f.X, 0, 1e-9);
    EXPECT_NEAR(f.Y, 3, 1e-9);
}
