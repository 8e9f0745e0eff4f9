// The shrinking rule against pixels worked by hand.
#include "PictureScale.h"

#include <gtest/gtest.h>

namespace kalmora::picturekit {
namespace {

void setPixel(Bitmap& bitmap, int x, int y, uint8_t c0, uint8_t c1, uint8_t c2) {
    uint8_t* p = bitmap.row(y) + x * 3;
    p[0] = c0;
    p[1] = c1;
    p[2] = c2;
}

TEST(MulDiv, RoundsToNearestWithHalvesAwayFromZero) {
    EXPECT_EQ(mulDiv(800, 1500, 2000), 600);
    EXPECT_EQ(mulDiv(4, 65536, 3), 87381);         // 87381.33
    EXPECT_EQ(mulDiv(21845, 32768, 65536), 10923); // 10922.5
    EXPECT_EQ(mulDiv(-3, 1, 2), -2);               // -1.5
    EXPECT_EQ(mulDiv(1, 1, 0), -1);
    EXPECT_EQ(mulDiv(1 << 30, 8, 1), -1);
}

TEST(ScaleBilinear, WeighsTheFourNeighboursInFixedPoint) {
    // 5 x 4 into 3 x 2: steps 87381 and 98304. Destination (1, 1) reads columns 1-2 of rows 1-2
    // with weights a 21845, b 10923, e 21846, d 10923 (each channel separately).
    Bitmap source;
    ASSERT_TRUE(source.allocate(5, 4));
    setPixel(source, 0, 0, 7, 8, 9);
    setPixel(source, 1, 1, 10, 0, 100);
    setPixel(source, 2, 1, 200, 255, 101);
    setPixel(source, 1, 2, 50, 255, 102);
    setPixel(source, 2, 2, 250, 0, 103);
    Bitmap destination;
    ASSERT_TRUE(scaleBilinear(source, 3, 2, destination));
    ASSERT_EQ(destination.width, 3);
    ASSERT_EQ(destination.height, 2);
    const uint8_t* p = destination.row(1) + 3;
    EXPECT_EQ(p[0], 95);  // 6226100 >> 16: a truncated b would give 94
    EXPECT_EQ(p[1], 127); // 8356095 >> 16
    EXPECT_EQ(p[2], 101); // 6641084 >> 16
    // Column 0 of row 0 is the source corner itself (the row below weighs 1/65536).
    const uint8_t* corner = destination.row(0);
    EXPECT_EQ(corner[0], 7);
    EXPECT_EQ(corner[1], 8);
    EXPECT_EQ(corner[2], 9);
}

TEST(ScaleBilinear, KeepsAFlatColourAndCopiesEqualSizes) {
    Bitmap flat;
    ASSERT_TRUE(flat.allocate(7, 5));
    for (auto& byte : flat.pixels)
        byte = 255;
    Bitmap small;
    ASSERT_TRUE(scaleBilinear(flat, 3, 2, small));
    for (uint8_t byte : small.pixels)
        ASSERT_EQ(byte, 255);
    Bitmap same;
    ASSERT_TRUE(scaleBilinear(flat, 7, 5, same));
    EXPECT_EQ(same.pixels, flat.pixels);
    EXPECT_FALSE(scaleBilinear(flat, 0, 2, small));
}

} // namespace
} // namespace kalmora::picturekit
