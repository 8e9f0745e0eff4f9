#pragma once
// One location label: its text, colour (0x00BBGGRR, red in the low byte), font name and style.

#include <QFont>
#include <QString>
#include <cstdint>

namespace mapdeck {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// "BOLD:ITALIC" -> bold | italic; parts separated by ":", compared upper-cased; other parts
// (blanks included) add nothing.
unsigned fontStyleFromText(const QString& text);

class TLabelContent {
public:
    void initLabel(const QString& labelString, uint32_t color, const QString& fontName,
                   const QString& fontStyle);
    void setLabelString(const QString& labelString) { theLabelString = labelString; }
    const QString& getLabelString() const { return theLabelString; }
    uint32_t getLabelColor() const { return theLabelColor; }
    const QString& getFontName() const { return theFontName; }
    unsigned getFontStyle() const { return theFontStyle; }

private:
    QString theLabelString;
    uint32_t theLabelColor = 0;
    QString theFontName;
    unsigned theFontStyle = 0;
};

} // namespace mapdeck
