/*
 * Plays a snake game on a 640 by 640 pixel board, one step at a time. A timer calls BoucleJeu,
 * which counts calls up to Delay, then turns the keys in Held into a direction, moves the snake
 * and asks for a repaint. TSnake::Move looks up what the head touches in the TObstacle it points
 * to and leaves the outcome in State, which the window reads to end one game and prepare the next.
 * Showing the window lays out a board, but the loop starts only when Space is released.
 */
#include "UGame.h"

#include "Dialogs.h"
#include "UInfo.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>

namespace querydesk {

namespace {

// Kinds 0 and 2 share the grey default, so a kind 2 item looks just like a wall.
QColor kindColour(int kind) {
    switch (kind) {
    case 1: return QColor(0, 128, 128);
    case 3: return QColor(128, 128, 0);
    case 4: return QColor(128, 0, 0);
    default: return QColor(192, 192, 192);
    }
}

} // namespace

void TObstacle::Add(int kind, int x, int y) {
    Items.push_back({kind, QRect(x, y, Size, Size), true});
}

void TObstacle::KeepKind(int kind) {
    std::erase_if(Items, [kind](const TObstacleObj& o) { return o.Kind != kind; });
}

int TObstacle::LiveCount(int kind) const {
    int n = 0;
    for (const TObstacleObj& o : Items)
        n += o.Live && o.Kind == kind;
    return n;
}

// The pointer leads into Items, so adding or removing objects can invalidate it. Dead objects are
// passed over, which is how an eaten item stops counting.
TObstacleObj* TObstacle::Hit(const QRect& square) {
    for (TObstacleObj& o : Items)
        if (o.Live && o.Square.intersects(square))
            return &o;
    return nullptr;
}

void TObstacle::Paint(QPainter& p) const {
    p.setPen(QColor(192, 192, 192));
    for (const TObstacleObj& o : Items)
        if (o.Live) {
            p.setBrush(kindColour(o.Kind));
            p.drawRect(o.Square.adjusted(0, 0, -1, -1));
        }
}

void TSnake::AddSegments(int n) {
    for (int i = 0; i < n; ++i) {
        TSnakeQueue s = Segments.back();
        static const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
        // One step behind the last segment, against its direction.
        s.Square.translate(-dx[s.Direction] * Step(), -dy[s.Direction] * Step());
        s.Previous = s.Square;
        s.Kind = 2;
        if (Segments.back().Kind != 0)
            Segments.back().Kind = 1;
        Segments.push_back(s);
    }
}

// Stops at the head, however large n is, and marks the new last segment as the tail.
void TSnake::RemoveSegments(int n) {
    for (int i = 0; i < n && Segments.size() > 1; ++i) {
        Segments.pop_back();
        Segments.back().Kind = Segments.size() == 1 ? 0 : 2;
    }
}

void TSnake::PlaceHead(int col, int row) {
    if (Segments.empty())
        Segments.push_back({});
    TSnakeQueue& h = Segments.front();
    h.Kind = 0;
    h.Square = QRect(col * Step(), row * Step(), Step(), Step());
    h.Previous = h.Square;
}

void TSnake::Reset() {
    Repaint = true;
    RemoveSegments(99);
}

void TSnake::flash() {
    ++Flashes;
    Repaint = true;
    if (OnFlash)
        OnFlash();
}

// Resizes first, then judges the square the head reached on the previous step, then advances. An
// item is therefore eaten one step after the head arrives on it, and the snake still advances on
// the step that sets Lost.
void TSnake::Move() {
    if (Growth > 0) {
        AddSegments(1);
        --Growth;
    }
    if (Shrink > 0) {
        RemoveSegments(1);
        --Shrink;
    }
    // Taken after AddSegments, whose push_back may reallocate Segments and leave an earlier
    // reference dangling.
    TSnakeQueue& head = Segments.front();
    State = Running;
    const QRect cell = head.Square.adjusted(0, 0, -Gap, -Gap);
    if (TObstacleObj* o = Objects ? Objects->Hit(cell) : nullptr) {
        Repaint = true;
        switch (o->Kind) {
        case 1:
            o->Live = false;
            ++Score;
            // Paid out one segment per Move, starting with the next one, so one item lengthens the
            // snake over five steps.
            Growth += 5;
            State = AteItem;
            break;
        case 3:
            o->Live = false;
            ++Score;
            Shrink += 3;
            break;
        case 4:
            o->Live = false;
            Score += 10;
            break;
        default:
            // Walls and kind 2 items stay live, so an invincible snake passes through them with a
            // flash.
            if (!Invincible)
                State = Lost;
            flash();
        }
    }
    // Turning straight back loses here: with segments on cells 0, 1 and 2, reversing puts both
    // head and tail on cell 1, and the next Move finds them equal.
    if (!Invincible)
        for (size_t i = 1; i < Segments.size(); ++i)
            if (Segments[i].Square == head.Square) {
                State = Lost;
                flash();
                break;
            }
    // Tested last, so it replaces a State set above. Kinds 2, 3 and 4 need not be eaten to win.
    if (Objects && Objects->LiveCount(1) == 0)
        State = Won;
    // Old squares are saved before anything moves, because the loop below sends each segment to
    // where the one ahead of it stood.
    for (TSnakeQueue& s : Segments)
        s.Previous = s.Square;
    static const int dx[] = {0, 1, 0, -1}, dy[] = {-1, 0, 1, 0};
    head.Square.translate(dx[head.Direction] * Step(), dy[head.Direction] * Step());
    for (size_t i = 1; i < Segments.size(); ++i) {
        TSnakeQueue& s = Segments[i];
        const QRect target = Segments[i - 1].Previous;
        if (target.x() > s.Square.x())
            s.Direction = 1;
        else if (target.x() < s.Square.x())
            s.Direction = 3;
        else if (target.y() > s.Square.y())
            s.Direction = 2;
        else if (target.y() < s.Square.y())
            s.Direction = 0;
        s.Square = target;
    }
}

void TSnake::Paint(QPainter& p) const {
    p.setPen(Qt::black);
    for (const TSnakeQueue& s : Segments) {
        p.setBrush(s.Kind == 0 ? QColor(Qt::red) : s.Kind == 1 ? QColor(0, 255, 0) : QColor(Qt::blue));
        p.drawRect(QRect(s.Square.topLeft(), QSize(Cell, Cell)));
    }
}

TF_Game::TF_Game(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Game");
    setWindowTitle("Sssssnake");
    setFixedSize(640, 688);
    Objects.Size = 15;
    for (int i = 0; i < 40; ++i) {
        Objects.Add(0, 16 * i, 0);
        Objects.Add(0, 16 * i, 624);
    }
    for (int i = 1; i < 39; ++i) {
        Objects.Add(0, 0, 16 * i);
        Objects.Add(0, 624, 16 * i);
    }
    Snake.Objects = &Objects;
    Snake.State = TSnake::Lost;
    Snake.OnFlash = [this] {
        for (int i = 0; i < 6 && isVisible(); ++i) {
            setStyleSheet(i % 2 ? "background: white" : "background: red");
            repaint();
        }
        setStyleSheet({});
    };
    Random = [](int n) { return int(QRandomGenerator::global()->bounded(n)); };
    m_loop = new QTimer(this);
    // An interval of 0 fires as often as the event loop allows, so the pace comes from Delay,
    // counted in calls and not in milliseconds.
    m_loop->setInterval(0);
    connect(m_loop, &QTimer::timeout, this, [this] { BoucleJeu(); });
}

void TF_Game::SetTitle(const QString& title) {
    Title = title;
}

void TF_Game::ReadTitle() {
    QString rest = Title;
    rest.replace(rest.indexOf(TF_Info::RevealWord), TF_Info::RevealWord.size(), QString());
    TitleInvincible = rest.contains(CheatWord);
    if (TitleInvincible)
        rest.replace(rest.indexOf(CheatWord), CheatWord.size(), QString());
    // What is left after removing the words is the delay: " 3000" gives 3000, while an empty or
    // non-numeric rest gives 5000.
    bool ok = false;
    TitleDelay = rest.trimmed().toInt(&ok);
    if (!ok)
        TitleDelay = 5000;
}

void TF_Game::PlaceObjets() {
    Objects.KeepKind(0);
    int placed = 0;
    while (placed < 20) {
        const int r = Random(38), s = Random(38);
        const int x = 16 * (r + 1), y = 16 * (s + 1);
        // The 40-pixel square reaches two cells right and down, which spaces items out and keeps
        // them off the far walls: x = 592 would span to 631 and touch the wall at 624, so 576 is
        // the largest x accepted.
        if (Objects.Hit(QRect(x, y, 40, 40)))
            continue;
        const int d = Random(10);
        Objects.Add(d == 1 ? 2 : d == 2 ? 3 : d == 3 ? 4 : 1, x, y);
        ++placed;
    }
}

void TF_Game::NouvellePartie() {
    Counter = 0;
    Snake.Invincible = TitleInvincible;
    // Read before State returns to Running, since a win keeps the score and shortens the delay
    // while a loss starts afresh.
    const int before = Snake.State;
    if (!Snake.Segments.empty())
        Snake.Reset();
    PlaceObjets();
    if (before == TSnake::Won) {
        Snake.Score += 10;
        // Integer division: 5000 becomes 4545 after one win and 4131 after two.
        Delay = Delay * 100 / 110;
    } else {
        Snake.Score = 0;
        Delay = TitleDelay;
    }
    // PlaceHead supplies the segment that the next two calls need, and the direction decides where
    // the body goes: a head at y = 304 facing up puts it at 320 and 336.
    Snake.PlaceHead(19, 19);
    Snake.SetDirection(0);
    Snake.AddSegments(2);
    Snake.State = TSnake::Running;
    update();
}

bool TF_Game::LoopRunning() const { return m_loop->isActive(); }
void TF_Game::StartLoop() { m_loop->start(); }
void TF_Game::StopLoop() { m_loop->stop(); }

void TF_Game::BoucleJeu() {
    // Checked ahead of the count, so closing does not wait for the next step.
    if (Held.contains(Qt::Key_Escape)) {
        StopLoop();
        close();
        return;
    }
    if (++Counter < Delay)
        return;
    if (Held.contains(Qt::Key_End)) {
        EndSwitch = !EndSwitch;
        if (!EndSwitch)
            QApplication::beep();
    }
    // This step is still played. Releasing Space restarts the loop in keyReleaseEvent, so the game
    // pauses while the key is held.
    if (Held.contains(Qt::Key_Space))
        StopLoop();
    if (Held.contains(Qt::Key_Down))
        Snake.SetDirection(2);
    else if (Held.contains(Qt::Key_Up))
        Snake.SetDirection(0);
    else if (Held.contains(Qt::Key_Right))
        Snake.SetDirection(1);
    else if (Held.contains(Qt::Key_Left))
        Snake.SetDirection(3);
    Snake.Move();
    if (Snake.State == TSnake::Lost || Snake.State == TSnake::Won) {
        // Stopped before the message box, whose own event loop would otherwise let the timer play
        // on behind it.
        StopLoop();
        const QString text = Snake.State == TSnake::Lost ? "Perdu" : "Gagné ... nouvelle partie ...";
        if (OnMessage)
            OnMessage(text);
        else
            dialogs::MessageDlgCaption("Sssssnake", text, dialogs::mtInformation, {dialogs::mbOK},
                                       dialogs::mbOK, this);
        NouvellePartie();
    }
    update();
    Counter = 0;
}

void TF_Game::PaintBoard(QPainter& p) {
    p.fillRect(QRect(0, 0, 640, 640), Qt::white);
    Objects.Paint(p);
    Snake.Paint(p);
    QPainterPath strip;
    // Insets by half the 3-pixel pen, so the outline stays inside the strip.
    strip.addRoundedRect(QRectF(ScoreStrip).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    p.fillRect(ScoreStrip, Qt::white);
    p.setPen(QPen(QColor(0, 0, 128), 3));
    p.setBrush(Qt::white);
    p.drawPath(strip);
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    const int y = ScoreStrip.top() + ScoreStrip.height() / 2 - 5 + p.fontMetrics().ascent() / 2;
    p.drawText(ScoreStrip.left() + 10, y, "Score : " + QString::number(Snake.Score));
    p.drawText(ScoreStrip.left() + 300, y, "Reste : " + QString::number(Objects.LiveCount(1)));
    Snake.Repaint = false;
}

void TF_Game::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintBoard(p);
}

void TF_Game::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Must come first: NouvellePartie uses the delay and the invincibility read here.
    ReadTitle();
    NouvellePartie();
}

void TF_Game::keyPressEvent(QKeyEvent* e) {
    if (!e->isAutoRepeat())
        Held.insert(e->key());
    if (e->key() == Qt::Key_Escape)
        return; // not the dialog's own reject: the loop watches it
    QDialog::keyPressEvent(e);
}

void TF_Game::keyReleaseEvent(QKeyEvent* e) {
    // A held key also sends auto-repeat releases; accepting them would drop it from Held while it
    // is still down.
    if (e->isAutoRepeat())
        return;
    Held.remove(e->key());
    if (e->key() == Qt::Key_Space && !LoopRunning() && Snake.State != TSnake::Lost &&
        Snake.State != TSnake::Won)
        StartLoop();
    else if (e->key() == Qt::Key_Escape && !LoopRunning())
        close();
}

void TF_Game::closeEvent(QCloseEvent* e) {
    StopLoop();
    QDialog::closeEvent(e);
}

} // namespace querydesk
