/*
 * Styles the plan's layers, finds where to put the copy of a duplicated shape, and turns a cubic
 * Bezier curve into points. The three jobs are independent. applySymbology relies on the layers
 * and project path stored by initProjectSymbology, which must come first, while the two geometry
 * functions work from their arguments alone.
 */
#include "UProjectSymbology.h"

#include "GisIniFile.h"
#include "GisLayerVector.h"
#include "GisParams.h"
#include "QVUtils.h"
#include "UColor.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <functional>

namespace plandesk {

namespace {

// A TColor holds its bytes as blue, green, red from the top, the reverse of the usual RGB
// notation. Below, 255 is therefore red and 0xFF0000 is blue.
QColor tcolor(quint32 c) {
    return rtl::TColorToQColor(rtl::TColor(c));
}

} // namespace

bool TProjectSymbology::initProjectSymbology(TError* e, TLayerDict* l, const QString& path) {
    errors = e;
    layers = l;
    projectPath = path;
    return true;
}

void TProjectSymbology::applySymbology(int theme, bool withLabels) {
    if (theme != 1)
        return;
    // Switches one layer's label on or off. Switching on needs the field to be kept by the layer;
    // otherwise the label settings stay untouched. Switching off clears them regardless, unless
    // onlyWhenKept is set and the field is not kept.
    auto labelled = [&](TAppLayer* a, const QString& key, quint32 color, bool onlyWhenKept) {
        gis::TGIS_ParamsSection& p = a->getLayer()->Params();
        if (!withLabels) {
            if (onlyWhenKept && !a->keeps(key))
                return;
            p.Label.Field.clear();
            p.Label.Visible = false;
            return;
        }
        if (!a->keeps(key))
            return;
        p.Label.Field = a->fieldName(key);
        p.Label.Value.clear();
        p.Label.Visible = true;
        p.Label.Color = tcolor(color);
        p.Label.FontSize = 10;
        p.Label.FontColor = tcolor(color);
        p.Label.FontBold = true;
    };
    const QString libelle = QStringLiteral("LIBELLE");
    for (const QString& kind : {QStringLiteral("GUIDE"), QStringLiteral("CONSTRUCTION"),
                                QStringLiteral("EMPLACEMENT"), QStringLiteral("DECOUP1"),
                                QStringLiteral("DECOUP2"), QStringLiteral("DECOUP3"),
                                QStringLiteral("DECOUP4"), QStringLiteral("DECOUP5"), QStringLiteral("BATI")}) {
        TAppLayer* a = appLayerOf(layers, kind);
        if (!a || !a->getLayer())
            continue;
        gis::TGIS_ParamsSection& p = a->getLayer()->Params();
        if (kind == QLatin1String("GUIDE")) {
            p.Line.Color = tcolor(255);
            p.Line.Width = 30;
            p.Line.SmartSize = 16;
        } else if (kind == QLatin1String("CONSTRUCTION")) {
            p.Area.OutlineColor = tcolor(0);
            p.Area.OutlineStyle = gis::gisPsDash;
            p.Area.OutlineWidth = 30;
            p.Area.Pattern = gis::gisBsClear;
            p.Area.SmartSize = 16;
        } else if (kind == QLatin1String("EMPLACEMENT")) {
            labelled(a, QStringLiteral("ID_CARTO"), 0, false);
        } else if (kind == QLatin1String("DECOUP1")) {
            labelled(a, libelle, 0xFF0000, false);
        } else if (kind == QLatin1String("DECOUP2")) {
            const QString ini = QFileInfo(projectPath).absoluteDir().filePath(QStringLiteral("DECOUP1_DEFAULT.ini"));
            // Without this file the outline and fill of the layer stay as they are, and only the
            // label is set.
            if (QFileInfo::exists(ini)) {
                const gis::GisIniFile file(ini);
                const QString& section = gis::GisLayerSectionPrefix(); // the theme file's main section
                p.Area.Pattern = gis::gisBsClear;
                const QString color = file.readString(section, QStringLiteral("Area.OutlineColor"));
                // A colour text that cannot be converted throws, and the catch falls back to the
                // same green as an empty entry, so a bad theme file does not stop the remaining
                // layers from being styled.
                try {
                    p.Area.OutlineColor = color.isEmpty() ? tcolor(0x008000) : tcolor(QVUtils::strToColor(color));
                } catch (const EConvertError&) {
                    p.Area.OutlineColor = tcolor(0x008000);
                }
                p.Area.OutlineWidth =
                    file.readString(section, QStringLiteral("Area.OutlineWidth"), QStringLiteral("30")).toInt();
                p.Area.OutlineStyle = gis::TGIS_PenStyle(QVUtils::penStyleFromName(
                    file.readString(section, QStringLiteral("Area.OutlineStyle"), QStringLiteral("SOLID"))));
            }
            labelled(a, libelle, 0x008000, false);
        } else {
            // BATI is the only kind left for the last colour, as the others are handled above.
            const quint32 color = kind == QLatin1String("DECOUP3")   ? 0xFF00FF
                                  : kind == QLatin1String("DECOUP4") ? 0x00FF00
                                  : kind == QLatin1String("DECOUP5") ? 0x800080
                                                                     : 0x000080;
            labelled(a, libelle, color, true);
        }
    }
}

// Returns the position for a copy of s set against the side that faces p, on the other side of
// that edge from s. The edge is taken as the two nearest vertices visible from p, A and B. With
// fewer than two visible, p comes back unchanged.
gis::TGIS_Point TGeometryDuplicate::computeDuplicatePosition(const gis::TGIS_Shape& s, const gis::TGIS_Point& p) {
    std::vector<TPointDistance> seen;
    const int n = s.GetNumParts() ? s.GetPartSize(0) : 0;
    // Stops before the last point, which repeats the first in a closed ring. Counted twice, that
    // vertex could be both A and B, leaving an edge of no length.
    for (int i = 0; i + 1 < n; ++i) {
        const gis::TGIS_Point v = s.GetPoint(0, i);
        gis::TGIS_Shape seg(gis::gisShapeTypeArc);
        seg.AddPart();
        seg.AddPoint(p);
        seg.AddPoint(v);
        // A vertex counts as visible when the straight line from p to it does not cross the shape.
        if (!seg.Crosses(s))
            seen.emplace_back(v, std::hypot(v.X - p.X, v.Y - p.Y));
    }
    if (seen.size() < 2)
        return p;
    std::sort(seen.begin(), seen.end(),
              [](const TPointDistance& a, const TPointDistance& b) { return a.getDistance() < b.getDistance(); });
    const gis::TGIS_Point A = seen[0].getPoint(), B = seen[1].getPoint();
    gis::TGIS_Shape ab(gis::gisShapeTypeArc);
    ab.AddPart();
    ab.AddPoint(A);
    ab.AddPoint(B);
    // The centroid's distance from the edge, used to place the copy as far out on the other side.
    const double d = ab.Distance(s.Centroid());
    const gis::TGIS_Point M{(A.X + B.X) / 2, (A.Y + B.Y) / 2};
    const double az = gis::GisBearing(M.X - A.X, M.Y - A.Y);
    // Angles are bearings, clockwise from north, hence sine for X and cosine for Y. With A (0,0),
    // B (4,0) and d = 3, M is (2,0); a turn of 90 gives (2,-3) and a turn of 270 gives (2,3).
    auto from = [&](double turnDeg, double len) {
        const double r = az + turnDeg * 3.14159265358979323846 / 180;
        return gis::TGIS_Point{M.X + len * std::sin(r), M.Y + len * std::cos(r)};
    };
    gis::TGIS_Point E = from(90, d);
    gis::TGIS_Shape pt(gis::gisShapeTypePoint);
    pt.AddPart();
    pt.AddPoint(E);
    // The mask is the DE-9IM pattern for "contains". If the first try falls inside the shape, the
    // opposite side is the free one, and 0.2 is added to the distance.
    if (s.Relate(pt, QStringLiteral("T*****FF")))
        E = from(270, d + 0.2);
    auto copy = s.CreateCopy();
    copy->SetPosition(E);
    // Looks for the copy's vertex closest to A, within 0.5. Starting from A itself makes the final
    // shift zero when none is that close.
    gis::TGIS_Point nearest = A;
    double best = 0.5;
    for (int i = 0; i < copy->GetNumPoints() && copy->GetNumParts(); ++i) {
        if (i >= copy->GetPartSize(0))
            break;
        const gis::TGIS_Point v = copy->GetPoint(0, i);
        const double dd = std::hypot(v.X - A.X, v.Y - A.Y);
        if (dd < best) {
            best = dd;
            nearest = v;
        }
    }
    // Moves the position so that the vertex found lands exactly on A. With A (0,0), E (2,3.2) and
    // a vertex at (0,0.2), the result is (2,3), which takes the extra 0.2 back out.
    return {E.X - (nearest.X - A.X), E.Y - (nearest.Y - A.Y)};
}

std::vector<std::unique_ptr<gis::TGIS_Shape>> TCurve::computeBezier(const gis::TGIS_Point& p0,
                                                                    const gis::TGIS_Point& p1,
                                                                    const gis::TGIS_Point& p2,
                                                                    const gis::TGIS_Point& p3) {
    // Coefficients of the curve as a polynomial in t, so that B can evaluate it with few
    // multiplications. At t = 0 it gives p0, and at t = 1 the terms add up to p3.
    const double ax = -p0.X + 3 * p1.X - 3 * p2.X + p3.X, ay = -p0.Y + 3 * p1.Y - 3 * p2.Y + p3.Y;
    const double bx = 3 * p0.X - 6 * p1.X + 3 * p2.X, by = 3 * p0.Y - 6 * p1.Y + 3 * p2.Y;
    const double cx = -3 * p0.X + 3 * p1.X, cy = -3 * p0.Y + 3 * p1.Y;
    auto B = [&](double t) {
        return gis::TGIS_Point{((ax * t + bx) * t + cx) * t + p0.X, ((ay * t + by) * t + cy) * t + p0.Y};
    };
    auto d2 = [](const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
        return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y);
    };
    // Squared because d2 returns squared distances, which saves the square roots. The real limit
    // is 0.05 map units.
    const double tolerance = 0.05 * 0.05;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> out;
    auto point = [&](const gis::TGIS_Point& q) {
        auto s = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePoint);
        s->AddPart();
        s->AddPoint(q);
        out.push_back(std::move(s));
    };
    point(p0);
    // Halves the interval until its ends and midpoint all lie within the tolerance of each other.
    // The midpoint matters for a curve that returns to its start, where the ends alone would look
    // close enough. A straight curve 1 unit long with evenly spaced control points stops at depth
    // 5, in steps of 1/32.
    std::function<void(double, double, int)> refine = [&](double t0, double t1, int depth) {
        const double tm = (t0 + t1) / 2;
        const gis::TGIS_Point b0 = B(t0), bm = B(tm), b1 = B(t1);
        // the depth bound keeps degenerate control points from recursing without end
        if (depth < 30 && (d2(bm, b0) >= tolerance || d2(b1, bm) >= tolerance || d2(b1, b0) >= tolerance)) {
            // The left half goes first so that points come out in order along the curve. Each
            // final interval adds only its right end, its left end being there already from p0 or
            // the interval before.
            refine(t0, tm, depth + 1);
            refine(tm, t1, depth + 1);
        } else {
            point(b1);
        }
    };
    refine(0, 1, 0);
    // Adds the end point as given, so the list finishes exactly on p3 whatever rounding B(1)
    // carries.
    point(p3);
    return out;
}

} // namespace plandesk
