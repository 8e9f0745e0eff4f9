/*
 * Frames one or several selected sibling widgets and lets the mouse or the arrow keys move and
 * resize them. Accroche attaches a widget and shows the frame under the same parent; Decroche and
 * DecrocheTout undo this. Hovering chooses DragStyle through ZoneAt, a press stores m_press, and
 * further moves just show the rectangle from ComputeRect on an overlay. The release computes it
 * once more and hands it to SetBounds, which changes the attached widgets. Mouse points are in the
 * frame's own coordinates, while rectangles are in its parent's.
 */
#include "Poignee.h"

#include "ExtPanel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reportgen {

// The rubber band (a dotted focus rectangle) or the guide lines, over the widget it covers.
class TRubberOverlay : public QWidget {
public:
    explicit TRubberOverlay(QWidget* parent) : QWidget(parent) {
        // The overlay lies on top of everything while a drag is shown, so it must let mouse events
        // through to the widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
        hide();
    }
    QRect Rect;
    bool Guides = false;

    void ShowRect(const QRect& r, bool guides) {
        Rect = r;
        Guides = guides;
        // The host may have been resized since the last drag, so its area is taken again each
        // time.
        setGeometry(parentWidget()->rect());
        show();
        raise();
        update();
    }
    void Clear() {
        Rect = QRect();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (Rect.isNull())
            return;
        QPainter p(this);
        QPen pen(Qt::black, 1, Qt::DotLine);
        p.setPen(pen);
        // Right and bottom are taken as x + width, one past the last pixel, since QRect::right()
        // would give one less.
        const int l = Rect.x(), t = Rect.y(), r = Rect.x() + Rect.width(),
                  b = Rect.y() + Rect.height();
        if (Guides) {
            p.drawLine(l, 1, l, height());
            p.drawLine(r, 1, r, height());
            p.drawLine(1, t, width(), t);
            p.drawLine(1, b, width(), b);
        } else {
            // A one pixel pen paints one pixel more than the width passed, hence the - 1: x 10 and
            // width 20 cover columns 10 to 29.
            p.drawRect(l, t, r - l - 1, b - t - 1);
        }
    }
};

namespace {

bool IsHandle(const QWidget* w) { return qobject_cast<const TPoignee*>(w) != nullptr; }

bool IsForm(const QWidget* w) { return w->isWindow(); }

// Only windows, extended panels and pictures have a canvas for the guide lines.
bool HasCanvas(const QWidget* w) {
    return w && (w->isWindow() || qobject_cast<const QDialog*>(w) ||
                 qobject_cast<const QMainWindow*>(w) || qobject_cast<const commun::TExtPanel*>(w) ||
                 qobject_cast<const QLabel*>(w));
}

} // namespace

// Starts hidden and disabled, as there is nothing to frame before Accroche. Mouse tracking
// delivers moves without a button, which mouseMoveEvent needs to choose the drag zone.
TPoignee::TPoignee(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(24, 24);
    setEnabled(false);
    hide();
}

TPoignee::~TPoignee() { ReleaseCapture(); }

void TPoignee::SetColor(const QColor& colour) {
    m_color = colour;
    update();
}

void TPoignee::SetSecondaryColor(const QColor& colour) {
    m_secondary = colour;
    update();
}

void TPoignee::SetLocked(bool locked) {
    m_locked = locked;
    if (locked)
        setCursor(Qt::ForbiddenCursor);
    else
        unsetCursor();
}

void TPoignee::SetGridX(int step) { m_gridX = std::clamp(step, 1, 40); }
void TPoignee::SetGridY(int step) { m_gridY = std::clamp(step, 1, 40); }

// Overwrites steps set earlier with SetGridX and SetGridY; turning the grid off means a step of 1,
// not 0.
void TPoignee::SetSnapToGrid(bool on) {
    m_gridX = m_gridY = on ? 8 : 1;
}

