#include "RtlMath.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {

// A whole double as a 64-bit integer: beyond the range its nearest end, NaN 0 (a plain cast
// of those is undefined).
qint64 saturated(double whole) {
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(whole))
        return 0;
    if (whole >= limit)
        return std::numeric_limits<qint64>::max();
    if (whole < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(whole);
}

} // namespace

qint64 Round(double value) {
    // nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return saturated(std::nearbyint(value));
}

qint64 Trunc(double value) {
    return saturated(std::trunc(value));
}

double Int(double value) {
    return std::trunc(value);
}

double Frac(double value) {
    return value - std::trunc(value);
}

qint64 Ceil(double value) {
    return saturated(std::ceil(value));
}

qint64 Floor(double value) {
    return saturated(std::floor(value));
}

double IntPower(double base, int exponent) {
    // The exponent's size in unsigned: INT_MIN has no int opposite.
    unsigned e = exponent < 0 ? 0u - unsigned(exponent) : unsigned(exponent);
    double result = 1.0;
    double b = base;
    while (e) {
        if (e & 1u)
            result *= b;
        b *= b;
        e >>= 1;
    }
    return exponent < 0 ? 1.0 / result : result;
}

double RoundTo(double value, int digit) {
    const double factor = IntPower(10.0, digit);
    return double(Round(value / factor)) * factor;
}

double SimpleRoundTo(double value, int digit) {
    const double factor = IntPower(10.0, digit);
    if (value < 0)
        return double(Trunc(value / factor - 0.5)) * factor;
    return double(Trunc(value / factor + 0.5)) * factor;
}

int MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * qint64(b);
    qint64 q = product / c;
    const qint64 r = product % c;
    // Round to nearest, halves away from zero.
    const qint64 absR = r < 0 ? -r : r;
    const qint64 absC = c < 0 ? -qint64(c) : qint64(c);
    if (2 * absR >= absC)
        q += ((product < 0) != (c < 0)) ? -1 : 1;
    if (q > std::numeric_limits<int>::max() || q < std::numeric_limits<int>::min())
        return -1;
    return int(q);
}

bool SameValue(double a, double b, double epsilon) {
    if (epsilon == 0.0) {
        const double m = std::max(std::fabs(a), std::fabs(b));
        epsilon = std::max(m * 1e-12, 1e-12);
    }
    return std::fabs(a - b) <= epsilon;
}

} // namespace rtl
