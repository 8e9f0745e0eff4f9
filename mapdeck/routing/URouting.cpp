/*
 * Finds a route over a road layer from a fixed terminal position to a place chosen by its
 * identifier, draws it on two temporary layers and turns it into scaled coordinates. initRouting
 * supplies the layers, fields and buffer and must come first. calculateRoute refreshes the masks
 * of arcs in work when that is switched on, then runs calculateRouteTest, with one possible second
 * try. That method ties both ends to arcs, lets the path search price arcs through linkCost, and
 * fills _route and pathExtent. getlistPointsFromPath reads that route and recomputes it first if
 * the map is rotated.
 */
#include "URouting.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisShortestPath.h"
#include "GisViewerWnd.h"
#include "UEditorTool.h"
#include "UQVUtils.h"
#include "URoutingWorkManager.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace mapdeck {

using gis::TGIS_Point;

namespace {
// Beyond this many transport types the filter would list too many masks: it stops at 12.
constexpr int kMaxFilterTypes = 12;

double dist(const TGIS_Point& a, const TGIS_Point& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}
// Projects p on the line through a and b and clamps the result to the segment. With a=(0,0) and
// b=(10,0), p=(3,4) gives t=0.3 and the foot (3,0), while p=(12,1) gives t=1.2, clamped to 1, and
// the foot (10,0). A segment of zero length gives a, which avoids the division by zero.
TGIS_Point nearestOnSegment(const TGIS_Point& p, const TGIS_Point& a, const TGIS_Point& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? std::clamp(((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
    return {a.X + t * dx, a.Y + t * dy};
}
std::vector<TGIS_Point> pointsOf(const gis::TGIS_Shape& s) {
    std::vector<TGIS_Point> out;
    for (int p = 0; p < s.GetNumParts(); ++p)
        for (int i = 0; i < s.GetPartSize(p); ++i)
            out.push_back(s.GetPoint(p, i));
    return out;
}
gis::TGIS_Extent unite(const gis::TGIS_Extent& a, const gis::TGIS_Extent& b) {
    // An accumulator with XMin above XMax counts as empty, so the first extent added replaces it.
    // Only the first argument is tested, so the accumulator has to be passed there.
    if (a.XMin > a.XMax)
        return b;
    return gis::GisExtent(std::min(a.XMin, b.XMin), std::min(a.YMin, b.YMin), std::max(a.XMax, b.XMax),
                          std::max(a.YMax, b.YMax));
}
// Skips a point equal to the last one kept, so pieces that share an end join without a double: a
// route ending at (1,1) given (1,1),(2,2) gains only (2,2).
void append(std::vector<TGIS_Point>& route, const std::vector<TGIS_Point>& piece) {
    for (const TGIS_Point& p : piece)
        if (route.empty() || !(route.back() == p))
            route.push_back(p);
}
} // namespace

TRouting::TRouting(TServiceLog log) : _log(std::move(log)), pathExtent(gis::GisNoWorld()) {}

void TRouting::WriteToLog(const QString& text) const {
    if (_log)
        _log(text);
}

// The viewer and the two layers are kept as pointers and not copied, so they have to outlive the
// routing calls. Both temporary layers are built anew here, which also drops any styling set
// through colorRoute.
void TRouting::initRouting(gis::TGIS_ViewerWnd* theGIS, const TGIS_Point& posBorne,
                           gis::TGIS_LayerVector* thellRoutes, gis::TGIS_LayerVector* thellEmpl,
                           const QString& thefldidCarto, const QString& thefldidRoute, double dBuffer,
                           const QString& praticable, const QString& sens) {
    maxTransMode = 4;
    GIS = theGIS;
    positionBorne = posBorne;
    llRoutes = thellRoutes;
    llEmpl = thellEmpl;
    fldidCarto = thefldidCarto;
    fldidRoute = thefldidRoute;
    distBuffer = dBuffer;
    fldPraticable = praticable;
    fldSens = sens;
    pathExtent = gis::GisNoWorld();
    excludedUidRoute = -1;
    layerTemp2 = std::make_shared<gis::TGIS_LayerVector>();
    layerTemp2->Name = QStringLiteral("TTKItineraire2");
    layerTemp2->Params().Line.Color = QColor(53, 189, 255);
    layerTemp2->Params().Line.Width = -5;
    layerTemp = std::make_shared<gis::TGIS_LayerVector>();
    layerTemp->Name = QStringLiteral("TTKItineraire");
    gis::TGIS_ParamsSection& p = layerTemp->Params();
    p.Marker.Size = -10;
    p.Marker.Color = Qt::blue;
    p.Marker.Pattern = gis::gisBsSolid;
    p.Marker.Style = gis::gisMarkerStyleCircle;
    p.Marker.OutlineWidth = 2;
    p.Marker.OutlineColor = Qt::black;
    p.Line.SmartSize = -2;
    p.Line.Color = Qt::blue;
    p.Line.Width = -2;
    p.Line.Style = gis::gisPsDash;
    // Layers of the same names are removed before the new ones are added, so a repeated call does
    // not pile them up. Without a viewer the layers still exist and can be drawn into.
    if (GIS) {
        GIS->Delete(layerTemp2->Name);
        GIS->Delete(layerTemp->Name);
        GIS->Add(layerTemp2);
        GIS->Add(layerTemp);
    }
}

void TRouting::initRoutingWithWork(gis::TGIS_ViewerWnd* theGIS, const TGIS_Point& posBorne,
                                   gis::TGIS_LayerVector* thellRoutes, gis::TGIS_LayerVector* thellEmpl,
                                   const QString& thefldidCarto, const QString& thefldidRoute, double dBuffer,
                                   const QString& praticable, const QString& sens, gis::TGIS_LayerVector* thellWork,
                                   int pWork, const QString& conStr, const QString& schem) {
    // The common setup runs first; the flag set after it makes calculateRoute reload the masks of
    // arcs and places in work at each call.
    initRouting(theGIS, posBorne, thellRoutes, thellEmpl, thefldidCarto, thefldidRoute, dBuffer, praticable, sens);
    llWork = thellWork;
    withWorkManagment = true;
    connectString = conStr;
    schema = schem;
    periodWork = pWork;
}

// Replaces the whole map. With work management on, calculateRoute clears and refills it, so masks
// set here last only until then.
void TRouting::setArcsInWork(const QMap<QString, int>& arcs) {
    dUidAccessArc = arcs;
}

void TRouting::setTransport(int mode, int nbType, bool withFlowDirection) {
    transportMode = mode;
    withFlowDirect = withFlowDirection;
    // Up to 100, nbType is the number of transport bits. A larger value becomes 0, which switches
    // linkCost and arcFilter to their fixed rules for modes 1 to 4. calculateRoute sets the same
    // three fields from its own arguments.
    maxTransMode = nbType <= 100 ? nbType : 0;
}

// Both directions cost the arc's length unless closed, which is written as -1. A set bit in the
// arc's mask or in its work mask forbids that transport: with mode 2, a mask of 6 closes the arc
// and a mask of 5 does not. Mode 0 ignores the arc's own mask and is stopped only by a work mask
// above 0.
void TRouting::linkCost(const gis::TGIS_Shape& arc, double& cost, double& reverseCost) const {
    cost = reverseCost = arc.Length();
    const int mode = transportMode;
    const int w = dUidAccessArc.value(QString::number(arc.Uid()), 0);
    const int mask = fldPraticable.isEmpty() ? 0 : arc.GetField(fldPraticable).toInt();
    const int sens = fldSens.isEmpty() ? 0 : arc.GetField(fldSens).toInt();
    bool closed = false, oneWay = false;
    if (maxTransMode != 0) {
        closed = (mode != 0 && ((mask & mode) == mode || (w & mode) == mode)) || (mode == 0 && w > 0);
        oneWay = withFlowDirect;
    } else {
        // Here the mode is a number from 1 to 4 and not a mask, so it is first turned into its
        // bit: mode 3 tests bit 4, which mask 5 contains and mask 3 does not. Modes 3 and 4 obey
        // the flow direction whatever withFlowDirect says.
        static const int bits[] = {0, 1, 2, 4, 8};
        if (mode >= 1 && mode <= 4) {
            closed = ((mask | w) & bits[mode]) != 0;
            oneWay = mode >= 3;
        }
    }
    if (closed) {
        cost = reverseCost = -1;
        return;
    }
    if (!oneWay)
        return;
    // The direction value 1 leaves the arc open only along its own point order, 2 only against it,
    // and 3 in neither direction. Other values leave both open.
    if (sens == 1)
        reverseCost = -1;
    else if (sens == 2)
        cost = -1;
    else if (sens == 3)
        cost = reverseCost = -1;
}

// Lists the mask values that do not forbid the mode, so the layer query drops closed arcs before
// any distance is measured. With 2 types and mode 2 the values 0 to 3 are tried and the filter
// ends in "IN (0,1)". Mode 0 excludes nothing and gives an empty filter.
QString TRouting::arcFilter(int mode) const {
    QStringList values;
    if (maxTransMode != 0) {
        const int types = std::min(maxTransMode, kMaxFilterTypes);
        for (int v = 0; v < (1 << types); ++v)
            if ((mode & v) != mode)
                values << QString::number(v);
        return values.isEmpty() ? QString() : fldPraticable + QStringLiteral(" IN (") + values.join(',') + ')';
    }
    // Each listed value has the bit clear that linkCost tests for the mode: bit 2 for mode 2, bit
    // 4 for mode 3 and bit 8 for mode 4.
    switch (mode) {
    case 2: return fldPraticable + QStringLiteral(" IN (12,0,13,9)");
    case 3: return fldPraticable + QStringLiteral(" IN (0,3,11,10,9,2)");
    case 4: return fldPraticable + QStringLiteral(" IN (0,3,7,2)");
    default: return {};
    }
}

TGIS_Point TRouting::borne() const {
    if (GIS && GIS->RotationAngle() > 0 && llRoutes)
        return llRoutes->Unproject(positionBorne);
    return positionBorne;
}

// Measures every segment of the arcs around k and returns the closest with its foot point, or
// nothing when none lies within distBuffer.
std::optional<TronconRoute> TRouting::nearestToBorne(const TGIS_Point& k, const QString& filter) const {
    std::vector<TronconRoute> found;
    const gis::TGIS_Extent around =
        gis::GisExtent(k.X - distBuffer, k.Y - distBuffer, k.X + distBuffer, k.Y + distBuffer);
    for (gis::TGIS_Shape* arc : llRoutes->Loop(around, filter)) {
        const auto v = pointsOf(*arc);
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            const TGIS_Point foot = nearestOnSegment(k, v[i], v[i + 1]);
            const double d = dist(k, foot);
            // The query box is a square, so its corners reach farther than the buffer: with a
            // buffer of 10, a foot 8 away on both axes is in the box but about 11.3 from k.
            if (d > distBuffer)
                continue;
            TronconRoute t;
            t.initTronconRoute(d, 0, foot, {v[i], v[i + 1]}, arc);
            found.push_back(t);
        }
    }
    if (found.empty())
        return std::nullopt;
    std::stable_sort(found.begin(), found.end(),
                     [](const TronconRoute& a, const TronconRoute& b) { return a.getDistance() < b.getDistance(); });
    return found.front();
}

// Two measures are at work: the distance that ranks a segment runs from the place's corners, while
// the foot where the route will end is the projection of its centroid. The result is the nearest
// segment, or the second nearest when the straight access from the first crosses other places.
std::optional<TronconRoute> TRouting::calculatePointOnRoute(const gis::TGIS_Shape& place, const QString& filter) {
    const TGIS_Point c = place.Centroid();
    const auto corners = pointsOf(place);
    const gis::TGIS_Extent e = place.Extent();
    const gis::TGIS_Extent around =
        gis::GisExtent(e.XMin - distBuffer, e.YMin - distBuffer, e.XMax + distBuffer, e.YMax + distBuffer);
    std::vector<TronconRoute> found;
    // The arc set aside by a failed try is read and reset at once, so it is left out of this
    // search only.
    const qint64 excluded = excludedUidRoute;
    excludedUidRoute = -1;
    for (gis::TGIS_Shape* arc : llRoutes->Loop(around, filter)) {
        if (arc->Uid() == excluded)
            continue;
        const QString uid = QString::number(arc->Uid());
        if (dUidAccessArc.contains(uid)) {
            const int w = dUidAccessArc.value(uid);
            if (transportMode == 0 || (w & transportMode) == transportMode)
                continue;
        }
        const auto v = pointsOf(*arc);
        std::vector<TronconRoute> own;
        bool near = false;
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            double d = std::numeric_limits<double>::max();
            for (const TGIS_Point& q : corners)
                d = std::min(d, dist(q, nearestOnSegment(q, v[i], v[i + 1])));
            // An arc also counts as near when one of its points lies inside the place, even if the
            // corners are far away.
            near = near || d <= distBuffer || place.Contains(v[i]) || place.Contains(v[i + 1]);
            const TGIS_Point foot = nearestOnSegment(c, v[i], v[i + 1]);
            // The value 10 marks a segment outside the buffer, for which no crossings are counted;
            // it makes such a segment lose against one with fewer.
            int crossings = 10;
            if (d < distBuffer) {
                crossings = 0;
                gis::TGIS_Shape access(gis::gisShapeTypeArc);
                access.AddPart();
                access.AddPoint(foot);
                access.AddPoint(c);
                // Counts the other places whose interior the access line enters while part of the
                // line stays outside them. The place itself is skipped, since the line ends at its
                // centroid.
                for (gis::TGIS_Shape* other : llEmpl->Loop(access.Extent()))
                    if (other->Uid() != place.Uid() && other->Relate(access, QStringLiteral("T*T***T")))
                        ++crossings;
            }
            TronconRoute t;
            t.initTronconRoute(d, crossings, foot, {v[i], v[i + 1]}, arc);
            own.push_back(t);
        }
        // One near segment brings in all segments of its arc, so the second candidate below may be
        // a neighbour on the same arc.
        if (near)
            found.insert(found.end(), own.begin(), own.end());
    }
    if (found.empty()) {
        WriteToLog(QStringLiteral("<calculatePointOnRoute> No arc near buffer of ") + QString::number(distBuffer) +
                   QStringLiteral(" near place for request : ") + filter);
        return std::nullopt;
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const TronconRoute& a, const TronconRoute& b) { return a.getDistance() < b.getDistance(); });
    if (found.size() == 1 || found[0].getIntersections() == 0)
        return found[0];
    // Only the two nearest are compared, and a tie goes to the second. Crossings of 2 and 1 pick
    // the second, 1 and 1 also the second, and 2 and 10 keep the first.
    return found[0].getIntersections() < found[1].getIntersections() ? found[0] : found[1];
}