QWidget* TPoignee::Controls(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return m_controls[size_t(index)];
}

int TPoignee::IndexOf(const QWidget* control) const {
    auto it = std::find(m_controls.begin(), m_controls.end(), control);
    return it == m_controls.end() ? -1 : int(it - m_controls.begin());
}

// The frame spans the union of its widgets, gaps included, so a point inside the frame may still
// lie on none of them.
bool TPoignee::PointInControls(const QPoint& parentPoint) const {
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](QWidget* c) { return c->geometry().contains(parentPoint); });
}

QRect TPoignee::UnionOfControls() const {
    QRect u;
    for (QWidget* c : m_controls)
        u = u.isNull() ? c->geometry() : u.united(c->geometry());
    return u;
}

// Changes the frame alone; SetBounds is the one that carries the attached widgets along.
void TPoignee::PlaceWithoutMoving(const QRect& bounds) { setGeometry(bounds); }

void TPoignee::Capture() {
    // The press that selected the object drags it at once: only while a button is held.
    if (isVisible() && QApplication::mouseButtons() != Qt::NoButton && !m_captured) {
        grabMouse();
        m_captured = true;
    }
}

// Does nothing without a grab of its own, so it can be called from any path that ends a drag or a
// selection.
void TPoignee::ReleaseCapture() {
    if (m_captured) {
        releaseMouse();
        m_captured = false;
    }
}

// Adds a widget to the selection. Null is ignored and a window is refused with EBadChild, since
// the frame has to live beside the widget in a common parent.
void TPoignee::Accroche(QWidget* control) {
    if (!control)
        return;
    if (IsForm(control))
        throw EBadChild();
    // The ratios are taken before the duplicate test, so attaching a widget again refreshes them.
    // With several widgets, those of the last one attached apply. A zero size keeps the former
    // ratio instead of dividing by zero.
    if (control->width() > 0)
        m_ratioHW = double(control->height()) / control->width();
    if (control->height() > 0)
        m_ratioWH = double(control->width()) / control->height();
    if (IndexOf(control) >= 0)
        return;
    // All attached widgets share one parent, because their positions are used directly as
    // coordinates beside the frame. A widget from elsewhere therefore starts a new selection, and
    // OnDecroche runs for the old one.
    if (HasControls() && control->parentWidget() != parentWidget())
        DecrocheTout();
    if (HasControls()) {
        PlaceWithoutMoving(geometry().united(control->geometry()));
        m_controls.push_back(control);
        ComputeRect(m_press.x(), m_press.y());
    } else {
        if (parentWidget() != control->parentWidget()) {
            // The overlay is a child of its host and would not follow the frame to the new parent;
            // DrawRubberBand creates another when needed.
            delete m_overlay;
            m_overlay = nullptr;
            setParent(control->parentWidget());
        }
        m_rubber = QRect();
        setEnabled(true);
        // setParent hides a widget, so it has to be shown again; Capture below also does nothing
        // while the frame is hidden.
        show();
        PlaceWithoutMoving(control->geometry());
        m_controls.push_back(control);
    }
    DragStyle = dsMove;
    raise();
    Capture();
    if (KeepFocus)
        setFocus();
    if (OnAccroche)
        OnAccroche(this, control);
}

// Removes one widget and ignores one that is not attached. The order of the others is kept, so
// removing the first makes the next one the reference object in PaintMultiple.
void TPoignee::Decroche(QWidget* control) {
    const int i = IndexOf(control);
    if (i < 0)
        return;
    m_controls.erase(m_controls.begin() + i);
    if (HasControls()) {
        PlaceWithoutMoving(UnionOfControls());
    } else {
        m_locked = false;
        unsetCursor();
        setEnabled(false);
        hide();
        ReleaseCapture();
        delete m_overlay;
        m_overlay = nullptr;
        // With nothing left to frame, it leaves the parent, so the frame is not destroyed along
        // with that parent afterwards.
        setParent(nullptr);
        m_rubber = QRect();
    }
    update();
    if (OnDecroche)
        OnDecroche(this);
}

