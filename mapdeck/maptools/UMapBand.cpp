/*
 * Draws a drag rectangle with XOR, so each change must first repeat the exact rectangle on screen
 * to remove it. oldGraphRect records that rectangle, and an anchor of (0, 0) means no drag. After
 * the viewer repaints, the band is already gone and forget must be called, or the next move would
 * draw the old one back.
 */
#include "UMapBand.h"

#include "GisViewerWnd.h"

#include <algorithm>

namespace mapdeck {

namespace {

bool isZero(const QRect& r) {
    return r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0;
}
// A drag up or left puts the free corner before the anchor: from (50, 40) to (20, 60) this gives
// (20, 40) to (50, 60).
QRect ordered(const QRect& r) {
    return QRect(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
                 QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
}

} // namespace

bool TMapBand::drawn() const {
    return !(oldGraphRect.left() == oldGraphRect.right() && oldGraphRect.top() == oldGraphRect.bottom());
}

void TMapBand::drawRubberBand(gis::TGIS_ViewerWnd& viewer, int x, int y) {
    if (PtGraphDebRectangle == QPoint(0, 0))
        return;
    if (!isZero(oldGraphRect))
        viewer.XorRect(ordered(oldGraphRect));
    oldGraphRect = QRect(PtGraphDebRectangle, QPoint(x, y));
    viewer.XorRect(ordered(oldGraphRect));
}

void TMapBand::hide(gis::TGIS_ViewerWnd& viewer) {
    if (drawn())
        viewer.XorRect(ordered(oldGraphRect));
    forget();
}

void TMapBand::eraseRubberBand(gis::TGIS_ViewerWnd& viewer) {
    if (drawn()) {
        viewer.XorRect(ordered(oldGraphRect));
        forget();
    }
    clearAnchor();
}

gis::TGIS_Extent TMapBand::extentTo(const gis::TGIS_ViewerWnd& viewer, int x, int y) const {
    const gis::TGIS_Point a = viewer.ScreenToMap(PtGraphDebRectangle);
    const gis::TGIS_Point b = viewer.ScreenToMap(QPoint(x, y));
    // Screen y runs down while map Y usually runs up, so the corners are sorted on each axis after
    // conversion.
    return gis::GisExtent(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                          std::max(a.Y, b.Y));
}

} // namespace mapdeck