// The same line goes into both layers, so one style shows over the other. In the web case nothing
// is drawn, yet the callers still collect the points for _route.
void TRouting::drawLine(const std::vector<TGIS_Point>& pts) {
    if (_isBorneWeb || pts.size() < 2)
        return;
    for (auto& layer : {layerTemp, layerTemp2})
        if (layer) {
            gis::TGIS_Shape* s = layer->CreateShape(gis::gisShapeTypeArc);
            s->AddPart();
            for (const TGIS_Point& p : pts)
                s->AddPoint(p);
        }
}

// Takes one step along the end arc and answers whether the walk goes on. If p and n are the ends
// of the segment holding the foot, in either order, the step stops at f and the answer is false.
// For points P0, P1, P2 with the foot on P1-P2, the first step adds P0-P1 and the second adds P1-f
// and ends the walk.
bool TRouting::addMakerLine(const TGIS_Point& p, const TGIS_Line& segment, const TGIS_Point& f,
                            const TGIS_Point& n, std::vector<TGIS_Point>& tail) {
    const bool isSegment = (p == segment.A && n == segment.B) || (p == segment.B && n == segment.A);
    const TGIS_Point to = isSegment ? f : n;
    const QString arc = isSegment ? QStringLiteral("arc A") : QStringLiteral("arc B");
    WriteToLog(QStringLiteral("<addMakerLine> ") + arc);
    WriteToLog(QStringLiteral("<addMakerLine> %1(%2/%3) - (%4/%5)").arg(arc).arg(p.X).arg(p.Y).arg(to.X).arg(to.Y));
    drawLine({p, to});
    append(tail, {p, to});
    WriteToLog(QStringLiteral("<addMakerLine> ") + arc + (isSegment ? QStringLiteral(" ok") : QStringLiteral(" Ok")));
    return !isSegment;
}