// Drops the whole selection with a single OnDecroche call, which also comes when nothing was
// attached.
void TPoignee::DecrocheTout() {
    m_controls.clear();
    ReleaseCapture();
    delete m_overlay;
    m_overlay = nullptr;
    resize(24, 24);
    m_locked = false;
    unsetCursor();
    setEnabled(false);
    hide();
    setParent(nullptr);
    m_rubber = QRect();
    if (OnDecroche)
        OnDecroche(this);
}

// Fits the frame to its widgets again after other code has moved or resized them; the widgets
// themselves are left alone.
void TPoignee::Recadre() {
    if (!HasControls())
        return;
    setEnabled(true);
    show();
    PlaceWithoutMoving(UnionOfControls());
    update();
}

// Stores the limits and pushes the current selection inside them at once. An empty rectangle is
// stored too and switches the limits off in ComputeRect.
void TPoignee::SetLimits(const QRect& limits) {
    m_limits = limits;
    if (limits.isEmpty() || !HasControls())
        return;
    QRect r = geometry();
    if (r.top() < limits.top())
        r.moveTop(limits.top());
    if (r.left() < limits.left())
        r.moveLeft(limits.left());
    // The frame is shifted, not shrunk: with limits from 0 to 100, a frame at 90 that is 30 wide
    // goes to 70.
    if (r.x() + r.width() > limits.x() + limits.width())
        r.moveLeft(limits.x() + limits.width() - r.width());
    if (r.y() + r.height() > limits.y() + limits.height())
        r.moveTop(limits.y() + limits.height() - r.height());
    SetBounds(r.x(), r.y(), r.width(), r.height());
}

// Moves and resizes the frame together with its attached widgets. Sizes below 16 and negative
// positions are corrected first, and a locked frame changes nothing.
void TPoignee::SetBounds(int left, int top, int width, int height) {
    width = std::max(width, 16);
    height = std::max(height, 16);
    left = std::max(left, 0);
    top = std::max(top, 0);
    if (m_locked)
        return;
    const QRect old = geometry();
    const bool wasVisible = isVisible();
    // The differences must be taken before the frame itself changes. Each widget gets the same
    // ones: a frame going from x 10, width 100 to x 20, width 110 moves every widget by 10 and
    // widens it by 10, whatever its own size.
    const int dl = left - old.x(), dt = top - old.y(), dw = width - old.width(),
              dh = height - old.height();
    for (QWidget* c : m_controls) {
        QWidget* parent = c->parentWidget();
        if (parent)
            parent->setUpdatesEnabled(false);
        c->setGeometry(c->x() + dl, c->y() + dt, c->width() + dw, c->height() + dh);
        if (parent)
            parent->setUpdatesEnabled(true);
    }
    setGeometry(left, top, width, height);
    setVisible(wasVisible);
}

// Without KeepRatio it returns the present width, so dragging the top or bottom edge leaves the
// width alone. With a 200x100 widget the ratio is 2, and a height of 60 gives 120.
int TPoignee::WidthForHeight(int height) const {
    return KeepRatio ? int(height * m_ratioWH) : width();
}

int TPoignee::HeightForWidth(int width) const {
    return KeepRatio ? int(width * m_ratioHW) : height();
}

