#include "RtlMath.h"

#include <cmath>
#include <limits>

namespace rtl {

namespace {
// An integral double to qint64: values past the range (a damaged file's sizes) saturate and a
// NaN gives 0, where a plain conversion is undefined.
qint64 Saturated(double integral) {
    if (std::isnan(integral))
        return 0;
    if (integral >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (integral <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(integral);
}
} // namespace

qint64 Round(double value) {
    // nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return Saturated(std::nearbyint(value));
}

qint64 Trunc(double value) {
    return Saturated(std::trunc(value));
}

double Int(double value) {
    return std::trunc(value);
}

double Frac(double value) {
    return value - std::trunc(value);
}

qint64 Ceil(double value) {
    return Saturated(std::ceil(value));
}

qint64 Floor(double value) {
    return Saturated(std::floor(value));
}

double IntPower(double base, int exponent) {
    if (exponent < 0)
        return 1.0 / IntPower(base, -exponent);
    double result = 1.0;
    double b = base;
    unsigned e = unsigned(exponent);
    while (e) {
        if (e & 1u)
            result *= b;
        b *= b;
        e >>= 1;
    }
    return result;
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
