// Line operations of shapes: bearings, points along lines, projection, smoothing,
// simplification, and the GeoJSON interchange.
#include "GisGeos_p.h"
#include "GisShape.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <cpl_conv.h>
#include <limits>
#include <ogr_api.h>

namespace gis {

// The bearing is in radians, clockwise from the +Y axis, because atan2 receives dx first: (1, 0)
// gives pi/2 and (0, -1) gives pi. Results lie in [0, 2 pi).
double GisBearing(double dx, double dy) {
    double a = std::atan2(dx, dy);
    if (a < 0)
        a += 2 * M_PI;
    // A tiny negative angle such as -1e-20 rounds to exactly 2 pi once 2 pi is added; this brings
    // it back to 0 so that the upper bound stays excluded.
    if (a >= 2 * M_PI)
        a -= 2 * M_PI;
    return a;
}

// Segment i joins points i and i + 1. An index outside the part gives 0, which a caller cannot
// tell from a segment running along +Y.
double TGIS_Shape::GetAngle(int part, int segment) const {
    if (segment < 0 || segment + 1 >= GetPartSize(part))
        return 0;
    const auto& a = parts_[part][segment];
    const auto& b = parts_[part][segment + 1];
    return GisBearing(b.X - a.X, b.Y - a.Y);
}

// Appends a point to the last part. With compass false the bearing turns from the direction of the
// last segment; a part with a single point has none, so the bearing then counts from +Y as well.
// From (0, 0), bearing pi/2 and distance 10 give (10, 0). Z and M carry over from the last point.
void TGIS_Shape::AddPointBearing(double bearing, double distance, bool compass) {
    if (parts_.empty() || parts_.back().empty())
        throw EGIS_Exception(QStringLiteral("Aucun point de départ pour le relèvement"));
    const auto& part = parts_.back();
    double b = bearing;
    if (!compass && part.size() >= 2) {
        const auto& p = part[part.size() - 2];
        const auto& q = part.back();
        b += GisBearing(q.X - p.X, q.Y - p.Y);
    }
    const TGIS_Point3D last = part.back();
    AddPoint3D(last.X + distance * std::sin(b), last.Y + distance * std::cos(b), last.Z, last.M);
}

// Walks the part by planar length and interpolates X and Y. On (0,0) (10,0) (10,10), distance 15
// leaves 5 of the second segment, so t = 0.5 and the result is (10, 5). Distances outside the line
// give its first or last point.
TGIS_Point TGIS_Shape::GetPointOnLine(double distance, int part) const {
    const int n = GetPartSize(part);
    if (n == 0)
        throw EGIS_Exception(QStringLiteral("Partie %1 vide").arg(part));
    const auto& pts = parts_[part];
    if (distance <= 0)
        return pts.front().toPoint();
    double run = 0;
    for (int i = 1; i < n; ++i) {
        const double seg = std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
        // Repeated points make segments of zero length, which would divide by zero below.
        if (seg > 0 && run + seg >= distance) {
            const double t = (distance - run) / seg;
            return {pts[i - 1].X + t * (pts[i].X - pts[i - 1].X),
                    pts[i - 1].Y + t * (pts[i].Y - pts[i - 1].Y)};
        }
        run += seg;
    }
    return pts.back().toPoint();
}

// Finds the nearest point of the part by projecting pt on each segment. From (0,0) to (10,0), the
// point (4,3) gives t = 0.4, foot (4,0), distance 3, position 4 and side -1. An empty part returns
// the default result, and a single point sets distance and foot alone.
GisLineProjection TGIS_Shape::LocateOnLine(const TGIS_Point& pt, int part) const {
    GisLineProjection best;
    const int n = GetPartSize(part);
    if (n == 0)
        return best;
    const auto& pts = parts_[part];
    if (n == 1) {
        best.distance = std::hypot(pt.X - pts[0].X, pt.Y - pts[0].Y);
        best.foot = pts[0].toPoint();
        return best;
    }
    best.distance = std::numeric_limits<double>::max();
    double run = 0;
    for (int i = 1; i < n; ++i) {
        const auto& a = pts[i - 1];
        const auto& b = pts[i];
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        const double len2 = dx * dx + dy * dy;
        const double seg = std::sqrt(len2);
        const double t =
            len2 > 0 ? std::clamp(((pt.X - a.X) * dx + (pt.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
        const TGIS_Point foot{a.X + t * dx, a.Y + t * dy};
        const double d = std::hypot(pt.X - foot.X, pt.Y - foot.Y);
        // The strict comparison keeps the earliest segment on a tie, as when the nearest point is
        // a vertex shared by two segments.
        if (d < best.distance) {
            best.distance = d;
            best.position = run + t * seg;
            best.foot = foot;
            best.segment = i - 1;
            const double cross = dx * (pt.Y - a.Y) - dy * (pt.X - a.X);
            // A positive cross product puts pt to the left of the direction of travel (-1), a
            // negative one to the right (1); 0 means on the segment's supporting line.
            best.side = cross < 0 ? 1 : cross > 0 ? -1 : 0;
        }
        run += seg;
    }
    return best;
}

double TGIS_Shape::Distance(const TGIS_Point& pt) const {
    if (IsEmpty())
        return std::numeric_limits<double>::max();
    if (type_ == gisShapeTypePolygon && Contains(pt))
        return 0;
    double d = std::numeric_limits<double>::max();
    for (int k = 0; k < GetNumParts(); ++k) {
        if (parts_[k].empty())
            continue;
        d = std::min(d, LocateOnLine(pt, k).distance);
        // LocateOnLine does not join the last point to the first, so a ring's closing side is
        // measured apart. If the ring already repeats its first point, this side has zero length
        // and changes nothing.
        if (type_ == gisShapeTypePolygon && parts_[k].size() > 2) {
            TGIS_Shape closing(gisShapeTypeArc);
            closing.AddPoint3D(parts_[k].back());
            closing.AddPoint3D(parts_[k].front());
            d = std::min(d, closing.LocateOnLine(pt).distance);
        }
    }
    return d;
}

namespace {
// Catmull-Rom curve through the points, steps points per segment.
std::vector<TGIS_Point3D> smoothPart(const std::vector<TGIS_Point3D>& in, int steps, bool closed) {
    std::vector<TGIS_Point3D> pts = in;
    // The repeated closing point is dropped, otherwise the wrapped neighbours would include the
    // same point twice and distort the curve at the seam.
    if (closed && pts.size() > 1 && pts.front().X == pts.back().X && pts.front().Y == pts.back().Y)
        pts.pop_back();
    const int n = static_cast<int>(pts.size());
    if (n < 3)
        return in;
    // Neighbours beyond the ends wrap around on a ring (at(-1) is the last point) and repeat the
    // end point on an open line.
    auto at = [&](int i) -> const TGIS_Point3D& {
        if (closed)
            return pts[((i % n) + n) % n];
        return pts[std::clamp(i, 0, n - 1)];
    };
    std::vector<TGIS_Point3D> out;
    const int segments = closed ? n : n - 1;
    out.reserve(static_cast<size_t>(segments * steps + 1));
    for (int i = 0; i < segments; ++i) {
        const TGIS_Point3D &p0 = at(i - 1), &p1 = at(i), &p2 = at(i + 1), &p3 = at(i + 2);
        for (int k = 0; k < steps; ++k) {
            const double t = static_cast<double>(k) / steps, t2 = t * t, t3 = t2 * t;
            // At t = 0 this reduces to b, so the curve passes through each input point. Z and M
            // are interpolated linearly instead and cannot overshoot.
            auto cr = [&](double a, double b, double c, double d) {
                return 0.5 * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                              (-a + 3 * b - 3 * c + d) * t3);
            };
            out.push_back({cr(p0.X, p1.X, p2.X, p3.X), cr(p0.Y, p1.Y, p2.Y, p3.Y),
                           p1.Z + (p2.Z - p1.Z) * t, p1.M + (p2.M - p1.M) * t});
        }
    }
    // The loop stops short of t = 1, so the end point is added here: 4 distinct ring points with 5
    // steps give 21 points, the last equal to the first.
    out.push_back(closed ? out.front() : pts.back());
    return out;
}
} // namespace

std::unique_ptr<TGIS_Shape> TGIS_Shape::Smooth(int factor) const {
    auto c = CreateCopy();
    if (factor <= 1 || (type_ != gisShapeTypeArc && type_ != gisShapeTypePolygon))
        return c;
    std::vector<std::vector<TGIS_Point3D>> parts;
    for (const auto& part : parts_)
        parts.push_back(smoothPart(part, factor, type_ == gisShapeTypePolygon));
    c->parts_.assign(std::move(parts));
    return c;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::Simplify(double tolerance) const {
    auto g = detail::toGeos(*this);
    if (!g)
        return nullptr;
    GEOSContextHandle_t ctx = detail::geosContext();
    // Polygons take the topology-preserving variant, since plain simplification can collapse rings
    // or make them cross.
    detail::GeosPtr r(type_ == gisShapeTypePolygon
                          ? GEOSTopologyPreserveSimplify_r(ctx, g.get(), tolerance)
                          : GEOSSimplify_r(ctx, g.get(), tolerance));
    if (!r || GEOSisEmpty_r(ctx, r.get()) == 1)
        return nullptr;
    auto c = CreateCopy();
    // The copy's own parts go first, so that the simplified geometry does not mix with the
    // original one.
    c->parts_.clear();
    detail::fromGeos(r.get(), *c);
    if (c->IsEmpty())
        return nullptr;
    return c;
}

QString TGIS_Shape::ExportToGeoJSON() const {
    if (IsEmpty())
        return QString();
    const QByteArray wkb = ExportToWKB();
    OGRGeometryH g = nullptr;
    if (OGR_G_CreateFromWkb(reinterpret_cast<const unsigned char*>(wkb.constData()), nullptr, &g,
                            static_cast<int>(wkb.size())) != OGRERR_NONE ||
        !g)
        return QString();
    char* text = OGR_G_ExportToJson(g);
    const QString out = text ? QString::fromUtf8(text) : QString();
    // The text belongs to the caller and comes from GDAL's allocator, hence CPLFree, which accepts
    // null.
    CPLFree(text);
    OGR_G_DestroyGeometry(g);
    return out;
}

std::unique_ptr<TGIS_Shape> TGIS_Shape::CreateFromGeoJSON(const QString& json) {
    QByteArray text = json.toUtf8();
    // a feature: take its geometry
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    if (doc.isObject() &&
        doc.object().value(QLatin1String("type")).toString() == QLatin1String("Feature")) {
        const QJsonObject geom = doc.object().value(QLatin1String("geometry")).toObject();
        if (geom.isEmpty())
            return nullptr;
        text = QJsonDocument(geom).toJson(QJsonDocument::Compact);
    }
    OGRGeometryH g = OGR_G_CreateGeometryFromJson(text.constData());
    if (!g)
        return nullptr;
    // ISO WKB has distinct type codes for Z, M and ZM. The buffer is sized before the export
    // because OGR writes into it without knowing its length.
    QByteArray wkb(OGR_G_WkbSize(g), Qt::Uninitialized);
    const bool ok = OGR_G_ExportToIsoWkb(g, wkbNDR, reinterpret_cast<unsigned char*>(wkb.data())) ==
                    OGRERR_NONE;
    OGR_G_DestroyGeometry(g);
    return ok ? CreateFromWKB(wkb) : nullptr;
}

} // namespace gis