// Turns a mouse point into the rectangle the current DragStyle would give, without moving
// anything. The frame stays still during a drag, so x - X0 is the whole travel since the press.
// OnDeplace is told about each result.
QRect TPoignee::ComputeRect(int x, int y) {
    const QRect g = geometry();
    const int L = g.x(), T = g.y(), W = g.width(), H = g.height();
    const int X0 = m_press.x(), Y0 = m_press.y();
    int l = L, t = T, w = W, h = H;
    const int ax = std::abs(x - X0), ay = std::abs(y - Y0);
    switch (DragStyle) {
    case dsMove:
        // Frame position plus travel, then the grid: a frame at 40, pressed at 5 with the mouse
        // now at 25, gives 60 before snapping.
        l = SnapX(x + L - X0);
        t = SnapY(y + T - Y0);
        break;
    case dsSizeTopLeft:
        l = SnapX(x + L - X0);
        t = SnapY(y + T - Y0);
        // The opposite edge stays fixed: with L 40 and W 100, a left edge at 60 leaves a width of
        // 80, and the right edge is still at 140.
        w = W + L - l;
        h = H + T - t;
        if (KeepRatio) {
            // When the ratio is kept, the axis with the longer travel leads and the other size
            // follows from it. The position is then worked out again, or the opposite corner would
            // drift.
            if (ay >= ax) {
                w = WidthForHeight(h);
                l = L + W - w;
            } else {
                h = HeightForWidth(w);
                t = T + H - h;
            }
        }
        break;
    case dsSizeTopRight:
        t = SnapY(y + T - Y0);
        w = SnapX(x + W - X0);
        h = H + T - t;
        if (KeepRatio) {
            if (ay < ax) {
                h = HeightForWidth(w);
                t = T + H - h;
            } else {
                w = WidthForHeight(h);
            }
        }
        break;
    case dsSizeBottomLeft:
        l = SnapX(x + L - X0);
        w = W + L - l;
        h = SnapY(y + H - Y0);
        if (KeepRatio) {
            if (ay < ax) {
                h = HeightForWidth(w);
            } else {
                w = WidthForHeight(h);
                l = L + W - w;
            }
        }
        break;
    case dsSizeBottomRight:
        w = SnapX(x + W - X0);
        h = SnapY(y + H - Y0);
        if (KeepRatio) {
            if (ay < ax)
                h = HeightForWidth(w);
            else
                w = WidthForHeight(h);
        }
        break;
    case dsSizeTop:
        t = SnapY(y + T - Y0);
        h = H + T - t;
        w = WidthForHeight(h);
        break;
    case dsSizeLeft:
        l = SnapX(x + L - X0);
        w = W + L - l;
        h = HeightForWidth(w);
        break;
    case dsSizeBottom:
        h = SnapY(y + H - Y0);
        w = WidthForHeight(h);
        break;
    case dsSizeRight:
        w = SnapX(x + W - X0);
        h = HeightForWidth(w);
        break;
    }
    if (!AllowResize) {
        w = W;
        h = H;
    }
    // Dragging an edge past the opposite one gives a negative size, which ends here as 10;
    // SetBounds later raises that to 16.
    w = std::max(w, 10);
    h = std::max(h, 10);
    QRect r(l, t, w, h);
    if (!m_limits.isEmpty()) {
        // A resize is cut at the limits, while a move keeps its size and is pushed back inside.
        if (DragStyle != dsMove) {
            r = r.intersected(m_limits);
        } else {
            r.moveLeft(std::max(r.left(), m_limits.left()));
            r.moveTop(std::max(r.top(), m_limits.top()));
            if (r.x() + r.width() > m_limits.x() + m_limits.width())
                r.moveLeft(m_limits.x() + m_limits.width() - r.width());
            if (r.y() + r.height() > m_limits.y() + m_limits.height())
                r.moveTop(m_limits.y() + m_limits.height() - r.height());
        }
    }
    // The container limits apply after the others and shift even a resized rectangle. The right
    // and bottom tests come last, so they win when the rectangle is larger than the container.
    if (Container) {
        r.moveLeft(std::max(r.left(), 0));
        r.moveTop(std::max(r.top(), 0));
        if (r.x() + r.width() > Container->width())
            r.moveLeft(Container->width() - r.width());
        if (r.y() + r.height() > Container->height())
            r.moveTop(Container->height() - r.height());
    }
    QRect anc = m_rubber;
    if (OnDeplace)
        OnDeplace(this, anc, r);
    return r;
}

