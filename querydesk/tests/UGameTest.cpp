// The hidden game's rules, step by step, and its loop driven by the keys held.
#include "UGame.h"

#include <gtest/gtest.h>

using namespace querydesk;

namespace {
// A board whose items are all worth 10 (no item to grow on): spaced out, never overlapping.
void fixedBoard(TF_Game& g, int kindDraw) {
    int call = 0;
    g.Random = [&g, call, kindDraw](int n) mutable {
        const int k = call++;
        if (n == 10)
            return kindDraw;
        const int item = k / 3; // r, s, then the kind's draw
        return k % 3 == 0 ? (item % 6) * 6 : (item / 6) * 6 + 1;
    };
}

void emptyBoard(TF_Game& g) {
    g.Objects.KeepKind(0);
}
} // namespace

TEST(Game, TitleSetsPaceAndCheat) {
    struct Case {
        const char* title;
        int delay;
        bool invincible;
    };
    for (const Case c : {Case{"GaLoP800", 800, false}, Case{"GaLoP  12 ", 12, false},
                         Case{"GaLoPvite", 5000, false}, Case{"GaLoPOuroboro 30", 30, true}}) {
        TF_Game g;
        g.SetTitle(c.title);
        g.ReadTitle();
        EXPECT_EQ(g.TitleDelay, c.delay) << c.title;
        EXPECT_EQ(g.TitleInvincible, c.invincible) << c.title;
    }
}

TEST(Game, BoardAndNewGame) {
    TF_Game g;
    g.SetTitle("GaLoP5000");
    g.ReadTitle();
    fixedBoard(g, 0);
    g.NouvellePartie();
    int walls = 0;
    for (const TObstacleObj& o : g.Objects.Items)
        walls += o.Kind == 0;
    EXPECT_EQ(walls, 156);
    EXPECT_EQ(g.Objects.LiveCount(1), 20);
    ASSERT_EQ(g.Snake.Segments.size(), 3u);
    EXPECT_EQ(g.Snake.Segments[0].Square, QRect(304, 304, 16, 16));
    EXPECT_EQ(g.Snake.Segments[1].Square, QRect(304, 320, 16, 16)); // behind the head, facing up
    EXPECT_EQ(g.Snake.Segments[2].Kind, 2);
    EXPECT_EQ(g.Delay, 5000);
}

TEST(Game, StepsEatGrowShrinkAndEnd) {
    TF_Game g;
    g.SetTitle("GaLoP");
    g.ReadTitle();
    fixedBoard(g, 0);
    g.NouvellePartie();
    TSnake& s = g.Snake;
    emptyBoard(g);
    g.Objects.Add(1, 304, 304); // under the head
    g.Objects.Add(1, 16, 16);   // keeps the game going
    s.Move();
    EXPECT_EQ(s.State, TSnake::AteItem);
    EXPECT_EQ(s.Score, 1);
    // One more segment on each of the next five steps.
    for (size_t n = 4; n <= 8; ++n) {
        s.Move();
        EXPECT_EQ(s.Segments.size(), n);
    }
    s.Move();
    EXPECT_EQ(s.Segments.size(), 8u);
    // An olive item: three fewer over the next steps; a maroon one: 10 points.
    g.Objects.Add(3, s.Segments[0].Square.x(), s.Segments[0].Square.y());
    s.Move();
    EXPECT_EQ(s.Score, 2);
    for (int i = 0; i < 3; ++i)
        s.Move();
    EXPECT_EQ(s.Segments.size(), 5u);
    g.Objects.Add(4, s.Segments[0].Square.x(), s.Segments[0].Square.y());
    s.Move();
    EXPECT_EQ(s.Score, 12);

    // Into the top wall: lost and the board flashes; invincible, only the flash.
    s.PlaceHead(19, 0);
    const int flashes = s.Flashes;
    s.Move();
    EXPECT_EQ(s.State, TSnake::Lost);
    EXPECT_EQ(s.Flashes, flashes + 1);
    s.Invincible = true;
    s.PlaceHead(19, 0);
    s.Move();
    EXPECT_EQ(s.State, TSnake::Running);
    EXPECT_EQ(s.Flashes, flashes + 2);
    s.Invincible = false;

    // Onto its own body.
    s.PlaceHead(10, 10);
    s.Segments[2].Square = s.Segments[0].Square;
    s.Move();
    EXPECT_EQ(s.State, TSnake::Lost);

    // No item to grow on: won at the first step.
    g.Objects.KeepKind(0);
    s.PlaceHead(10, 10);
    s.Move();
    EXPECT_EQ(s.State, TSnake::Won);
}

TEST(Game, WinKeepsScoreAndQuickensLossStartsOver) {
    TF_Game g;
    g.SetTitle("GaLoP");
    g.ReadTitle();
    fixedBoard(g, 3); // only items worth 10: the first step wins
    QStringList said;
    g.OnMessage = [&](const QString& t) { said << t; };
    g.NouvellePartie();
    g.Snake.Score = 7;
    g.Delay = 1;
    g.Held = {Qt::Key_Right};
    g.BoucleJeu();
    ASSERT_EQ(said, QStringList{"Gagné ... nouvelle partie ..."});
    EXPECT_EQ(g.Snake.Score, 17);
    EXPECT_EQ(g.Delay, 0); // 1 * 100 / 110
    g.Delay = 5000;
    g.Snake.State = TSnake::Won;
    g.NouvellePartie();
    EXPECT_EQ(g.Delay, 4545);

    // The loop moves only when its counter reaches the delay, in the held direction.
    fixedBoard(g, 0);
    g.Snake.State = TSnake::Lost;
    g.NouvellePartie();
    EXPECT_EQ(g.Snake.Score, 0);
    EXPECT_EQ(g.Delay, 5000);
    g.Delay = 3;
    g.Held = {Qt::Key_Left};
    const QRect start = g.Snake.Segments[0].Square;
    g.BoucleJeu();
    g.BoucleJeu();
    EXPECT_EQ(g.Snake.Segments[0].Square, start);
    g.BoucleJeu();
    EXPECT_EQ(g.Snake.Segments[0].Square, start.translated(-16, 0));
    EXPECT_EQ(g.Counter, 0);
    // Escape held closes the window.
    g.show();
    g.StartLoop();
    g.Held = {Qt::Key_Escape};
    g.BoucleJeu();
    EXPECT_FALSE(g.LoopRunning());
    EXPECT_FALSE(g.isVisible());
}
