// The block game's rules, tick by tick.
#include "UPlumeGame.h"

#include <QList>

#include <gtest/gtest.h>

using reportgen::TPlumeGame;

namespace {

// The ball placed just above the paddle, falling onto it at offset dxOnPaddle.
void FallOnPaddle(TPlumeGame& g, int offset) {
    g.PaddleX = 30;
    g.X = g.PaddleX + offset;
    g.Y = g.H - 5 - 4 - 3 - 2; // two pixels higher than the hit row
    g.Dy = 2;
    g.Running = true;
}

} // namespace

TEST(PlumeGame, StartsAtRestOnThePaddle) {
    TPlumeGame g;
    EXPECT_EQ(g.Lives, 2);
    EXPECT_EQ(g.BlocksLeft(), 20);
    EXPECT_EQ(g.PaddleX, 89 / 2 - 24);
    EXPECT_EQ(g.X, g.PaddleX + 9);
    EXPECT_EQ(g.Y, 97 - 4 - 5 - 2);
    g.MouseMove(200);
    EXPECT_EQ(g.PaddleX, 89 - 24 - 1);
    EXPECT_EQ(g.X, g.PaddleX + 9); // follows while the timer is off
}

TEST(PlumeGame, LeftThirdOfThePaddleSteersLeftDownToMinusTwo) {
    TPlumeGame g;
    QList<int> dx;
    for (int i = 0; i < 4; ++i) {
        FallOnPaddle(g, 2);
        const int before = g.Dx;
        g.X -= before; // the tick adds it back
        g.Tick();
        EXPECT_EQ(g.Dy, -2);
        dx << g.Dx;
    }
    EXPECT_EQ(dx, QList<int>({0, -1, -2, -2}));
}

TEST(PlumeGame, StraightBallNeverTouchesTheWalls) {
    TPlumeGame g;
    g.Dx = 0;
    g.X = 40;
    g.PaddleX = 28; // the ball meets the middle third
    g.Y = 50;
    g.Dy = -2;
    for (auto& column : g.Blocks)
        column.fill(false);
    for (int i = 0; i < 200; ++i) {
        g.Tick();
        ASSERT_EQ(g.X, 40);
        if (g.Dy > 0 && g.Y > 97 - 5 - 2)
            break;
    }
}

TEST(PlumeGame, ClearingTheWallGivesALifeAndTheScoreGoesOn) {
    TPlumeGame g;
    for (auto& column : g.Blocks)
        column.fill(false);
    g.Blocks[2][3] = true;
    g.Score = 19;
    g.X = 2 * 17 + 3 - g.Dx;
    g.Y = 3 * 9 + 4 + 2;
    g.Dy = -2;
    g.Running = true;
    EXPECT_EQ(g.Tick(), TPlumeGame::WallCleared);
    EXPECT_EQ(g.Score, 20);
    EXPECT_EQ(g.Lives, 3);
    EXPECT_EQ(g.BlocksLeft(), 20);
    EXPECT_FALSE(g.Running);
}

TEST(PlumeGame, LosingTheLastBallEndsTheGame) {
    TPlumeGame g;
    g.Lives = 0;
    g.X = 5;
    g.Y = 97 - 5 - 2;
    g.Dy = 2;
    g.PaddleX = 60;
    EXPECT_EQ(g.Tick(), TPlumeGame::GameOver);
    EXPECT_EQ(g.Lives, -1);
    EXPECT_TRUE(g.Over);
    TPlumeGame h;
    h.X = 5;
    h.Y = 97 - 5 - 2;
    h.Dy = 2;
    h.PaddleX = 60;
    EXPECT_EQ(h.Tick(), TPlumeGame::BallLost);
    EXPECT_EQ(h.Lives, 1);
    EXPECT_EQ(h.Dy, -2);
}
