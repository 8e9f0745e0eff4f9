// The hidden block game tick by tick with a scripted random source, then its panel over a
// menu control: shown and freed by message 11012, Escape closing it.
#include "UCasseBrique.h"
#include "UCasseBriqueGame.h"
#include "UGraphMenu.h"
#include "UHomepanel.h"

#include "WinMsg.h"
#include "KalmoraGuiApp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <deque>
#include <gtest/gtest.h>

using namespace homepanel;

namespace {

QApplication& app() {
    return kalmora::test::GuiApplication("homepanel_gui_tests");
}

struct Board {
    std::deque<int> draws; // answers of random, in order; 0 when used up
    std::vector<int> sounds;
    TBrickGame game{[this](int n) {
                        if (draws.empty())
                            return 0;
                        const int v = draws.front();
                        draws.pop_front();
                        return v % n;
                    },
                    [this](int s) { sounds.push_back(s); }};
    Board() {
        TBrickGame::Debug = false;
        game.SetSize(400, 400);
    }
    TBall& onlyBall() {
        game.FBalls.resize(1);
        return *game.FBalls.front();
    }
};

} // namespace

TEST(BlockGame, LayoutOfANewGame) {
    Board b;
    b.game.Step(); // before the first game: over and won both hold
    EXPECT_TRUE(b.game.FGameOver);
    EXPECT_TRUE(b.game.FWon);
    b.game.Press(true, false, false);
    EXPECT_TRUE(b.game.FStarted);
    EXPECT_EQ(b.game.FBlocks.size(), 60u); // 10 a row at 400 pixels
    EXPECT_EQ(b.game.FBlocks.back()->Rect(), QRect(30 + 35 * 9, 70 + 35 * 5, 30, 15));
    ASSERT_EQ(b.game.FBalls.size(), 1u);
    const TBall& ball = *b.game.FBalls[0];
    EXPECT_EQ(QPoint(ball.FLeft, ball.FTop), QPoint(200, 300));
    EXPECT_LT(ball.FDY, 0); // the first ball starts upward
    EXPECT_EQ(b.game.FPaddle.Rect(), QRect(225, 388, 50, 10));
    Board narrow;
    narrow.game.SetSize(60, 200);
    narrow.game.NewGame();
    EXPECT_EQ(narrow.game.FBlocks.size(), 6u);
}

TEST(BlockGame, WallsPaddleAndLostBalls) {
    Board b;
    b.game.NewGame();
    b.game.FBlocks.clear();
    b.game.FBlocks.push_back(std::make_unique<TBrique>(&b.game)); // far away, keeps it running
    b.game.FBlocks.back()->FLeft = 0;
    b.game.FBlocks.back()->FTop = 60;
    TBall& ball = b.onlyBall();
    ball.FLeft = 398;
    ball.FTop = 200;
    ball.FDX = 2;
    ball.FDY = 3;
    b.game.Step();
    EXPECT_EQ(ball.FDX, -2); // the right wall
    EXPECT_EQ(b.sounds, std::vector<int>{2});

    // onto the left third of the paddle: bent left and sent up
    b.game.FPaddle.FLeft = 100;
    b.game.FPaddle.FTop = 388;
    ball.FLeft = 95;
    ball.FTop = 380;
    ball.FDX = 1;
    ball.FDY = 3;
    b.sounds.clear();
    b.game.Step();
    EXPECT_EQ(ball.FDX, 0);
    EXPECT_EQ(ball.FDY, -3);
    EXPECT_EQ(b.sounds, std::vector<int>{1});

    // the last ball lost: a point less and the game over; a click starts again from 0
    b.game.FScore = 7;
    ball.FLeft = 300;
    ball.FTop = 394;
    ball.FDY = 3;
    b.game.Step();
    EXPECT_TRUE(b.game.FBalls.empty());
    EXPECT_EQ(b.game.FScore, 6);
    EXPECT_TRUE(b.game.FGameOver);
    b.game.Press(true, false, false);
    EXPECT_EQ(b.game.FScore, 0);
    EXPECT_FALSE(b.game.FGameOver);

    // with the debug flag balls bounce at the bottom
    TBrickGame::Debug = true;
    TBall& again = b.onlyBall();
    again.FLeft = 300;
    again.FTop = 394;
    again.FDX = 0;
    again.FDY = 3;
    b.game.Step();
    EXPECT_EQ(b.game.FBalls.size(), 1u);
    EXPECT_EQ(again.FDY, -3);
    TBrickGame::Debug = false;
}

