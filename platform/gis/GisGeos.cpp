/*
 * Converts shapes to and from GEOS geometries and WKB bytes. A shape holds a flat list of parts
 * while both outside forms nest holes inside polygons, so toGeos and writeWkb regroup the rings
 * with polygonGroups; on the way back, collect and WkbReader flatten everything into parts. GEOS
 * calls use the calling thread's context, whose messages are dropped, so a GEOS failure is seen
 * only through return values, whereas unreadable WKB throws EGIS_Exception. M survives only the
 * WKB path.
 */
#include "GisGeos_p.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace gis::detail {

namespace {
void silentHandler(const char*, ...) {}

// Signed shoelace area. The index wraps to the first vertex, so an open ring and one with a
// repeated closing point give the same result. The square (0,0), (2,0), (2,2), (0,2) sums 0 + 4 +
// 4 + 0 = 8 and returns 4.
template <typename Ring> double ringArea(const Ring& r) {
    double a = 0;
    for (size_t i = 0, n = r.size(); i < n; ++i) {
        const auto& p = r[i];
        const auto& q = r[(i + 1) % n];
        a += p.X * q.Y - q.X * p.Y;
    }
    return a / 2;
}

// Even-odd test: a ray from p towards larger X flips the flag at each edge it crosses. An empty
// ring never enters the loop, whatever j starts as, and gives false.
template <typename Ring> bool pointInRing(const TGIS_Point3D& p, const Ring& r) {
    bool inside = false;
    for (size_t i = 0, j = r.size() - 1; i < r.size(); j = i++) {
        // Comparing both ends with the same strict test keeps a vertex level with p from counting
        // twice where the outline passes through it, and skips horizontal edges, which would
        // divide by zero.
        if (((r[i].Y > p.Y) != (r[j].Y > p.Y)) &&
            (p.X < (r[j].X - r[i].X) * (p.Y - r[i].Y) / (r[j].Y - r[i].Y) + r[i].X))
            inside = !inside;
    }
    return inside;
}

// Repeats the first vertex when closeRing is set and the ends differ in X or Y: three open
// vertices give four coordinates. The caller owns the result until a GEOSGeom_create call takes it
// over.
template <typename Ring>
GEOSCoordSequence* sequence(GEOSContextHandle_t ctx, const Ring& pts, bool closeRing) {
    size_t n = pts.size();
    const bool addClose =
        closeRing && n > 0 && (pts.front().X != pts.back().X || pts.front().Y != pts.back().Y);
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(ctx, n + (addClose ? 1 : 0), 3);
    if (!seq)
        return nullptr;
    for (size_t i = 0; i < n; ++i)
        GEOSCoordSeq_setXYZ_r(ctx, seq, i, pts[i].X, pts[i].Y, pts[i].Z);
    if (addClose)
        GEOSCoordSeq_setXYZ_r(ctx, seq, n, pts[0].X, pts[0].Y, pts[0].Z);
    return seq;
}

std::vector<TGIS_Point3D> points(GEOSContextHandle_t ctx, const GEOSCoordSequence* seq) {
    unsigned int n = 0;
    GEOSCoordSeq_getSize_r(ctx, seq, &n);
    unsigned int dims = 2;
    GEOSCoordSeq_getDimensions_r(ctx, seq, &dims);
    std::vector<TGIS_Point3D> out(n);
    for (unsigned int i = 0; i < n; ++i) {
        GEOSCoordSeq_getX_r(ctx, seq, i, &out[i].X);
        GEOSCoordSeq_getY_r(ctx, seq, i, &out[i].Y);
        if (dims > 2) {
            double z = 0;
            GEOSCoordSeq_getZ_r(ctx, seq, i, &z);
            // A missing Z can come back as NaN; it becomes 0 so that it does not spread into the
            // shape's coordinates.
            out[i].Z = std::isnan(z) ? 0 : z;
        }
    }
    return out;
}

// Walks g depth first and appends what suits want: from a mixed result of a polygon and a stray
// line, a polygon shape gets only the polygon. Other kinds are skipped without an error.
void collect(GEOSContextHandle_t ctx, const GEOSGeometry* g, TGIS_ShapeType want,
             std::vector<std::vector<TGIS_Point3D>>& parts) {
    const int type = GEOSGeomTypeId_r(ctx, g);
    switch (type) {
    case GEOS_POINT:
        if (want == gisShapeTypePoint || want == gisShapeTypeMultiPoint) {
            if (GEOSisEmpty_r(ctx, g))
                return;
            auto pts = points(ctx, GEOSGeom_getCoordSeq_r(ctx, g));
            // Points share the first part, however many geometries they come from.
            if (parts.empty())
                parts.emplace_back();
            parts.front().insert(parts.front().end(), pts.begin(), pts.end());
        }
        return;
    case GEOS_LINESTRING:
    case GEOS_LINEARRING:
        if (want == gisShapeTypeArc)
            parts.push_back(points(ctx, GEOSGeom_getCoordSeq_r(ctx, g)));
        return;
    case GEOS_POLYGON: {
        if (want != gisShapeTypePolygon || GEOSisEmpty_r(ctx, g))
            return;
        // The outer ring goes first, then its holes, as separate parts. Nothing in the list marks
        // which is which; polygonGroups works it out again from the coordinates.
        parts.push_back(points(ctx, GEOSGeom_getCoordSeq_r(ctx, GEOSGetExteriorRing_r(ctx, g))));
        const int holes = GEOSGetNumInteriorRings_r(ctx, g);
        for (int i = 0; i < holes; ++i)
            parts.push_back(
                points(ctx, GEOSGeom_getCoordSeq_r(ctx, GEOSGetInteriorRingN_r(ctx, g, i))));
        return;
    }
    default: {
        const int n = GEOSGetNumGeometries_r(ctx, g);
        for (int i = 0; i < n; ++i)
            collect(ctx, GEOSGetGeometryN_r(ctx, g, i), want, parts);
    }
    }
}
} // namespace

