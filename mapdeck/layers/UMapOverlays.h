#pragma once
// The map's overlay layers, drawn above the product layers and hidden from the legend:
// "Symbologie" (temporary highlights and signs), "Selection" and "SelectionBati" (the selected
// locations and buildings), "Excl_empl" (the locations a work zone excludes),
// "BoundingBoxBuilding" (building outlines) and "BuildingLayer" (the columbarium's buildings,
// hidden). Each is made on the viewer at its load step, or found there when the viewer already
// holds a layer of its name; the viewer and these pointers share it.

#include <QString>
#include <memory>

namespace gis {
class TGIS_LayerVector;
class TGIS_ViewerWnd;
} // namespace gis

namespace mapdeck {

class TMapOverlays {
public:
    // The viewer's vector layer of that name; when it has none, an empty one over the visible
    // extent, added on top.
    static std::shared_ptr<gis::TGIS_LayerVector> overlayLayer(gis::TGIS_ViewerWnd& viewer,
                                                               const QString& name);
    // Makes or finds the named overlay and gives it its look; the highlights hide below
    // minScale. A name of no overlay makes a plain layer.
    void prepareOverlay(gis::TGIS_ViewerWnd& viewer, const QString& name, double minScale);
    // The layers of a closed viewer let go.
    void reset();

    std::shared_ptr<gis::TGIS_LayerVector> layerTemp, layerSelection, layerSelectionBati,
        LayerCircleEntity, layerBounding, layerExcludedWork;
};

} // namespace mapdeck
