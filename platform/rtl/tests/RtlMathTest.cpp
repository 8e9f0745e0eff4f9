/*
 * Pins how doubles become integers and how exact halves are settled, which differs between
 * functions: Round and RoundTo send them to the even neighbour, SimpleRoundTo and MulDiv away from
 * zero. Conversions that don't fit a qint64 must give its nearest end, and NaN gives 0. Results
 * that have no exact binary form are compared with a small tolerance.
 */
#include "RtlMath.h"

#include <gtest/gtest.h>
#include <limits>

#include <limits>

using namespace rtl;

TEST(RtlMath, RoundHalvesToEven) {
    struct Case {
        double in;
        qint64 out;
    };
    // 1e12 + 0.5 is held exactly by a double, so it is a true half and goes down to the even
    // 1000000000000.
    const Case cases[] = {{0.5, 0},
                          {1.5, 2},
                          {2.5, 2},
                          {3.5, 4},
                          {-0.5, 0},
                          {-1.5, -2},
                          {-2.5, -2},
                          {0.49999, 0},
                          {0.50001, 1},
                          {-2.6, -3},
                          {1e12 + 0.5, 1000000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Round(c.in), c.out);
    }
}

TEST(RtlMath, ValuesBeyondTheRangeGiveItsEnds) {
    // No double equals this maximum; the nearest one is 2^63, already out of range. The minimum,
    // -2^63, is exact and so must convert as an ordinary value.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    constexpr qint64 bottom = std::numeric_limits<qint64>::min();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double in;
        qint64 out;
    };
    const Case cases[] = {{1.82969e32, top}, {-1e300, bottom}, {inf, top},
                          {-inf, bottom},    {nan, 0},         {-9223372036854775808.0, bottom}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Round(c.in), c.out);
        EXPECT_EQ(Trunc(c.in), c.out);
        EXPECT_EQ(Ceil(c.in), c.out);
        EXPECT_EQ(Floor(c.in), c.out);
    }
    // The lowest int has no positive counterpart, so this exponent can't simply be negated as an
    // int. The true result is far below the smallest double and becomes 0.
    EXPECT_EQ(IntPower(2.0, std::numeric_limits<int>::min()), 0.0);
    EXPECT_EQ(IntPower(1.0, std::numeric_limits<int>::min()), 1.0);
    EXPECT_EQ(IntPower(2.0, -2), 0.25);
}

TEST(RtlMath, TruncFracInt) {
    EXPECT_EQ(Trunc(-2.7), -2);
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_DOUBLE_EQ(Int(-2.75), -2.0);
    // Trunc and Int cut towards zero and Frac keeps the sign, so the parts add up again: -2.0 +
    // -0.75 = -2.75.
    EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
    EXPECT_DOUBLE_EQ(Frac(2.25), 0.25);
    EXPECT_EQ(Ceil(-1.5), -1);
    EXPECT_EQ(Floor(-1.5), -2);
    // out of range: saturated, never undefined
    const qint64 top = std::numeric_limits<qint64>::max(), bottom = std::numeric_limits<qint64>::min();
    // The list deduces a single pointer type, so it compiles only while the four functions share
    // one signature and have no overloads.
    for (auto f : {Round, Trunc, Ceil, Floor}) {
        EXPECT_EQ(f(1.8e32), top);
        EXPECT_EQ(f(-1e300), bottom);
        EXPECT_EQ(f(std::numeric_limits<double>::infinity()), top);
        EXPECT_EQ(f(std::numeric_limits<double>::quiet_NaN()), 0);
    }
}

TEST(RtlMath, RoundToUsesEvenHalvesAndSimpleRoundToGoesAway) {
    EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 2.0);
    EXPECT_DOUBLE_EQ(RoundTo(1234.0, 2), 1200.0);
    // The second argument is a power of ten: 2 rounds to hundreds. 1250 is 12.5 hundreds and goes
    // to the even 12, while 1350 is 13.5 and goes to 14.
    EXPECT_DOUBLE_EQ(RoundTo(1250.0, 2), 1200.0);
    EXPECT_DOUBLE_EQ(RoundTo(1350.0, 2), 1400.0);
    EXPECT_NEAR(RoundTo(1.2345, -2), 1.23, 1e-12);
    EXPECT_NEAR(RoundTo(12.5, -1), 12.5, 1e-12);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(-2.5, 0), -3.0);
    // Without a second argument the rounding is to hundredths.
    EXPECT_NEAR(SimpleRoundTo(1.235), 1.24, 1e-12);
    EXPECT_NEAR(SimpleRoundTo(-1.235), -1.24, 1e-12);
    EXPECT_DOUBLE_EQ(SimpleRoundTo(1250.0, 2), 1300.0);
}

TEST(RtlMath, MulDivRoundsToNearestAndFailsOnZero) {
    struct Case {
        int a, b, c, out;
    };
    // The product must be formed in 64 bits before dividing. A zero divisor and a quotient too
    // large for an int both give -1, which is also a normal quotient, so a caller can't tell the
    // cases apart by the result alone.
    const Case cases[] = {
        {10, 3, 4, 8},  // 7.5 -> 8
        {5, 1, 2, 3},   // 2.5 -> 3 (away from zero)
        {-5, 1, 2, -3}, // -2.5 -> -3
        {5, -1, 2, -3},
        {-5, -1, 2, 3},
        {7, 1, 3, 2}, // 2.33
        {8, 1, 3, 3}, // 2.67
        {100, 96, 72, 133},
        {1, 1, 0, -1},
        {0x40000000, 4, 1, -1},                           // overflow
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}, // 64-bit product
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "*" << c.b << "/" << c.c);
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.out);
    }
}

TEST(RtlMath, IntPowerOfNegativeExponentDivides) {
    EXPECT_DOUBLE_EQ(IntPower(10, 3), 1000.0);
    // A negative exponent is the inverse of the positive power: 1 / 10^2.
    EXPECT_DOUBLE_EQ(IntPower(10, -2), 1.0 / 100.0);
    EXPECT_DOUBLE_EQ(IntPower(2, 0), 1.0);
}
