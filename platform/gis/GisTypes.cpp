/*
 * Grows and intersects extents, recognises the whole world and names shape types. Accumulation has
 * to start from an empty extent such as GisNoWorld: a default TGIS_Extent is the point 0,0 and
 * would pull the origin into the result.
 */
#include "GisTypes.h"

#include <algorithm>
#include <cmath>

namespace gis {

// A coordinate that is no number (NaN or infinite, from a damaged file or a failed conversion)
// has no place: it would make every bound it meets meaningless.
void TGIS_Extent::include(const TGIS_Point& p) {
    if (!std::isfinite(p.X) || !std::isfinite(p.Y))
        return;
    // An empty extent is replaced, not widened: from 1, 1, -1, -1, min and max with the point 5,5
    // would give 1 to 5 instead of the point alone.
    if (isEmpty()) {
        *this = {p.X, p.Y, p.X, p.Y};
        return;
    }
    XMin = std::min(XMin, p.X);
    YMin = std::min(YMin, p.Y);
    XMax = std::max(XMax, p.X);
    YMax = std::max(YMax, p.Y);
}

void TGIS_Extent::include(const TGIS_Extent& o) {
    if (o.isEmpty() || !std::isfinite(o.XMin) || !std::isfinite(o.YMin) || !std::isfinite(o.XMax) ||
        !std::isfinite(o.YMax))
        return;
    if (isEmpty()) {
        *this = o;
        return;
    }
    XMin = std::min(XMin, o.XMin);
    YMin = std::min(YMin, o.YMin);
    XMax = std::max(XMax, o.XMax);
    YMax = std::max(YMax, o.YMax);
}

bool GisIsWholeWorld(const TGIS_Extent& e) {
    // The limit is 1e37, so whole-world bounds that arithmetic has altered a little still count.
    const double limit = kGisWholeWorldValue / 10;
    return e.XMin <= -limit && e.YMin <= -limit && e.XMax >= limit && e.YMax >= limit;
}

TGIS_Extent GisCommonExtent(const TGIS_Extent& a, const TGIS_Extent& b) {
    if (!a.intersects(b))
        return GisNoWorld();
    // Extents that only touch give a flat, non-empty result: 0 to 10 and 10 to 20 give 10 to 10.
    return {std::max(a.XMin, b.XMin), std::max(a.YMin, b.YMin), std::min(a.XMax, b.XMax),
            std::min(a.YMax, b.YMax)};
}

QString GisShapeTypeName(TGIS_ShapeType t) {
    switch (t) {
    case gisShapeTypePoint:
        return QStringLiteral("point");
    case gisShapeTypeMultiPoint:
        return QStringLiteral("multipoint");
    case gisShapeTypeArc:
        return QStringLiteral("arc");
    case gisShapeTypePolygon:
        return QStringLiteral("polygone");
    default:
        return QStringLiteral("inconnu");
    }
}

} // namespace gis