bool TRouting::calculateRoute(int transpMode, const QString& idCarto, bool withFlowDirection, int nbType,
                              bool borneConnected) {
    WriteToLog(QStringLiteral("<calculateRoute> transpMode=%1 idCarto=%2nbType= %3").arg(transpMode).arg(idCarto).arg(nbType));
    // The arguments are kept because getlistPointsFromPath repeats the calculation with them once
    // it has turned the map back to 0.
    transpModeSave = transpMode;
    idCartoSave = idCarto;
    withFlowDirectionSave = withFlowDirection;
    nbTypeSave = nbType;
    borneConnectedSave = borneConnected;
    _computed = true;
    _route.clear();
    pathExtent = gis::GisNoWorld();
    if (withWorkManagment && llWork && llRoutes) {
        RoutingWorkManager works(_log);
        works.initRoutingWorkManager(connectString, schema, borneConnected);
        // The time is a day count with a fraction: milliseconds since 1970 divided by those of a
        // day, plus 25569, so noon UTC on 1 January 1970 is 25569.5. A clock that is set has to
        // answer on the same scale.
        const double now = clock ? clock()
                                 : QDateTime::currentDateTime().toMSecsSinceEpoch() / 86400000.0 + 25569.0;
        const QStringList codes = works.getListAvailableCode(now, periodWork);
        dUidAccessArc.clear();
        for (auto [uid, mask] : works.getListArcInWork(*llRoutes, *llWork, codes).asKeyValueRange())
            dUidAccessArc.insert(uid, mask ? mask->getValue() : 0);
        dIdCartoAccess.clear();
        // A place without a mask is kept with an invalid QVariant, which stays distinct from a
        // mask of 0; for arcs above, a missing mask becomes 0.
        for (auto [id, mask] : works.getListEmplInWork(*llWork, codes).asKeyValueRange())
            dIdCartoAccess.insert(id, mask ? QVariant(mask->getValue()) : QVariant());
    }
    withFlowDirect = withFlowDirection;
    maxTransMode = nbType <= 100 ? nbType : 0;
    bool ok = calculateRouteTest(transpMode, idCarto);
    // An end arc that cannot be reached is set aside for one more try.
    if (!ok && excludedUidRoute != -1)
        ok = calculateRouteTest(transpMode, idCarto);
    return ok;
}

