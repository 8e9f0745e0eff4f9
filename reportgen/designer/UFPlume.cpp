/*
 * Runs a TPlumeGame in a small tool window: the timer steps it, mouse events on the panel steer
 * and launch it, and Draw paints its current state. Mouse moves and ticks change Game and then ask
 * for a repaint, so painting is left to the panel's OnPaint hook. Confine takes or frees the mouse
 * as the window gains or loses activation, and m_confined remembers which of the two holds.
 */
#include "UFPlume.h"

#include "ExtPanel.h"
#include "UDesignerForms.h"

#include "Dialogs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace reportgen {

TFPlume::TFPlume(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle(QStringLiteral("Plume"));
    setFixedSize(131, 125);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ColorFromBgr(13166320));
    setPalette(pal);
    setAutoFillBackground(true);
    ExtPanel1 = new commun::TExtPanel(this, commun::TExtPanelVariant::Designer);
    ExtPanel1->setGeometry(10, 10, 89, 97);
    ExtPanel1->setFrameShape(QFrame::NoFrame);
    // Without tracking, Qt reports moves only while a button is held, and the paddle would not
    // follow the pointer.
    ExtPanel1->setMouseTracking(true);
    ExtPanel1->installEventFilter(this);
    ExtPanel1->OnPaint = [this](commun::TExtPanel*) { Draw(); };
    LivesPanel = new QLabel(this);
    ScorePanel = new QLabel(this);
    LivesPanel->setGeometry(10, 108, 30, 16);
    ScorePanel->setGeometry(45, 108, 50, 16);
    for (QLabel* l : {LivesPanel, ScorePanel}) {
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
    }
    Timer1 = new QTimer(this);
    Timer1->setInterval(15);
    connect(Timer1, &QTimer::timeout, this, &TFPlume::OnTick);
    ShowStatus();
}

TFPlume::~TFPlume() { Confine(false); }

void TFPlume::ShowStatus() {
    LivesPanel->setText(QString::number(Game.Lives));
    ScorePanel->setText(QString::number(Game.Score));
}

void TFPlume::Confine(bool on) {
    // A repeated request is dropped, and so is one made while the window is hidden; code that
    // hides the window has to free the mouse first.
    if (on == m_confined || !isVisible())
        return;
    m_confined = on;
    if (on) {
        ExtPanel1->setCursor(Qt::BlankCursor);
        ExtPanel1->grabMouse(Qt::BlankCursor);
    } else {
        ExtPanel1->unsetCursor();
        ExtPanel1->releaseMouse();
    }
}

void TFPlume::OnTick() {
    const TPlumeGame::TickResult r = Game.Tick();
    ShowStatus();
    // The game now waits with its timer stopped until a press of a button other than the right one
    // starts it again in eventFilter.
    if (r == TPlumeGame::WallCleared || r == TPlumeGame::BallLost)
        Timer1->stop();
    if (r == TPlumeGame::BallLost)
        Confine(true);
    if (r == TPlumeGame::GameOver) {
        Timer1->stop();
        // Confine does nothing on a hidden window, so the mouse is freed before hide(). The
        // message takes parentWidget() as its parent because this window is no longer on screen.
        Confine(false);
        hide();
        dialogs::MessageDlg(QStringLiteral("Congratulations!\r\nFinal score : ") + QString::number(Game.Score),
                            dialogs::mtInformation, {dialogs::mbOK}, 0, parentWidget());
        done(QDialog::Accepted);
        return;
    }
    ExtPanel1->update();
}

bool TFPlume::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ExtPanel1) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const QPoint p = ExtPanel1->mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            Game.MouseMove(p.x());
            ExtPanel1->update();
            break;
        }
        case QEvent::MouseButtonPress:
            // The right button only gives the pointer back; the game itself keeps running.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                Confine(false);
            } else {
                Game.Click();
                Timer1->start();
            }
            return true;
        case QEvent::Enter:
            Confine(true);
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TFPlume::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Confine(true);
    else if (event->type() == QEvent::WindowDeactivate)
        Confine(false);
    return QDialog::event(event);
}

void TFPlume::Draw() {
    QPainter p(ExtPanel1);
    p.drawImage(0, 0, DesignerPicture(QStringLiteral("FOND")));
    p.drawImage(Game.PaddleX, Game.H - TPlumeGame::PaddleH - 2, DesignerPicture(QStringLiteral("RAQ")));
    const QImage block = DesignerPicture(QStringLiteral("BLOC"));
    // Blocks is indexed by column, then row, with a pitch of 17 by 9 pixels from (2, 2): column 3,
    // row 2 is drawn at (53, 20).
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 4; ++r)
            if (Game.Blocks[size_t(c)][size_t(r)])
                p.drawImage(2 + c * 17, 2 + r * 9, block);
    p.drawImage(Game.X, Game.Y, DesignerPicture(QStringLiteral("BALLE")));
}

} // namespace reportgen