bool TPoignee::GuideMode() const { return DrawLines && Container && HasCanvas(Container); }

QWidget* TPoignee::Overlay() const { return m_overlay; }

// Clears the band on show, then, if draw is true, computes and shows the one for this mouse point.
// m_rubber is null whenever no band is wanted, and mouseMoveEvent relies on that for its hint.
void TPoignee::DrawRubberBand(bool draw, const QPoint& mouse) {
    if (!m_rubber.isNull()) {
        if (m_overlay)
            m_overlay->Clear();
        m_rubber = QRect();
    }
    if (!draw)
        return;
    m_rubber = ComputeRect(mouse.x(), mouse.y());
    if (m_locked && GuideMode())
        return;
    QWidget* host = GuideMode() ? Container : parentWidget();
    if (!host)
        return;
    // The host changes when guide mode is switched or the container is replaced, and an overlay
    // can only cover its own parent.
    if (m_overlay && m_overlay->parentWidget() != host) {
        delete m_overlay;
        m_overlay = nullptr;
    }
    if (!m_overlay)
        m_overlay = new TRubberOverlay(host);
    m_overlay->ShowRect(m_rubber, GuideMode());
}

// Keeps a drag inside the parent. The point goes through parent coordinates and back: with a frame
// at 50 in a parent 300 wide, 400 becomes 450, is cut to 299 and returns as 249.
QPoint TPoignee::ClampInParent(const QPoint& p) const {
    if (!parentWidget())
        return p;
    QPoint q = mapToParent(p);
    q.setX(std::clamp(q.x(), 0, parentWidget()->width() - 1));
    q.setY(std::clamp(q.y(), 0, parentWidget()->height() - 1));
    return mapFromParent(q);
}

// Updates the parent's tool tip on every call, but shows it at once only while dragging.
void TPoignee::ShowPositionHint(const QRect& r, const QPoint& globalPos) {
    if (!parentWidget())
        return;
    const QString hint = QStringLiteral("Position : %1x%2\nTaille : %3x%4")
                             .arg(r.x())
                             .arg(r.y())
                             .arg(r.height())
                             .arg(r.width());
    parentWidget()->setToolTip(hint);
    if (m_dragging)
        QToolTip::showText(globalPos, hint, parentWidget());
}

void TPoignee::StartDrag(const QPoint& p) {
    m_press = p;
    m_dragging = true;
    m_atPress = geometry();
}

// The frame covers its widgets and the gaps between them, so events it does not use are passed on
// to the first visible sibling in child order under the point, or to the parent if there is none.
void TPoignee::ForwardMouse(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const QPoint inParent = mapToParent(event->position().toPoint());
    QWidget* target = parent;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // The frame itself has to be skipped, or the event would come straight back here. Other
        // handles and the overlay are not targets either.
        if (!w || w == this || IsHandle(w) || !w->isVisible() || w == m_overlay)
            continue;
        if (w->geometry().contains(inParent)) {
            target = w;
            break;
        }
    }
    const QPoint local = target == parent ? inParent : target->mapFromParent(inParent);
    // Built again with the target's own coordinates. sendEvent delivers before it returns, so an
    // event on the stack is enough.
    QMouseEvent forwarded(event->type(), QPointF(local), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers());
    QApplication::sendEvent(target, &forwarded);
}

