/*
 * Turns integer colours into plain RGB values, Qt colours and text, and back. ColorToRGB resolves
 * system colours through a constant palette, and TColorToQColor builds on it after setting clNone
 * apart. ColorToString and IdentToColor share one name table, and the two StringToColor functions
 * differ only in what they do when IdentToColor fails. Both tables are constant and nothing else
 * is kept between calls.
 */
#include "UColor.h"

#include "RtlError.h"

#include <QHash>

namespace rtl {

namespace {

// A fixed light desktop palette, indexed like the system colours.
constexpr quint32 kSystemRgb[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0,
}; // 0xRRGGBB

struct NamedColor {
    TColor color;
    const char* name;
};

// No value appears twice, so a name from ColorToString reads back as the same value. The first
// match wins there, so a second name for a value must come after the preferred one.
constexpr NamedColor kNames[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
};

} // namespace

bool IsSystemColor(TColor color) {
    // The high bit is the sign bit of a TColor. clNone and clDefault are positive, so they are not
    // system colours.
    return color < 0;
}

TColor ColorToRGB(TColor color) {
    // Must come before the final mask, which would turn clDefault (0x20000000) into 0, black.
    if (color == clNone || color == clDefault)
        return clWhite;
    if (IsSystemColor(color)) {
        const int index = color & 0xFF;
        const quint32 rgb = index < 31 ? kSystemRgb[index] : 0;
        // The palette is 0xRRGGBB but a TColor keeps red in the low byte, so the bytes swap:
        // clHighlight has index 13, 0x0078D7, and gives 0x00D77800. An index above 30 gives black.
        return RGB(int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF);
    }
    return color & 0x00FFFFFF;
}

QColor TColorToQColor(TColor color) {
    // Tested first because ColorToRGB would make it opaque white, as it does clDefault.
    if (color == clNone)
        return QColor(Qt::transparent);
    const TColor rgb = ColorToRGB(color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor QColorToTColor(const QColor& color) {
    const QColor c = color.toRgb();
    return RGB(c.red(), c.green(), c.blue());
}

QString ColorToString(TColor color) {
    for (const NamedColor& n : kNames)
        if (n.color == color)
            return QString::fromLatin1(n.name);
    // Unsigned, so that an unnamed system colour prints as $80000019 and not with a minus sign.
    return u'$' + QString::number(quint32(color), 16).toUpper().rightJustified(8, u'0');
}

bool IdentToColor(const QString& ident, TColor& color) {
    const QString t = ident.trimmed();
    for (const NamedColor& n : kNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            color = n.color;
            return true;
        }
    }
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // The range covers signed and unsigned 32-bit spellings: "$8000000F" and "-2147483633" both
    // give clBtnFace. On failure color is left untouched.
    if (!ok || v < std::numeric_limits<qint32>::min() || v > 0xFFFFFFFFll)
        return false;
    color = TColor(quint32(v));
    return true;
}

TColor StringToColorDef(const QString& text, TColor defaultValue) {
    TColor c;
    // c has no value unless IdentToColor returns true, so it is read only then.
    return IdentToColor(text, c) ? c : defaultValue;
}

TColor StringToColor(const QString& text) {
    TColor c;
    if (!IdentToColor(text, c))
        throw EConvertError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
    return c;
}

} // namespace rtl
