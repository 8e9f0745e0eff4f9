// Styled texts of the condition displays, in a text document and painted.
#include "UStyledText.h"

#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace querydesk;

namespace {
const QString S = QString(QChar(0xA7));
// QTextCursor::charFormat() gives the format of the character just before the cursor, so the
// cursor goes to position + 1 to read the character at position itself.
QTextCharFormat formatAt(QTextDocument& doc, int position) {
    QTextCursor c(&doc);
    c.setPosition(position + 1);
    return c.charFormat();
}
} // namespace

TEST(StyledText, Parsed) {
    // The parts alternate between marks and text: colour, font, "Nom", "1", size, "suite", font. A
    // mark makes a part of its own with no text, which is why the count is seven and not three.
    const auto parts = ParseStyledText("#" + S + "C255#" + S + "FGI#Nom##1#" + S + "T14##suite#" + S + "FN#");
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[0].Colour, QColor(255, 0, 0));
    EXPECT_TRUE(*parts[1].Bold && *parts[1].Italic && !*parts[1].Underline);
    EXPECT_EQ(parts[2].Text, "Nom");
    EXPECT_EQ(parts[3].Text, "1"); // "##" stood for a "#": a field boundary once cut
    EXPECT_EQ(parts[4].Size, 14);
    EXPECT_EQ(parts[6].Bold, false);
    EXPECT_EQ(StyledPlainText("Nom#" + S + "C16711680#Dupont##"), "NomDupont");
    // The low byte is red and the next one green: 16384 is 64 x 256, hence green 64, just as 255
    // above is pure red.
    EXPECT_EQ(ColorFromWindows(16384), QColor(0, 64, 0));
    EXPECT_EQ(StyledPlainText("a##b"), "ab");
    EXPECT_EQ(StyledPlainText("a#b"), "ab");
}

TEST(StyledText, LineInADocument) {
    QTextDocument doc;
    AddStyledLine(doc, "Avant");
    AddStyledLine(doc, "Nom#" + S + "C255#" + S + "FG#Dupont#" + S + "C0#" + S + "FN# fin");
    ASSERT_EQ(doc.blockCount(), 2);
    EXPECT_EQ(doc.lastBlock().text(), "NomDupont fin");
    // Offsets count from the start of the last block: "Nom" takes 0 to 2, "Dupont" 3 to 8 and "
    // fin" 9 to 12, so base + 10 is the "f" after both resets.
    const int base = doc.lastBlock().position();
    EXPECT_NE(formatAt(doc, base).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(doc, base + 3).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(doc, base + 3).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(doc, base + 10).foreground().color(), QColor(0, 0, 0));
    EXPECT_EQ(formatAt(doc, base + 10).fontWeight(), QFont::Normal);
    EXPECT_NE(formatAt(doc, 0).foreground().color(), QColor(255, 0, 0)); // the line before kept
}

TEST(StyledText, PaintedRow) {
    QImage image(300, 18, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setBrush(Qt::white);
    DrawStyledText(false, {}, p, "Nom#" + S + "C255#Dupont", QRect(0, 0, 300, 18), true);
    p.end();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(192, 192, 192)); // selected rows are silver
    bool red = false, black = false;
    for (int x = 0; x < 300; ++x)
        for (int y = 0; y < 18; ++y) {
            const QColor c = image.pixelColor(x, y);
            red = red || (c.red() > 200 && c.green() < 80 && c.blue() < 80);
            // Black counts only left of x = 60, where "Nom" is painted ahead of the red name.
            black = black || (c.red() < 60 && c.green() < 60 && c.blue() < 60 && x < 60);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(black);
}
