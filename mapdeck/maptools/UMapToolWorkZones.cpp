/*
 * Hands the display tool a zone selection in place of its usual one, and turns a double click on a
 * zone of the current work into a reshape in the host's editor.
 */
#include "UMapToolWorkZones.h"

#include "UMapToolSelectZones.h"

#include "GisEditor.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "ULayerCarto.h"
#include "UWorkManager.h"

namespace mapdeck {

TMapToolWorkZones::TMapToolWorkZones(MapToolHost& host, TMapToolMoveZone& moveZone)
    : TMapToolDisplay(host, moveZone, std::make_unique<TMapToolSelectZones>(host)) {}

void TMapToolWorkZones::doubleClick(const MapMouseEvent& e) {
    QVLayerCarto* w = host.getLayerByType(80);
    WorkManager* works = host.workManager();
    if (!w || !works)
        return;
    const auto stored = w->getOriginalLayer();
    // Cleared before the hit test, so a double click that finds no zone, or another work's, also
    // drops the stored layer's selection.
    stored->DeselectAll();
    gis::TGIS_Shape* zone = locate(*stored, e.map);
    if (!zone || works->isOtherWork(*zone))
        return;
    host.setReshapingZone(true);
    gis::TGIS_Editor& editor = host.editor();
    editor.Mode = gis::gisEditorModeReshape;
    editor.ShowPoints3D = false;
    editor.EditShape(*zone);
    host.setViewerDrawing(true);
    works->addZoneToDelete(*zone);
}

} // namespace mapdeck
