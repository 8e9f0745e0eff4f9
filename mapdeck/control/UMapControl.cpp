/*
 * Draws the zoom bar with its buttons and direction pad, and turns mouse events into a position or
 * a direction click. layout computes the rectangles from the widget's size and placeThumb derives
 * the thumb from the position, so every change of size, range or position ends in placeThumb,
 * which also asks for the repaint. The mouse handlers test the same rectangles that paintEvent
 * draws, and a press or a drag on the bar goes through positionFromY to SetPosition, where the
 * range is enforced.
 */
#include "UMapControl.h"

#include "GisEventGuard.h"
#include "UMapResources.h"

#include <QMouseEvent>
#include <QPainter>
#include <array>
#include <cmath>

namespace mapdeck {

namespace {
// Nearest integer, halves to the even one.
int nearest(double x) {
    return int(std::nearbyint(x));
}
} // namespace

const QImage& sysPng(TSysPng which) {
    static const std::array<QImage, 5> pictures = {
        libraryPng(QStringLiteral("MCMinusButton")), libraryPng(QStringLiteral("MCPlusButton")),
        libraryPng(QStringLiteral("MCBar")), libraryPng(QStringLiteral("MCThumb")),
        libraryPng(QStringLiteral("MCDirections"))};
    return pictures.at(std::size_t(which));
}

TMapControl::TMapControl(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("mapCtrl"));
    // The width is held at 56 whatever is asked (59 by the constructor and every resize).
    setMinimumWidth(56);
    setMaximumWidth(56);
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(59, 200);
    layout();
}

QRect TMapControl::dirRect(TDirection d) const {
    switch (d) {
    case TDirection::North:
        return FDirNorth;
    case TDirection::South:
        return FDirSouth;
    case TDirection::East:
        return FDirEast;
    case TDirection::West:
        return FDirWest;
    }
    return {};
}

void TMapControl::SetMin(int value) {
    if (value >= FMax)
        return;
    // A position left below the new minimum is pulled up to it without OnPositionChanged, and
    // SetMax does the same at the other end: SetPosition alone raises that event.
    FMin = value;
    if (FPosition < FMin)
        FPosition = FMin;
    placeThumb();
}

void TMapControl::SetMax(int value) {
    if (value <= FMin)
        return;
    FMax = value;
    if (FPosition > FMax)
        FPosition = FMax;
    placeThumb();
}

void TMapControl::SetPosition(int value) {
    value = std::clamp(value, FMin, FMax);
    if (value == FPosition)
        return;
    FPosition = value;
    placeThumb();
    if (OnPositionChanged)
        OnPositionChanged(this, value);
}

void TMapControl::layout() {
    const int w = width();
    const int h = height();
    FMinThumb = 82;
    FMaxThumb = h - 34;
    const int a = (w - 24) / 2 + 1;
    FPlusBtRect = QRect(a, 58, 24, 24);
    FMinBtRect = QRect(a, h - 24, 24, 24);
    FBarRect = QRect(a, 82, 24, h - 82 - 24);
    FDirRect = QRect(0, 0, 59, 58);
    placeThumb();
}

void TMapControl::placeThumb() {
    const double span = FMax - FMin;
    const double share = span != 0 ? (FPosition - FMin) / span : 0;
    // The thumb is high for a high position. With a height of 200 the travel runs from 82 to 166;
    // position 50 of 0 to 100 gives 166 - 42 = 124, and position 100 gives 82.
    FThumbPos = FMaxThumb - nearest(share * (FMaxThumb - FMinThumb));
    FThumbRect = QRect(19, FThumbPos, 21, 13);
    update();
}

void TMapControl::positionFromY(int y) {
    const double travel = FMaxThumb - FMinThumb;
    if (travel == 0)
        return;
    // The inverse of placeThumb: in the same layout y = 124 gives 42 / 84 * 100 = 50. The bar
    // reaches below FMaxThumb, so y = 170 gives -5, which SetPosition brings back to 0.
    SetPosition(nearest((FMaxThumb - y) / travel * (FMax - FMin) + FMin));
}

void TMapControl::resizeEvent(QResizeEvent*) {
    layout();
}

void TMapControl::mousePressEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    gis::GisGuardEvent("navigation", [&] {
        if (FMinBtRect.contains(p))
            SetPosition(FPosition - FButtonChange);
        else if (FPlusBtRect.contains(p))
            SetPosition(FPosition + FButtonChange);
        else if (FBarRect.contains(p))
            positionFromY(p.y());
        else if (OnDirectionClick) {
            // Reached for a point outside both buttons and the bar, and only with a handler set;
            // the break keeps one click to one direction.
            for (TDirection d :
                 {TDirection::West, TDirection::North, TDirection::East, TDirection::South})
                if (dirRect(d).contains(p)) {
                    OnDirectionClick(this, d);
                    break;
                }
        }
    });
}

void TMapControl::mouseMoveEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    if ((e->buttons() & Qt::LeftButton) && FBarRect.contains(p))
        gis::GisGuardEvent("navigation", [&] { positionFromY(p.y()); });
    bool hand = FMinBtRect.contains(p) || FPlusBtRect.contains(p) || FBarRect.contains(p);
    if (OnDirectionClick)
        for (TDirection d :
             {TDirection::West, TDirection::North, TDirection::East, TDirection::South})
            hand = hand || dirRect(d).contains(p);
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TMapControl::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(FDirRect, sysPng(spMCDirections));
    p.drawImage(FBarRect, sysPng(spMCBar));
    p.drawImage(FThumbRect, sysPng(spMCThumb));
    p.drawImage(FPlusBtRect, sysPng(spMCPlusButton));
    p.drawImage(FMinBtRect, sysPng(spMCMinusButton));
}

} // namespace mapdeck
