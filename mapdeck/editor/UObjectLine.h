#pragma once
// Dressing lines: placed from the entry's template line, reshaped by dragging one of the two
// ends (a longer line becomes a two-point line).

#include "UEditorTool.h"

namespace mapdeck {

class TObjectLine : public TEditorTool {
public:
    QString className() const override { return QStringLiteral("TObjectLine"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    // side 0: the pointer becomes the start, point 1 the end; otherwise point 0 stays.
    void redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) override;
    void redimGeometryDiagForXY(const gis::TGIS_Point&, int) override {}
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
};

} // namespace mapdeck
