#include "UMapToolDrawZone.h"

#include "GisEditor.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"

#include <cmath>

namespace mapdeck {

bool TMapToolDrawZone::press(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    gis::TGIS_Editor& editor = host.editor();
    if (!host.reshapingZone() || !editor.InEdit())
        return true;
    const int i = editor.SelectNearestPoint(e.map);
    vertexDrag = false;
    if (i >= 0 && gis->Zoom() > 0) {
        const gis::TGIS_Point v = editor.CurrentShape()->GetPoint(0, i);
        vertexDrag = std::hypot(v.X - e.map.X, v.Y - e.map.Y) * gis->Zoom() <= 5;
    }
    return true;
}

void TMapToolDrawZone::doubleClick(const MapMouseEvent& e) {
    if (host.isDrawingWork())
        host.zoneFinish();
    else
        TMapToolDisplay::doubleClick(e);
}

void TMapToolDrawZone::move(const MapMouseEvent& e) {
    gis::TGIS_Editor& editor = host.editor();
    if (vertexDrag && e.leftHeld && editor.InEdit()) {
        editor.MovePoint(e.map);
        host.viewer()->InvalidateWholeMap();
    }
}

void TMapToolDrawZone::release(const MapMouseEvent& e) {
    if (moveZone.zoneMoved() || !host.getLayerByType(80))
        TMapToolDisplay::release(e);
    else
        zoneStart(e);
}

void TMapToolDrawZone::zoneStart(const MapMouseEvent& e) {
    QVLayerCarto* w = host.getLayerByType(80);
    gis::TGIS_Editor& editor = host.editor();
    if (!editor.InEdit()) {
        editor.Mode = gis::gisEditorModeAfterActivePoint;
        editor.CreateShape(*w->getLayer(), e.map, gis::gisShapeTypePolygon);
    } else if (!vertexDrag) {
        editor.AddPoint(e.map);
    }
    vertexDrag = false;
    host.viewer()->InvalidateWholeMap();
}

} // namespace mapdeck