GEOSContextHandle_t geosContext() {
    struct Holder {
        GEOSContextHandle_t ctx;
        Holder() {
            ctx = GEOS_init_r();
            GEOSContext_setNoticeHandler_r(ctx, silentHandler);
            GEOSContext_setErrorHandler_r(ctx, silentHandler);
        }
        ~Holder() { GEOS_finish_r(ctx); }
    };
    // Created at the thread's first call and finished when the thread ends, so the handle must not
    // be kept beyond that or shared with another thread.
    thread_local Holder holder;
    return holder.ctx;
}

// Uses the context of the thread that drops the pointer, which need not be the one that built the
// geometry.
void GeosDeleter::operator()(GEOSGeometry* g) const {
    if (g)
        GEOSGeom_destroy_r(geosContext(), g);
}

// A ring inside an even number of others is an outer ring; inside an odd number, it is a hole of
// the smallest ring around it. Nested squares of areas 100, 36 and 4 have depths 0, 1 and 2 and
// give two groups: the first with the second as its hole, and the third alone. A group starts with
// its outer ring and holds indexes into shape.Parts(); parts under three points are in no group.
std::vector<std::vector<int>> polygonGroups(const TGIS_Shape& shape) {
    const auto& parts = shape.Parts();
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(parts.size()); ++i)
        if (parts[i].size() >= 3)
            order.push_back(i);
    // Largest first, so that a ring comes after those enclosing it: the loop below looks only at
    // earlier entries and needs their depth and group already set.
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return std::fabs(ringArea(parts[a])) > std::fabs(ringArea(parts[b]));
    });
    std::vector<std::vector<int>> groups;
    std::vector<int> groupOf(parts.size(), -1), depth(parts.size(), 0);
    for (size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        int container = -1;
        int d = 0;
        for (size_t j = 0; j < k; ++j) {
            const int o = order[j];
            // Testing only the first vertex relies on rings that do not cross each other.
            if (pointInRing(parts[i][0], parts[o])) {
                ++d;
                if (container < 0 ||
                    std::fabs(ringArea(parts[o])) < std::fabs(ringArea(parts[container])))
                    container = o;
            }
        }
        depth[i] = d;
        // A hole must sit directly in an outer ring. Crossing rings can break that pattern; the
        // ring then opens a group of its own instead of being lost.
        if (d % 2 == 1 && container >= 0 && groupOf[container] >= 0 && depth[container] % 2 == 0) {
            groups[groupOf[container]].push_back(i);
            groupOf[i] = groupOf[container];
        } else {
            groupOf[i] = static_cast<int>(groups.size());
            groups.push_back({i});
        }
    }
    return groups;
}

