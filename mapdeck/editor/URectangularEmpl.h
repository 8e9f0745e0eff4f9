#pragma once
// Rectangular locations (also columbarium buildings and cases): four vertices 0..3 kept in
// clockwise order; every reshaping rebuilds them with the same numbering.

#include "UEditorTool.h"

namespace mapdeck {

class TRectangularEmpl : public TEditorTool {
public:
    QString className() const override { return QStringLiteral("TRectangularEmpl"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    // Drags side k (vertex k to k+1); the opposite side stays.
    void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) override;
    // Drags vertex k+1; the opposite vertex stays and both sides keep their directions.
    void redimGeometryDiagForXY(const gis::TGIS_Point& ptOrigine, int side) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
    double emplWidth() const;
    double emplHeigth() const;
};

// Shared by the polygon-like tools: the attribute set of a location or building.
TAttributes locationAttributes(TEditorTool& tool, QVLayerCarto* layerCarto, double height,
                               double width, double rotation, const QString& caseTool);

} // namespace mapdeck
