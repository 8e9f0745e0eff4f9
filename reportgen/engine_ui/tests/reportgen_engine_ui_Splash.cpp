/*
 * Checks the splash window in three stages: the region computed from a picture, the window built
 * from it, and its end when the timer fires. A small drawn picture gives exact rectangles and
 * colours to compare, while the library's own picture is checked only for its shape and position.
 * The last test needs a running event loop, which it pumps itself.
 */
#include "UFSplash.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

using namespace reportgen;

namespace {

// A key-coloured picture with a bar that reaches the right edge and a separate dot.
QImage Fixture() {
    // Row 1 holds key, red, key, then blue from x 3 to 9, which gives two runs; row 3 has one
    // white pixel, and the other rows give none.
    QImage image(10, 4, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    for (int x = 3; x < 10; ++x)
        image.setPixelColor(x, 1, Qt::blue);
    image.setPixelColor(1, 1, Qt::red);
    image.setPixelColor(5, 3, Qt::white);
    return image;
}

} // namespace

TEST(Splash, ShapeKeepsEveryRunOfNonKeyPixels) {
    const QRegion region = TFSplash::ShapeRegion(Fixture());
    QRegion expected;
    expected += QRect(1, 1, 1, 1);
    expected += QRect(3, 1, 7, 1); // reaches the right edge
    expected += QRect(5, 3, 1, 1);
    EXPECT_EQ(region, expected);
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_FALSE(region.contains(QPoint(2, 1)));

    QImage plain(4, 2, QImage::Format_RGB32);
    plain.fill(Qt::green);
    EXPECT_TRUE(TFSplash::ShapeRegion(plain).isEmpty());
    EXPECT_TRUE(TFSplash::ShapeRegion(QImage()).isEmpty());
}

TEST(Splash, WindowTakesThePictureAndPaintsIt) {
    TFSplash splash(nullptr, Fixture());
    EXPECT_EQ(splash.size(), QSize(10, 4));
    EXPECT_EQ(splash.Bitmap().format(), QImage::Format_RGB888);
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(splash.mask(), TFSplash::ShapeRegion(Fixture()));
    EXPECT_EQ(splash.Timer()->interval(), 5000);
    EXPECT_FALSE(splash.Timer()->isActive());

    // grab() renders the widget without showing it, so the timer stays idle. Both sampled pixels
    // lie inside the mask.
    const QImage shot = splash.grab().toImage();
    EXPECT_EQ(shot.pixelColor(4, 1), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(1, 1), QColor(Qt::red));
}

TEST(Splash, LibraryPictureIsShapedAndCentred) {
    TFSplash splash;
    ASSERT_FALSE(splash.Bitmap().isNull());
    EXPECT_FALSE(splash.mask().isEmpty());
    // The corners of the picture are cut away.
    EXPECT_FALSE(splash.mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(splash.mask().contains(QPoint(splash.width() / 2, splash.height() / 2)));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of tolerance covers the integer halving of odd widths.
    EXPECT_LE(std::abs(splash.geometry().center().x() - screen.center().x()), 1);
}

TEST(Splash, FreesItselfWhenItsTimerEnds) {
    // The window must be on the heap because closing deletes it. QPointer turns null at that
    // moment, which is what the loop waits for.
    QPointer<TFSplash> splash = new TFSplash(nullptr, Fixture());
    splash->show();
    ASSERT_TRUE(splash->Timer()->isActive());
    splash->Timer()->setInterval(10); // the 5 s wait, shortened
    splash->Timer()->start();
    QElapsedTimer wait;
    wait.start();
    while (splash && wait.elapsed() < 3000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not carry out deferred deletions, so they are sent explicitly;
        // otherwise the closed window would stay alive until the time limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(splash.isNull());
}
