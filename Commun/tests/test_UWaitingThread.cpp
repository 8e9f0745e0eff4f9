#include "UWaitingThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

using commun::TWaitingThread;

TEST(TWaitingThread, SpeedIsClamped) {
    QWidget panel;
    panel.resize(400, 30);
    TWaitingThread t(&panel, true);
    EXPECT_EQ(t.Speed(), 3);
    t.SetSpeed(25);
    EXPECT_EQ(t.Speed(), 20);
    t.SetSpeed(-1);
    EXPECT_EQ(t.Speed(), 0);
    t.DrawFrame();
    EXPECT_EQ(t.Position(), 0); // speed 0: the bar stands still
}

TEST(TWaitingThread, SpriteOfEightSegmentsSweepsEdgeToEdge) {
    QWidget panel;
    panel.resize(400, 30);
    TWaitingThread t(&panel, true);
    t.SetSegments(8);
    EXPECT_EQ(t.Sprite().size(), QSize(170, 15));
    EXPECT_EQ(t.HalfWidth(), 85);
    t.SetSpeed(20);
    int most = 0;
    for (int i = 0; i < 100; ++i) {
        t.DrawFrame();
        most = qMax(most, t.Position());
    }
    // It turns back once it has reached the right edge (by less than one step past it).
    EXPECT_GE(most, t.PaintBox()->width() - 85);
    EXPECT_LT(most, t.PaintBox()->width() - 85 + 20);
    EXPECT_LT(t.Step(), 0);
    // Row 13 has no offsets: the middle of the sprite is the bar colour itself.
    EXPECT_EQ(t.Sprite().pixelColor(80, 13), QColor(35, 125, 230));
}

TEST(TWaitingThread, FramesAdvanceOnlyWhileMessagesRunAndStopCleanly) {
    QWidget panel;
    panel.resize(400, 30);
    auto t = std::make_unique<TWaitingThread>(&panel, true);
    t->SetSpeed(3);
    t->Start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QCoreApplication::processEvents();
    EXPECT_GT(t->Position(), 0);
    t.reset(); // must not dead-lock with a frame waiting for the main thread
    SUCCEED();
}
