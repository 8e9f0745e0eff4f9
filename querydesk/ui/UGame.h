#pragma once
// The hidden snake game: a board of 40 by 40 cells walled round, twenty items to eat, the snake
// steered with the arrow keys; the rest of the opening title sets the pace. The rules run step
// by step without the window; the window paints them and drives them from a timer.

#include <QColor>
#include <QDialog>
#include <QRect>
#include <QSet>

#include <functional>
#include <vector>

class QPainter;
class QTimer;

namespace querydesk {

struct TObstacleObj {
    int Kind = 0; // 0 wall, 1 item, 2 item as a wall, 3 shrinking item, 4 item worth 10
    QRect Square;
    bool Live = true;
};

class TObstacle {
public:
    std::vector<TObstacleObj> Items;
    int Size = 15;
    void Add(int kind, int x, int y);
    void KeepKind(int kind);
    int LiveCount(int kind) const;
    TObstacleObj* Hit(const QRect& square);
    void Paint(QPainter& p) const;
};

struct TSnakeQueue {
    int Direction = 0; // 0 up, 1 right, 2 down, 3 left
    int Kind = 0;      // 0 head, 1 body, 2 tail
    QRect Square, Previous;
};

class TSnake {
public:
    enum { Running = 0, Lost = 1, Won = 2, AteItem = 3 };
    std::vector<TSnakeQueue> Segments; // the head first
    TObstacle* Objects = nullptr;
    int Cell = 15, Gap = 1;
    int Growth = 0, Shrink = 0;
    int State = Lost;
    int Score = 0;
    bool Repaint = false;
    bool Invincible = false;
    int Flashes = 0; // board flashes asked (six red and white each)
    std::function<void()> OnFlash;

    int Step() const { return Cell + Gap; }
    void AddSegments(int n);
    void RemoveSegments(int n);
    void SetDirection(int d) { Segments.front().Direction = d; }
    int Direction() const { return Segments.front().Direction; }
    void PlaceHead(int col, int row);
    void Move();
    void Reset();
    void Paint(QPainter& p) const;

private:
    void flash();
};

class TF_Game : public QDialog {
    Q_OBJECT
public:
    explicit TF_Game(QWidget* parent = nullptr);

    // The title typed in the information dialog; read when the window shows.
    void SetTitle(const QString& title);
    void ReadTitle();
    void NouvellePartie();
    void PlaceObjets();
    // One call of the game loop.
    void BoucleJeu();
    void StartLoop();
    void StopLoop();
    bool LoopRunning() const;
    void PaintBoard(QPainter& p);

    static inline const QString CheatWord = "Ouroboro";
    QString Title;
    int TitleDelay = 5000;
    bool TitleInvincible = false;
    int Delay = 5000;
    int Counter = 0;
    bool EndSwitch = false;
    QSet<int> Held; // keys held down now
    TObstacle Objects;
    TSnake Snake;
    QRect ScoreStrip{0, 640, 640, 48};
    // The draw of the items (0 to n-1); replaceable to place a known board.
    std::function<int(int n)> Random;
    // The end of a game, said; unset: a message box.
    std::function<void(const QString&)> OnMessage;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QTimer* m_loop;
};

} // namespace querydesk
