/*
 * Runs a brick-breaking game in a widget laid over a TGraphMenu. The game has no timer: paintEvent
 * calls Advance to step it, draws the state and asks for another paint, so the loop lasts as long
 * as Advance returns true. Keys are gathered by an application-wide event filter and acted on
 * later by pollKeys. Escape posts WM_BLOCKGAME to the parent, where a hook object owned by the
 * menu toggles the game away. InstallBlockGame must have attached that hook before ToggleBlockGame
 * or BlockGameOf has any effect.
 */
#include "UCasseBrique.h"

#include "UGraphMenu.h"
#include "WinMsg.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>

namespace homepanel {

namespace {

QFont pointFont(int points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    return f;
}

void centredText(QPainter& p, int width, int y, const QString& text, const QColor& colour,
                 int points) {
    p.setFont(pointFont(points));
    p.setPen(colour);
    const QFontMetrics fm(p.font());
    // drawText wants the baseline, so adding the ascent makes y the top of the line.
    p.drawText((width - fm.horizontalAdvance(text)) / 2, y + fm.ascent(), text);
}

} // namespace

// The game is given its random source and its sound as callbacks. The first answers 0 for an empty
// range, and the second reads FSound at each call, so the S key takes effect at once.
TCasseBrique::TCasseBrique(QWidget* parent)
    : QWidget(parent),
      game_([](int n) { return n <= 0 ? 0 : int(QRandomGenerator::global()->bounded(n)); },
            [this](int) {
                // the system's beep stands in for the tones
                if (FSound)
                    QApplication::beep();
            }) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Lets the paddle follow the mouse with no button held.
    setMouseTracking(true);
    setObjectName(QStringLiteral("TCasseBrique"));
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::ClickFocus);
    resize(400, 400);
    if (parent)
        setGeometry(parent->rect());
    // Set by hand because a hidden widget gets its resize event only when it is shown.
    game_.SetSize(width(), height());
    clock_.start();
    // Filtering on the application catches keys wherever its focus is; the destructor removes the
    // filter again.
    qApp->installEventFilter(this);
}

TCasseBrique::~TCasseBrique() { qApp->removeEventFilter(this); }

void TCasseBrique::resizeEvent(QResizeEvent*) { game_.SetSize(width(), height()); }

bool TCasseBrique::eventFilter(QObject*, QEvent* e) {
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Auto-repeat is skipped, so holding P pauses once instead of flickering.
        if (e->type() == QEvent::KeyPress && !k->isAutoRepeat()) {
            downKeys_.insert(k->key());
            // Ctrl is folded into the key as a high bit that Qt's key codes do not use: Ctrl+D is
            // stored as 0x40000044.
            pressedKeys_.insert(k->key() | (k->modifiers() & Qt::ControlModifier ? 0x40000000 : 0));
            update();
        }
    } else if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!k->isAutoRepeat())
            downKeys_.remove(k->key());
    }
    // Keys are only watched, never swallowed, so they still reach their usual receiver.
    return false;
}

void TCasseBrique::pollKeys() {
    // Works on a copy and empties the set, so each press is handled once. Two presses of the same
    // key between polls count as one.
    const QSet<int> keys = pressedKeys_;
    pressedKeys_.clear();
    for (int key : keys) {
        const bool ctrl = key & 0x40000000;
        const int k = key & ~0x40000000;
        if (ctrl && k == Qt::Key_D)
            TBrickGame::Debug = !TBrickGame::Debug;
        else if (k == Qt::Key_S)
            FSound = !FSound;
        else if (game_.FStarted && k == Qt::Key_P)
            game_.FPaused = !game_.FPaused;
        else if (game_.FStarted && k == Qt::Key_Plus)
            game_.FasterBalls();
    }
}

