#pragma once
// Small plan windows: the stay-on-top wait message shown during long work, and the measure
// window that shows the last segment and the total length of the measuring line.
//
// The wait message sits over the middle of the viewer; its picture turns (a ring of dots drawn
// here, one step every 100 ms) while the window is shown, and each message shown steps it too,
// so that a long run of messages still moves without the event loop.

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace plandesk {

class TWaitAnimation : public QWidget {
public:
    explicit TWaitAnimation(QWidget* parent);
    void start();
    void stop();
    void step();
    bool isRunning() const;
    int frame() const { return current; }
    static constexpr int kFrames = 8;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QTimer* timer = nullptr;
    int current = 0;
};

class TfrmWaitMessage : public QWidget {
public:
    explicit TfrmWaitMessage(QWidget* owner);
    void setViewer(QWidget* viewer) { viewerWidget = viewer; }
    // Over the middle of the viewer, on top; takes the text unless it is empty.
    void placeMessage(const QString& text);
    // Shown with the text; an empty text hides it.
    void setMessage(const QString& text);
    QLabel* Label1 = nullptr;
    QLabel* lblMessage = nullptr; // the same label
    TWaitAnimation* Image1 = nullptr;

private:
    QPointer<QWidget> viewerWidget;
};

class TfrmMeasure : public QWidget {
public:
    explicit TfrmMeasure(QWidget* owner);
    void setDistance(double d);
    void setCumul(double d);
    static QString metres(double d);
    QLabel* lblDistance = nullptr;
    QLabel* lblCumul = nullptr;
};

} // namespace plandesk
