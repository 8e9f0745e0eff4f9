#pragma once
// Dressing points (pictograms): placed at a click in their layer, moved, turned with a handle.
// They carry no map id of the pool.

#include "UEditorTool.h"

namespace mapdeck {

class TObjectPoint : public TEditorTool {
public:
    QString className() const override { return QStringLiteral("TObjectPoint"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
    // Where the rotation handle of the current point lies, on the map.
    gis::TGIS_Point handPointToRotate(gis::TGIS_ViewerWnd* gis) const;
};

// The point at distance d from c at the bearing (radians, clockwise from north).
gis::TGIS_Point pointAtBearing(const gis::TGIS_Point& c, double bearing, double d);
// The map length of n screen pixels on the viewer.
double pixelsToMap(gis::TGIS_ViewerWnd* gis, int n);
// Screen pixels of a dressing size (POINT_SIZE, SIZE): the size is a length on the ground in map
// units, so pictograms and texts grow and shrink with the map like the plots around them.
int dressingPixels(gis::TGIS_ViewerWnd* gis, double size);
// Drawn size of a pictogram: 5 pixels for a size of 0, else at least 16 so that a tree of a metre
// stays a picture at the plan's usual zoom.
int pictogramPixels(gis::TGIS_ViewerWnd* gis, double size);

} // namespace mapdeck
