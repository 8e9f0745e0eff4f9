/*
 * Places polygonal locations from the entry's template and moves their vertices one at a time,
 * keeping the shape and its memory twin alike through setGeometry.
 */
#include "UPolygonEmpl.h"

#include "GisLayerVector.h"
#include "URectangularEmpl.h"

namespace mapdeck {

void TPolygonEmpl::geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) {
    if (!placeTemplate(ptOrigine, angle, gis::gisShapeTypePolygon))
        return;
    for (gis::TGIS_Shape* s : {_currentShape, _currentShapeMem})
        if (s && s->FindField(QStringLiteral("OCCUPATION")) >= 0)
            s->SetField(QStringLiteral("OCCUPATION"), -1);
}

void TPolygonEmpl::redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) {
    if (!_currentShape)
        return;
    auto v = firstPart(*_currentShape);
    if (side < 0 || side >= int(v.size()))
        return;
    // The ring repeats its first point at the end: with four corners, side 0 writes v[0] and v[4].
    // The list already holds the closing point, so setGeometry is told not to add one.
    v[side] = ptRedim;
    if (side == 0)
        v.back() = ptRedim;
    setGeometry(v, false);
}

TAttributes TPolygonEmpl::loadAttributes(QVLayerCarto* layerCarto) {
    if (!_currentShape || !layerCarto) {
        _attributes.clear();
        return {};
    }
    _attributes = locationAttributes(*this, layerCarto, 0, 0, 0, QStringLiteral("case_polygone_col"));
    return _attributes;
}

} // namespace mapdeck
