/*
 * Sorts the locations found at a building into a grid of levels and alignments for two faces.
 * calculateBati measures each location against a reference line, groups the distances, altitudes
 * and positions into tolerance bands, and uses the band indexes as rank, level and column; rank 0
 * fills the first face and the further ranks the second. Cells without a location then borrow an
 * orientation from their column. initBatiEmplLocator must run first: it supplies layers and field
 * names and resets the maxima, which otherwise grow from building to building.
 */
#include "UBatiEmplLocator.h"

#include "CartoLog_p.h"
#include "GisLayerVector.h"
#include "RtlFormat.h"
#include "RtlMath.h"
#include "UUserContext.h"

#include <algorithm>
#include <cmath>

namespace qvcarto {

namespace {

constexpr double kPi = 3.14159265358979323846;

double bearingDeg(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return gis::GisBearing(b.X - a.X, b.Y - a.Y) * 180 / kPi;
}

QString num(double v) {
    return rtl::FloatToStr(v);
}

// Two decimals by way of an integer: 1.237 becomes 124 and then 1.24.
double round2(double v) {
    return double(rtl::Round(v * 100)) / 100;
}

// The location's reference point: the middle of its edge from the first vertex to the vertex
// at index (points - 2), the last distinct one of a closed ring.
gis::TGIS_Point referencePoint(const gis::TGIS_Shape& s) {
    const int n = s.GetNumParts() ? s.GetPartSize(0) : 0;
    if (n == 0)
        return {};
    const gis::TGIS_Point a = s.GetPoint(0, 0);
    // For a closed four-cornered ring of 5 points this is vertex 3, so the edge is the closing
    // one; the lower limit of 0 makes a single point its own middle.
    const gis::TGIS_Point b = s.GetPoint(0, std::max(0, n - 2));
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

void fillPolyline(gis::TGIS_Shape& line, const gis::TGIS_Shape& s) {
    line.Reset();
    line.AddPart();
    if (s.GetNumParts())
        for (int i = 0; i < s.GetPartSize(0); ++i)
            line.AddPoint(s.GetPoint(0, i));
}


} // namespace

TDirectionBatiLocator compassOf(double deg) {
    if (deg < 22.5 || deg >= 337.5)
        return TDirectionBatiLocator::N;
    // Sectors are 45 degrees wide and centred on the compass points, north being split across 0
    // and handled above: 100 gives (100 - 22.5) / 45 = 1.72, cut to 1, plus 1 is 2, east.
    return TDirectionBatiLocator(int((deg - 22.5) / 45) + 1);
}

void TElementBuildLocator::setShapes(const gis::TGIS_Shape& shp, const gis::TGIS_Shape& shpB) {
    shpEmpl = shp.CreateCopy();
    shpBati = shpB.CreateCopy();
    gis::TGIS_Shape outline(gis::gisShapeTypeArc);
    fillPolyline(outline, shpB);
    const gis::TGIS_Point ref = referencePoint(shp);
    const double position = outline.LocateOnLine(ref).position;
    double sum = 0;
    for (int i = 0; i + 1 < outline.GetPartSize(0); ++i) {
        const gis::TGIS_Point a = outline.GetPoint(0, i), b = outline.GetPoint(0, i + 1);
        sum += std::hypot(b.X - a.X, b.Y - a.Y);
        if (sum > position) {
            // The direction is from the location's centroid to the middle of its reference edge;
            // the walk along the outline only decides whether it is set. When the position is not
            // short of the outline's end, the former orientation stays.
            orientation = compassOf(bearingDeg(shp.Centroid(), ref));
            return;
        }
    }
}

QString TElementBuildLocator::getOrientationString() const {
    static const char* names[] = {"Nord", "Nord-Est", "Est", "Sud-Est",
                                  "Sud",  "Sud-Ouest", "Ouest", "Nord-Ouest"};
    return QString::fromUtf8(names[int(orientation)]);
}

void TElementBuildLocator::setOrientation(const QString& code) {
    static const QStringList codes = {QStringLiteral("N"),  QStringLiteral("NE"), QStringLiteral("E"),
                                      QStringLiteral("SE"), QStringLiteral("S"),  QStringLiteral("SW"),
                                      QStringLiteral("W"),  QStringLiteral("NW")};
    const qsizetype at = codes.indexOf(code);
    // An unknown code leaves the orientation as it was.
    if (at >= 0)
        orientation = TDirectionBatiLocator(at);
}

void TBatiEmplLocator::initBatiEmplLocator(gis::TGIS_LayerVector* layEmpl,
                                           gis::TGIS_LayerVector* layBati, TUserContext* ctx,
                                           const QString& idCartoEmpl, const QString& fldHauteur,
                                           const QString& fldAltitude, const QString& columbCircOrder,
                                           TLocatorLog logKind) {
    // Plain pointers are kept, so the layers must live as long as calculateBati is used.
    layerEmpl = layEmpl;
    layerBati = layBati;
    fldNameIdCarto = idCartoEmpl;
    fldHaut = fldHauteur;
    fldAlt = fldAltitude;
    columbCircualreOrder = columbCircOrder;
    nbEmplMaxforLevel = nbLevelMax = nbRgMax = 0;
    dictIdentFace1.clear();
    dictIdentFace2.clear();
    logKind_ = logKind;
    cWriteToLog = ctx && ctx->getEnableLog();
    cLogFileName = ctx ? ctx->logFileNameFor(QStringLiteral("BatiEmplLocator")) : QString();
}

void TBatiEmplLocator::WriteToLog(const QString& text) const {
    if (cWriteToLog && !cLogFileName.isEmpty())
        cartoAppendLog(cLogFileName, text);
}

std::vector<TElementSeuil> TBatiEmplLocator::computeThresholds(std::vector<double> values,
                                                               double tolerance) {
    // From the highest value down, a value that no band holds opens a new one around itself: 10,
    // 9.5 and 7 with tolerance 1 give the bands 9 to 11 and 6 to 8. Bands may overlap, so the
    // order in which they are searched later matters.
    std::sort(values.begin(), values.end(), std::greater<double>());
    std::vector<TElementSeuil> groups;
    for (const double v : values) {
        const bool inside = std::any_of(groups.begin(), groups.end(),
                                        [v](const TElementSeuil& g) { return g.holds(v); });
        if (!inside)
            groups.push_back({v - tolerance, v + tolerance});
    }
    return groups;
}

bool TBatiEmplLocator::calculateBati(const gis::TGIS_Shape& shp) {
    dictIdentFace1.clear();
    dictIdentFace2.clear();
    if (!layerEmpl)
        return false;

    // These copies own the shapes that the measurements below point to, so the list must stay
    // unchanged until the cells have been filled.
    std::vector<std::unique_ptr<gis::TGIS_Shape>> locations;
    for (gis::TGIS_Shape* s : layerEmpl->Loop(gis::GisWholeWorld(), QString(), &shp, QStringLiteral("T")))
        locations.push_back(s->CreateCopy());

    // straight when two consecutive outline segments meet near a right angle
    const int np = shp.GetNumParts() ? shp.GetPartSize(0) : 0;
    bool straight = false;
    for (int i = 0; i + 2 < np && !straight; ++i) {
        double a = bearingDeg(shp.GetPoint(0, i), shp.GetPoint(0, i + 1));
        double b = bearingDeg(shp.GetPoint(0, i + 1), shp.GetPoint(0, i + 2));
        // Folding to a half turn makes opposite directions equal: bearings 170 and 260 become 170
        // and 80, which differ by 90 and count as a right angle.
        if (a > 180)
            a -= 180;
        if (b > 180)
            b -= 180;
        const double d = std::fabs(a - b);
        straight = d > 80 && d < 100;
    }
    const bool circular = !straight;
    if (logKind_ == TLocatorLog::Plan)
        WriteToLog(circular ? QStringLiteral("[calculateBati] Bati circulaire")
                            : QStringLiteral("[calculateBati] Bati non circulaire"));
    gis::TGIS_Shape refLine(gis::gisShapeTypeArc);
    if (straight) {
        refLine.AddPart();
        // For a closed rectangle of 5 points this runs from vertex 0 to vertex 3, the same edge
        // referencePoint takes of a location.
        refLine.AddPoint(shp.GetPoint(0, 0));
        refLine.AddPoint(shp.GetPoint(0, std::max(0, np - 2)));
    } else {
        fillPolyline(refLine, shp);
    }

    struct Measured {
        // The position is the length along the reference line and later picks the column; the
        // distance picks the rank and the altitude the level.
        double position, distance, altitude;
        QString name;
        const gis::TGIS_Shape* shape;
    };
    std::vector<Measured> measured;
    double sizeSum = 0;
    for (const auto& loc : locations) {
        const int n = loc->GetNumParts() ? loc->GetPartSize(0) : 0;
        double longest = -1.0, shortest = 2147483647.0;
        // Edges are measured only on shapes of up to 5 points, such as a closed quadrilateral; the
        // others keep the start values and get 0.2 for both sides below.
        if (n < 6)
            for (int i = 0; i + 1 < n; ++i) {
                const gis::TGIS_Point a = loc->GetPoint(0, i), b = loc->GetPoint(0, i + 1);
                const double d = std::hypot(b.X - a.X, b.Y - a.Y);
                longest = std::max(longest, d);
                shortest = std::min(shortest, d);
            }
        if (longest == -1.0)
            longest = 0.2;
        if (shortest == 2147483647.0)
            shortest = 0.2;
        const double height =
            fldHaut.isEmpty() ? loc->GetPointsMMin() : loc->GetField(fldHaut).toDouble();
        // The smallest of the three sizes counts: 1.2 by 0.8 with height 2.5 adds 0.8.
        sizeSum += std::min({round2(longest), round2(shortest), height});
        const gis::GisLineProjection proj = refLine.LocateOnLine(referencePoint(*loc));
        const double alt = fldAlt.isEmpty() ? loc->GetPointsZMax() : loc->GetField(fldAlt).toDouble();
        const QString id = loc->GetField(fldNameIdCarto).toString();
        WriteToLog(QStringLiteral("Empl N°") + id + QStringLiteral(" dToLine=") + num(proj.position) +
                   QStringLiteral(" dToOrigin= ") + num(proj.distance) + QStringLiteral(" alt= ") +
                   num(alt));
        measured.push_back({proj.position, proj.distance, alt, id, loc.get()});
    }

    std::vector<TElementSeuil> ranks, levels, aligns;
    // Also keeps the mean from dividing by zero. With a mean size of 0.8 the ranks get a tolerance
    // of 0.8, the levels and alignments 0.2.
    if (!measured.empty()) {
        const double a = sizeSum / double(measured.size());
        std::vector<double> d, h, p;
        for (const Measured& m : measured) {
            d.push_back(m.distance);
            h.push_back(m.altitude);
            p.push_back(m.position);
        }
        WriteToLog(QStringLiteral("tolerance for Rang=") + num(a));
        ranks = computeThresholds(d, a);
        WriteToLog(QStringLiteral("tolerance for Alt=") + num(a / 4));
        levels = computeThresholds(h, a / 4);
        WriteToLog(QStringLiteral("tolerance for Align ") + num(a / 4));
        aligns = computeThresholds(p, a / 4);
    }
    auto byMin = [](bool ascending) {
        return [ascending](const TElementSeuil& x, const TElementSeuil& y) {
            return ascending ? x.seuilMin < y.seuilMin : x.seuilMin > y.seuilMin;
        };
    };
    std::sort(ranks.begin(), ranks.end(), byMin(true));
    // Levels count from the lowest up only on a circular building whose order is not NORMAL; an
    // empty setting counts as not NORMAL. Otherwise the highest level is 0.
    const bool levelsUp =
        circular && columbCircualreOrder.compare(QStringLiteral("NORMAL"), Qt::CaseInsensitive) != 0;
    std::sort(levels.begin(), levels.end(), byMin(levelsUp));

    nbRgMax = std::max(nbRgMax, int(ranks.size()));
    nbLevelMax = std::max(nbLevelMax, int(levels.size()));
    nbEmplMaxforLevel = std::max(nbEmplMaxforLevel, int(aligns.size()));

    // The whole grid is created up front, so positions without a location exist too, marked as
    // absent.
    for (int l = 0; l < int(levels.size()); ++l)
        for (int p = 0; p < int(aligns.size()); ++p) {
            dictIdentFace1[l][p] = TElementBuildLocator(false, QString());
            if (ranks.size() >= 2)
                dictIdentFace2[l][p] = TElementBuildLocator(false, QString());
        }
    for (int i = 0; i < int(ranks.size()); ++i)
        WriteToLog(QStringLiteral("Seuil Rang %1 seuil min=").arg(i) + num(ranks[size_t(i)].seuilMin) +
                   QStringLiteral(" seuil max = ") + num(ranks[size_t(i)].seuilMax));
    for (int i = 0; i < int(aligns.size()); ++i)
        WriteToLog(QStringLiteral("Seuil Align %1 seuil min=").arg(i) + num(aligns[size_t(i)].seuilMin) +
                   QStringLiteral(" seuil max = ") + num(aligns[size_t(i)].seuilMax));
    for (int i = 0; i < int(levels.size()); ++i)
        WriteToLog(QStringLiteral("Seuil Alt %1 seuil min=").arg(i) + num(levels[size_t(i)].seuilMin) +
                   QStringLiteral(" seuil max = ") + num(levels[size_t(i)].seuilMax));

    auto indexIn = [](const std::vector<TElementSeuil>& groups, double v) {
        for (int i = 0; i < int(groups.size()); ++i)
            if (groups[size_t(i)].holds(v))
                return i;
        return int(groups.size());
    };
    for (const Measured& m : measured) {
        const int r = indexIn(ranks, m.distance);
        // Columns rise with the position on the first face of a straight building and fall
        // elsewhere: with alignments near 0, 2 and 4, a location at 0 is column 0 on the first
        // face and column 2 on the second.
        std::vector<TElementSeuil> order = aligns;
        std::sort(order.begin(), order.end(), byMin(!(r != 0 || circular)));
        const int p = indexIn(order, m.position);
        const int l = indexIn(levels, m.altitude);
        TBuildFace& face = r == 0 ? dictIdentFace1 : dictIdentFace2;
        // Of two locations that land on the same cell the last one stays; ranks above 1 share the
        // second face.
        TElementBuildLocator& cell = face[l][p];
        cell.setExist(true);
        cell.setName(m.name);
        cell.setShapes(*m.shape, shp);
        if (logKind_ == TLocatorLog::Map)
            WriteToLog(QStringLiteral("Identifiant =") + m.name + QStringLiteral(" rang=%1 align =%2 alt=%3")
                                                                     .arg(r)
                                                                     .arg(p)
                                                                     .arg(l));
    }

    for (int f = 1; f <= int(ranks.size()); ++f) {
        TBuildFace& face = f == 1 ? dictIdentFace1 : dictIdentFace2;
        for (int l = 0; l < int(levels.size()); ++l)
            for (int p = 0; p < int(aligns.size()); ++p) {
                TElementBuildLocator& cell = face[l][p];
                const QString exist = cell.isExist() ? QStringLiteral("-1") : QStringLiteral("0");
                if (logKind_ == TLocatorLog::Plan)
                    WriteToLog(QStringLiteral("elmBuild num align=%1alt=%2 name=").arg(p).arg(l) +
                               cell.getName() + QStringLiteral(" exist=") + exist +
                               QStringLiteral(" orientation=") + cell.getOrientationString());
                else
                    WriteToLog(QStringLiteral("elmBuild name=") + cell.getName() +
                               QStringLiteral(" exist=") + exist + QStringLiteral(" orientation=") +
                               cell.getOrientationString());
                if (cell.isExist())
                    continue;
                // Takes the orientation of the first filled cell in the same column, from level 0
                // on. The cell itself stays absent, so a borrowed orientation is not passed on; a
                // column with no location keeps the default one.
                for (int k = 0; k < int(levels.size()); ++k) {
                    const auto lit = face.find(k);
                    if (lit == face.end())
                        continue;
                    const auto pit = lit->second.find(p);
                    if (pit != lit->second.end() && pit->second.isExist()) {
                        const int dir = int(pit->second.getOrientation());
                        // Same order as the codes in setOrientation, so the index comes back
                        // unchanged.
                        static const char* codes[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
                        cell.setOrientation(QString::fromLatin1(codes[dir]));
                        break;
                    }
                }
            }
    }
    // True even when no location was found; both faces are then empty.
    return true;
}

} // namespace qvcarto