// The old drawing and route are cleared before the first check that can fail, so a failed
// calculation leaves no earlier route behind. Of several places with the same identifier, the last
// one met is used.
bool TRouting::calculateRouteTest(int mode, const QString& idCarto) {
    transportMode = mode;
    WriteToLog(QStringLiteral("<calculateRouteTest> Transport mode :") + QString::number(mode));
    clearRoute();
    _route.clear();
    pathExtent = gis::GisNoWorld();
    if (!llRoutes || !llEmpl)
        return false;
    gis::TGIS_ShortestPath path;
    path.OnLinkCost = [this](const gis::TGIS_Shape& arc, double& cost, double& reverse) { linkCost(arc, cost, reverse); };
    path.LinkFieldName = fldidRoute;
    path.LoadTheData(*llRoutes);

    gis::TGIS_Shape* found = nullptr;
    for (gis::TGIS_Shape* s : llEmpl->Loop(gis::GisWholeWorld(), fieldEqualsText(fldidCarto, idCarto)))
        found = s;
    if (!found) {
        WriteToLog(QStringLiteral("<calculateRouteTest> Place not found"));
        return false;
    }
    const std::unique_ptr<gis::TGIS_Shape> place = found->CreateCopy();
    const QString filter = arcFilter(mode);
    WriteToLog(QStringLiteral("<calculateRoute> Borne Coords = %1 - %2").arg(positionBorne.X).arg(positionBorne.Y));
    const TGIS_Point k = borne();
    WriteToLog(QStringLiteral("<calculateRoute> Borne Coords rotated = %1 - %2").arg(k.X).arg(k.Y));
    WriteToLog(QStringLiteral("<calculateRoute> theSQL = ") + filter);
    WriteToLog(QStringLiteral("<calculateRoute> pt Borne start"));
    if (!_TheTronconRouteStart)
        _TheTronconRouteStart = nearestToBorne(k, filter);
    if (!_TheTronconRouteStart) {
        WriteToLog(QStringLiteral("<calculateRoute> No way near the interractive terminal near buffer=") +
                   QString::number(distBuffer));
        return false;
    }
    const TronconRoute start = *_TheTronconRouteStart;
    const TGIS_Point A = start.getTronconLigne().A;
    WriteToLog(QStringLiteral("<calculateRoute> pt Borne End"));
    const std::optional<TronconRoute> end = calculatePointOnRoute(*place, filter);
    if (!end) {
        WriteToLog(QStringLiteral("<calculateRoute> No way near the place"));
        return false;
    }
    const TGIS_Point F = end->getPtPerpend();
    WriteToLog(QStringLiteral("<calculateRoute> pt empl end"));
    gis::TGIS_Shape* endArc = end->getPolyLigne();
    // The end was found on a segment of this arc, so there are at least two points, and front and
    // back are valid.
    const auto endPoints = pointsOf(*endArc);
    const TGIS_Point from = llRoutes->Unproject(A);
    // Answers the number of arcs on the way from the start to one end of the end arc, with its
    // cost. A 0 covers both a point that could not be set and a search without result.
    auto links = [&](const TGIS_Point& to, double& cost) {
        cost = 0;
        if (!path.SetStart(from, 10) || !path.SetStop(to, 1) || !path.Find())
            return 0;
        cost = path.TotalCost();
        return path.ItemsCount();
    };
    double cFirst = 0, cLast = 0;
    const int nFirst = links(endPoints.front(), cFirst), nLast = links(endPoints.back(), cLast);
    TGIS_Point E;
    bool fromFirst = true, drawLinks = true;
    // The end arc is entered by whichever of its ends can be reached. When that takes a single
    // link, the final leg starts at A itself and no arcs are drawn in between.
    if (nFirst >= 1 && nLast == 0) {
        E = endPoints.front();
        if (nFirst == 1) {
            E = A;
            drawLinks = false;
        }
    } else if (nFirst == 0 && nLast >= 1) {
        E = endPoints.back();
        fromFirst = false;
        if (nLast == 1) {
            E = A;
            drawLinks = false;
        }
    } else if (nFirst == 0 && nLast == 0) {
        WriteToLog(QStringLiteral("<calculateRoute> No way for this place"));
        // Remembering the arc is what lets calculateRoute try again with another end arc.
        excludedUidRoute = endArc->Uid();
        return false;
    } else {
        // With both ends reachable the cheaper one wins: costs of 120 and 95 enter by the last
        // point. Equal costs also choose the last.
        fromFirst = cFirst < cLast;
        E = fromFirst ? endPoints.front() : endPoints.back();
    }
    if (!_isBorneWeb && layerTemp) {
        gis::TGIS_Shape* mark = layerTemp->CreateShape(gis::gisShapeTypePoint);
        mark->AddPart();
        mark->AddPoint(F);
    }
    // The route from the kiosk: its access to the network, the arcs, then the end arc's part.
    std::vector<TGIS_Point> walked;
    bool startInside = false;
    int found_links = 0;
    if (drawLinks && path.SetStart(from, 10) && path.SetStop(llRoutes->Unproject(E), 1) && path.Find()) {
        found_links = path.ItemsCount();
        for (int i = 0; i < path.ItemsCount(); ++i) {
            gis::TGIS_Shape* L = llRoutes->GetShape(path.Items(i).Uid);
            if (!L)
                continue;
            auto pts = pointsOf(*L);
            const TGIS_Point perp = start.getPtPerpend();
            bool onL = false;
            for (std::size_t k2 = 0; k2 + 1 < pts.size(); ++k2)
                onL = onL || dist(nearestOnSegment(perp, pts[k2], pts[k2 + 1]), perp) < 1e-9;
            // An arc that holds the terminal's foot strictly between its ends is left out of the
            // walked arcs, as only part of it is used. The access leg then goes to B of the start
            // segment instead of A.
            if (onL && !(perp == pts.front()) && !(perp == pts.back())) {
                startInside = true;
                continue;
            }
            drawLine(pts);
            // Points are turned round for an arc travelled backwards, so that each piece begins
            // where the previous one ended.
            if (!path.Items(i).Forward)
                std::reverse(pts.begin(), pts.end());
            append(walked, pts);
            pathExtent = unite(pathExtent, L->Extent());
        }
    }
    std::vector<TGIS_Point> tail;
    const TGIS_Line seg = end->getTronconLigne();
    // An arc of two points has a single segment, so the last leg goes straight to the foot. Longer
    // arcs are walked point by point from the chosen end until addMakerLine reaches the foot's
    // segment.
    if (endPoints.size() == 2) {
        drawLine({E, F});
        append(tail, {E, F});
    } else if (fromFirst) {
        for (std::size_t i = 0; i + 1 < endPoints.size(); ++i)
            if (!addMakerLine(i == 0 ? E : endPoints[i], seg, F, endPoints[i + 1], tail))
                break;
    } else {
        // The index is unsigned, so the loop stops at 1; this also keeps i - 1 valid.
        for (std::size_t i = endPoints.size() - 1; i >= 1; --i)
            if (!addMakerLine(i == endPoints.size() - 1 ? E : endPoints[i], seg, F, endPoints[i - 1], tail))
                break;
    }
    const TGIS_Line s0 = start.getTronconLigne();
    const std::vector<TGIS_Point> access{startInside ? s0.B : s0.A, start.getPtPerpend()};
    drawLine(access);
    // The order is fixed: foot at the terminal, access point, walked arcs, end leg. append removes
    // the doubles where they meet.
    _route = {start.getPtPerpend()};
    append(_route, {access.front()});
    append(_route, walked);
    append(_route, tail);
    // The arcs' extents do not cover the access and the end leg, so every route point is added as
    // an extent of zero size.
    for (const TGIS_Point& p : _route)
        pathExtent = unite(pathExtent, gis::GisExtent(p.X, p.Y, p.X, p.Y));
    if (GIS)
        GIS->Invalidate();
    return found_links >= 1 || !drawLinks;
}

