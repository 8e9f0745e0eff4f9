// The two bar-code kinds of report objects: Code 39 and EAN-13, drawn into a rectangle of a
// painter so that the bars fill its width whatever the text's length. A bar pattern is a text of
// "1" (a module of bar), "0" (a module of space), "+" and "-" (bars from here on taller or
// shorter by the guard extension). Code 39 never fails (it stops at the first character it cannot
// encode); EAN-13 refuses a text that is not all digits with EReportgenError.
#pragma once

#include <QRect>
#include <QString>

class QPainter;

namespace reportgen {

// Bar-code types of a bar-code object.
enum : int { bcCode39 = 0, bcEAN13 = 1 };

int MmToPixels(int dotsPerInch, double millimetres);

QString Code39Pattern(const QString& text);
// The pattern of 12 digits; twelveDigitsOut receives digits 2 to 12 and the check digit.
QString EAN13Pattern(const QString& twelveDigits, QString* twelveDigitsOut = nullptr);
// 0 when the sum is already a multiple of ten.
int EAN13CheckDigit(const QString& twelveDigits);

// Draws the pattern in black bars; returns the module width in pixels (at least 1).
int DrawBarPattern(QPainter& painter, const QRect& rect, int guardExtension,
                   const QString& pattern);
bool DrawCode39(QPainter& painter, const QString& text, const QRect& rect);
void DrawEAN13(QPainter& painter, int dotsPerInchY, const QString& text, double guardMm,
               const QRect& rect);

// A bar-code object as the page drawing draws it (EAN-13 with a 2 mm guard extension).
void DrawBarCode(QPainter& painter, const QRect& rect, int type, const QString& value,
                 int dotsPerInchY);

} // namespace reportgen
