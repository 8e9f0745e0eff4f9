#pragma once
// The rules of the hidden block game: a paddle, balls, six rows of blocks and the bonuses some
// blocks drop, advanced one step at a time. Drawing of each element is here too; the panel
// that shows the game and reads the keys is TCasseBrique.

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace homepanel {

class TBrickGame;

class TElement {
public:
    explicit TElement(TBrickGame* game) : FGame(game) {}
    virtual ~TElement() = default;
    virtual void Draw(QPainter& p) const = 0;
    QRect Rect() const { return QRect(FLeft, FTop, FElemWidth, FElemHeight); }

    TBrickGame* FGame;
    int FElemWidth = 0, FElemHeight = 0, FLeft = 0, FTop = 0;
};

class TRaquette : public TElement {
public:
    using TElement::TElement;
    void Draw(QPainter& p) const override;
};

class TBall : public TElement {
public:
    explicit TBall(TBrickGame* game) : TElement(game) { FElemWidth = FElemHeight = 10; }
    void Draw(QPainter& p) const override;
    int FDX = 0, FDY = 0;
    int FKind = 0; // 0 normal, 1 fire
};

class TBrique : public TElement {
public:
    explicit TBrique(TBrickGame* game) : TElement(game) {
        FElemWidth = 30;
        FElemHeight = 15;
    }
    void Draw(QPainter& p) const override;
    int FKind = 0;
};

class TBonus : public TElement {
public:
    explicit TBonus(TBrickGame* game) : TElement(game) {
        FElemWidth = 20;
        FElemHeight = 15;
    }
    void Draw(QPainter& p) const override;
    static QString Letter(int type); // "A", "R", "M", "F"
    int FFallSpeed = 2;
    int FBonusType = 0;
};

class TBrickGame {
public:
    // random(n) answers 0 to n - 1; sound(n) is asked for sounds 1 to 5.
    TBrickGame(std::function<int(int)> random, std::function<void(int)> sound);

    void SetSize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    void NewGame();
    void LayBlocks();
    TBall* AddBall();
    void AddFiveBalls();
    void RandomSpeed(TBall& ball);
    void Step();
    void MovePaddle(int x);
    // A press: the debug gestures, then a new game when none runs.
    void Press(bool left, bool ctrl, bool shift);
    void FasterBalls();
    void CatchBonus(int type);

    std::vector<std::unique_ptr<TBall>> FBalls;
    std::vector<std::unique_ptr<TBrique>> FBlocks;
    std::vector<std::unique_ptr<TBonus>> FBonuses;
    TRaquette FPaddle{this};
    int FScore = 0;
    bool FStarted = false, FPaused = false, FGameOver = false, FWon = false;
    int FTopLimit = 50;
    static bool Debug; // shared by all games

private:
    void resetPaddle();
    void moveBall(TBall& b, bool& lost);
    void hitPaddle(TBall& b);
    void sound(int n) {
        if (sound_)
            sound_(n);
    }

    std::function<int(int)> random_;
    std::function<void(int)> sound_;
    int width_ = 400, height_ = 400;
};

} // namespace homepanel
