/*
 * Builds and checks construction rectangles, and draws new guides at right angles or parallel to
 * an existing one. Both kinds of drawing rest on the same two helpers, azimuth to read a direction
 * and step to walk along it. The init methods find the layer that the overlap check, the id search
 * and the guide methods work on; while it is null these give false, -1 or null.
 * rectangleFromGuides needs no layer and hands its polygon to the caller, whereas new guides are
 * created in the guide layer and saved at once.
 */
#include "UConstruct.h"

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "QVUtils.h"
#include "UError.h"
#include "UGeometry.h"
#include "UPlace.h"

#include <cmath>

namespace plandesk {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Passing dx before dy to atan2 puts 0 at +y and makes angles grow clockwise: from (0,0), the
// point (1,0) is at 90, and (-1,0) gives -90, brought to 270.
double azimuth(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    double az = std::atan2(b.X - a.X, b.Y - a.Y) * 180 / kPi;
    if (az < 0)
        az += 360;
    return az;
}

// The inverse of azimuth, hence sine for X and cosine for Y: 2 units at 90 from (0,0) end at
// (2,0). Angles beyond 0..360 are fine, and callers pass them.
gis::TGIS_Point step(const gis::TGIS_Point& from, double azDeg, double d) {
    const double r = azDeg * kPi / 180;
    return {from.X + d * std::sin(r), from.Y + d * std::cos(r)};
}

// Adding 360 between the two remainders brings negative angles into range: -90 becomes 270, and
// 450 becomes 90.
double norm360(double a) {
    return QVUtils::floatMod(QVUtils::floatMod(a, 360) + 360, 360);
}

// Both bounds are excluded. When lower is not below upper the range passes through 0: from 350 to
// 80 it takes 355 and 10 but not 200.
bool between(double a, double lower, double upper) {
    return lower < upper ? (lower < a && a < upper) : (a > lower || a < upper);
}

double dist(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

} // namespace

// The arguments are kept before the layer is looked up, so isForbiddenZone has them even when this
// returns false.
bool TConstruct::initConstruct(TLayerDict* l, TError* e, qvcarto::TUserContext* ctx) {
    layers = l;
    errors = e;
    userContext = ctx;
    TAppLayer* c = appLayerOf(layers, QStringLiteral("CONSTRUCTION"));
    if (!c || !c->getLayer())
        return false;
    layer = c->getLayer();
    alias = c->getAlias();
    return true;
}

bool TConstruct::initConstructForShape(gis::TGIS_Shape* s, TLayerDict* l, TError* e,
                                       qvcarto::TUserContext* ctx) {
    // initConstruct must run first, since the shape is compared with the layer it finds. A null
    // shape or one of another layer gives false, yet the object stays initialised.
    return initConstruct(l, e, ctx) && s && s->Layer() == layer;
}

bool TConstruct::isOverlapping(const gis::TGIS_Shape& s) {
    // Cleared before the search, so a shape without overlap also removes the previous report.
    if (errors)
        errors->clear();
    if (!layer)
        return false;
    const auto found = layer->Loop(gis::GisWholeWorld(), QString(), &s, QStringLiteral("T"));
    if (found.isEmpty())
        return false;
    if (errors) {
        errors->showShapes(QList<const gis::TGIS_Shape*>(found.begin(), found.end()));
        errors->addError(QStringLiteral("Les polygones ne peuvent pas se superposer"));
    }
    return true;
}

bool TConstruct::isForbiddenZone(const gis::TGIS_Shape& s) {
    return forbiddenZoneOf(s, layers, userContext, errors);
}

qint64 TConstruct::getMaxId() const {
    if (!layer || layer->FindField(QStringLiteral("ID")) < 0)
        return -1;
    qint64 best = -1;
    bool any = false;
    for (gis::TGIS_Shape* s : layer->Loop()) {
        const qint64 v = s->GetField(QStringLiteral("ID")).toLongLong();
        // The first id is taken whatever its value, so ids -7 and -3 give -3 and not the starting
        // -1.
        if (!any || v > best)
            best = v;
        any = true;
    }
    return any ? best : -1;
}

std::unique_ptr<gis::TGIS_Shape> TConstruct::rectangleFromGuides(const gis::TGIS_Shape& g1,
                                                                 const gis::TGIS_Shape& g2) {
    if (g1.Length() <= 0 || g1.GetNumPoints() < 2 || g2.GetNumPoints() < 2)
        return nullptr;
    const double a0 = azimuth(g1.GetPoint(0, 0), g1.GetPoint(0, 1));
    const double a1 = azimuth(g2.GetPoint(0, 0), g2.GetPoint(0, 1));
    const gis::TGIS_Point p1 = g2.GetPoint(0, 0), p2 = g2.GetPoint(0, 1);
    const gis::TGIS_Point f1 = TGeometry::projectPointOnLine(p1, g1);
    const gis::TGIS_Point f2 = TGeometry::projectPointOnLine(p2, g1);
    const double width = dist(f1, f2);
    // The longer of the two distances to the base is the depth, so the rectangle reaches the
    // farther end of the second guide.
    const double depth = std::max(dist(f1, p1), dist(f2, p2));
    const double A1 = norm360(a0 + 1), A2 = norm360(a0 + 90), A3 = norm360(a0 + 180),
                 A4 = norm360(a0 + 270);
    // The quadrant of the second guide relative to the base decides the side (+90 right, +270
    // left) and the turn (90 clockwise, 270 counterclockwise), so that the width runs the way that
    // guide heads. Base (0,0)-(10,0) and second guide (2,1)-(6,4) have azimuths 90 and about 53,
    // which is the last case: first 360, turn 90, width 4, depth 4, corners (2,0), (2,4), (6,4),
    // (6,0).
    double first, turn;
    if (between(a1, A1, A2)) {
        first = a0 + 90;
        turn = 270;
    } else if (between(a1, A2, A3)) {
        first = a0 + 90;
        turn = 90;
    } else if (between(a1, A3, A4)) {
        first = a0 + 270;
        turn = 270;
    } else {
        first = a0 + 270;
        turn = 90;
    }
    // three sides from F1: depth, width, depth, each turning by the same angle
    const gis::TGIS_Point q1 = step(f1, first, depth);
    const gis::TGIS_Point q2 = step(q1, first + turn, width);
    const gis::TGIS_Point q3 = step(q2, first + 2 * turn, depth);
    startCorner = f1;
    auto poly = std::make_unique<gis::TGIS_Shape>(gis::gisShapeTypePolygon, gis::gisDimensionXYZ);
    poly->AddPart();
    // The first corner is added again at the end to close the ring.
    for (const auto& p : {f1, q1, q2, q3, f1})
        poly->AddPoint3D(p.X, p.Y, 0, 0);
    return poly;
}

void TGuide::initGuide(TLayerDict* layers) {
    layer = nullptr;
    if (TAppLayer* g = appLayerOf(layers, QStringLiteral("GUIDE"))) {
        layer = g->getLayer();
        alias = g->getAlias();
    }
}

gis::TGIS_Shape* TGuide::getSelectedGuide(bool showMessages) {
    if (!layer)
        return nullptr;
    int n = 0;
    gis::TGIS_Shape* first = nullptr;
    // Items also holds deleted shapes, so they are skipped by hand. The count goes on past the
    // first match to tell one guide from several.
    for (const auto& s : layer->Items())
        if (!s->IsDeleted() && s->IsSelected()) {
            ++n;
            if (!first)
                first = s.get();
        }
    if (n == 1)
        return first;
    if (showMessages)
        dialogs::MessageDlg(n == 0 ? QStringLiteral("Veuillez sélectionner un guide")
                                   : QStringLiteral("Trop de guides sélectionnés"),
                            dialogs::mtInformation, dialogs::MsgDlgButtons{dialogs::mbOK});
    return nullptr;
}

gis::TGIS_Shape* TGuide::createPerpendicularGuide(const gis::TGIS_Shape& g, const gis::TGIS_Point& p) {
    if (!layer || g.GetNumPoints() < 2)
        return nullptr;
    const double len = g.Length();
    if (len <= 0)
        return nullptr;
    const double az = azimuth(g.GetPoint(0, 0), g.GetPoint(0, 1));
    gis::TGIS_Shape chord(gis::gisShapeTypeArc);
    chord.AddPart();
    chord.AddPoint(g.GetPoint(0, 0));
    chord.AddPoint(g.GetPoint(0, g.GetPartSize(0) - 1));
    const gis::GisLineProjection proj = chord.LocateOnLine(p);
    const gis::TGIS_Point foot = chord.GetPointOnLine(proj.position);
    // Side -1 turns left of the guide, any other value right; the new guide is as long as the old
    // one. For (0,0)-(10,0) with foot (4,0) and side -1, the azimuth is 90 - 90 = 0 and the end
    // (4,10).
    const gis::TGIS_Point end = step(foot, proj.side == -1 ? az - 90 : az + 90, len);
    gis::TGIS_Shape* created = layer->CreateShape(gis::gisShapeTypeArc);
    created->Lock();
    created->AddPart();
    created->AddPoint(foot);
    created->AddPoint(end);
    created->Unlock();
    created->Invalidate();
    layer->SaveData();
    return created;
}

gis::TGIS_Shape* TGuide::createParallelGuide(const gis::TGIS_Shape& g, const gis::TGIS_Point& p) {
    if (!layer || g.GetNumPoints() < 2)
        return nullptr;
    const double len = g.Length();
    if (len <= 0)
        return nullptr;
    const gis::TGIS_Point f = g.GetPoint(0, 0);
    const gis::TGIS_Point l = g.GetPoint(0, g.GetPartSize(0) - 1);
    const gis::GisLineProjection proj = g.LocateOnLine(p);
    const double turn = proj.side == -1 ? 270 : 90;
    const double az = azimuth(f, l);
    // Starts beside the last point, and two equal turns then reverse the direction, so the new
    // guide runs opposite to the old one. For (0,0)-(10,0), side -1 and distance 3, q1 is (10,3)
    // and q0 is (0,3).
    const gis::TGIS_Point q1 = step(l, az + turn, proj.distance);
    const gis::TGIS_Point q0 = step(q1, az + 2 * turn, len);
    gis::TGIS_Shape* created = layer->CreateShape(gis::gisShapeTypeArc);
    created->Lock();
    created->AddPart();
    created->AddPoint(q1);
    created->AddPoint(q0);
    created->Unlock();
    created->Invalidate();
    layer->SaveData();
    return created;
}

bool TToolsCarto::fieldExists(const gis::TGIS_LayerVector& layer, const QString& name) {
    return layer.FindField(name) >= 0;
}

// The first shape not deleted speaks for the whole layer; the layer's default type is used when
// there is none.
int TToolsCarto::getLayerShapeType(const gis::TGIS_LayerVector& layer) {
    for (const auto& s : layer.Items())
        if (!s->IsDeleted())
            return s->ShapeType();
    return layer.DefaultShapeType;
}

} // namespace plandesk
