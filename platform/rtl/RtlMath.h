// Rounding and integer arithmetic with the runtime's semantics.
#pragma once

#include <QtGlobal>

namespace rtl {

// Nearest integer, halves to the even neighbour (0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -1.5 -> -2).
// Round, Trunc, Ceil and Floor give the nearest end of the 64-bit range beyond it, 0 for NaN.
qint64 Round(double value);
// Towards zero.
qint64 Trunc(double value);
double Int(double value);  // integer part, as a double
double Frac(double value); // value - Int(value), keeps the sign
qint64 Ceil(double value);
qint64 Floor(double value);
// Round(value / 10^digit) * 10^digit, halves to even (RoundTo(1.5, 0) = 2, RoundTo(1.25, -1)
// ~ 1.2).
double RoundTo(double value, int digit);
// Halves away from zero at 10^digit (SimpleRoundTo(1.245, -2) ~ 1.25); digit defaults to cents.
double SimpleRoundTo(double value, int digit = -2);
// a * b / c on 64 bits, rounded to the nearest (halves away from zero); -1 when c is 0 or the
// result does not fit in 32 bits.
int MulDiv(int a, int b, int c);
// 10^exponent computed like the runtime does (negative exponents as 1 / 10^-exponent).
double IntPower(double base, int exponent);
bool SameValue(double a, double b, double epsilon = 0.0);

template <typename T> T Max(T a, T b) {
    return a > b ? a : b;
}
template <typename T> T Min(T a, T b) {
    return a < b ? a : b;
}

} // namespace rtl