bool TCasseBrique::Advance() {
    // Both sets are checked: a quick tap may already be released, but it is still in pressedKeys_.
    if (downKeys_.contains(Qt::Key_Escape) || pressedKeys_.contains(Qt::Key_Escape)) {
        if (!FClosing && parentWidget()) {
            // Further paints may come before the game is removed; the flag keeps the request to a
            // single message.
            FClosing = true;
            winmsg::PostMessage(winmsg::RegisterWindow(parentWidget()), WM_BLOCKGAME, 0, 0);
        }
        return false;
    }
    const qint64 now = clock_.elapsed();
    if (now - FFpsTick >= 50)
        pollKeys();
    // At least 4 ms pass between steps, and a paint makes one step at most. Time lost to slow
    // painting is not caught up, so the game slows down with it.
    if (now - FLastStep > 3) {
        FLastStep = now;
        game_.Step();
    }
    ++FFrameCount;
    if (now - FFpsTick >= 1000) {
        FFps = FFrameCount;
        FFrameCount = 0;
        FFpsTick = now;
    }
    return true;
}

void TCasseBrique::drawStartScreen(QPainter& p) {
    centredText(p, width(), height() / 3, QStringLiteral("Click to play again"), QColor(192, 192, 192), 24);
    const QStringList lines = {QStringLiteral("Use ESC key to quit"), QStringLiteral("Use P key to pause/unpause"),
                               QStringLiteral("Use S key to activate/desactivate sounds"),
                               QStringLiteral("Use + key to increase balls speed")};
    p.setFont(pointFont(12));
    const int step = QFontMetrics(p.font()).height();
    for (int i = 0; i < lines.size(); ++i)
        centredText(p, width(), 2 * height() / 3 + i * step, lines[i], QColor(128, 128, 128), 12);
}

void TCasseBrique::drawScore(QPainter& p) {
    centredText(p, width(), height() / 2, QStringLiteral("Score : %1").arg(game_.FScore), Qt::yellow, 20);
}

void TCasseBrique::drawBoard(QPainter& p) {
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, Qt::black);
    g.setColorAt(1, QColor(192, 192, 192));
    p.fillRect(rect(), g);
    p.setPen(Qt::red);
    p.setBrush(Qt::NoBrush);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawRect(0, 0, width() - 1, 50);
    p.setFont(pointFont(10));
    p.setPen(Qt::white);
    const int ascent = QFontMetrics(p.font()).ascent();
    p.drawText(5, 5 + ascent, QStringLiteral("Balls in game : %1").arg(game_.FBalls.size()));
    p.drawText(5, 20 + ascent, QStringLiteral("Blocks left : %1").arg(game_.FBlocks.size()));
    p.drawText(200, 5 + ascent, QStringLiteral("Score : %1").arg(game_.FScore));
    for (const auto& b : game_.FBlocks)
        b->Draw(p);
    // Drawn from last to first, so where bonuses overlap the earliest is on top.
    for (size_t i = game_.FBonuses.size(); i-- > 0;)
        game_.FBonuses[i]->Draw(p);
    for (const auto& b : game_.FBalls)
        b->Draw(p);
}

void TCasseBrique::Draw(QPainter& p) {
    if (!game_.FStarted) {
        p.fillRect(rect(), Qt::black);
        drawStartScreen(p);
    } else if (game_.FGameOver) {
        // Nothing is filled here: the widget is marked opaque, so the last board stays visible
        // behind the text.
        centredText(p, width(), height() / 6, QStringLiteral("Game Over"), Qt::red, 50);
        drawStartScreen(p);
        drawScore(p);
    } else if (game_.FWon) {
        centredText(p, width(), 50, QStringLiteral("You Win !"), Qt::red, 50);
        drawStartScreen(p);
        drawScore(p);
    } else {
        drawBoard(p);
    }
    // Set at each draw so that the paddle stays 2 pixels above the bottom after a resize.
    game_.FPaddle.FTop = height() - game_.FPaddle.FElemHeight - 2;
    game_.FPaddle.Draw(p);
    if (game_.FPaused)
        centredText(p, width(), height() / 2, QStringLiteral("Paused"), QColor(192, 192, 192), 28);
    if (TBrickGame::Debug) {
        p.setFont(pointFont(10));
        p.setPen(Qt::white);
        p.drawText(width() - 100, 5 + QFontMetrics(p.font()).ascent(), QStringLiteral("Fps : %1").arg(FFps));
        p.drawText(width() - 100, 20 + QFontMetrics(p.font()).ascent(), QStringLiteral("Debug ON"));
    }
}

