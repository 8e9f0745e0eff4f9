/*
 * Runs the block game one step at a time, without drawing or timing anything itself. Tick moves
 * the ball, then tests the wall, the sides, the paddle, the top and the bottom in that order; a
 * cleared wall or a lost ball clears Running, and the ball follows the paddle until Click.
 */
#include "UPlumeGame.h"

#include <algorithm>

namespace reportgen {

TPlumeGame::TPlumeGame(int width, int height) : W(width), H(height) { NewWall(); }

void TPlumeGame::NewWall() {
    for (auto& column : Blocks)
        column.fill(true);
    Dx = 1;
    Dy = -2;
    PaddleX = W / 2 - 24;
    RestOnPaddle();
}

void TPlumeGame::RestOnPaddle() {
    X = PaddleX + (PaddleW - Ball) / 2;
    Y = H - PaddleH - Ball - 2;
}

void TPlumeGame::MouseMove(int x) {
    PaddleX = std::clamp(x, 1, W - PaddleW - 1);
    if (!Running)
        RestOnPaddle();
}

int TPlumeGame::BlocksLeft() const {
    int n = 0;
    for (const auto& column : Blocks)
        for (bool b : column)
            n += b;
    return n;
}

TPlumeGame::TickResult TPlumeGame::Tick() {
    X += Dx;
    Y += Dy;
    // Cells are a block plus one pixel of gap, 17 × 9: X = 40, Y = 20 is column 2, row 2. Y is
    // tested for sign because -1 / 9 is 0.
    const int r = Y / 9;
    const int c = X / 17;
    if (Y >= 0 && r <= 3 && c >= 0 && c <= 4 && Blocks[size_t(c)][size_t(r)]) {
        Dy = -Dy;
        Blocks[size_t(c)][size_t(r)] = false;
        ++Score;
        if (Score % 20 == 0) {
            Running = false;
            ++Lives;
            NewWall();
            return WallCleared;
        }
    }
    // Two positions are accepted because a step of 2 can jump over one of them.
    if (Dx > 0 && (X == W - Ball - 1 || X == W - Ball))
        Dx = -Dx;
    if (Dx < 0 && (X == 0 || X == 1))
        Dx = -Dx;
    if (Dy > 0 && (Y == H - Ball - PaddleH - 3 || Y == H - Ball - PaddleH - 2) && X >= PaddleX &&
        X <= PaddleX + PaddleW) {
        if (X <= PaddleX + 8)
            Dx = std::max(-2, Dx - 1);
        else if (X >= PaddleX + 16)
            Dx = std::min(2, Dx + 1);
        Dy = -Dy;
    }
    if (Dy < 0 && (Y == 0 || Y == 1))
        Dy = -Dy;
    if (Dy > 0 && Y > H - Ball - 2) {
        Dy = -2;
        --Lives;
        Running = false;
        if (Lives == -1) {
            Over = true;
            return GameOver;
        }
        return BallLost;
    }
    return Moved;
}

} // namespace reportgen
