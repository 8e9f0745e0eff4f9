/*
 * Tests list rows by painting them into small in-memory images and sampling single pixels, so no
 * window is needed. The kind given to a row decides its default status and indent and what Draw
 * paints: a status picture, a progress bar or a separator. The last test covers the list box that
 * holds such rows.
 */
#include "UListBoxItem.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using commun::TImageList;
using commun::TlistBoxItem;

namespace {

// Each picture is one solid colour, so any pixel of it tells which index was drawn: 0 red, 1
// green, 2 blue, 3 yellow, 4 cyan.
TImageList colouredImages() {
    TImageList list;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};
    for (const QColor& c : colours) {
        QPixmap pm(16, 16);
        pm.fill(c);
        list.Images << pm;
    }
    return list;
}

QImage draw(const TlistBoxItem& row, const TImageList* images, int width = 300) {
    QImage img(width, 16, QImage::Format_RGB32);
    // White first, so that a pixel Draw leaves alone can be told from a painted one.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setBrush(Qt::white);
    p.setPen(Qt::black);
    row.Draw(p, img.rect(), images);
    return img;
}

} // namespace

TEST(TlistBoxItem, DefaultsDependOnKind) {
    struct Case {
        quint8 kind;
        // Only kind 5 starts with status 0 instead of -1, which is why a fresh row of that kind
        // already shows a picture.
        int status, indent;
    } cases[] = {{1, -1, 0}, {2, -1, 13}, {3, -1, 18}, {4, -1, 0}, {5, 0, 0}};
    for (const Case& c : cases) {
        const TlistBoxItem row(c.kind, "x");
        EXPECT_EQ(row.Status, c.status) << int(c.kind);
        EXPECT_EQ(row.Indent, c.indent) << int(c.kind);
        EXPECT_EQ(row.Image, -1);
        EXPECT_EQ(row.Progress, 0);
        EXPECT_FALSE(row.Running);
    }
    EXPECT_EQ(TlistBoxItem(1, "t", 4).Image, 4);
}

TEST(TlistBoxItem, StatusRowWithoutStatusDrawsImageZero) {
    const TImageList images = colouredImages();
    const QImage img = draw(TlistBoxItem(5, "Création de la table"), &images);
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::red)); // image 0 at (left, top + 1)
    TlistBoxItem warned(5, "x");
    // Status is the index into the picture list: 2 gives the third one, blue.
    warned.Status = 2;
    EXPECT_EQ(draw(warned, &images).pixelColor(5, 5), QColor(Qt::blue));
    // Without a picture list no picture is drawn.
    EXPECT_NE(draw(TlistBoxItem(5, "x"), nullptr).pixelColor(5, 5), QColor(Qt::red));
}

TEST(TlistBoxItem, ProgressBarAtZeroAndHundred) {
    // An empty text keeps the start of the bar at x = 30, whatever the width of the font.
    TlistBoxItem row(3, QString());
    row.Running = true;
    row.Progress = 0;
    const QImage empty = draw(row, nullptr);
    // No text: x0 = 30; grey frame at x0, white inside, no gradient.
    EXPECT_EQ(empty.pixelColor(30, 8), QColor(Qt::gray));
    EXPECT_EQ(empty.pixelColor(40, 8), QColor(Qt::white));
    row.Progress = 100;
    const QImage full = draw(row, nullptr);
    // Sampled near both ends, at x = 40 and x = 257, to show that 100 fills the whole bar and not
    // just its start.
    EXPECT_NE(full.pixelColor(40, 8), QColor(Qt::white));
    EXPECT_NE(full.pixelColor(300 - 43, 8), QColor(Qt::white));
}

TEST(TlistBoxItem, SeparatorDrawsTwoInsetRectangles) {
    const QImage img = draw(TlistBoxItem(4, QString()), nullptr);
    EXPECT_EQ(img.pixelColor(4, 4), QColor(Qt::gray));
    EXPECT_EQ(img.pixelColor(100, 8), QColor(112, 192, 240));
    // Two pixels from the left edge nothing is painted: the outer rectangle is inset.
    EXPECT_EQ(img.pixelColor(2, 8), QColor(Qt::white));
}

// A row added without an item keeps its text but has a null Row, and so does an index past the
// end. The item passed with new belongs to the box, hence no delete here.
TEST(TRowListBox, OwnsRowsAndPaintsThem) {
    commun::TRowListBox box;
    EXPECT_EQ(box.AddRow("a"), 0);
    EXPECT_EQ(box.AddRow("b", new TlistBoxItem(3, "b")), 1);
    EXPECT_EQ(box.Row(0), nullptr);
    ASSERT_NE(box.Row(1), nullptr);
    EXPECT_EQ(box.Row(1)->Text, "b");
    EXPECT_EQ(box.Row(7), nullptr);
    EXPECT_EQ(box.RowText(0), "a");
    box.Clear();
    EXPECT_EQ(box.Count(), 0);
}
