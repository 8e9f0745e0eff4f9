#pragma once
// Paces the waiting animation at the bottom of a panel while long work runs on the main
// thread: every 10 ms the thread hands one frame to the main thread and waits until it has
// been drawn, so that every drawing object is only used on the main thread and the animation
// moves exactly while the main thread lets its messages run.
//
// Made suspended; Start() runs it; destruction frees the drawing objects, asks the thread to
// stop and serves the pending hand-overs while it waits for it.

#include <QImage>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace commun {

class TWaitingPaintBox : public QWidget {
public:
    explicit TWaitingPaintBox(QWidget* parent) : QWidget(parent) {}
    QImage Buffer;

protected:
    void paintEvent(QPaintEvent*) override;
};

class TWaitingThread : public QThread {
    Q_OBJECT
public:
    TWaitingThread(QWidget* panel, bool createSuspended);
    ~TWaitingThread() override;

    void SetSpeed(int speed);
    void SetSegments(int segments);
    void Start() { start(); }

    QString Text = QStringLiteral("Traitement en cours ...");

    // Readable state (tests).
    int Position() const { return position_; }
    int Step() const { return step_; }
    int Speed() const { return speed_; }
    int HalfWidth() const { return halfWidth_; }
    int Segments() const { return segments_; }
    const QImage& Sprite() const { return sprite_; }
    TWaitingPaintBox* PaintBox() const { return paintBox_; }

    void DrawFrame();
    void BuildSprite();

    static const int RowOffsets[3][15];

protected:
    void run() override;

private:
    int position_ = 0;
    int step_ = 3;
    int speed_ = 3;
    int halfWidth_ = 0;
    TWaitingPaintBox* paintBox_ = nullptr;
    QImage sprite_;
    QColor barColour_;
    QColor backgroundColour_;
    QColor borderColour_;
    int segments_ = 4;
    std::atomic<bool> stop_{false};
};

} // namespace commun
