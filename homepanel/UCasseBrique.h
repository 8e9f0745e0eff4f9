#pragma once
// The hidden block game's panel, a child covering the menu control. Every paint advances the
// game (at most one step per 3 ms) and asks for the next paint. Keys are read wherever the
// focus is in the application: Escape asks the menu control to close the game (message 11012).

#include "UCasseBriqueGame.h"

#include <QElapsedTimer>
#include <QSet>
#include <QWidget>

namespace homepanel {

inline constexpr unsigned WM_BLOCKGAME = 11012;

class TCasseBrique : public QWidget {
public:
    explicit TCasseBrique(QWidget* parent);
    ~TCasseBrique() override;

    TBrickGame& Game() { return game_; }
    int Fps() const { return FFps; }
    bool Sound() const { return FSound; }
    // One paint's work without drawing (keys, step); false when Escape asked to close.
    bool Advance();
    void Draw(QPainter& p);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // the game keeps its clicks: none reaches the menu below
    void mouseReleaseEvent(QMouseEvent*) override {}
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pollKeys();
    void drawStartScreen(QPainter& p);
    void drawScore(QPainter& p);
    void drawBoard(QPainter& p);

    TBrickGame game_;
    int FFps = 0;
    int FFrameCount = 0;
    qint64 FFpsTick = 0;
    qint64 FLastStep = -1000;
    bool FSound = false;
    bool FClosing = false;
    QElapsedTimer clock_;
    QSet<int> downKeys_, pressedKeys_;
};

class TGraphMenu;

// Hooks the game into the menu control: message 11012 to the control, or a middle click with
// Ctrl, Shift and F1 held outside edit mode, shows the game or frees it; while it is shown the
// control paints nothing of its own. Freed with the control.
void InstallBlockGame(TGraphMenu* menu);
// The game shown over the control, none when hidden.
TCasseBrique* BlockGameOf(TGraphMenu* menu);
void ToggleBlockGame(TGraphMenu* menu);

} // namespace homepanel
