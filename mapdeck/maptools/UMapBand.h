#pragma once
// The rubber band of a drag: its anchor (the press, or the last pan step) and the rectangle drawn
// in XOR on the viewer, so that drawing it again erases it.

#include "GisTypes.h"

#include <QPoint>
#include <QRect>

namespace gis {
class TGIS_ViewerWnd;
}

namespace mapdeck {

class TMapBand {
public:
    QPoint anchor() const { return PtGraphDebRectangle; }
    void setAnchor(QPoint p) { PtGraphDebRectangle = p; }
    // No anchor: a move draws nothing until the next press.
    void clearAnchor() { PtGraphDebRectangle = QPoint(0, 0); }
    // Forgets the drawn rectangle without erasing it (the viewer repainted).
    void forget() { oldGraphRect = QRect(QPoint(0, 0), QPoint(0, 0)); }
    QRect rect() const { return oldGraphRect; }
    // Its corners differ on some axis.
    bool drawn() const;

    // Moves the band's free corner to (x, y).
    void drawRubberBand(gis::TGIS_ViewerWnd& viewer, int x, int y);
    // Erases a drawn band; the anchor stays.
    void hide(gis::TGIS_ViewerWnd& viewer);
    // Erases a drawn band and drops the anchor.
    void eraseRubberBand(gis::TGIS_ViewerWnd& viewer);
    // The map rectangle from the anchor to (x, y), ordered.
    gis::TGIS_Extent extentTo(const gis::TGIS_ViewerWnd& viewer, int x, int y) const;

private:
    QPoint PtGraphDebRectangle;
    QRect oldGraphRect{QPoint(0, 0), QPoint(0, 0)}; // left, top, right, bottom as drawn
};

} // namespace mapdeck
