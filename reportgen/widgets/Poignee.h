// The handle of the designer: a control laid over the page that frames the selected objects,
// shows grips and moves or resizes them with the mouse and the arrow keys, with grid snapping,
// ratio keeping, limits and guide lines. The rubber band and the guide lines are drawn by an
// overlay over the parent (or the container) instead of on the screen.
#pragma once

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <functional>
#include <stdexcept>
#include <vector>

namespace reportgen {

enum TDragStyle {
    dsMove,
    dsSizeTopLeft,
    dsSizeTopRight,
    dsSizeBottomLeft,
    dsSizeBottomRight,
    dsSizeTop,
    dsSizeLeft,
    dsSizeBottom,
    dsSizeRight
};

class EBadChild : public std::runtime_error {
public:
    EBadChild() : std::runtime_error("Les poignées ne peuvent pas être attachées à une forme !") {}
};

class TRubberOverlay;

class TPoignee : public QWidget {
    Q_OBJECT
public:
    explicit TPoignee(QWidget* parent = nullptr);
    ~TPoignee() override;

    QColor Color() const { return m_color; }
    void SetColor(const QColor& colour);
    QColor SecondaryColor() const { return m_secondary; }
    void SetSecondaryColor(const QColor& colour);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    int GridX() const { return m_gridX; }
    int GridY() const { return m_gridY; }
    void SetGridX(int step); // 1 to 40
    void SetGridY(int step);
    bool SnapToGrid() const { return m_gridX > 1 || m_gridY > 1; }
    void SetSnapToGrid(bool on); // both steps 8, or 1

    QWidget* Container = nullptr;
    TDragStyle DragStyle = dsMove;
    bool KeepFocus = false;
    bool DrawLines = false;
    bool KeepRatio = false;
    bool AllowResize = true;
    Qt::CursorShape DragCursor = Qt::SizeAllCursor;

    std::function<void(TPoignee*, QWidget*&)> OnAccroche;
    std::function<void(TPoignee*)> OnDecroche;
    // Previous and new rubber band (left, top, width, height); the handler may change the new one.
    std::function<void(TPoignee*, QRect& anc, QRect& nouv)> OnDeplace;
    std::function<void(TPoignee*, QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void(TPoignee*)> OnDblClick;

    void Accroche(QWidget* control);
    void Decroche(QWidget* control);
    void DecrocheTout();
    void Recadre();
    int IndexOf(const QWidget* control) const;
    int Count() const { return int(m_controls.size()); }
    QWidget* Controls(int index) const;
    bool HasControls() const { return !m_controls.empty(); }
    bool PointInControls(const QPoint& parentPoint) const;
    void SetLimits(const QRect& limits);
    QRect Limits() const { return m_limits; }
    // Moving the handle moves and resizes its controls (unless locked).
    void SetBounds(int left, int top, int width, int height);

    // The rectangle a mouse position (handle coordinates) gives for the current drag style.
    QRect ComputeRect(int x, int y);
    // Drag state, for the windows that follow the handle.
    bool Dragging() const { return m_dragging; }
    QRect RubberBand() const { return m_rubber; }
    QPoint PressPoint() const { return m_press; }
    // Where the rubber band or guide lines are drawn (null when none).
    QWidget* Overlay() const;
    double RatioHW() const { return m_ratioHW; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int SnapX(int v) const { return (v / m_gridX) * m_gridX; }
    int SnapY(int v) const { return (v / m_gridY) * m_gridY; }
    int WidthForHeight(int height) const;
    int HeightForWidth(int width) const;
    void PlaceWithoutMoving(const QRect& bounds);
    QRect UnionOfControls() const;
    void DrawRubberBand(bool draw, const QPoint& mouse = QPoint());
    bool GuideMode() const;
    QPoint ClampInParent(const QPoint& handlePoint) const;
    void ForwardMouse(QMouseEvent* event);
    TDragStyle ZoneAt(const QPoint& p, Qt::CursorShape& cursor) const;
    void ShowPositionHint(const QRect& r, const QPoint& globalPos);
    void StartDrag(const QPoint& p);
    void Capture();
    void ReleaseCapture();
    void PaintSingle(QPainter& p);
    void PaintMultiple(QPainter& p);

    QColor m_color = Qt::black;
    QColor m_secondary = QColor(128, 128, 128);
    bool m_locked = false;
    int m_gridX = 1, m_gridY = 1;
    std::vector<QWidget*> m_controls;
    QRect m_limits;
    double m_ratioHW = 1.0, m_ratioWH = 1.0;
    QPoint m_press;
    bool m_dragging = false;
    QRect m_atPress;
    QRect m_rubber;
    bool m_ignoreNextPress = false;
    bool m_captured = false;
    TRubberOverlay* m_overlay = nullptr;
};

} // namespace reportgen