// One element gives a simple geometry, several a multi-geometry. Elements are held as raw pointers
// because the GEOS create calls take over the geometries they are given, though not the arrays
// listing them.
GeosPtr toGeos(const TGIS_Shape& shape) {
    GEOSContextHandle_t ctx = geosContext();
    const auto& parts = shape.Parts();
    if (shape.GetNumPoints() == 0)
        return nullptr;
    switch (shape.ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint: {
        std::vector<GEOSGeometry*> geoms;
        for (const auto& part : parts)
            for (const auto& p : part)
                geoms.push_back(GEOSGeom_createPoint_r(
                    ctx, sequence(ctx, std::vector<TGIS_Point3D>{p}, false)));
        if (geoms.size() == 1)
            return GeosPtr(geoms.front());
        return GeosPtr(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOINT, geoms.data(),
                                                   static_cast<unsigned>(geoms.size())));
    }
    case gisShapeTypeArc: {
        std::vector<GEOSGeometry*> geoms;
        // A line needs two points; shorter parts are left out, and a shape left with none gives
        // null.
        for (const auto& part : parts)
            if (part.size() >= 2)
                geoms.push_back(GEOSGeom_createLineString_r(ctx, sequence(ctx, part, false)));
        if (geoms.empty())
            return nullptr;
        if (geoms.size() == 1)
            return GeosPtr(geoms.front());
        return GeosPtr(GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, geoms.data(),
                                                   static_cast<unsigned>(geoms.size())));
    }
    case gisShapeTypePolygon: {
        std::vector<GEOSGeometry*> polys;
        for (const auto& group : polygonGroups(shape)) {
            // The ring is closed on the way, since GEOS refuses an open one. A refused outer ring
            // drops its whole group, holes included; a refused hole is merely left out.
            GEOSGeometry* shell =
                GEOSGeom_createLinearRing_r(ctx, sequence(ctx, parts[group[0]], true));
            if (!shell)
                continue;
            std::vector<GEOSGeometry*> holes;
            for (size_t i = 1; i < group.size(); ++i)
                if (GEOSGeometry* h =
                        GEOSGeom_createLinearRing_r(ctx, sequence(ctx, parts[group[i]], true)))
                    holes.push_back(h);
            polys.push_back(GEOSGeom_createPolygon_r(ctx, shell, holes.data(),
                                                     static_cast<unsigned>(holes.size())));
        }
        if (polys.empty())
            return nullptr;
        if (polys.size() == 1)
            return GeosPtr(polys.front());
        return GeosPtr(GEOSGeom_createCollection_r(ctx, GEOS_MULTIPOLYGON, polys.data(),
                                                   static_cast<unsigned>(polys.size())));
    }
    default:
        return nullptr;
    }
}

// The type of target, not of g, chooses what is kept: a polygon read into a line shape leaves it
// without parts, as a null g does. g stays the caller's.
void fromGeos(const GEOSGeometry* g, TGIS_Shape& target) {
    std::vector<std::vector<TGIS_Point3D>> parts;
    if (g)
        collect(geosContext(), g, target.ShapeType(), parts);
    target.SetParts(std::move(parts));
}

// ---- WKB ----

namespace {
// A multi type is its single type plus 3; geometry() relies on this to map 4, 5 and 6 back to 1, 2
// and 3.
enum {
    wkbPoint = 1,
    wkbLine = 2,
    wkbPolygon = 3,
    wkbMultiPoint = 4,
    wkbMultiLine = 5,
    wkbMultiPolygon = 6,
    wkbCollection = 7
};

// Forward-only cursor over the bytes. It keeps a reference, so the array must outlive the reader,
// and pos_ advances only after need() has checked the length.
class WkbReader {
public:
    explicit WkbReader(const QByteArray& b) : data_(b) {}

