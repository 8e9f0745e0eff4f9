#pragma once
// The status window of tablemender: the step in words, a seconds counter and a bar that grows at
// each tick of a one-second timer and starts again once wider than the step text.

#include <QWidget>

class QLabel;
class QFrame;
class QTimer;

namespace tablemender {

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr; // "<ticks> /s"
    QLabel* Label2 = nullptr; // the current step
    QFrame* Shape1 = nullptr; // the bar
    QTimer* Timer1 = nullptr;

    void SetStep(const QString& text);
    int Ticks() const { return ticks_; }
    int BarWidth() const { return width_; }

    // Widths are counted in twips, as the bar's rule was written in them.
    static constexpr int StepWidthTwips = 2148;
    static constexpr int TwipsPerTick = 10;

public slots:
    void Timer1_Timer();

private:
    int ticks_ = 0;
    int width_ = 0;
};

} // namespace tablemender