// Finds which edge or corner a point grabs, with the matching cursor; a point on none of them
// means a move.
TDragStyle TPoignee::ZoneAt(const QPoint& p, Qt::CursorShape& cursor) const {
    const int w = width(), h = height(), x = p.x(), y = p.y();
    TDragStyle zone = dsMove;
    cursor = Qt::ArrowCursor;
    const bool left = x < 8, right = x >= w - 8, top = y < 8, bottom = y >= h - 8;
    if (left && top) {
        zone = dsSizeTopLeft;
        cursor = Qt::SizeFDiagCursor;
    }
    if (right && top) {
        zone = dsSizeTopRight;
        cursor = Qt::SizeBDiagCursor;
    }
    if (left && bottom) {
        zone = dsSizeBottomLeft;
        cursor = Qt::SizeBDiagCursor;
    }
    if (right && bottom) {
        zone = dsSizeBottomRight;
        cursor = Qt::SizeFDiagCursor;
    }
    // These tests come after the corners and override them. In a 16x16 frame the point 3,3 is
    // first top left, then top, and ends as dsSizeLeft, because the middle zones reach 6 pixels to
    // either side of 8.
    const bool midX = std::abs(x - w / 2) <= 6, midY = std::abs(y - h / 2) <= 6;
    if (midX && y <= 6) {
        zone = dsSizeTop;
        cursor = Qt::SizeVerCursor;
    }
    if (midX && y >= h - 6) {
        zone = dsSizeBottom;
        cursor = Qt::SizeVerCursor;
    }
    if (midY && x <= 6) {
        zone = dsSizeLeft;
        cursor = Qt::SizeHorCursor;
    }
    if (midY && x >= w - 6) {
        zone = dsSizeRight;
        cursor = Qt::SizeHorCursor;
    }
    return zone;
}

void TPoignee::mousePressEvent(QMouseEvent* event) {
    // Set by mouseDoubleClickEvent: the first press after a double click is dropped and starts no
    // drag.
    if (m_ignoreNextPress) {
        m_ignoreNextPress = false;
        return;
    }
    m_atPress = geometry();
    const QPoint p = event->position().toPoint();
    // Only a press on an attached widget can start a drag. One in a gap is forwarded, so that the
    // object below gets it.
    if (PointInControls(mapToParent(p))) {
        if (event->button() == Qt::LeftButton && !m_locked) {
            StartDrag(p);
            const QRect g = geometry();
            ShowPositionHint(QRect(g.x() + p.x(), g.y() + p.y(), g.width(), g.height()),
                             event->globalPosition().toPoint());
        }
        if (OnMouseDown)
            OnMouseDown(this, event);
    } else {
        unsetCursor();
        if (KeepFocus)
            setFocus();
        ForwardMouse(event);
    }
}

// Has three cases: hovering picks the drag zone, dragging redraws the band, and a held button
// without a drag starts one.
void TPoignee::mouseMoveEvent(QMouseEvent* event) {
    QPoint p = event->position().toPoint();
    const bool leftHeld = event->buttons() & Qt::LeftButton;
    if (!leftHeld || m_dragging || m_locked) {
        // The button may have been released without this frame hearing of it, so a grab left over
        // from Capture ends here.
        if (!leftHeld)
            ReleaseCapture();
        Qt::CursorShape cursor = Qt::ArrowCursor;
        TDragStyle zone = dsMove;
        // Several widgets together can be moved but not resized, so their zone stays dsMove.
        if (Count() == 1 && AllowResize)
            zone = ZoneAt(p, cursor);
        if (m_locked)
            cursor = Qt::ForbiddenCursor;
        if (m_dragging) {
            p = ClampInParent(p);
            if (DragStyle == dsMove)
                cursor = DragCursor;
            DrawRubberBand(true, p);
        } else {
            // The style is fixed while hovering and left alone during the drag, so crossing
            // another zone does not change what is being dragged.
            DragStyle = zone;
        }
        setCursor(cursor);
    } else if (!m_dragging && !m_locked) {
        // Reached with the left button down but no drag yet, as when Capture took the mouse after
        // a press that another widget received. This point then serves as the press.
        StartDrag(p);
    }
    const QRect shown = m_rubber.isNull() ? geometry() : m_rubber;
    ShowPositionHint(shown, event->globalPosition().toPoint());
    if (OnMouseMove)
        OnMouseMove(this, event);
}

