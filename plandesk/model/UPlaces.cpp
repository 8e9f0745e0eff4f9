/*
 * Cuts a construction rectangle into plot polygons, or collects and deletes the plots lying in
 * one. initPlaces has to run first: it finds the plot layer and zeroes the gaps, so gaps and the
 * identifier list are set after it. Both generators then walk the cells row by row, and each new
 * cell goes through makePlot, fillAttributes and finishPlot in that order. The division codes,
 * altitude and height held in the object are stamped on every plot made. The layer is written to
 * storage and the rights are refreshed once, at the end of the whole run.
 */
#include "UPlaces.h"

#include "GisLayerVector.h"
#include "UBddRequest.h"
#include "UError.h"
#include "UPlace.h"
#include "UUndoRedo.h"

#include <cmath>

namespace plandesk {

namespace {

const QString kPlots = QStringLiteral("EMPLACEMENT");

// A directed side of the rectangle, from a to b. at(d) is the point d units from a, not a fraction
// of the side, and d may run past b. From (0,0) to (10,0), at(3) gives (3,0). A side of no length
// returns a, which avoids dividing by zero.
struct Line {
    gis::TGIS_Point a, b;
    gis::TGIS_Point at(double d) const {
        const double len = std::hypot(b.X - a.X, b.Y - a.Y);
        if (len <= 0)
            return a;
        return {a.X + (b.X - a.X) * d / len, a.Y + (b.Y - a.Y) * d / len};
    }
};

double dist(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// Only the first four vertices of the first part are read, so a closing fifth point is ignored.
// With fewer than four, s is left unfilled and the caller has to give up.
bool corners(const gis::TGIS_Shape& r, gis::TGIS_Point s[4]) {
    if (r.GetNumParts() == 0 || r.GetPartSize(0) < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        s[i] = r.GetPoint(0, i);
    return true;
}

const QString kGapMessage = QStringLiteral("La distance entre les emplacements ne peut pas être supérieure "
                                           "à la largeur du polygone de construction");

} // namespace

TPlaces::TPlaces() = default;
TPlaces::~TPlaces() = default;

// Places not yet taken by the caller are destroyed here. The row tables, row and plot counts,
// altitude, height and division codes keep their values. False means that there is no plot layer
// to work on.
bool TPlaces::initPlaces(TLayerDict* l, TError* e, TBddRequest* r, qvcarto::TUserContext* ctx) {
    layers = l;
    errors = e;
    request = r;
    userContext = ctx;
    plotGap = rowGap = 0;
    identList = nullptr;
    createdPlaces.clear();
    plotApp = appLayerOf(layers, kPlots);
    plotLayer = plotApp ? plotApp->getLayer() : nullptr;
    plotAlias = plotApp ? plotApp->getAlias() : QString();
    return plotLayer != nullptr;
}

// Swapping with an empty vector guarantees that the member is empty afterwards, so the next
// generation starts a new list.
std::vector<std::unique_ptr<TPlace>> TPlaces::takeCreatedPlaces() {
    std::vector<std::unique_ptr<TPlace>> out;
    out.swap(createdPlaces);
    return out;
}

// Takes each level's division code from the NOM of the one division matching the rectangle under
// "T*F**F", the DE-9IM pattern for "within". No match, or more than one, leaves that level's code
// as it was. A level without a layer is skipped, and the result is true in every case.
bool TPlaces::initDecoupFromShape(const gis::TGIS_Shape& rectangle) {
    for (int i = 0; i < 5; ++i) {
        TAppLayer* lvl = appLayerOf(layers, QStringLiteral("DECOUP%1").arg(i + 1));
        if (!lvl || !lvl->getLayer())
            continue;
        const auto within = relatedShapes(lvl->getLayer(), rectangle, QStringLiteral("T*F**F"));
        if (within.size() == 1)
            decoup[i] = lvl->text(*within.first(), QStringLiteral("NOM"));
    }
    decoup2Indexed = false;
    if (!decoup[1].isEmpty() && request)
        decoup2Indexed = request->isIndexed({decoup[1]}, QStringLiteral("DECOUP2"));
    return true;
}

// Returns the first number from next upwards that is not in used. With next at 7 and "7" and "8"
// taken, it returns "9". next stays on 9, and the following call moves on because "9" is now in
// used.
QString TPlaces::nextIdCarto() {
    while (used.contains(QString::number(next)))
        ++next;
    const QString id = QString::number(next);
    used.insert(id);
    return id;
}

// order says which corner each vertex comes from, and so where the ring starts. The first corner
// is added again at the end to close the ring, giving five points that all carry the altitude in Z
// and the height in M.
gis::TGIS_Shape* TPlaces::makePlot(const gis::TGIS_Point c[4], const int order[4]) {
    gis::TGIS_Shape* s = plotLayer->CreateShape(gis::gisShapeTypePolygon, gis::gisDimensionXYZM);
    s->AddPart();
    for (int k = 0; k < 4; ++k)
        s->AddPoint3D(c[order[k]].X, c[order[k]].Y, altitude, height);
    s->AddPoint3D(c[order[0]].X, c[order[0]].Y, altitude, height);
    return s;
}

void TPlaces::fillAttributes(gis::TGIS_Shape& s, qint64 construction, const QString& row,
                             const QString& number, const QString& idCarto, bool building) {
    s.MakeEditable();
    plotApp->write(s, QStringLiteral("ID"), s.Uid());
    plotApp->write(s, QStringLiteral("IDCONSTRUC"), construction);
    plotApp->write(s, QStringLiteral("RANG"), row.trimmed());
    for (int i = 0; i < 5; ++i)
        plotApp->write(s, QStringLiteral("DECOUP%1").arg(i + 1), decoup[i]);
    plotApp->write(s, QStringLiteral("NOM_EMPL"), number.trimmed());
    // Only building plots get altitude and height as attributes too; plots made by createRows
    // carry them in their vertices alone. These two fields are set by their real names, so each is
    // first checked to exist in the shape.
    if (building) {
        for (const QString& f : {plotApp->getAltitudeField(), plotApp->getHeightField()})
            if (!f.isEmpty() && s.FindField(f) >= 0)
                s.SetField(f, f == plotApp->getAltitudeField() ? altitude : height);
    }
    plotApp->write(s, QStringLiteral("ID_CARTO"), idCarto);
}

// Expects the attributes to be written already, since the undo copy is taken before the save. The
// TPlace gets no undo object and has its own recording switched off, so that the generation stays
// one action instead of one per plot. If initPlace fails, the plot remains in the layer and in
// copies but is missing from createdPlaces.
void TPlaces::finishPlot(gis::TGIS_Shape& s, std::vector<std::unique_ptr<gis::TGIS_Shape>>& copies) {
    s.Invalidate();
    copies.push_back(s.CreateCopy());
    auto place = std::make_unique<TPlace>();
    if (place->initPlace(&s, errors, layers, request, userContext, 0, 0, nullptr)) {
        place->setNoUndo(true);
        place->savePlace(false);
        createdPlaces.push_back(std::move(place));
    }
}

bool TPlaces::createRows(const gis::TGIS_Shape& rectangle, TUndoRedo* undo) {
    if (!rows || !plotLayer || nbRows <= 0 || nbPlotsPerRow <= 0)
        return false;
    gis::TGIS_Point s[4];
    if (!corners(rectangle, s))
        return false;
    const Line side1{s[0], s[1]}, side2{s[3], s[2]};
    const double rowLength = dist(s[0], s[3]);
    const double depth = dist(s[0], s[1]);
    // The gaps between rows come off the depth before it is shared out. A depth of 10 with 3 rows
    // and a gap of 0.5 gives (10 - 1) / 3 = 3.
    const double w = (depth - (nbRows - 1) * rowGap) / nbRows;
    if (rowLength < plotGap) {
        if (errors) {
            errors->clear();
            errors->addError(kGapMessage);
        }
        return false;
    }
    if (depth < rowGap) {
        if (errors) {
            errors->clear();
            errors->addError(QStringLiteral("La distance entre les rangs ne peut pas être supérieure à la "
                                            "hauteur du polygone de construction"));
        }
        return false;
    }
    // All the early returns lie above this point, so a message once shown is also hidden at the
    // end.
    if (onWaitMessage)
        onWaitMessage(QStringLiteral("Création en cours") + QStringLiteral("..."));
    // Identifiers already in the layer are gathered first so that nextIdCarto cannot hand one out
    // again. The search starts at the uid of the layer's last shape, or at 0 in an empty layer.
    used.clear();
    if (plotApp->keeps(QStringLiteral("ID_CARTO"))) {
        const QString fld = plotApp->fieldName(QStringLiteral("ID_CARTO"));
        for (gis::TGIS_Shape* p : plotLayer->Loop())
            used.insert(p->GetField(fld).toString());
    }
    next = plotLayer->Items().empty() ? 0 : plotLayer->Items().back()->Uid();
    const qint64 construction = rectangle.GetField(QStringLiteral("ID")).toLongLong();
    Line nearL{s[0], s[3]};
    Line farL{side1.at(w), side2.at(w)};
    std::vector<std::unique_ptr<gis::TGIS_Shape>> copies;
    // A gap is added to the length because n plots have only n - 1 gaps. A row of 10 with 3 plots
    // and a gap of 0.5 gives 10.5 / 3 - 0.5 = 3, so the plots cover 0 to 3, 3.5 to 6.5 and 7 to
    // 10.
    const double L = (rowLength + plotGap) / nbPlotsPerRow - plotGap;
    static const int straight[4] = {0, 1, 2, 3};
    for (int i = 1; i <= nbRows; ++i) {
        // Item 0 is the row's identifier, so plot j reads item j. A missing row or a list that is
        // too short gives empty text, and the plot is still created.
        const QStringList* row = rows->getItem(QStringLiteral("RANG%1").arg(i));
        for (int j = 1; j <= nbPlotsPerRow; ++j) {
            const double from = (j - 1) * (L + plotGap);
            const double to = from + L;
            const gis::TGIS_Point c[4] = {nearL.at(from), farL.at(from), farL.at(to), nearL.at(to)};
            gis::TGIS_Shape* plot = makePlot(c, straight);
            fillAttributes(*plot, construction, row ? row->value(0) : QString(),
                           row ? row->value(j) : QString(), nextIdCarto(), false);
            finishPlot(*plot, copies);
        }
        // Prepares row i + 1. With w = 3 and a gap of 0.5, the second row runs from 3.5 to 6.5.
        // After the last row both lines fall beyond the rectangle, but nothing uses them.
        nearL = {side1.at(i * w + i * rowGap), side2.at(i * w + i * rowGap)};
        farL = {side1.at((i + 1) * w + i * rowGap), side2.at((i + 1) * w + i * rowGap)};
    }
    if (undo)
        undo->addNewAction(1, std::move(copies), kPlots);
    plotLayer->SaveData();
    if (onWaitMessage)
        onWaitMessage(QString());
    plotApp->UpdateRightOnEntity();
    return true;
}

bool TPlaces::createBuildingPlots(const gis::TGIS_Shape& rectangle, TUndoRedo* undo) {
    if (!buildingRows || !plotLayer || nbRows <= 0 || nbPlotsPerRow <= 0)
        return false;
    gis::TGIS_Point s[4];
    if (!corners(rectangle, s))
        return false;
    const Line side1{s[0], s[1]}, side2{s[3], s[2]};
    const double rowLength = dist(s[0], s[3]);
    // Faces stand back to back: rowGap plays no part here, unlike in createRows.
    const double w = dist(s[0], s[1]) / nbRows;
    if (rowLength < plotGap) {
        if (errors) {
            errors->clear();
            errors->addError(kGapMessage);
        }
        return false;
    }
    used.clear();
    if (plotApp->keeps(QStringLiteral("ID_CARTO"))) {
        const QString fld = plotApp->fieldName(QStringLiteral("ID_CARTO"));
        for (gis::TGIS_Shape* p : plotLayer->Loop())
            used.insert(p->GetField(fld).toString());
    }
    next = plotLayer->Items().empty() ? 0 : plotLayer->Items().back()->Uid();
    const qint64 construction = rectangle.GetField(QStringLiteral("ID")).toLongLong();
    Line nearL{s[0], s[3]};
    Line farL{side1.at(w), side2.at(w)};
    std::vector<std::unique_ptr<gis::TGIS_Shape>> copies;
    const double L = (rowLength + plotGap) / nbPlotsPerRow - plotGap;
    static const int front[4] = {0, 1, 2, 3};
    // Starts the ring at the opposite corner while keeping its winding. The first side of a rear
    // plot therefore runs from far to near, half a turn from that of a front plot.
    static const int rear[4] = {2, 3, 0, 1};
    for (int i = 1; i <= nbRows; ++i) {
        TFaceRow* table = buildingRows->getItem(QStringLiteral("RANG%1").arg(i));
        for (int j = 1; j <= nbPlotsPerRow; ++j) {
            // The front face reads its table forwards and the other one backwards. With 4 plots
            // per row, the first rear cell takes item 3 and the last takes item 0.
            const int pos = i == 1 ? j - 1 : nbPlotsPerRow - j;
            const qvcarto::TElementBuildLocator* element =
                table ? table->getItem(QString::number(pos)) : nullptr;
            if (!element || !element->isExist())
                continue; // a gap: the cell keeps its place
            const double from = (j - 1) * (L + plotGap);
            const double to = from + L;
            const gis::TGIS_Point c[4] = {nearL.at(from), farL.at(from), farL.at(to), nearL.at(to)};
            gis::TGIS_Shape* plot = makePlot(c, i == 2 ? rear : front);
            // Counts cells, not plots, so a gap uses up its place in identList as well. With 4
            // cells per row, the first rear cell has index 4. As the index only grows, all reused
            // identifiers are in used before the first fresh one is drawn.
            const size_t index = size_t((i - 1) * nbPlotsPerRow + (j - 1));
            QString idCarto;
            // a building regenerated with more cells than identifiers takes fresh ones
            if (identList && index < identList->size()) {
                idCarto = QString::number((*identList)[index].getValue());
                used.insert(idCarto);
            } else {
                idCarto = nextIdCarto();
            }
            fillAttributes(*plot, construction, QString(), element->getName(), idCarto, true);
            finishPlot(*plot, copies);
        }
        nearL = {side1.at(i * w), side2.at(i * w)};
        farL = {side1.at((i + 1) * w), side2.at((i + 1) * w)};
    }
    // The copies go into the latest action of the history, whereas createRows adds one of its own.
    if (undo)
        undo->updateLastAction(1, std::move(copies), kPlots);
    plotLayer->SaveData();
    plotApp->UpdateRightOnEntity();
    return true;
}

void TPlaces::collectPlotsInShape(const gis::TGIS_Shape& rectangle, TUndoRedo* undo) {
    collected.clear();
    if (!plotLayer)
        return;
    std::vector<std::unique_ptr<gis::TGIS_Shape>> copies;
    uids.clear();
    // The mask only asks that the interiors meet, so a plot that merely shares an edge with the
    // rectangle is left out. Two copies are made because the undo record takes over one set while
    // collected keeps the other.
    for (gis::TGIS_Shape* p : plotLayer->Loop(gis::GisWholeWorld(), QString(), &rectangle, QStringLiteral("T"))) {
        collected.push_back(p->CreateCopy());
        copies.push_back(p->CreateCopy());
        uids.push_back(p->Uid()); // the live plots are found again by uid
    }
    if (undo)
        undo->addNewAction(3, std::move(copies), kPlots);
}

// Deletes what the last collectPlotsInShape found, skipping plots that have gone since. It also
// empties collected, so getCollected has to be read before this call.
void TPlaces::deleteCollected() {
    if (!plotLayer)
        return;
    for (const qint64 uid : uids)
        if (plotLayer->GetShape(uid))
            plotLayer->Delete(uid);
    plotLayer->SaveData();
    if (plotApp)
        plotApp->UpdateRightOnEntity();
    collected.clear();
    uids.clear();
}

void TPlaces::deletePlotsInShape(const gis::TGIS_Shape& rectangle, TUndoRedo* undo) {
    collectPlotsInShape(rectangle, undo);
    deleteCollected();
}

} // namespace plandesk
