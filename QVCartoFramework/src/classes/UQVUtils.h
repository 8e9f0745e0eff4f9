#pragma once
// Text, number, colour, date, geometry-sentinel and file helpers of the map units, and the
// string wrapper TObjString kept as the value of the string-keyed dictionaries that pass
// parameters and attribute values around.
//
// Numbers cross the system as text with "." whatever the locale and are read with "." or ",";
// colours cross as six hexadecimal digits. Conversion failures raise rtl::EConvertError.

#include "GisTypes.h"
#include "QVModule.h"
#include "UMSFoundation.h"

#include <QMap>
#include <QPoint>
#include <QString>
#include <cstdint>

namespace rtl {
class TStringList;
}

namespace qvcarto {

// A date-time standing for "no date" (the day before 1 January of year 1).
constexpr double kNoDate = -693594.0;
// What intToDate answers for an integer that is no date.
constexpr double kInvalidIntDate = -1.0;

class TObjString {
public:
    TObjString() = default;
    explicit TObjString(const QString& str) : theString(str) {}
    explicit TObjString(const char* str) : theString(QString::fromUtf8(str)) {}
    explicit TObjString(double d);
    explicit TObjString(long double ext);
    explicit TObjString(int i) : theString(QString::number(i)) {}
    explicit TObjString(bool b) : theString(b ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) {}

    QString ToString() const { return theString; }
    // "TRUE" or "-1", ignoring case.
    bool ToBoolean() const;
    // 0 for an empty text or one that is no decimal number ("2,5"); a leading "-" is read as
    // the sign. A text that passes the test but is no number ("1.2.3") raises.
    double ToDouble() const;
    // 0 for an empty text or one with other characters than "-", digits and "."; a text that
    // passes that test but is no integer ("1.5", "-") raises.
    int ToInteger() const;

    bool operator==(const TObjString& o) const { return theString == o.theString; }

    QString theString;
};

// Keys compared exactly (case counts).
using TDictObjString = QMap<QString, TObjString>;

// The value of the routing's dictionaries: a kind (0 text, 1 integer, 2 double) and a field
// for each kind.
struct TTaggedValue {
    int kind = 0;
    QString text;
    int64_t integer = 0;
    double number = 0;
};

// Four integer sides of a screen rectangle.
struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

QString stringBefore(const QString& text, const QString& separator);
QString stringAfter(const QString& text, const QString& separator);
// {"key":"value",...} without nesting; raises EListError on a key met twice.
TDictObjString flatJsonToDictionary(const QString& text);
// Clears list and fills it with the items of text; only the delimiter splits. A missing list
// raises EAssertionFailed (a programming error).
void splitToList(QChar delimiter, const QString& text, rtl::TStringList* list);
double strToFloatAnySep(const QString& text);
QString floatToStrDot(double value);
bool isDigitsOnly(const QString& text);
bool isDecimalNumber(const QString& text);
bool isSignedNumber(const QString& text);
QString urlEncode(const QString& text);
double strToDateTimeYMD(const QString& dateText, const QString& timeText);
bool isDateDefined(double dateTime);
double unixToDate(int64_t seconds);
double intToDate(int yyyymmdd);
bool isNullPoint(const QPoint& point);
bool isNullRect(const TScreenRect& rect);
QPoint zeroPoint();
gis::TGIS_Point zeroGisPoint();
// Colours are 0x00BBGGRR (red in the low byte).
QString colorToHex(uint32_t color);
uint32_t hexToColor(const QString& text);
uint32_t strToColor(const QString& text);
double floatMod(double value, double modulus);
double roundTo(double value, int decimals);
QString removeLastChar(const QString& text);
bool sameDouble(double a, double b);
bool deleteDirectory(const QString& folder);
QString getUniqueFileName(const QString& base, const QString& extension, bool forceNumber);
double valueToDouble(const TTaggedValue& value);

} // namespace qvcarto