void TPoignee::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging || event->button() != Qt::LeftButton) {
        // A click without a move keeps no grab: a box opened by the keyboard next (F8, Ctrl+Q)
        // would get no mouse at all.
        if (event->buttons() == Qt::NoButton)
            ReleaseCapture();
        ForwardMouse(event);
        return;
    }
    const QPoint p = ClampInParent(event->position().toPoint());
    // ComputeRect applies the grid, minimum size and limits even to zero travel, so a plain click
    // must not go through it or it could shift the object.
    if (p != m_press) {
        const QRect r = ComputeRect(p.x(), p.y());
        SetBounds(r.x(), r.y(), r.width(), r.height());
    }
    // The band goes after ComputeRect, which passes the last one to OnDeplace.
    DrawRubberBand(false);
    m_dragging = false;
    unsetCursor();
    ReleaseCapture();
    QToolTip::hideText();
    if (OnMouseUp)
        OnMouseUp(this, event);
}

// Cancels any drag without applying it and also removes the lock. The ignore flag is set before
// the hook, so it already counts if the hook lets events run.
void TPoignee::mouseDoubleClickEvent(QMouseEvent*) {
    m_ignoreNextPress = true;
    if (OnDblClick)
        OnDblClick(this);
    m_dragging = false;
    DrawRubberBand(false);
    SetLocked(false);
    unsetCursor();
    ReleaseCapture();
    QToolTip::hideText();
    if (parentWidget())
        parentWidget()->setToolTip(QString());
}