TEST(BlockGame, BlocksBonusesAndWinning) {
    Board b;
    b.game.NewGame();
    b.game.FBlocks.resize(2);
    TBrique& top = *b.game.FBlocks[0]; // at (30, 70)
    TBall& ball = b.onlyBall();
    // from below into the bottom row of the block: dy turns, the block goes, a point
    ball.FLeft = 40;
    ball.FTop = 82;
    ball.FDX = 0;
    ball.FDY = -2;
    b.draws = {99}; // no bonus
    const int score = b.game.FScore;
    b.game.Step();
    (void)top;
    EXPECT_EQ(b.game.FBlocks.size(), 1u);
    EXPECT_EQ(ball.FDY, 2);
    EXPECT_EQ(b.game.FScore, score + 1);
    EXPECT_TRUE(b.game.FBonuses.empty());

    // a fire ball goes through; a draw of 25 drops a bonus "F" (type 3) at the block
    TBrique& second = *b.game.FBlocks[0];
    ball.FKind = 1;
    ball.FLeft = second.FLeft + 5;
    ball.FTop = second.FTop + 10;
    ball.FDY = -2;
    b.draws = {25, 3};
    b.game.Step();
    EXPECT_EQ(ball.FDY, -2);
    ASSERT_EQ(b.game.FBonuses.size(), 1u);
    EXPECT_EQ(b.game.FBonuses[0]->FBonusType, 3);
    EXPECT_EQ(TBonus::Letter(3), "F");
    EXPECT_TRUE(b.game.FWon); // no block left
    // a won game's score carries on into the next
    const int won = b.game.FScore;
    b.game.Press(true, false, false);
    EXPECT_EQ(b.game.FScore, won);

    // bonus effects on the paddle width
    const struct {
        int type, before, after;
    } widths[] = {{1, 50, 50}, {0, 200, 200}, {0, 100, 150}, {1, 150, 100}};
    for (const auto& w : widths) {
        b.game.FPaddle.FElemWidth = w.before;
        b.game.CatchBonus(w.type);
        EXPECT_EQ(b.game.FPaddle.FElemWidth, w.after) << w.type << " " << w.before;
    }
    const size_t balls = b.game.FBalls.size();
    b.game.CatchBonus(2);
    EXPECT_EQ(b.game.FBalls.size(), balls + 5);
    b.game.CatchBonus(3);
    for (const auto& each : b.game.FBalls)
        EXPECT_EQ(each->FKind, 1);
}

TEST(BlockGame, PanelOverTheMenuByMessageAndEscape) {
    app();
    THomepanel hp;
    QWidget host;
    host.resize(420, 420);
    TGraphMenu menu(&hp, &host);
    menu.resize(420, 420);
    host.show();
    const HWND handle = winmsg::HandleFromWidget(&menu);
    ASSERT_NE(handle, 0u);
    winmsg::SendMessage(handle, WM_BLOCKGAME, 0, 0);
    TCasseBrique* game = BlockGameOf(&menu);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->geometry(), menu.rect());
    // started and run a few frames, then drawn for the record
    game->Game().Press(true, false, false);
    QImage shot(game->size(), QImage::Format_ARGB32);
    for (int i = 0; i < 5; ++i) {
        game->Advance();
        QTest::qWait(5);
    }
    QPainter p(&shot);
    game->Draw(p);
    p.end();
    shot.save(QDir::temp().filePath("homepanel-casse-brique.png"));
    EXPECT_EQ(shot.pixelColor(game->Game().FBlocks.front()->Rect().center()).green() > 0, true);

    // Escape posts the message that frees the game
    QTest::keyPress(game, Qt::Key_Escape);
    game->Advance();
    QTest::qWait(20);
    EXPECT_EQ(BlockGameOf(&menu), nullptr);
    winmsg::SendMessage(handle, WM_BLOCKGAME, 0, 0);
    EXPECT_NE(BlockGameOf(&menu), nullptr);
    winmsg::SendMessage(handle, WM_BLOCKGAME, 0, 0);
    EXPECT_EQ(BlockGameOf(&menu), nullptr);
}

TEST(BlockGame, KeysArePolledAtMostEveryFiftyMilliseconds) {
    app();
    QWidget host;
    host.resize(400, 400);
    TCasseBrique game(&host);
    host.show();
    game.Game().Press(true, false, false);
    QTest::qWait(60);
    QTest::keyClick(&host, Qt::Key_P); // read wherever the focus is
    QTest::keyClick(&host, Qt::Key_S);
    ASSERT_TRUE(game.Advance());
    EXPECT_TRUE(game.Game().FPaused);
    EXPECT_TRUE(game.Sound());
    // paused: the balls stay where they are
    const QPoint before(game.Game().FBalls[0]->FLeft, game.Game().FBalls[0]->FTop);
    QTest::qWait(10);
    game.Advance();
    EXPECT_EQ(QPoint(game.Game().FBalls[0]->FLeft, game.Game().FBalls[0]->FTop), before);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::qWait(60);
    game.Advance();
    EXPECT_TRUE(TBrickGame::Debug);
    TBrickGame::Debug = false;
}
