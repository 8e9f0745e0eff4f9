/*
 * Drives TImgBtn, a button drawn from a strip of five state pictures, through its state, mouse,
 * keyboard and drawing behaviour. Down, selected and enabled flags combine into one state number;
 * clicks and dialog keys lead to the clicked signal and the dialog's result. The drawing tests use
 * small generated images whose pixels can be worked out by hand.
 */
#include "ImgBtn.h"

#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using commun::TImgBtn;

// The accelerator is the character after '&', in upper case; a final '&' or none at all gives a
// null QChar.
TEST(TImgBtn, AcceleratorFromCaption) {
    struct Case {
        const char* caption;
        QChar accel;
    } cases[] = {{"&Oui", u'O'},
                 {"&non", u'N'},
                 {"Mettre à &jour", u'J'},
                 {"Oui&", QChar()},
                 {"Oui", QChar()}};
    for (const Case& c : cases)
        EXPECT_EQ(TImgBtn::FindAccelerator(QString::fromUtf8(c.caption)), c.accel) << c.caption;
}

// One state wins when several flags are set: disabled (2) over down (3) over selected (4), with 0
// when none applies. Selection survives disabling, hence the 4 at the end.
TEST(TImgBtn, StatesFollowDownOverSelectedAndEnabled) {
    TImgBtn b;
    EXPECT_EQ(b.State(), 0);
    b.SetSelected(true);
    EXPECT_EQ(b.State(), 4);
    b.SetDown(true);
    EXPECT_EQ(b.State(), 3);
    b.SetEnabled(false);
    EXPECT_EQ(b.State(), 2);
    b.SetEnabled(true);
    EXPECT_FALSE(b.Down()); // a disabled button that was down is up again
    EXPECT_EQ(b.State(), 4);
}

TEST(TImgBtn, ToggleNeedsTwoPresses) {
    QWidget w;
    TImgBtn b(&w);
    b.Toggle = true;
    w.show();
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.Down());
    // Sent directly, so the result does not depend on where the real pointer is.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_TRUE(b.Down()); // leaving keeps a toggled button down
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_FALSE(b.Down());
}

TEST(TImgBtn, DialogKeysAndModalResult) {
    QDialog d;
    auto* yes = new TImgBtn(&d);
    yes->SetCaption("&Oui");
    yes->ModalResult = 6;
    yes->SetDefault(true);
    // A second default button, hidden, which must not answer Return in place of the visible one.
    auto* hidden = new TImgBtn(&d);
    hidden->SetDefault(true);
    hidden->hide();
    QSignalSpy hiddenClicks(hidden, &TImgBtn::clicked);
    QSignalSpy yesClicks(yes, &TImgBtn::clicked);
    EXPECT_FALSE(hidden->DialogKey(Qt::Key_Return, Qt::NoModifier));
    // Return counts only without Shift, and being the default button does not make it answer
    // Escape.
    EXPECT_FALSE(yes->DialogKey(Qt::Key_Return, Qt::ShiftModifier));
    EXPECT_FALSE(yes->DialogKey(Qt::Key_Escape, Qt::NoModifier));
    EXPECT_TRUE(yes->DialogKey(Qt::Key_O, Qt::AltModifier));
    EXPECT_EQ(yesClicks.count(), 1);
    EXPECT_EQ(hiddenClicks.count(), 0);

    // exec() blocks until the dialog closes, so the key press is queued to run inside its event
    // loop. Return then clicks the default button, whose ModalResult ends the dialog.
    QTimer::singleShot(0, &d, [&] { QTest::keyClick(&d, Qt::Key_Return); });
    EXPECT_EQ(d.exec(), 6);
}

TEST(TImgBtn, AutoSizeTakesOneFifthOfTheStrip) {
    TImgBtn b;
    b.SetBitmaps(QImage(340, 22, QImage::Format_RGB32));
    b.SetAutoSize(true);
    // The strip is 340 wide for five pictures: 340 / 5 = 68, at full height.
    EXPECT_EQ(b.size(), QSize(68, 22));
    // Stretching and automatic sizing exclude each other: turning on the first turns off the
    // second.
    b.SetStretch(true);
    EXPECT_FALSE(b.AutoSize());
}

TEST(TImgBtn, TransparentCornerBottomLeftReadsBottomRightPixel) {
    QImage strip(50, 10, QImage::Format_RGB32);
    strip.fill(Qt::white);
    // The first picture: bottom-right pixel red, the rest white.
    strip.setPixelColor(9, 9, Qt::red);
    // Same red as the key pixel but inside the picture, so it must turn transparent as well.
    strip.setPixelColor(3, 3, Qt::red);
    TImgBtn b;
    b.SetBitmaps(strip);
    // The size of one picture, 50 / 5 by 10, so pixels keep their coordinates when rendered.
    b.resize(10, 10);
    // The key colour comes from (9, 9). Were it read at (0, 9), white would be the key and the
    // opaque check at (0, 0) would fail.
    b.TransparentCorner = commun::tcBottomLeft;
    const QImage pic = b.RenderPicture();
    EXPECT_EQ(qAlpha(pic.pixel(3, 3)), 0);
    EXPECT_EQ(qAlpha(pic.pixel(0, 0)), 255);
}

TEST(TImgBtn, GrayScaleUsesThirtyPercentOfTheSum) {
    QImage img(1, 1, QImage::Format_ARGB32);
    img.setPixelColor(0, 0, QColor(100, 50, 20));
    const QColor g = TImgBtn::GrayScale(img).pixelColor(0, 0);
    // (100 + 50 + 20) * 30 / 100 = 51 in each channel. The weights are equal and add up to 0.9, so
    // white comes out darker than white.
    EXPECT_EQ(g, QColor(51, 51, 51));
}

TEST(TImgBtn, NineSliceKeepsCornersAndFillsTheMiddle) {
    QImage pic(20, 20, QImage::Format_ARGB32);
    pic.fill(Qt::magenta); // key colour at the bottom-left
    // Builds a one-pixel magenta edge, a blue frame over pixels 1 to 4 and 15 to 18, and a green
    // middle from 5 to 14.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (x > 0 && y > 0 && x < 19 && y < 19)
                pic.setPixelColor(x, y,
                                  (x < 5 || y < 5 || x > 14 || y > 14) ? Qt::blue : Qt::green);
    int left = 0, right = 0;
    TImgBtn::FindBorders(pic, left, right);
    // Columns 0 to 4 form the left border, one magenta and four blue; the uniform middle starts at
    // 5.
    EXPECT_EQ(left, 5);
    const QImage out = TImgBtn::StretchFrame(pic, QSize(80, 30));
    EXPECT_EQ(out.size(), QSize(80, 30));
    // The corner is copied unscaled and still has the key colour: StretchFrame does not apply
    // transparency.
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::magenta));
    EXPECT_EQ(out.pixelColor(40, 15), QColor(Qt::green));
}