// Arrows move the frame and Shift with an arrow resizes it, with the other side following from the
// ratio when it is kept.
void TPoignee::keyPressEvent(QKeyEvent* event) {
    const QRect g = geometry();
    int l = g.x(), t = g.y(), w = g.width(), h = g.height();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        if (shift) {
            w -= 1;
            if (KeepRatio)
                h = int(w * m_ratioHW);
        } else {
            l -= 1;
        }
        break;
    case Qt::Key_Right:
        if (shift) {
            w += 2;
            if (KeepRatio)
                h = int(w * m_ratioHW);
        } else {
            l += 1;
        }
        break;
    case Qt::Key_Up:
        if (shift) {
            h -= 1;
            if (KeepRatio)
                w = int(h * m_ratioWH);
        } else {
            t -= 1;
        }
        break;
    case Qt::Key_Down:
        if (shift) {
            h += 2;
            if (KeepRatio)
                w = int(h * m_ratioWH);
        } else {
            t += 1;
        }
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Goes straight to SetBounds, so the lock, the minimum of 16 and the zero origin apply, but
    // not the grid or the limits of ComputeRect: one key press moves by one pixel.
    SetBounds(l, t, w, h);
    // Without this the parent would receive the key as well.
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// painting

namespace {

// Light top and left edges with dark bottom and right ones look raised; swapped, they look sunken.
// The second pair is drawn later and so owns the corners it shares with the first.
void RaisedSquare(QPainter& p, const QRect& r, const QColor& fill, bool raised) {
    p.fillRect(r, fill);
    const QColor light(192, 192, 192), dark(128, 128, 128);
    p.setPen(raised ? light : dark);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? dark : light);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

// The 8 pixel corner squares match the corner zones of ZoneAt, so keep both in step when changing
// a size.
void TPoignee::PaintSingle(QPainter& p) {
    QWidget* c = m_controls.front();
    // The widget and the frame have the same parent, so its position maps directly into the frame.
    const QRect r(mapFromParent(c->pos()), c->size());
    p.setPen(QColor(128, 128, 255));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const int w = width(), h = height();
    RaisedSquare(p, QRect(0, 0, 8, 8), m_color, true);
    RaisedSquare(p, QRect(w - 8, 0, 8, 8), m_color, true);
    RaisedSquare(p, QRect(0, h - 8, 8, 8), m_color, true);
    RaisedSquare(p, QRect(w - 8, h - 8, 8, 8), m_color, true);
    // Two corners of 8 and a middle square of 6 take 22 pixels; at that size or below the middle
    // squares are left out, though ZoneAt still answers for them.
    if (w > 22) {
        RaisedSquare(p, QRect(w / 2 - 3, 0, 6, 6), m_color, false);
        RaisedSquare(p, QRect(w / 2 - 3, h - 6, 6, 6), m_color, false);
    }
    if (h > 22) {
        RaisedSquare(p, QRect(0, h / 2 - 3, 6, 6), m_color, false);
        RaisedSquare(p, QRect(w - 6, h / 2 - 3, 6, 6), m_color, false);
    }
}

void TPoignee::PaintMultiple(QPainter& p) {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* c = m_controls[i];
        const QRect r(mapFromParent(c->pos()), c->size());
        // The first widget attached is the reference object and gets its own colour; the others
        // share another.
        p.setPen(i == 0 ? QColor(157, 0, 157) : QColor(0, 176, 0));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    // Coordinates of the last column and row, not sizes, so lines drawn there stay inside the
    // frame.
    const int w = width() - 1, h = height() - 1;
    // Fills a corner triangle, then draws a line one pixel beyond its slanted side, which the last
    // two points give.
    auto triangle = [&](QPoint a, QPoint b, QPoint c, QPoint b2, QPoint c2) {
        QPainterPath path;
        path.moveTo(a);
        path.lineTo(b);
        path.lineTo(c);
        path.closeSubpath();
        p.setPen(Qt::black);
        p.setBrush(m_secondary);
        p.drawPath(path);
        p.drawLine(b2, c2);
    };
    triangle({0, 0}, {16, 0}, {0, 16}, {17, 0}, {0, 17});
    triangle({w, 0}, {w - 16, 0}, {w, 16}, {w - 17, 0}, {w, 17});
    triangle({0, h}, {16, h}, {0, h - 16}, {17, h}, {0, h - 17});
    triangle({w, h}, {w - 16, h}, {w, h - 16}, {w - 17, h}, {w, h - 17});
    p.setBrush(Qt::white);
    p.drawEllipse(QRect(3, 3, 5, 5));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawLine(17, 0, w - 17, 0);
    p.drawLine(17, h, w - 17, h);
    p.drawLine(0, 17, 0, h - 17);
    p.drawLine(w, 17, w, h - 17);

    // The label names the reference object by its tool tip. An empty tip is harmless, as the title
    // then sets the width.
    const QString reference = QStringLiteral("Objet de Référence");
    const QString hint = m_controls.front()->toolTip();
    QFont big(QStringLiteral("Liberation Serif"), 12, QFont::Bold);
    big.setUnderline(true);
    QFont small(QStringLiteral("Liberation Serif"), 10, QFont::Bold);
    const int tw = std::max(QFontMetrics(big).horizontalAdvance(reference),
                            QFontMetrics(small).horizontalAdvance(hint));
    // Skipped when the frame is too narrow: a text of 150 pixels needs at least 182, and its box
    // is 160 wide, 5 more on either side.
    if (tw + 32 <= width()) {
        const QRect box((width() - tw) / 2 - 5, 3, tw + 10, 42);
        p.setPen(Qt::black);
        p.setBrush(QColor(234, 238, 255));
        p.drawRoundedRect(box, 3, 3);
        p.setFont(big);
        p.drawText(QRect(0, 5, width(), 20), Qt::AlignHCenter | Qt::AlignTop, reference);
        p.setFont(small);
        p.setPen(QColor(128, 0, 128));
        p.drawText(QRect(0, 25, width(), 18), Qt::AlignHCenter | Qt::AlignTop, hint);
    }
}

void TPoignee::paintEvent(QPaintEvent*) {
    // PaintSingle and PaintMultiple both call front(), which must not happen on an empty list.
    if (m_controls.empty())
        return;
    QPainter p(this);
    if (m_controls.size() == 1)
        PaintSingle(p);
    else
        PaintMultiple(p);
}

} // namespace reportgen
