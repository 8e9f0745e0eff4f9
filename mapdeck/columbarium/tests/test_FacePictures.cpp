// Face pictures: fitted inside 800 x 600 whole, centred, on white.
#include "UFacePictures.h"

#include <gtest/gtest.h>

using namespace mapdeck::columbarium;

TEST(FacePictures, FitKeepsTheWholePictureCentredOnWhite) {
    const struct {
        QSize source;
        // The scale is the smaller of 800 / width and 600 / height. For 1000 x 900 that is 600 /
        // 900, giving 667 x 600, and the 133 columns left over put the picture at x = 66.
        QRect picture; // where the source lands
    } cases[] = {
        {{1000, 900}, {66, 0, 667, 600}},   // landscape narrower than 4:3: no row is cut
        {{1600, 600}, {0, 150, 800, 300}},  // wide
        {{600, 1200}, {250, 0, 300, 600}},  // portrait
        {{1024, 768}, {0, 0, 800, 600}},    // exactly 4:3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source.width());
        QImage source(c.source, QImage::Format_RGB32);
        source.fill(Qt::black);
        const QImage fitted = fitPicture(source, 800, Qt::white, 600);
        ASSERT_EQ(fitted.size(), QSize(800, 600));
        // Stays 2 pixels inside the expected edge, where scaling may blend black with white.
        const QRect inner = c.picture.adjusted(2, 2, -2, -2);
        for (const QPoint p : {inner.topLeft(), inner.bottomRight(), inner.center()})
            EXPECT_EQ(fitted.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
        // A margin is checked only where there is one; the 4:3 picture fills the whole area.
        if (c.picture.left() > 2) {
            EXPECT_EQ(fitted.pixelColor(1, 300), QColor(Qt::white));
        }
        if (c.picture.top() > 2) {
            EXPECT_EQ(fitted.pixelColor(400, 1), QColor(Qt::white));
        }
    }
    EXPECT_TRUE(fitPicture(QImage(), 800, Qt::white, 600).isNull());
}

TEST(FacePictures, ThumbnailsAndNewIds) {
    QImage source(300, 100, QImage::Format_RGB32);
    source.fill(Qt::red);
    // The thumbnail has the size asked for even though the source is three times as wide as it is
    // high.
    EXPECT_EQ(makeThumbnail(source, 128, 128).size(), QSize(128, 128));
    EXPECT_TRUE(makeThumbnail(QImage(), 128, 128).isNull());
    EXPECT_EQ(newFaceId({}), "1");
    // The lowest free number is used: 2 fills the gap between 1 and 3. The order of the ids given
    // doesn't matter, as the next line shows.
    EXPECT_EQ(newFaceId({"1", "3"}), "2");
    EXPECT_EQ(newFaceId({"2", "1"}), "3");
}
