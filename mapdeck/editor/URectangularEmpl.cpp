/*
 * Places, reshapes and measures a four-cornered location on the map. A drag looks up the fixed
 * edge or corner by side number, ignores a pointer on the wrong side of it or within 0.01 of it,
 * and works out the new corners by bearing and distance. They go to setGeometry in the old
 * numbering, so the tables still fit at the next drag. Sizes are measured afresh from the outline,
 * and loadAttributes joins them with the layer's fields in _attributes.
 */
#include "URectangularEmpl.h"

#include "GisLayerVector.h"
#include "UQVUtils.h"
#include "ULayerCarto.h"

#include <cmath>

namespace mapdeck {

using gis::TGIS_Point;

namespace {
constexpr double kTwoPi = 2 * M_PI;
// Drops whole turns and keeps the sign of x: 450° becomes 90°, a full turn becomes 0.
double mod2pi(double x) {
    return x - kTwoPi * std::trunc(x / kTwoPi);
}
// Open interval on a circle. Limits that were reduced separately can end up with lo above hi when
// the arc crosses north: from 350° to 80°, both 355° and 10° are inside. Equal limits contain
// nothing.
bool inside(double x, double lo, double hi) {
    if (lo < hi)
        return lo < x && x < hi;
    if (lo > hi)
        return x > lo || x < hi;
    return false;
}
// Bearings run clockwise from north, hence sine for X and cosine for Y: bearing 90° with d = 3
// adds 3 to X.
TGIS_Point moved(const TGIS_Point& p, double bearing, double d) {
    return {p.X + d * std::sin(bearing), p.Y + d * std::cos(bearing)};
}
double dist(const TGIS_Point& a, const TGIS_Point& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}
double bearing(const TGIS_Point& a, const TGIS_Point& b) {
    return bearingOf(b.X - a.X, b.Y - a.Y);
}
QString number2(double v) {
    return QString::number(qvcarto::roundTo(v, 2), 'g', 15);
}
} // namespace

TAttributes locationAttributes(TEditorTool& tool, QVLayerCarto* layerCarto, double height,
                               double width, double rotation, const QString& caseTool) {
    TAttributes a;
    gis::TGIS_Shape* s = tool.currentShape();
    if (!s || !layerCarto)
        return a;
    a.insert(QStringLiteral("TOOL"), tool.entry().value(QStringLiteral("name")));
    a.insert(QStringLiteral("ID_CARTO_EMPL"), s->GetField(layerCarto->champJointureCouche()).toString());
    a.insert(QStringLiteral("NUM_EMPL"), s->GetField(layerCarto->champNumEmpl()).toString());
    if (!layerCarto->champLibelleCouche().isEmpty())
        a.insert(QStringLiteral("LIBELLE"), s->GetField(layerCarto->champLibelleCouche()).toString());
    a.insert(QStringLiteral("EMPL_HEIGHT"), number2(height));
    a.insert(QStringLiteral("EMPL_WIDTH"), number2(width));
    a.insert(QStringLiteral("EMPL_SURFACE"), number2(s->Area()));
    a.insert(QStringLiteral("EMPL_ROTATION"), number2(rotation));
    // Merged last, so a key already present takes its value from currentShapeLocation.
    if (s->GetField(QStringLiteral("OBJECT_TYP")).toString() != caseTool) {
        const TAttributes areas = tool.currentShapeLocation();
        for (auto it = areas.begin(); it != areas.end(); ++it)
            a.insert(it.key(), it.value());
    }
    return a;
}

void TRectangularEmpl::geometryForXY(const TGIS_Point& ptOrigine, double angle) {
    if (_dict.isEmpty() || !placeTemplate(ptOrigine, angle, gis::gisShapeTypePolygon))
        return;
    // The shape and its memory twin must carry the same value; one that lacks the field is passed
    // over.
    for (gis::TGIS_Shape* s : {_currentShape, _currentShapeMem})
        if (s && s->FindField(QStringLiteral("OCCUPATION")) >= 0)
            s->SetField(QStringLiteral("OCCUPATION"), -1);
}

void TRectangularEmpl::redimGeometryForXY(const TGIS_Point& ptRedim, int side) {
    if (!_currentShape)
        return;
    const auto v = firstPart(*_currentShape);
    if (v.size() <= 2 || v.size() < 4 || side < 0 || side > 3)
        return;
    // Columns: the ends P and Q of the fixed edge, then the sideOf result the pointer must give.
    // Side 1 wants -1 because its edge is taken against the vertex order, from 0 to 3.
    static const int table[4][3] = {{2, 3, 1}, {0, 3, -1}, {0, 1, 1}, {1, 2, 1}};
    const TGIS_Point P = v[table[side][0]], Q = v[table[side][1]];
    if (sideOf(P, Q, ptRedim) != table[side][2])
        return;
    const double d2 = distanceToSegment(ptRedim, P, Q);
    if (d2 <= 0.01)
        return;
    const double d1 = dist(P, Q);
    const double b1 = bearing(P, Q), b2 = bearing(P, ptRedim);
    const double a0 = mod2pi(b1 + M_PI / 180), a90 = mod2pi(b1 + M_PI / 2),
                 a180 = mod2pi(b1 + M_PI), a270 = mod2pi(b1 + 3 * M_PI / 2);
    const double t = (inside(b2, a0, a90) || inside(b2, a90, a180)) ? M_PI / 2
                     : inside(b2, a180, a270)                       ? 3 * M_PI / 2
                                                                    : 3 * M_PI / 2;
    // Corners (0,0), (0,5), (2,5), (2,0) with side 2 dragged to (3,2): P = (0,0), Q = (0,5), d2 =
    // 3 and t is a quarter turn, so R = (3,5), and the same turn again over d1 = 5 gives S =
    // (3,0).
    const TGIS_Point R = moved(Q, b1 + t, d2);
    const TGIS_Point S = moved(R, bearing(Q, R) + t, d1);
    std::vector<TGIS_Point> out;
    switch (side) {
    case 0: out = {R, S, P, Q}; break;
    case 1: out = {P, S, R, Q}; break;
    case 2: out = {P, Q, R, S}; break;
    default: out = {S, P, Q, R}; break;
    }
    setGeometry(out, true);
}

void TRectangularEmpl::redimGeometryDiagForXY(const TGIS_Point& pt, int side) {
    if (!_currentShape || side < 0 || side > 2)
        return;
    const auto v = firstPart(*_currentShape);
    if (v.size() < 4)
        return;
    // Columns: the fixed corner A, then its neighbours U and V. Vertex 0 cannot be dragged, as
    // side 3 is refused above.
    static const int table[3][3] = {{3, 2, 0}, {0, 3, 1}, {1, 0, 2}};
    const TGIS_Point A = v[table[side][0]], U = v[table[side][1]], V = v[table[side][2]];
    const double e1 = distanceToSegment(pt, A, U), e2 = distanceToSegment(pt, A, V);
    if (sideOf(A, U, pt) != -1 || sideOf(A, V, pt) != 1 || e1 <= 0.01 || e2 <= 0.01)
        return;
    // The lengths cross over: the distance from edge A-U is the new length along A-V. With the
    // same corners and side 1 dragged to (1,4), A = (0,0), e1 = 4 and e2 = 1, so V2 = (0,4) and U2
    // = (1,0).
    const TGIS_Point V2 = moved(A, bearing(A, V), e1);
    const TGIS_Point U2 = moved(A, bearing(A, U), e2);
    std::vector<TGIS_Point> out;
    switch (side) {
    case 0: out = {V2, pt, U2, A}; break;
    case 1: out = {A, V2, pt, U2}; break;
    default: out = {U2, A, V2, pt}; break;
    }
    setGeometry(out, true);
}

// The shortest edge, whatever its direction: a 2 by 5 location stretched to 7 by 5 has width 5 and
// height 7. Without a shape it is 0; an outline with more than 5 points or fewer than 2 gives -1.
double TRectangularEmpl::emplWidth() const {
    if (!_currentShape)
        return 0;
    const auto v = firstPart(*_currentShape);
    if (v.size() > 5 || v.size() < 2)
        return -1;
    double w = 1e300;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        w = std::min(w, dist(v[i], v[i + 1]));
    return qvcarto::roundTo(w, 2);
}

double TRectangularEmpl::emplHeigth() const {
    if (!_currentShape)
        return 0;
    const auto v = firstPart(*_currentShape);
    if (v.size() > 5 || v.size() < 2)
        return -1;
    double h = 0;
    for (size_t i = 0; i + 1 < v.size(); ++i)
        h = std::max(h, dist(v[i], v[i + 1]));
    return qvcarto::roundTo(h, 2);
}

TAttributes TRectangularEmpl::loadAttributes(QVLayerCarto* layerCarto) {
    if (!_currentShape) {
        _attributes.clear();
        return {};
    }
    _attributes = locationAttributes(*this, layerCarto, emplHeigth(), emplWidth(),
                                     rotationValueShape(), QStringLiteral("case_rectangulaire_col"));
    return _attributes;
}

} // namespace mapdeck
