/*
 * Answers repeated contains and overlap tests for one shape through GEOS's prepared geometry. The
 * constructor converts and prepares the shape; each test then rejects on extents and converts the
 * other shape only if they meet.
 */
#include "GisPreparedShape.h"

#include "GisGeos_p.h"

namespace gis {

struct GisPreparedShape::Impl {
    detail::GeosPtr geometry;
    const GEOSPreparedGeometry* prepared = nullptr;
    TGIS_Extent extent;
    // The destructor body runs before the members are released, so the prepared geometry goes
    // before the geometry it refers to.
    ~Impl() {
        if (prepared)
            GEOSPreparedGeom_destroy_r(detail::geosContext(), prepared);
    }
};

GisPreparedShape::GisPreparedShape(const TGIS_Shape& shape) : d(std::make_unique<Impl>()) {
    d->geometry = detail::toGeos(shape);
    d->extent = shape.Extent();
    if (d->geometry)
        d->prepared = GEOSPrepare_r(detail::geosContext(), d->geometry.get());
}

GisPreparedShape::~GisPreparedShape() = default;

bool GisPreparedShape::contains(const TGIS_Shape& other) const {
    if (!d->prepared || !d->extent.intersects(other.Extent()))
        return false;
    auto g = detail::toGeos(other);
    // GEOS returns 2 on an exception, so a failed test counts as not contained.
    return g && GEOSPreparedContains_r(detail::geosContext(), d->prepared, g.get()) == 1;
}

bool GisPreparedShape::interiorsMeet(const TGIS_Shape& other) const {
    if (!d->prepared || !d->extent.intersects(other.Extent()))
        return false;
    auto g = detail::toGeos(other);
    if (!g)
        return false;
    // intersects but not only touching: the interiors share a point
    auto ctx = detail::geosContext();
    return GEOSPreparedIntersects_r(ctx, d->prepared, g.get()) == 1 &&
           GEOSPreparedTouches_r(ctx, d->prepared, g.get()) != 1;
}

} // namespace gis
