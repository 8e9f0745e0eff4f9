#pragma once
// Private bridge between shapes and GEOS (reentrant API, one context per thread).

#include "GisShape.h"

#include <geos_c.h>

namespace gis::detail {

GEOSContextHandle_t geosContext();

struct GeosDeleter {
    void operator()(GEOSGeometry* g) const;
};
using GeosPtr = std::unique_ptr<GEOSGeometry, GeosDeleter>;

// Null for a shape without points or one GEOS refuses.
GeosPtr toGeos(const TGIS_Shape& shape);
// Replaces the geometry of target with g (polygonal, lineal or puntal parts as target's type
// allows); Z kept where GEOS has it.
void fromGeos(const GEOSGeometry* g, TGIS_Shape& target);
// Rings of a polygon shape grouped into outer rings with their holes (by nesting).
std::vector<std::vector<int>> polygonGroups(const TGIS_Shape& shape);

QByteArray writeWkb(const TGIS_Shape& shape);
// Throws EGIS_Exception on bad input.
std::unique_ptr<TGIS_Shape> readWkb(const QByteArray& wkb);

} // namespace gis::detail
