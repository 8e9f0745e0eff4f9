/*
 * Frames the view on a rubber band: the press anchors it, held moves redraw it, and the release
 * erases it and makes the rectangle the visible extent.
 */
#include "UMapToolZoomRect.h"

#include "GisViewerWnd.h"
#include "UMapBand.h"

namespace mapdeck {

bool TMapToolZoomRect::press(const MapMouseEvent& e) {
    host.band().setAnchor(e.pos);
    return true;
}

void TMapToolZoomRect::move(const MapMouseEvent& e) {
    if (e.leftHeld && e.pressed && host.viewer())
        host.band().drawRubberBand(*host.viewer(), e.x(), e.y());
}

void TMapToolZoomRect::release(const MapMouseEvent& e) {
    zoomToRectangle(e);
    // Cleared last, because zoomToRectangle still measures from the anchor.
    host.band().clearAnchor();
}

void TMapToolZoomRect::zoomToRectangle(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    TMapBand& band = host.band();
    band.hide(*gis);
    const gis::TGIS_Extent r = band.extentTo(*gis, e.x(), e.y());
    if (r != gis->VisibleExtent())
        gis->SetVisibleExtent(r);
}

} // namespace mapdeck
