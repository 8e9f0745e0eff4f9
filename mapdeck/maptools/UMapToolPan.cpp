/*
 * Shifts the view by the map distance between the band's anchor and the pointer. The anchor
 * advances with each drag step, so the release has just the remaining step to apply before it
 * holds the centre inside the full extent.
 */
#include "UMapToolPan.h"

#include "GisViewerWnd.h"
#include "UMapBand.h"

#include <algorithm>

namespace mapdeck {

bool TMapToolPan::press(const MapMouseEvent& e) {
    host.band().setAnchor(e.pos);
    return true;
}

void TMapToolPan::move(const MapMouseEvent& e) {
    if (host.viewer() && e.leftHeld && e.pressed)
        panWhileDragging(e);
}

void TMapToolPan::release(const MapMouseEvent& e) {
    endPan(e);
    // endPan reads the old anchor, so the new one must be set after it.
    host.band().setAnchor(e.pos);
    host.GISExtentChange();
}

void TMapToolPan::panWhileDragging(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    host.setModePan(true);
    TMapBand& band = host.band();
    const gis::TGIS_Point from = gis->ScreenToMap(band.anchor());
    const gis::TGIS_Point to = gis->ScreenToMap(e.pos);
    const gis::TGIS_Point c = gis->Center();
    // The centre goes against the pointer: a drag from x 10 to x 13 lowers the centre's x by 3,
    // and the ground stays under the pointer.
    gis->CenterViewport(gis::GisPoint(c.X + from.X - to.X, c.Y + from.Y - to.Y));
    band.setAnchor(e.pos);
}

void TMapToolPan::endPan(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    host.setModePan(false);
    gis::TGIS_Point c = gis->Center();
    const gis::TGIS_Point from = gis->ScreenToMap(host.band().anchor());
    const gis::TGIS_Point to = gis->ScreenToMap(e.pos);
    if (!(from == to)) {
        c.X -= to.X - from.X;
        c.Y -= to.Y - from.Y;
    }
    const gis::TGIS_Extent full = gis->Extent();
    // std::clamp needs an upper bound no lower than the lower one; the max ensures this for an
    // inverted extent, which then gives XMin.
    c.X = std::clamp(c.X, full.XMin, std::max(full.XMin, full.XMax));
    c.Y = std::clamp(c.Y, full.YMin, std::max(full.YMin, full.YMax));
    gis->CenterViewport(c);
}

} // namespace mapdeck
