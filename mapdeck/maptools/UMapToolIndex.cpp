/*
 * Turns a release in index mode into one of four actions by the keys held: zoom, erase the band,
 * select one object, or pan. Zoom and pan are left to the display mode's own tools, while the
 * selection works on the layer type the host is indexing.
 */
#include "UMapToolIndex.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UMapBand.h"

#include <QStringList>

namespace mapdeck {

void TMapToolIndex::release(const MapMouseEvent& e) {
    const bool selectLayout = host.keyLayoutSelect();
    const bool s = e.shift(), a = e.alt();
    if (s && a)
        zoomToRectangleIndex(e);
    else if (s)
        host.band().eraseRubberBand(*host.viewer());
    else if (a ? !selectLayout : selectLayout)
        selectAtPointIndex(e);
    else
        endPanIndex(e);
}

void TMapToolIndex::endPanIndex(const MapMouseEvent& e) {
    host.WriteToLog(QStringLiteral("[TMapToolIndex::endPanIndex] Pan"));
    pan.release(e);
}

void TMapToolIndex::zoomToRectangleIndex(const MapMouseEvent& e) {
    zoom.release(e);
}

void TMapToolIndex::selectAtPointIndex(const MapMouseEvent& e) {
    host.band().hide(*host.viewer());
    host.band().clearAnchor();
    const int type = host.indexLayer();
    // For types 30 and 20 a building under the point is not looked for, so the click goes on to
    // the indexed layer.
    if (type != 30 && type != 20)
        if (gis::TGIS_Shape* building = buildingAt(e.map)) {
            if (!host.openBuildingView(building, e.x(), e.y()))
                host.visibilityLabel(true);
            return;
        }
    QVLayerCarto* w = host.getLayerByType(type);
    if (!w || !w->getLayer())
        return;
    // Deselecting before the search means that a click on empty ground clears the selection; the
    // empty list passed below says the same to the wrapper.
    w->getLayer()->DeselectAll();
    QStringList added;
    if (gis::TGIS_Shape* s = locate(*w->getLayer(), e.map)) {
        s->SetIsSelected(true);
        s->Invalidate();
        added << mapFieldText(*s, w->champJointureCouche());
    }
    w->copyInternalSelection(true, {}, added);
    if (!host.buildingViewShown())
        host.SendSelectedShapes();
    if (type == 20)
        host.refreshMap();
}

} // namespace mapdeck
