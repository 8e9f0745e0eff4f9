#pragma once
// Polygonal locations (also columbarium buildings and cases), reshaped vertex by vertex.

#include "UEditorTool.h"

namespace mapdeck {

class TPolygonEmpl : public TEditorTool {
public:
    QString className() const override { return QStringLiteral("TPolygonEmpl"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    // Vertex side becomes the point; vertex 0 moves the closing point with it.
    void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
};

} // namespace mapdeck
