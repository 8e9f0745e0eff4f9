/*
 * Checks the conversions between cp1252 bytes and Unicode text, one character at a time, as whole
 * strings and into fixed buffers, and the UTF-8 validator. The cases centre on the range 0x80 to
 * 0x9F, where the two numberings part, and on what happens to text that does not fit. The tests
 * share no state.
 */
#include "Cp1252.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(RtlCp1252, SpecialBytesMapBothWays) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    // 0x81, 0x8D, 0x8F, 0x90 and 0x9D map to the control of the same number, which is what lets
    // all 256 bytes make the round trip.
    const Case cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
        {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
        {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
        {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xA4, 0x00A4}, {0xA7, 0x00A7},
        {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000}, {0x7F, 0x007F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.ch);
        EXPECT_EQ(unicodeToCp1252(c.ch), int(c.byte));
    }
}

TEST(RtlCp1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    bool ok = false;
    // The array begins with a zero byte, so the conversion must go by length and not stop at a
    // terminator.
    EXPECT_EQ(toCp1252(fromCp1252(all), &ok), all);
    EXPECT_TRUE(ok);
}

TEST(RtlCp1252, UnmappableCharactersBecomeQuestionMarks) {
    bool ok = true;
    // Only U+0100 is lost; the euro sign has the byte 0x80. ok starts true, so the call must clear
    // it.
    EXPECT_EQ(toCp1252(u"a\u0100b\u20AC", &ok), QByteArray("a?b\x80"));
    EXPECT_FALSE(ok);
    // A character outside the basic plane is one question mark, not two.
    EXPECT_EQ(toCp1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    EXPECT_FALSE(isCp1252Representable(u"\u2212"));
    EXPECT_TRUE(isCp1252Representable(u"Œuvre « été » – 5 €"));
}

TEST(RtlCp1252, CopyToBufferNeedsRoomForTheZero) {
    char buf[6];
    std::memset(buf, 'X', sizeof buf);
    // Six characters need seven bytes with the zero.
    EXPECT_FALSE(copyToCp1252Buffer(u"abcdef", buf, 6));
    EXPECT_EQ(buf[0], 'X'); // nothing written
    // Five characters and the zero fill the buffer exactly, as the euro takes one byte.
    EXPECT_TRUE(copyToCp1252Buffer(u"ab€de", buf, 6));
    // The literal is split because "d" and "e" are hex digits and would extend the escape.
    EXPECT_EQ(QByteArray(buf), QByteArray("ab\x80"
                                          "de"));
    EXPECT_FALSE(copyToCp1252Buffer(u"a", nullptr, 6));
    EXPECT_TRUE(copyToCp1252Buffer(u"", buf, 1));
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(fromCp1252(static_cast<const char*>(nullptr)), QString());
    EXPECT_EQ(fromCp1252("\xE9t\xE9"), QStringLiteral("été"));
}

TEST(RtlCp1252, Utf8Validation) {
    EXPECT_TRUE(isValidUtf8("plain"));
    EXPECT_TRUE(isValidUtf8("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(isValidUtf8("\xE9t\xE9"));    // cp1252 accents
    EXPECT_FALSE(isValidUtf8("\xC3"));         // cut short
    // Two bytes for U+002F, which fits in one.
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));     // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80")); // surrogate
    EXPECT_TRUE(isValidUtf8("\xF0\x9F\x98\x80"));
}