// Returns "Y,X" pairs in one comma-separated text, scaled to a square of 256 units, or an empty
// text before the first calculateRoute. A maxPoints of 0 means 100.
QString TRouting::getlistPointsFromPath(int maxPoints, const gis::TGIS_Extent& cemeteryExtent) {
    if (!_computed)
        return {};
    WriteToLog(QStringLiteral("<getlistPointsFromPath> START"));
    if (maxPoints == 0)
        maxPoints = 100;
    double angle = 0;
    gis::TGIS_Extent window = cemeteryExtent;
    // The points have to refer to an unrotated map, so the angle is set to 0, the route
    // recalculated and the visible extent used as window. The angle is put back near the end; a
    // return added in between would leave the map turned.
    if (GIS && GIS->RotationAngle() > 0) {
        angle = GIS->RotationAngle();
        GIS->SetRotationAngle(0);
        calculateRoute(transpModeSave, idCartoSave, withFlowDirectionSave, nbTypeSave, borneConnectedSave);
        window = GIS->VisibleExtent();
    }
    // The window is widened to a square around its centre so both axes share one scale: 100 by 60
    // gives s=100 and moves the lower edge down by 20.
    const double w = window.XMax - window.XMin, h = window.YMax - window.YMin, s = std::max(w, h);
    const TGIS_Point mn{window.XMin - (s - w) / 2, window.YMin - (s - h) / 2};
    WriteToLog(QStringLiteral("<getlistPointsFromPath> ptMinWGS84 X =%1 Y = %2").arg(mn.X).arg(mn.Y));
    WriteToLog(QStringLiteral("<getlistPointsFromPath> ptMaxWGS84 X =%1 Y = %2").arg(mn.X + s).arg(mn.Y + s));
    std::vector<TGIS_Point> route = _route;
    const TGIS_Point k = borne();
    // Puts the end nearer to the terminal first; equal distances also reverse the list.
    if (route.size() > 1 && !(dist(route.back(), k) > dist(route.front(), k)))
        std::reverse(route.begin(), route.end());
    WriteToLog(QStringLiteral("<getlistPointsFromPath> way points count=") + QString::number(route.size()));
    if (int(route.size()) > maxPoints) {
        // Each pass simplifies the result of the pass before with a tolerance 0.1 higher, until
        // the count fits. It gives up when no line comes back or its length falls below the next
        // tolerance, so the list may still exceed maxPoints.
        double tolerance = 0.1;
        for (;;) {
            if (int(route.size()) <= maxPoints) {
                WriteToLog(QStringLiteral("<getlistPointsFromPath> nombre de points suite à simplification de "
                                          "l'itinéraire=") + QString::number(route.size()));
                break;
            }
            gis::TGIS_Shape line(gis::gisShapeTypeArc);
            line.AddPart();
            for (const TGIS_Point& p : route)
                line.AddPoint(p);
            const auto simpler = line.Simplify(tolerance);
            if (simpler && simpler->GetNumParts() > 0)
                route = pointsOf(*simpler);
            tolerance += 0.1;
            if (!simpler || simpler->Length() < tolerance) {
                WriteToLog(QStringLiteral("<getlistPointsFromPath> simplification de l'itinéraire: Dépassement de "
                                          "la valeur de tolérance"));
                break;
            }
        }
    }
    QString text;
    int i = 0;
    for (const TGIS_Point& p : route) {
        // u runs from the left edge and v from the top edge, both 0 to 1 inside the window, and Y
        // is written negative. The centre gives u=v=0.5 and the text "-128,128". A window of zero
        // size gives 0 for both.
        const double u = s > 0 ? (p.X - mn.X) / s : 0, v = s > 0 ? 1 - (p.Y - mn.Y) / s : 0;
        const long X = std::lround(u * 256), Y = std::lround(v * -256);
        WriteToLog(QStringLiteral("<getlistPointsFromPath> Point N°%1 X=%2 Y=%3").arg(i).arg(p.X).arg(p.Y));
        WriteToLog(QStringLiteral("<getlistPointsFromPath> Point TRansforme N°%1 X=%2 Y=%3").arg(i).arg(u).arg(v));
        WriteToLog(QStringLiteral("<getlistPointsFromPath> Point String N°%1 X=%2 Y=%3").arg(i).arg(X).arg(Y));
        text += QString::number(Y) + ',' + QString::number(X) + ',';
        ++i;
    }
    text.chop(1);
    if (angle > 0 && GIS)
        GIS->SetRotationAngle(angle);
    WriteToLog(QStringLiteral("<getlistPointsFromPath> list of points = ") + text);
    return text;
}

void TRouting::clearRoute() {
    for (auto& layer : {layerTemp, layerTemp2})
        if (layer)
            for (const auto& s : layer->Items())
                if (!s->IsDeleted())
                    layer->Delete(s->Uid());
    if (GIS)
        GIS->Invalidate();
}

// Recolours only the wide line of layerTemp2; the dashed line and the marker of layerTemp keep
// their blue. A text that cannot be converted is logged and the colour stays as it was.
void TRouting::colorRoute(const QString& strColor) {
    if (!layerTemp || !layerTemp2 || strColor.isEmpty())
        return;
    try {
        const uint32_t c = qvcarto::hexToColor(strColor);
        // Red is in the lowest byte, so the value 0xFF8000 gives red 0, green 128 and blue 255.
        layerTemp2->Params().Line.Color = QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    } catch (const std::exception&) {
        WriteToLog(QStringLiteral("<colorRoute> ") + strColor);
    }
}

} // namespace mapdeck
