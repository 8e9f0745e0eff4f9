#pragma once
// Polygonal dressing zones, reshaped vertex by vertex like polygonal locations.

#include "UPolygonEmpl.h"

namespace mapdeck {

class TPolygonZone : public TPolygonEmpl {
public:
    QString className() const override { return QStringLiteral("TPolygonZone"); }
    void geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) override;
    TAttributes loadAttributes(QVLayerCarto* layerCarto) override;
};

} // namespace mapdeck
