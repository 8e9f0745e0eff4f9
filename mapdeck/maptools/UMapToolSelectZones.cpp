/*
 * Selects work zones on the layer of type 80 by a click or a band, without the scale, building and
 * exclusion tests that locations go through. Both ways revert the selection overlay before they
 * change the zones, then have the host copy the selected zones. They return false because the host
 * has not been notified yet.
 */
#include "UMapToolSelectZones.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UMapBand.h"

namespace mapdeck {

bool TMapToolSelectZones::selectAtPoint(bool add, const MapMouseEvent& e) {
    QVLayerCarto* w = host.getLayerByType(80);
    if (!w)
        return false;
    host.revertSelectionOverlay();
    const auto layer = w->getLayer();
    gis::TGIS_Shape* zone = locate(*layer, e.map);
    if (!add)
        layer->DeselectAll();
    // A click beside the zones empties the selection, or leaves it alone when adding.
    if (zone) {
        zone->SetIsSelected(add ? !zone->IsSelected() : true);
        zone->Invalidate();
    }
    host.copySelectedZones();
    return false;
}

bool TMapToolSelectZones::selectInRectangle(bool add, const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    host.band().hide(*gis);
    const gis::TGIS_Extent r = host.band().extentTo(*gis, e.x(), e.y());
    QVLayerCarto* w = host.getLayerByType(80);
    if (!w)
        return false;
    host.revertSelectionOverlay();
    const auto layer = w->getLayer();
    if (!add)
        layer->DeselectAll();
    // What the layer yields for the band's extent is taken without an exact outline test, apart
    // from deleted shapes.
    for (gis::TGIS_Shape* s : layer->Loop(r)) {
        if (s->IsDeleted())
            continue;
        s->SetIsSelected(add ? !s->IsSelected() : true);
        s->Invalidate();
    }
    host.copySelectedZones();
    return false;
}

} // namespace mapdeck
