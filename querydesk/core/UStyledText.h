#pragma once
// Styled texts of the condition displays: fields separated by "#", a field beginning with "§"
// (0xA7) a format token: "C" + colour (Windows value, red in the low byte), "T" + size in
// points, "F" + letters (G bold, I italic, S underlined; others such as N add nothing). "##"
// stands for "#"; a text beginning with "#" starts at its second field; an empty field ends it.

#include <QColor>
#include <QRect>
#include <QString>
#include <optional>
#include <vector>

class QPainter;
class QTextDocument;

namespace querydesk {

struct TStylePart {
    bool IsToken = false;
    QString Text; // a text field
    std::optional<QColor> Colour;
    std::optional<int> Size;
    std::optional<bool> Bold, Italic, Underline; // all three set by an "F" token
};

std::vector<TStylePart> ParseStyledText(const QString& text);
// The text fields joined, without the tokens.
QString StyledPlainText(const QString& text);
QColor ColorFromWindows(quint32 value);

// Appends the text fields as one line; each token applies from its place to the end.
void AddStyledLine(QTextDocument& document, const QString& text);
// A list row: the rectangle filled (silver when selected), the caption at (left + 2, top + 1)
// when showCaption, then each text field 3 pixels right of the last, from left + 15. Returns
// the right end of the text written, from the row's left (a list's rows are that wide).
int DrawStyledText(bool showCaption, const QString& caption, QPainter& painter,
                   const QString& text, const QRect& rect, bool selected);

} // namespace querydesk
