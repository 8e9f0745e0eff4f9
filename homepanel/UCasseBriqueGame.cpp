/*
 * Runs a brick game one step at a time: NewGame sets up the paddle, the blocks and the first ball,
 * then Step moves what is in play, settles the collisions and updates the flags that end the game.
 * The elements hold plain state and draw themselves from it, while the game owns them in three
 * lists and changes them. Random numbers and sounds come through the two functions given at
 * construction, so a fixed random sequence with the same input replays the same game.
 */
#include "UCasseBriqueGame.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace homepanel {

bool TBrickGame::Debug = false;

void TRaquette::Draw(QPainter& p) const {
    p.setPen(Qt::white);
    p.setBrush(Qt::blue);
    p.drawRoundedRect(Rect(), 5, 5);
}

void TBall::Draw(QPainter& p) const {
    p.setPen(Qt::white);
    p.setBrush(FKind == 1 ? QColor(Qt::red) : QColor(Qt::yellow));
    p.drawEllipse(Rect());
}

void TBrique::Draw(QPainter& p) const {
    static const QColor colours[3] = {QColor(0, 128, 0), QColor(0, 255, 0), QColor(128, 128, 128)};
    p.setPen(Qt::white);
    // A kind outside the table takes the nearest colour instead of indexing past its end.
    p.setBrush(colours[std::clamp(FKind, 0, 2)]);
    p.drawRoundedRect(Rect(), 3, 3);
}

QString TBonus::Letter(int type) {
    static const char* letters[4] = {"A", "R", "M", "F"};
    return QString::fromLatin1(letters[std::clamp(type, 0, 3)]);
}

void TBonus::Draw(QPainter& p) const {
    static const QColor colours[4] = {QColor(0, 0, 128), QColor(0, 128, 128), QColor(192, 192, 192),
                                      QColor(255, 0, 0)};
    p.setPen(Qt::white);
    p.setBrush(colours[std::clamp(FBonusType, 0, 3)]);
    p.drawRoundedRect(Rect(), 10, 10);
    QFont f = p.font();
    f.setPointSize(9);
    p.setFont(f);
    p.drawText(Rect().translated(1, 0), Qt::AlignCenter | Qt::TextSingleLine, Letter(FBonusType));
}

TBrickGame::TBrickGame(std::function<int(int)> random, std::function<void(int)> sound)
    : random_(std::move(random)), sound_(std::move(sound)) {
    resetPaddle();
}

// The walls move at once, as moveBall reads the size at every step; blocks and paddle keep their
// places until they are next laid or moved.
void TBrickGame::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
}

void TBrickGame::resetPaddle() {
    FPaddle.FElemWidth = 50;
    FPaddle.FElemHeight = 10;
    FPaddle.FLeft = (width_ + 50) / 2;
    FPaddle.FTop = height_ - 12;
}

void TBrickGame::NewGame() {
    // Tested before FWon is cleared below: after a win the score carries on into the next round,
    // otherwise it restarts at 0.
    if (!FWon)
        FScore = 0;
    FStarted = true;
    FGameOver = false;
    FWon = false;
    resetPaddle();
    FBalls.clear();
    FBonuses.clear();
    LayBlocks();
    AddBall();
}

void TBrickGame::LayBlocks() {
    FBlocks.clear();
    // A column takes 35 pixels, a block of 30 and a gap of 5. At width 400, n is 330 / 35 = 9,
    // giving ten columns, the last covering 345 to 374. At width 35 or less n is negative and no
    // block is laid, which Step counts as a win.
    const int n = (width_ - 70) / 35;
    for (int i = 0; i <= 5; ++i)
        for (int j = 0; j <= n; ++j) {
            auto b = std::make_unique<TBrique>(this);
            b->FKind = random_(3);
            b->FLeft = 30 + 35 * j;
            b->FTop = 70 + 35 * i;
            FBlocks.push_back(std::move(b));
        }
}

void TBrickGame::RandomSpeed(TBall& ball) {
    auto one = [this] {
        int v = random_(5);
        // A zero speed would freeze the ball along one axis, so 0 becomes 1; sizes run from 1 to
        // 4, with 1 twice as likely as the others.
        if (v == 0)
            v = 1;
        return random_(2) == 0 ? v : -v;
    };
    ball.FDX = one();
    ball.FDY = one();
}

TBall* TBrickGame::AddBall() {
    auto b = std::make_unique<TBall>(this);
    b->FLeft = width_ / 2;
    b->FTop = height_ - height_ / 4;
    RandomSpeed(*b);
    FBalls.push_back(std::move(b));
    TBall* ball = FBalls.back().get();
    // A ball that is alone in play starts upwards, at -2 to -4, so it can't drop out before the
    // player has touched it.
    if (FBalls.size() == 1)
        ball->FDY = -(2 + random_(3));
    return ball;
}

void TBrickGame::AddFiveBalls() {
    for (int i = 0; i < 5; ++i)
        RandomSpeed(*AddBall());
}

void TBrickGame::moveBall(TBall& b, bool& lost) {
    b.FLeft += b.FDX;
    b.FTop += b.FDY;
    // At height 400 a ball is lost once its top reaches 396. In Debug this test is skipped and the
    // floor bounces the ball like the top limit.
    if (!Debug && b.FTop >= height_ - 4) {
        lost = true;
        sound(3);
        return;
    }
    if (b.FLeft <= 0 || b.FLeft >= width_ - 4) {
        b.FDX = -b.FDX;
        sound(2);
    }
    if (b.FTop <= FTopLimit || b.FTop >= height_ - 4) {
        b.FDY = -b.FDY;
        sound(2);
    }
}

