#include "UForm1.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>

namespace tablemender {

namespace {
// 1440 twips an inch at 96 pixels an inch.
int pixels(int twips) {
    return twips * 96 / 1440;
}
} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("Mise à Jour"));
    setFixedSize(pixels(3300), pixels(1500));
    // The step's text takes the form's width, margins kept: "Sauvegarde des Données" is wider
    // than the bar's run at the default font. The bar keeps its own rule.
    Label2 = new QLabel(this);
    Label2->setGeometry(pixels(360), pixels(240), width() - 2 * pixels(360), pixels(300));
    Shape1 = new QFrame(this);
    Shape1->setFrameShape(QFrame::NoFrame);
    Shape1->setAutoFillBackground(true);
    QPalette p = Shape1->palette();
    p.setColor(QPalette::Window, QColor(0, 0, 128));
    Shape1->setPalette(p);
    Shape1->setGeometry(pixels(360), pixels(600), 0, pixels(120));
    Label1 = new QLabel(this);
    Label1->setGeometry(pixels(360), pixels(840), pixels(StepWidthTwips), pixels(300));
    Label1->setText(QStringLiteral("0 /s"));
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1_Timer);
    Timer1->start();
}

void TForm1::SetStep(const QString& text) {
    Label2->setText(text);
    Label2->repaint();
}

void TForm1::Timer1_Timer() {
    ++ticks_;
    width_ += TwipsPerTick;
    Shape1->resize(pixels(width_), Shape1->height());
    Label1->setText(QString::number(ticks_) + QStringLiteral(" /s"));
    if (width_ > StepWidthTwips)
        width_ = 0;
}

} // namespace tablemender
