// The rules of the hidden block game, ticked by the window's timer: a 5 × 4 wall of blocks, a
// paddle, a ball, lives and score, in a play area of W × H pixels.
#pragma once

#include <array>

namespace reportgen {

class TPlumeGame {
public:
    static constexpr int PaddleW = 24, PaddleH = 4, BlockW = 16, BlockH = 8, Ball = 5;
    explicit TPlumeGame(int width = 89, int height = 97);

    int W, H;
    std::array<std::array<bool, 4>, 5> Blocks{}; // [column][row]
    int PaddleX = 0;
    int X = 0, Y = 0, Dx = 1, Dy = -2;
    int Lives = 2;
    int Score = 0;
    bool Running = false; // the timer
    bool Over = false;

    void NewWall();
    void RestOnPaddle();
    // The mouse over the play area.
    void MouseMove(int x);
    void Click() { Running = true; }
    // One tick; what happened.
    enum TickResult { Moved, WallCleared, BallLost, GameOver };
    TickResult Tick();
    int BlocksLeft() const;
};

} // namespace reportgen