void TBrickGame::hitPaddle(TBall& b) {
    const QRect overlap = b.Rect().intersected(FPaddle.Rect());
    if (overlap.isEmpty())
        return;
    sound(1);
    // Where the overlap's centre falls along the paddle steers the ball. At width 50 a value under
    // 16 pushes it left and one over 32 pushes it right, by 1 and no further than 5 either way;
    // the middle only reverses FDY.
    const int p = overlap.center().x() - FPaddle.FLeft;
    const int w = FPaddle.FElemWidth;
    if (p < w / 3 && b.FDX >= -4)
        b.FDX -= 1;
    if (p > 2 * (w / 3) && b.FDX < 5)
        b.FDX += 1;
    b.FDY = -b.FDY;
}

void TBrickGame::CatchBonus(int type) {
    switch (type) {
    case 0:
        FPaddle.FElemWidth = std::min(200, FPaddle.FElemWidth + 50);
        break;
    case 1:
        FPaddle.FElemWidth -= 50;
        // Narrowing the smallest paddle, 50 - 50 = 0, puts it back at 50, so it never vanishes.
        if (FPaddle.FElemWidth <= 0)
            FPaddle.FElemWidth = 50;
        break;
    case 2:
        AddFiveBalls();
        break;
    case 3:
        // Only balls now in play turn to fire; those added later start normal.
        for (auto& b : FBalls)
            b->FKind = 1;
        break;
    default:
        break;
    }
}

void TBrickGame::Step() {
    if (!FGameOver && !FWon && !FPaused) {
        // The lists are walked from the end, so erasing entry i leaves the indexes still to visit
        // valid.
        for (size_t i = FBalls.size(); i-- > 0;) {
            bool lost = false;
            moveBall(*FBalls[i], lost);
            if (lost) {
                FBalls.erase(FBalls.begin() + long(i));
                FScore -= 1;
            }
        }
        for (size_t i = FBonuses.size(); i-- > 0;) {
            FBonuses[i]->FTop += FBonuses[i]->FFallSpeed;
            if (FBonuses[i]->FTop >= height_ - 4)
                FBonuses.erase(FBonuses.begin() + long(i));
        }
        for (auto& b : FBalls)
            hitPaddle(*b);
        for (size_t bi = FBalls.size(); bi-- > 0;) {
            TBall& ball = *FBalls[bi];
            for (size_t k = FBlocks.size(); k-- > 0;) {
                const QRect block = FBlocks[k]->Rect();
                const QRect r = ball.Rect();
                if (!r.intersects(block))
                    continue;
                sound(4);
                // Draws 0 to 25 pass, 26 chances in 100, and the bonus starts where the block
                // stood.
                if (random_(100) <= 25) {
                    auto bonus = std::make_unique<TBonus>(this);
                    bonus->FBonusType = random_(4);
                    bonus->FLeft = block.left();
                    bonus->FTop = block.top();
                    FBonuses.push_back(std::move(bonus));
                }
                FScore += 1;
                // Fire balls go straight through. For the others, a block's side edge within the
                // ball's width reverses FDX, and its top or bottom edge within the ball's height
                // reverses FDY. With the ball at columns 95 to 104 and the block from 100 to 129,
                // the left edge is inside and FDX turns; a corner hit turns both.
                if (ball.FKind != 1) {
                    auto column = [&r](int x) { return x >= r.left() && x <= r.right(); };
                    auto row = [&r](int y) { return y >= r.top() && y <= r.bottom(); };
                    if (column(block.left()) || column(block.right()))
                        ball.FDX = -ball.FDX;
                    if (row(block.top()) || row(block.bottom()))
                        ball.FDY = -ball.FDY;
                }
                FBlocks.erase(FBlocks.begin() + long(k));
            }
        }
        for (size_t i = FBonuses.size(); i-- > 0;) {
            if (!FBonuses[i]->Rect().intersects(FPaddle.Rect()))
                continue;
            sound(5);
            FScore += 1;
            // Read before the erase, which destroys the bonus.
            const int type = FBonuses[i]->FBonusType;
            FBonuses.erase(FBonuses.begin() + long(i));
            CatchBonus(type);
        }
    }
    if (FBalls.empty())
        FGameOver = true;
    if (FBlocks.empty())
        FWon = true;
}

void TBrickGame::MovePaddle(int x) {
    const int w = FPaddle.FElemWidth;
    // x is the wanted centre. At width 400 with a paddle of 50, the left edge stays within 1 to
    // 349. The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    FPaddle.FLeft = std::clamp(x - w / 2, 1, std::max(1, width_ - w - 1));
}

void TBrickGame::Press(bool left, bool ctrl, bool shift) {
    if (Debug && left && ctrl)
        AddFiveBalls();
    if (Debug && left && shift)
        for (auto& b : FBalls)
            RandomSpeed(*b);
    if (FGameOver || !FStarted || FWon)
        NewGame();
}

void TBrickGame::FasterBalls() {
    auto further = [](int v) { return v > 0 ? v + 1 : v < 0 ? v - 1 : v; };
    for (auto& b : FBalls) {
        b->FDX = further(b->FDX);
        b->FDY = further(b->FDY);
    }
}

} // namespace homepanel
