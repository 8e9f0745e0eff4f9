// Number formatting and parsing with the runtime's semantics (French settings by default).
// Parse failures raise EConvertError with the French message users saw; Def/Try forms do not.
#pragma once

#include "FormatSettings.h"

#include <QString>
#include <initializer_list>
#include <type_traits>

namespace rtl {

// One argument of Format: an integer, a floating value, a text or a pointer.
class FormatArg {
public:
    enum class Kind { Integer, Unsigned, Float, String, Pointer };

    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    FormatArg(T v) : m_kind(Kind::Integer), m_int(v) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> &&
                                               !std::is_same_v<T, bool>,
                                           int> = 0>
    FormatArg(T v) : m_kind(Kind::Unsigned), m_int(qint64(v)) {}
    FormatArg(bool v) : m_kind(Kind::Integer), m_int(v ? 1 : 0) {}
    FormatArg(double v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(float v) : m_kind(Kind::Float), m_float(v) {}
    FormatArg(long double v) : m_kind(Kind::Float), m_float(double(v)) {}
    FormatArg(const QString& v) : m_kind(Kind::String), m_string(v) {}
    FormatArg(const char* v) : m_kind(Kind::String), m_string(QString::fromUtf8(v)) {}
    FormatArg(const char16_t* v) : m_kind(Kind::String), m_string(QString::fromUtf16(v)) {}
    FormatArg(char v) : m_kind(Kind::String), m_string(QChar::fromLatin1(v)) {}
    FormatArg(QStringView v) : m_kind(Kind::String), m_string(v.toString()) {}
    FormatArg(QLatin1String v) : m_kind(Kind::String), m_string(v) {}
    FormatArg(QChar v) : m_kind(Kind::String), m_string(v) {}
    FormatArg(const void* v)
        : m_kind(Kind::Pointer), m_int(qint64(reinterpret_cast<quintptr>(v))) {}

    Kind kind() const { return m_kind; }
    qint64 integer() const { return m_int; }
    double floating() const { return m_float; }
    const QString& string() const { return m_string; }

private:
    Kind m_kind;
    qint64 m_int = 0;
    double m_float = 0;
    QString m_string;
};

// %[index:][-][width][.precision]type with types d u x f e g n m p s, '*' for width or
// precision taken from the arguments, "%%" for '%'. Integers are accepted where a floating
// type is asked; a text or float for %d/%u/%x, or a missing argument, raise EConvertError.
QString Format(const QString& format, std::initializer_list<FormatArg> args);
QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const FormatSettings& settings);

// Masks: '0' digit, '#' optional digit, '.' decimal separator, ',' thousand separators,
// E+ E- e+ e- scientific, "..." and '...' literals, sections positive;negative;zero.
// The value is taken to 15 significant digits, then rounded half up to the section's places
// (1.005 with "0.00" gives "1,01"); a value rounding to zero uses the zero section, unsigned.
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const FormatSettings& settings);
// FormatFloat on a value held to 4 decimals.
QString FormatCurr(const QString& format, double value);
QString FormatCurr(const QString& format, double value, const FormatSettings& settings);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
constexpr TFloatFormat ffGeneral = TFloatFormat::ffGeneral;
constexpr TFloatFormat ffExponent = TFloatFormat::ffExponent;
constexpr TFloatFormat ffFixed = TFloatFormat::ffFixed;
constexpr TFloatFormat ffNumber = TFloatFormat::ffNumber;
constexpr TFloatFormat ffCurrency = TFloatFormat::ffCurrency;
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const FormatSettings& settings);
// Shortest general form with 15 significant digits ("12,5", "1E-5", "1E15", "NAN", "INF").
QString FloatToStr(double value);
QString FloatToStr(double value, const FormatSettings& settings);
QString CurrToStr(double value);
QString CurrToStr(double value, const FormatSettings& settings);

// Optional blanks around, sign, digits with the settings' decimal separator only, exponent.
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const FormatSettings& settings);
double StrToFloatDef(const QString& text, double defaultValue);
double StrToFloatDef(const QString& text, double defaultValue, const FormatSettings& settings);
bool TryStrToFloat(const QString& text, double& value);
bool TryStrToFloat(const QString& text, double& value, const FormatSettings& settings);
double StrToCurr(const QString& text);
double StrToCurrDef(const QString& text, double defaultValue);
bool TryStrToCurr(const QString& text, double& value);

// Leading blanks, sign, decimal digits or hexadecimal after '$' / "0x"; 32-bit range
// (hexadecimal up to FFFFFFFF, read as two's complement).
int StrToInt(const QString& text);
int StrToIntDef(const QString& text, int defaultValue);
bool TryStrToInt(const QString& text, int& value);
qint64 StrToInt64(const QString& text);
qint64 StrToInt64Def(const QString& text, qint64 defaultValue);
bool TryStrToInt64(const QString& text, qint64& value);
// "true"/"false" (any case) or a number, non-zero meaning true.
bool StrToBool(const QString& text);
bool StrToBoolDef(const QString& text, bool defaultValue);
bool TryStrToBool(const QString& text, bool& value);
// "True" / "False", or "-1" / "0" when useBoolStrs is false.
QString BoolToStr(bool value, bool useBoolStrs = false);

QString IntToStr(int value);
QString IntToStr(long value);
QString IntToStr(long long value);
QString IntToStr(unsigned value);
QString IntToStr(unsigned long value);
QString IntToStr(unsigned long long value);
// Upper-case, at least digits digits; negatives as two's complement of their width.
QString IntToHex(int value, int digits);
QString IntToHex(long value, int digits);
QString IntToHex(long long value, int digits);

} // namespace rtl
