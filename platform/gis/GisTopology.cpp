/*
 * Tests, repairs, buffers and overlays shapes by handing them to GEOS. The operations share one
 * path: toGeos converts the input, a GEOS call runs in the context from geosContext, and wrap
 * turns the raw answer into a new TGIS_Shape. A failed call or an empty answer travels along that
 * path as null. The class keeps no state between calls.
 */
#include "GisTopology.h"

#include "GisGeos_p.h"

namespace gis {

using namespace detail;

namespace {
// Takes ownership of raw, which may be null, and frees it on every return, so the caller must not
// use it afterwards.
std::unique_ptr<TGIS_Shape> wrap(GEOSGeometry* raw, TGIS_ShapeType type, TGIS_DimensionType dim) {
    GeosPtr g(raw);
    if (!g || GEOSisEmpty_r(geosContext(), g.get()))
        return nullptr;
    auto out = std::make_unique<TGIS_Shape>(type, dim);
    fromGeos(g.get(), *out);
    if (out->GetNumPoints() == 0)
        return nullptr;
    return out;
}

// The result's kind can differ from the inputs': two polygons that share only an edge intersect in
// a line, which gives an arc. A null or mixed collection takes the fallback.
TGIS_ShapeType resultType(const GEOSGeometry* g, TGIS_ShapeType fallback) {
    if (!g)
        return fallback;
    switch (GEOSGeomTypeId_r(geosContext(), g)) {
    case GEOS_POLYGON:
    case GEOS_MULTIPOLYGON:
        return gisShapeTypePolygon;
    case GEOS_LINESTRING:
    case GEOS_MULTILINESTRING:
        return gisShapeTypeArc;
    case GEOS_POINT:
        return gisShapeTypePoint;
    case GEOS_MULTIPOINT:
        return gisShapeTypeMultiPoint;
    default:
        return fallback;
    }
}

template <typename Op>
std::unique_ptr<TGIS_Shape> binaryOp(const TGIS_Shape& a, const TGIS_Shape& b, Op op) {
    auto ga = toGeos(a);
    auto gb = toGeos(b);
    if (!ga || !gb)
        return nullptr;
    GEOSGeometry* r = op(geosContext(), ga.get(), gb.get());
    // Null from a failed operation is accepted by both helpers. The dimension comes from a,
    // whatever b has.
    return wrap(r, resultType(r, a.ShapeType()), a.Dimension());
}
} // namespace

std::unique_ptr<TGIS_Shape> TGIS_Topology::FixShape(const TGIS_Shape& shape) const {
    auto g = toGeos(shape);
    if (!g)
        return nullptr;
    // GEOS answers 1 for valid, 0 for invalid and 2 for an error, hence the comparison with 1. A
    // valid shape is copied so that the caller owns the result in either case.
    if (GEOSisValid_r(geosContext(), g.get()) == 1) {
        auto copy = std::make_unique<TGIS_Shape>(shape.ShapeType(), shape.Dimension());
        copy->CopyGeometry(shape);
        return copy;
    }
    return wrap(GEOSMakeValid_r(geosContext(), g.get()), shape.ShapeType(), shape.Dimension());
}

bool TGIS_Topology::IsValid(const TGIS_Shape& shape) const {
    auto g = toGeos(shape);
    return g && GEOSisValid_r(geosContext(), g.get()) == 1;
}

QString TGIS_Topology::ValidityReason(const TGIS_Shape& shape) const {
    auto g = toGeos(shape);
    if (!g)
        return QStringLiteral("Géométrie illisible");
    if (GEOSisValid_r(geosContext(), g.get()) == 1)
        return QString();
    char* reason = GEOSisValidReason_r(geosContext(), g.get());
    const QString text = QStringLiteral("Géométrie invalide : %1").arg(QString::fromUtf8(reason));
    // GEOS allocated the text, so it is released through GEOS, after fromUtf8 has copied it.
    GEOSFree_r(geosContext(), reason);
    return text;
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::Buffer(const TGIS_Shape& shape, double distance) const {
    auto g = toGeos(shape);
    if (!g)
        return nullptr;
    // Eight segments approximate a quarter circle, so the buffer of a point has 32 sides. A
    // negative distance shrinks a polygon and may leave nothing, which gives null.
    return wrap(GEOSBuffer_r(geosContext(), g.get(), distance, 8), gisShapeTypePolygon,
                shape.Dimension());
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::Union(const TGIS_Shape& a, const TGIS_Shape& b) const {
    return binaryOp(a, b, GEOSUnion_r);
}
std::unique_ptr<TGIS_Shape>
TGIS_Topology::UnionAll(const std::vector<const TGIS_Shape*>& shapes) const {
    if (shapes.empty())
        return nullptr;
    std::vector<GEOSGeometry*> parts;
    parts.reserve(shapes.size());
    // Null pointers and shapes GEOS cannot read are passed over. Each release gives up the smart
    // pointer's ownership, which the collection below takes on.
    for (const TGIS_Shape* s : shapes)
        if (s)
            if (GeosPtr g = toGeos(*s))
                parts.push_back(g.release());
    if (parts.empty())
        return nullptr;
    // The collection takes the parts over.
    GeosPtr all(GEOSGeom_createCollection_r(geosContext(), GEOS_GEOMETRYCOLLECTION, parts.data(),
                                            unsigned(parts.size())));
    if (!all)
        return nullptr;
    GEOSGeometry* r = GEOSUnaryUnion_r(geosContext(), all.get());
    return wrap(r, resultType(r, shapes.front()->ShapeType()), shapes.front()->Dimension());
}

std::unique_ptr<TGIS_Shape> TGIS_Topology::Intersection(const TGIS_Shape& a,
                                                        const TGIS_Shape& b) const {
    return binaryOp(a, b, GEOSIntersection_r);
}
std::unique_ptr<TGIS_Shape> TGIS_Topology::Difference(const TGIS_Shape& a,
                                                      const TGIS_Shape& b) const {
    return binaryOp(a, b, GEOSDifference_r);
}

} // namespace gis