    void need(qsizetype n) {
        if (n < 0 || pos_ + n > data_.size())
            throw EGIS_Exception(QStringLiteral("Géométrie WKB tronquée (octet %1 sur %2)")
                                     .arg(pos_)
                                     .arg(data_.size()));
    }
    quint8 byte() {
        need(1);
        return static_cast<quint8>(data_[pos_++]);
    }
    quint32 u32(bool little) {
        need(4);
        quint32 v;
        // Copied out because a field can start at any offset, such as 1 after the byte order mark,
        // where direct access could be misaligned.
        std::memcpy(&v, data_.constData() + pos_, 4);
        pos_ += 4;
        return little ? qFromLittleEndian(v) : qFromBigEndian(v);
    }
    double f64(bool little) {
        need(8);
        quint64 v;
        std::memcpy(&v, data_.constData() + pos_, 8);
        pos_ += 8;
        v = little ? qFromLittleEndian(v) : qFromBigEndian(v);
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    qsizetype remaining() const { return data_.size() - pos_; }

    // Reads one geometry; appends its parts, returns its base type.
    int geometry(std::vector<std::vector<TGIS_Point3D>>& parts, bool& hasZ, bool& hasM, int depth) {
        // Nesting follows the input, one call per level, so the limit keeps it from using up the
        // stack.
        if (depth > 32)
            throw EGIS_Exception(QStringLiteral("Géométrie WKB trop imbriquée"));
        const quint8 order = byte();
        if (order > 1)
            throw EGIS_Exception(
                QStringLiteral("Géométrie WKB illisible : ordre d'octets %1").arg(order));
        const bool little = order == 1;
        quint32 type = u32(little);
        bool z = false, m = false;
        // Two notations for extra ordinates are accepted: high flag bits (EWKB) and thousands
        // added to the type (ISO). 0x80000003 and 1003 both mean a polygon with Z, 3003 one with Z
        // and M.
        if (type & 0x80000000u)
            z = true;
        if (type & 0x40000000u)
            m = true;
        if (type & 0x20000000u)
            u32(little); // SRID
        type &= 0x0FFFFFFFu;
        if (type >= 3000) {
            z = m = true;
            type -= 3000;
        } else if (type >= 2000) {
            m = true;
            type -= 2000;
        } else if (type >= 1000) {
            z = true;
            type -= 1000;
        }
        // Gathered over nested members: a single member with Z makes the whole shape a Z shape.
        hasZ |= z;
        hasM |= m;
        const int dims = 2 + (z ? 1 : 0) + (m ? 1 : 0);
        auto point = [&]() {
            TGIS_Point3D p;
            p.X = f64(little);
            p.Y = f64(little);
            if (z)
                p.Z = f64(little);
            if (m)
                p.M = f64(little);
            return p;
        };
        // Checks the count before reserve() allocates for it, in 64 bits so that the product
        // cannot wrap. With Z a vertex takes 24 bytes, so 3 vertices announced with 48 bytes left
        // (72 > 48) throw.
        auto count = [&](int perItem) {
            const quint32 n = u32(little);
            // every item takes at least perItem bytes: a larger count is a truncated stream
            if (static_cast<quint64>(n) * perItem > static_cast<quint64>(remaining()))
                throw EGIS_Exception(
                    QStringLiteral("Géométrie WKB tronquée : %1 éléments annoncés").arg(n));
            return n;
        };
        switch (type) {
        case wkbPoint: {
            TGIS_Point3D p = point();
            if (std::isnan(p.X) && std::isnan(p.Y))
                return wkbPoint; // empty point
            if (parts.empty())
                parts.emplace_back();
            parts.back().push_back(p);
            return wkbPoint;
        }
        case wkbLine: {
            const quint32 n = count(8 * dims);
            std::vector<TGIS_Point3D> part;
            part.reserve(n);
            for (quint32 i = 0; i < n; ++i)
                part.push_back(point());
            parts.push_back(std::move(part));
            return wkbLine;
        }
        case wkbPolygon: {
            // Even an empty ring takes the 4 bytes of its own count.
            const quint32 rings = count(4);
            for (quint32 r = 0; r < rings; ++r) {
                const quint32 n = count(8 * dims);
                std::vector<TGIS_Point3D> part;
                part.reserve(n);
                for (quint32 i = 0; i < n; ++i)
                    part.push_back(point());
                parts.push_back(std::move(part));
            }
            return wkbPolygon;
        }
        case wkbMultiPoint:
        case wkbMultiLine:
        case wkbMultiPolygon:
        case wkbCollection: {
            // A member takes at least 5 bytes: its byte order mark and its type.
            const quint32 n = count(5);
            // A multi-geometry returns its single type, a collection the type of its first member;
            // an empty collection counts as a point.
            int base = type == wkbCollection ? 0 : static_cast<int>(type) - 3;
            for (quint32 i = 0; i < n; ++i) {
                const int t = geometry(parts, hasZ, hasM, depth + 1);
                if (base == 0)
                    base = t;
            }
            return base == 0 ? wkbPoint : base;
        }
        default:
            throw EGIS_Exception(
                QStringLiteral("Géométrie WKB illisible : type %1 inconnu").arg(type));
        }
    }

private:
    const QByteArray& data_;
    qsizetype pos_ = 0;
};

void putU32(QByteArray& out, quint32 v) {
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 4);
}
void putF64(QByteArray& out, double d) {
    quint64 v;
    std::memcpy(&v, &d, 8);
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), 8);
}
} // namespace

