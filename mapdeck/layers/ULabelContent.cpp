/*
 * Turns a colon-separated style text into bit flags and stores them with a label's text, colour
 * and font name.
 */
#include "ULabelContent.h"

#include <QStringList>

namespace mapdeck {

unsigned fontStyleFromText(const QString& text) {
    unsigned style = 0;
    if (text.isEmpty())
        return style;
    // "Bold:Italic" gives 1 | 2 = 3; a repeated part sets the same bit again and changes nothing.
    for (const QString& part : text.split(QLatin1Char(':'))) {
        const QString p = part.toUpper();
        if (p == QLatin1String("BOLD"))
            style |= fsBold;
        else if (p == QLatin1String("ITALIC"))
            style |= fsItalic;
        else if (p == QLatin1String("UNDERLINE"))
            style |= fsUnderline;
        else if (p == QLatin1String("STRIKEOUT"))
            style |= fsStrikeOut;
    }
    return style;
}

// Replaces the whole label; setLabelString() later changes the text alone.
void TLabelContent::initLabel(const QString& labelString, uint32_t color, const QString& fontName,
                              const QString& fontStyle) {
    theLabelString = labelString;
    theLabelColor = color;
    theFontName = fontName;
    theFontStyle = fontStyleFromText(fontStyle);
}

} // namespace mapdeck
