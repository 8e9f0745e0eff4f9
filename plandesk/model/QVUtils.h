#pragma once
// Plain routines of the plan editor for text, numbers, colours, pen styles and URLs, without
// state. Most follow the map framework's utilities; the differences are the plan editor's own:
// StrToFloatAnySeparator converts with the system decimal separator, and strToColor reads blue
// first and refuses an empty text.
//
// Conversion failures (strToColor, StrToFloatAnySeparator) raise EConvertError; splitToList
// without a list raises EAssertionFailed.

#include "GisTypes.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace plandesk {

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class EAssertionFailed : public std::logic_error {
public:
    explicit EAssertionFailed(const QString& message) : std::logic_error(message.toStdString()) {}
};

struct TScreenRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

namespace QVUtils {

bool isNullPoint(const QPoint& p);
bool isNullRect(const TScreenRect& r);
QPoint zeroPoint();
gis::TGIS_Point zeroGisPoint();
// Clears list and appends the items of text cut at delimiter; blanks do not cut; a item
// starting with a double quote runs to its closing quote ("" inside stands for one).
void splitToList(QChar delimiter, const QString& text, QStringList* list);
bool isDecimalNumber(const QString& text); // digits and "." only; "" is true
bool isDigitsOnly(const QString& text);    // not empty, "0".."9" only
// 0x00BBGGRR: six hex digits read blue, green, red; otherwise a colour name ("Red").
quint32 strToColor(const QString& text);
int penStyleFromName(const QString& name); // SOLID 0 .. CLEAR 5, anything else 5
double floatMod(double x, double y);
double roundTo(int decimals, double x); // halves to even
double StrToFloatAnySeparator(const QString& text);
QString stringBefore(const QString& text, const QString& separator);
QString stringAfter(const QString& text, const QString& separator);
QString floatToStrDot(double x);
QString removeLastChar(const QString& text);
bool isUrlUnreservedChar(unsigned char c);
QString urlEncode(const QString& text);

} // namespace QVUtils
} // namespace plandesk
