/*
 * Adds the zone's own fields and attributes to the polygon tool, whose vertex dragging it
 * inherits; the fields are written only once the template has been placed.
 */
#include "UPolygonZone.h"

#include "URectangularZone.h"

namespace mapdeck {

void TPolygonZone::geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) {
    if (_dict.isEmpty() || !placeTemplate(ptOrigine, angle, gis::gisShapeTypePolygon))
        return;
    writeZoneFields(*this, parameterTexts(QStringLiteral("caracteristic")));
}

TAttributes TPolygonZone::loadAttributes(QVLayerCarto* layerCarto) {
    _attributes = zoneAttributes(*this, layerCarto, 0, 0, 0);
    return _attributes;
}

} // namespace mapdeck