void TCasseBrique::paintEvent(QPaintEvent*) {
    // Returning without update() ends the loop.
    if (!Advance())
        return;
    QPainter p(this);
    Draw(p);
    update(); // the loop: every paint asks for the next
}

void TCasseBrique::mouseMoveEvent(QMouseEvent* e) { game_.MovePaddle(int(e->position().x())); }

void TCasseBrique::mousePressEvent(QMouseEvent* e) {
    setFocus();
    game_.Press(e->button() == Qt::LeftButton, e->modifiers() & Qt::ControlModifier,
                e->modifiers() & Qt::ShiftModifier);
}

namespace {

class TBlockGameHook : public QObject {
public:
    // The menu is the parent, so the hook dies with it and hookOf can find it among its children.
    // The game's parent is this menu too, which is why Advance's message arrives here.
    explicit TBlockGameHook(TGraphMenu* menu) : QObject(menu), menu_(menu) {
        setObjectName(QStringLiteral("BlockGameHook"));
        winmsg::RegisterWindow(menu, [this](UINT msg, WPARAM, LPARAM) -> LRESULT {
            if (msg == WM_BLOCKGAME)
                Toggle();
            return 0;
        });
        menu->installEventFilter(this);
        qApp->installEventFilter(this);
    }
    ~TBlockGameHook() override { qApp->removeEventFilter(this); }

    void Toggle() {
        if (game_) {
            TCasseBrique* g = game_;
            // Cleared before the rest, because the filter blocks the menu's painting while game_
            // is set.
            game_ = nullptr;
            g->hide();
            // Deletion waits for the event loop, since an event of the game may still be in
            // progress.
            g->deleteLater();
            menu_->update();
            return;
        }
        game_ = new TCasseBrique(menu_);
        game_->setGeometry(menu_->rect());
        game_->show();
        game_->raise();
    }
    TCasseBrique* Game() const { return game_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1 &&
                !static_cast<QKeyEvent*>(e)->isAutoRepeat())
                f1Down_ = e->type() == QEvent::KeyPress;
            break;
        case QEvent::MouseButtonPress:
            if (watched == menu_) {
                auto* m = static_cast<QMouseEvent*>(e);
                const auto mods = m->modifiers();
                if (m->button() == Qt::MiddleButton && (mods & Qt::ControlModifier) &&
                    (mods & Qt::ShiftModifier) && f1Down_ && !menu_->Editing())
                    Toggle();
            }
            break;
        case QEvent::Paint:
            if (watched == menu_ && game_)
                return true; // the game covers the control
            break;
        case QEvent::Resize:
            // The game then gets its own resize event, which passes the new size on to SetSize.
            if (watched == menu_ && game_)
                game_->setGeometry(menu_->rect());
            break;
        default:
            break;
        }
        return false;
    }

private:
    TGraphMenu* menu_;
    // Becomes null by itself if the game is destroyed elsewhere, for instance together with the
    // menu's children.
    QPointer<TCasseBrique> game_;
    bool f1Down_ = false;
};

TBlockGameHook* hookOf(TGraphMenu* menu) {
    // Searching direct children only keeps a hook belonging to a nested menu from being taken for
    // this one's.
    return menu ? menu->findChild<TBlockGameHook*>(QStringLiteral("BlockGameHook"),
                                                   Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

void InstallBlockGame(TGraphMenu* menu) {
    // A second call for the same menu does nothing, so it has one hook at most.
    if (menu && !hookOf(menu))
        new TBlockGameHook(menu);
}

TCasseBrique* BlockGameOf(TGraphMenu* menu) {
    TBlockGameHook* h = hookOf(menu);
    // Null both when no hook is installed and when no game is open.
    return h ? h->Game() : nullptr;
}

void ToggleBlockGame(TGraphMenu* menu) {
    if (TBlockGameHook* h = hookOf(menu))
        h->Toggle();
}

} // namespace homepanel
