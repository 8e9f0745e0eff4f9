// Colours as 0x00BBGGRR integers, and the desktop's system colours (high bit set, index in
// the low byte) resolved to a fixed light palette so that rendering is the same everywhere.
#pragma once

#include <QColor>
#include <QString>

namespace rtl {

using TColor = qint32;

constexpr TColor ColorConst(quint32 v) {
    return static_cast<TColor>(v);
}
constexpr TColor RGB(int r, int g, int b) {
    return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(TColor c) {
    return c & 0xFF;
}
constexpr int GetGValue(TColor c) {
    return (c >> 8) & 0xFF;
}
constexpr int GetBValue(TColor c) {
    return (c >> 16) & 0xFF;
}

constexpr TColor clSystemColor = ColorConst(0x80000000u);
constexpr TColor clScrollBar = ColorConst(0x80000000u | 0);
constexpr TColor clBackground = ColorConst(0x80000000u | 1);
constexpr TColor clActiveCaption = ColorConst(0x80000000u | 2);
constexpr TColor clInactiveCaption = ColorConst(0x80000000u | 3);
constexpr TColor clMenu = ColorConst(0x80000000u | 4);
constexpr TColor clWindow = ColorConst(0x80000000u | 5);
constexpr TColor clWindowFrame = ColorConst(0x80000000u | 6);
constexpr TColor clMenuText = ColorConst(0x80000000u | 7);
constexpr TColor clWindowText = ColorConst(0x80000000u | 8);
constexpr TColor clCaptionText = ColorConst(0x80000000u | 9);
constexpr TColor clActiveBorder = ColorConst(0x80000000u | 10);
constexpr TColor clInactiveBorder = ColorConst(0x80000000u | 11);
constexpr TColor clAppWorkSpace = ColorConst(0x80000000u | 12);
constexpr TColor clHighlight = ColorConst(0x80000000u | 13);
constexpr TColor clHighlightText = ColorConst(0x80000000u | 14);
constexpr TColor clBtnFace = ColorConst(0x80000000u | 15);
constexpr TColor clBtnShadow = ColorConst(0x80000000u | 16);
constexpr TColor clGrayText = ColorConst(0x80000000u | 17);
constexpr TColor clBtnText = ColorConst(0x80000000u | 18);
constexpr TColor clInactiveCaptionText = ColorConst(0x80000000u | 19);
constexpr TColor clBtnHighlight = ColorConst(0x80000000u | 20);
constexpr TColor cl3DDkShadow = ColorConst(0x80000000u | 21);
constexpr TColor cl3DLight = ColorConst(0x80000000u | 22);
constexpr TColor clInfoText = ColorConst(0x80000000u | 23);
constexpr TColor clInfoBk = ColorConst(0x80000000u | 24);
constexpr TColor clHotLight = ColorConst(0x80000000u | 26);
constexpr TColor clGradientActiveCaption = ColorConst(0x80000000u | 27);
constexpr TColor clGradientInactiveCaption = ColorConst(0x80000000u | 28);
constexpr TColor clMenuHighlight = ColorConst(0x80000000u | 29);
constexpr TColor clMenuBar = ColorConst(0x80000000u | 30);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

bool IsSystemColor(TColor color);
// The 0x00BBGGRR value of a colour, system colours resolved (clNone/clDefault give white).
TColor ColorToRGB(TColor color);
// Any value with the high bit set is a system colour (index in the low byte); clNone gives a
// transparent colour.
QColor TColorToQColor(TColor color);
// Alpha dropped.
TColor QColorToTColor(const QColor& color);

// "clRed", "clBtnFace"... or "$00BBGGRR" for other values.
QString ColorToString(TColor color);
// Accepts the names above (any case), "$hex", "0xhex" and decimal; false when unreadable.
bool IdentToColor(const QString& ident, TColor& color);
TColor StringToColorDef(const QString& text, TColor defaultValue);
TColor StringToColor(const QString& text); // EConvertError when unreadable

} // namespace rtl