std::unique_ptr<TGIS_Shape> readWkb(const QByteArray& wkb) {
    if (wkb.isEmpty())
        throw EGIS_Exception(QStringLiteral("Géométrie WKB vide"));
    WkbReader r(wkb);
    std::vector<std::vector<TGIS_Point3D>> parts;
    bool z = false, m = false;
    const int base = r.geometry(parts, z, m, 0);
    TGIS_ShapeType type = gisShapeTypePoint;
    bool multi = false;
    for (const auto& p : parts)
        multi |= p.size() > 1;
    // geometry() has reduced multi types to single ones, so the default branch is reached only by
    // polygons. For points the number read decides, not the WKB type: a multipoint holding one
    // point becomes a plain point shape.
    switch (base) {
    case wkbPoint:
    case wkbMultiPoint:
        type = (multi || parts.size() > 1) ? gisShapeTypeMultiPoint : gisShapeTypePoint;
        break;
    case wkbLine:
    case wkbMultiLine:
        type = gisShapeTypeArc;
        break;
    default:
        type = gisShapeTypePolygon;
    }
    const TGIS_DimensionType dim = z && m ? gisDimensionXYZM
                                   : z    ? gisDimensionXYZ
                                   : m    ? gisDimensionXYM
                                          : gisDimensionXY;
    auto shape = std::make_unique<TGIS_Shape>(type, dim);
    // Happens when a collection starts with a point and also holds lines or rings; their vertices
    // all join the one part of the multipoint.
    if (type == gisShapeTypeMultiPoint && parts.size() > 1) {
        std::vector<TGIS_Point3D> all;
        for (auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        parts = {all};
    }
    shape->SetParts(std::move(parts));
    return shape;
}

// Output is little-endian, marked by the byte 1 in each header. The ISO offset goes on nested
// headers too: a polygon with Z is 1003 inside a multipolygon of type 1006.
QByteArray writeWkb(const TGIS_Shape& shape) {
    const TGIS_DimensionType d = shape.Dimension();
    const bool z = d == gisDimensionXYZ || d == gisDimensionXYZM;
    const bool m = d == gisDimensionXYM || d == gisDimensionXYZM;
    const quint32 offset = (z && m) ? 3000 : z ? 1000 : m ? 2000 : 0;
    QByteArray out;
    auto header = [&](quint32 type) {
        out.append(char(1));
        putU32(out, type + offset);
    };
    auto point = [&](const TGIS_Point3D& p) {
        putF64(out, p.X);
        putF64(out, p.Y);
        if (z)
            putF64(out, p.Z);
        if (m)
            putF64(out, p.M);
    };
    const auto& parts = shape.Parts();
    switch (shape.ShapeType()) {
    case gisShapeTypePoint:
        header(wkbPoint);
        if (shape.GetNumPoints() == 0) {
            // A WKB point has no count, so an empty one is written as NaN coordinates, which
            // geometry() reads back as no point.
            putF64(out, std::nan(""));
            putF64(out, std::nan(""));
            if (z)
                putF64(out, std::nan(""));
            if (m)
                putF64(out, std::nan(""));
        } else {
            point(shape.GetPoint3D(0, 0));
        }
        break;
    case gisShapeTypeMultiPoint:
        header(wkbMultiPoint);
        putU32(out, shape.GetNumPoints());
        for (const auto& part : parts)
            for (const auto& p : part) {
                header(wkbPoint);
                point(p);
            }
        break;
    case gisShapeTypeArc:
        // A shape without parts takes the multi branch and is written with a count of 0.
        if (parts.size() == 1) {
            header(wkbLine);
            putU32(out, static_cast<quint32>(parts[0].size()));
            for (const auto& p : parts[0])
                point(p);
        } else {
            header(wkbMultiLine);
            putU32(out, static_cast<quint32>(parts.size()));
            for (const auto& part : parts) {
                header(wkbLine);
                putU32(out, static_cast<quint32>(part.size()));
                for (const auto& p : part)
                    point(p);
            }
        }
        break;
    case gisShapeTypePolygon: {
        const auto groups = polygonGroups(shape);
        auto ring = [&](const std::vector<TGIS_Point3D>& r) {
            // Decided before the count is written, because the count includes the closing point:
            // three open vertices are announced as 4.
            const bool close =
                !r.empty() && (r.front().X != r.back().X || r.front().Y != r.back().Y);
            putU32(out, static_cast<quint32>(r.size() + (close ? 1 : 0)));
            for (const auto& p : r)
                point(p);
            if (close)
                point(r.front());
        };
        auto polygon = [&](const std::vector<int>& g) {
            header(wkbPolygon);
            putU32(out, static_cast<quint32>(g.size()));
            for (int i : g)
                ring(parts[i]);
        };
        // With no usable ring there is no group, and the result is a multipolygon with a count of
        // 0.
        if (groups.size() == 1) {
            polygon(groups[0]);
        } else {
            header(wkbMultiPolygon);
            putU32(out, static_cast<quint32>(groups.size()));
            for (const auto& g : groups)
                polygon(g);
        }
        break;
    }
    default:
        throw EGIS_Exception(QStringLiteral("Forme sans type : export WKB impossible"));
    }
    return out;
}

} // namespace gis::detail
