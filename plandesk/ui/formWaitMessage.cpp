/*
 * Keeps a wait message with a turning picture alive during work that blocks the event loop, and
 * shows lengths in a separate measure window. setMessage drives the first: it sizes, places and
 * shows the window, then steps and paints the picture at once instead of waiting for the timer.
 * The measure window only formats the numbers handed to it.
 */
#include "formWaitMessage.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace plandesk {

TWaitAnimation::TWaitAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Image1"));
    setFixedSize(32, 32);
    timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, [this] { step(); });
}

void TWaitAnimation::start() {
    timer->start();
}

void TWaitAnimation::stop() {
    timer->stop();
}

bool TWaitAnimation::isRunning() const {
    return timer->isActive();
}

void TWaitAnimation::step() {
    current = (current + 1) % kFrames;
    update();
}

void TWaitAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const double r = std::min(width(), height()) / 2.0 - 5;
    p.setPen(Qt::NoPen);
    // The dot of the current frame is the darkest; the others fade behind it.
    for (int i = 0; i < kFrames; ++i) {
        // Adding kFrames keeps the remainder from going negative. With current 0, dot 7 has age 1
        // and opacity 227, dot 1 has age 7 and opacity 59. More than 10 frames would push the
        // opacity below zero.
        const int age = (current - i + kFrames) % kFrames;
        const double a = 2 * std::numbers::pi * i / kFrames;
        p.setBrush(QColor(30, 80, 160, 255 - age * 28));
        // Sine for x and minus cosine for y put dot 0 at the top and go clockwise, as y grows
        // downwards.
        p.drawEllipse(QPointF(c.x() + r * std::sin(a), c.y() - r * std::cos(a)), 3.5, 3.5);
    }
}

TfrmWaitMessage::TfrmWaitMessage(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmWaitMessage"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(6, 2, 6, 2);
    Image1 = new TWaitAnimation(this);
    Label1 = new QLabel(QStringLiteral("Vérification des emplacements en cours..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(QFont(QStringLiteral("Arial"), 16, QFont::Bold));
    lblMessage = Label1;
    h->addWidget(Image1);
    h->addWidget(Label1, 1);
    resize(406, 37);
}

void TfrmWaitMessage::placeMessage(const QString& text) {
    // The QPointer turns null when the viewer is destroyed, and the window then stays where it is.
    // For a viewer of 800 by 600 at (100, 50) and a width of 406, it goes to x 297, y 350: centred
    // across, its top edge at mid-height.
    if (viewerWidget) {
        const QPoint o = viewerWidget->mapToGlobal(QPoint(0, 0));
        move(o.x() + viewerWidget->width() / 2 - width() / 2, o.y() + viewerWidget->height() / 2);
    }
    if (!text.isEmpty())
        Label1->setText(text);
}

void TfrmWaitMessage::setMessage(const QString& text) {
    if (text.isEmpty()) {
        Image1->stop();
        hide();
        return;
    }
    // A longer text widens the window before it is centred.
    Label1->setText(text);
    if (width() < sizeHint().width())
        resize(sizeHint().width(), height());
    placeMessage(text);
    show();
    raise();
    Image1->start();
    // Starting a running timer begins its 100 ms again, so messages that come faster would freeze
    // the picture without this step.
    Image1->step();
    repaint();
    // Handles the window system's events now and holds back clicks and keys. Timers and other
    // handlers can still run inside this call.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The viewer's window may just have been placed by the window manager (it had only just
    // opened): centred again over where the viewer stands now.
    placeMessage(QString());
}

TfrmMeasure::TfrmMeasure(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmMeasure"));
    setWindowTitle(QStringLiteral("Mesure"));
    auto* f = new QFormLayout(this);
    lblDistance = new QLabel(this);
    lblDistance->setObjectName(QStringLiteral("lblDistance"));
    lblCumul = new QLabel(this);
    lblCumul->setObjectName(QStringLiteral("lblCumul"));
    f->addRow(QStringLiteral("Distance :"), lblDistance);
    f->addRow(QStringLiteral("Distance cumulée :"), lblCumul);
    QFont bold = lblDistance->font();
    bold.setBold(true);
    lblDistance->setFont(bold);
    lblCumul->setFont(bold);
    lblDistance->setText(QStringLiteral("0 m"));
    lblCumul->setText(QStringLiteral("0 m"));
    resize(302, 56);
}

QString TfrmMeasure::metres(double d) {
    // Hundredths rounded half to even, shown with the French decimal comma.
    const double hundredths = std::nearbyint(d * 100);
    return QLocale(QLocale::French).toString(hundredths / 100, 'f', 2) + QStringLiteral(" m");
}

void TfrmMeasure::setDistance(double d) {
    lblDistance->setText(metres(d));
}

void TfrmMeasure::setCumul(double d) {
    lblCumul->setText(metres(d));
}

} // namespace plandesk
