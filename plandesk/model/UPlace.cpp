/*
 * Loads a plot of the EMPLACEMENT layer, lets its name, codes, height and outline be edited, and
 * saves it with undo. The fields are read into members by initPlace, which also sets the layers
 * the other methods search. The setters change the members, and setAttributes the outline too,
 * keeping a copy of the old shape in shapeBefore; savePlace compares with that copy and with the
 * stored fields to tell whether anything changed. Refused checks are reported through the shared
 * error list, if there is one.
 */
#include "UPlace.h"

#include "GisLayerVector.h"
#include "GisTopology.h"
#include "QVUtils.h"
#include "UBddRequest.h"
#include "UError.h"
#include "UExternalLayer.h"
#include "UUndoRedo.h"
#include "UUserContext.h"

#include <algorithm>
#include <cmath>

namespace plandesk {

namespace {

constexpr double kPi = 3.14159265358979323846;
const QString kPlots = QStringLiteral("EMPLACEMENT");

QString kindOfLevel(int level) {
    return QStringLiteral("DECOUP%1").arg(level);
}

double dist(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// The point moved from p by d along the direction from -> to.
gis::TGIS_Point along(const gis::TGIS_Point& p, const gis::TGIS_Point& from, const gis::TGIS_Point& to,
                      double d) {
    // Two equal points give no direction, so p comes back unmoved instead of a division by zero. A
    // negative d moves the other way, which resize uses to shrink a plot.
    const double len = dist(from, to);
    if (len <= 0)
        return p;
    return {p.X + (to.X - from.X) * d / len, p.Y + (to.Y - from.Y) * d / len};
}

std::vector<gis::TGIS_Point> outline(const gis::TGIS_Shape& s) {
    std::vector<gis::TGIS_Point> pts;
    if (s.GetNumParts())
        for (int i = 0; i < s.GetPartSize(0); ++i)
            pts.push_back(s.GetPoint(0, i));
    return pts;
}

} // namespace

void TCalcPolyline::initPolyline(const gis::TGIS_Point& a, const gis::TGIS_Point& b, bool withOrigin) {
    from = a;
    to = b;
    lengthPolyline = dist(a, b);
    containsOrigin = withOrigin;
}

// Tells whether s lies on a DECOUP2 zone that the user's zone list bars. Having no user context,
// or a user whose rights include the bit of value 2, skips the test; so does a zone layer without
// NOM, because zones are matched by name.
bool forbiddenZoneOf(const gis::TGIS_Shape& s, TLayerDict* layers, qvcarto::TUserContext* ctx,
                     TError* errors) {
    if (errors)
        errors->clear();
    if (!ctx || (ctx->getUserRights() & 2))
        return false;
    TAppLayer* zones = appLayerOf(layers, QStringLiteral("DECOUP2"));
    if (!zones || !zones->getLayer() || !zones->keeps(QStringLiteral("NOM")))
        return false;
    const QStringList& barred = ctx->getLstZones();
    // Interiors must meet, so a plot that only touches the edge of a barred zone passes. The first
    // barred zone found ends the search.
    for (gis::TGIS_Shape* z : zones->getLayer()->Loop(gis::GisWholeWorld(), QString(), &s, QStringLiteral("T"))) {
        if (!barred.contains(zones->text(*z, QStringLiteral("NOM"))))
            continue;
        if (errors) {
            errors->showShapes({z});
            errors->addError(QStringLiteral("Vous n'avez pas de droits suffisants pour créer des "
                                            "emplacements dans cette zone"));
        }
        return true;
    }
    return false;
}

TPlace::TPlace() = default;
TPlace::~TPlace() = default;

TAppLayer* TPlace::plots() const {
    return appLayerOf(layers, kPlots);
}

// The members are set before the check, which then refuses a shape that is not on the plots layer
// itself. Reading can also write: missing numbers are filled in on the shape here, without an undo
// action and without saving the layer.
bool TPlace::initPlace(gis::TGIS_Shape* s, TError* e, TLayerDict* l, TBddRequest* r,
                       qvcarto::TUserContext* ctx, qint64 firstFreeIdCarto, qint64 firstFreeNum,
                       TUndoRedo* u) {
    undo = u;
    request = r;
    errors = e;
    layers = l;
    shape = s;
    userContext = ctx;
    nameFromDatabase = false;
    noUndo = false;
    TAppLayer* p = plots();
    if (!s || !p || s->Layer() != p->getLayer())
        return false;
    gis::TGIS_LayerVector* layer = p->getLayer();
    if (errors)
        errors->clearMessages();
    name = p->text(*s, QStringLiteral("NOM_EMPL"));
    if (name.trimmed().isEmpty() && p->isAutoNumber() && p->keeps(QStringLiteral("NOM_EMPL"))) {
        const QString fld = p->fieldName(QStringLiteral("NOM_EMPL"));
        // Counts up from firstFreeNum until no plot has that name: starting at 12 with 12 and 13
        // taken gives 14.
        qint64 n = firstFreeNum;
        while (layer->FindFirst(gis::GisWholeWorld(), equalsQuery(fld, QString::number(n))))
            ++n;
        name = QString::number(n);
        p->write(*s->MakeEditable(), QStringLiteral("NOM_EMPL"), name.trimmed());
    }
    rank = p->text(*s, QStringLiteral("RANG"));
    for (int i = 0; i < 5; ++i)
        decoup[i] = p->text(*s, kindOfLevel(i + 1));
    idCarto = p->text(*s, QStringLiteral("ID_CARTO"));
    if (!idCarto.trimmed().isEmpty() && request) {
        // A number known to the database for this ID_CARTO wins over the field, and
        // nameFromDatabase keeps doSave from writing it into NOM_EMPL.
        const QString known = request->getNumEmplForIdCarto(idCarto.trimmed());
        if (!known.isEmpty()) {
            name = known;
            nameFromDatabase = true;
        }
    }
    if (idCarto.isEmpty() && p->keeps(QStringLiteral("ID_CARTO"))) {
        const QString fld = p->fieldName(QStringLiteral("ID_CARTO"));
        qint64 n = firstFreeIdCarto;
        while (layer->FindFirst(gis::GisWholeWorld(), equalsQuery(fld, QString::number(n))))
            ++n;
        idCarto = QString::number(n);
        p->write(*s->MakeEditable(), QStringLiteral("ID_CARTO"), idCarto.trimmed());
    }
    // Here -1 means that the layer has no such field, while a field that holds no number reads as
    // 0.
    id = p->keeps(QStringLiteral("ID")) ? p->text(*s, QStringLiteral("ID")).toLongLong() : -1;
    idConstruc =
        p->keeps(QStringLiteral("IDCONSTRUC")) ? p->text(*s, QStringLiteral("IDCONSTRUC")).toLongLong() : -1;
    buildingName.clear();
    buildingLabel.clear();
    if (TAppLayer* bati = appLayerOf(layers, QStringLiteral("BATI")); bati && bati->getLayer()) {
        // The first building whose interior meets the plot supplies the name and label; with
        // several, the layer's search order decides.
        if (gis::TGIS_Shape* b = bati->getLayer()->FindFirst(gis::GisWholeWorld(), QString(), s,
                                                               QStringLiteral("T"))) {
            buildingName = bati->text(*b, QStringLiteral("NOM"));
            buildingLabel = bati->text(*b, QStringLiteral("LIBELLE"));
        }
    }
    if (s->GetNumPoints() > 0) {
        // The plot's altitude is stored as Z and its height as M. Reading the first vertex is
        // enough because doSave gives all vertices the same pair.
        const gis::TGIS_Point3D v = s->GetPoint3D(0, 0);
        altitude = v.Z;
        height = v.M;
    }
    return true;
}

QString TPlace::getDecoup(int level) const {
    return level >= 1 && level <= 5 ? decoup[level - 1] : QString();
}

QString TPlace::getDecoupAlias(int level) const {
    TAppLayer* a = appLayerOf(layers, kindOfLevel(level));
    return a ? a->getAlias() : QString();
}

QString TPlace::getBatiAlias() const {
    TAppLayer* a = appLayerOf(layers, QStringLiteral("BATI"));
    return a ? a->getAlias() : QString();
}

qint64 TPlace::getShapeId() const {
    return shape ? shape->Uid() : -1;
}

double TPlace::getArea() const {
    return shape ? QVUtils::roundTo(2, shape->Area()) : 0;
}

// Works out length, width and orientation from the outline each time a getter asks, and leaves -1
// in all three when the outline has no sides or more than five points. The stored values are what
// setAttributes compares its arguments with, so a getter must have run on the current outline
// beforehand.
void TPlace::computeSides() {
    plotLength = plotWidth = orientation = -1;
    if (!shape)
        return;
    const auto pts = outline(*shape);
    if (pts.size() > 5)
        return;
    double longest = -1, shortest = -1;
    int best = -1;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const double d = dist(pts[i], pts[i + 1]);
        // The strict comparison keeps the first of equal sides, so a rectangle takes its
        // orientation from whichever long side is drawn first.
        if (longest < 0 || d > longest) {
            longest = d;
            best = int(i);
        }
        if (shortest < 0 || d < shortest)
            shortest = d;
    }
    if (best < 0)
        return;
    plotLength = QVUtils::roundTo(2, longest);
    plotWidth = QVUtils::roundTo(2, shortest);
    if (longest > 0) {
        const auto& a = pts[size_t(best)];
        const auto& b = pts[size_t(best) + 1];
        // With X given before Y, atan2 yields an azimuth: 0 to the north, growing clockwise. A
        // side from (0,0) to (10,0) gives 90; one from (10,0) to (0,0) gives -90, brought to 270.
        double az = std::atan2(b.X - a.X, b.Y - a.Y) * 180 / kPi;
        if (az < 0)
            az += 360;
        orientation = QVUtils::roundTo(0, az);
        // Rounding can bring 359.7 up to 360, which is the same direction as 0.
        if (orientation >= 360)
            orientation -= 360;
    }
}

double TPlace::getPlotLength() {
    computeSides();
    return plotLength;
}

double TPlace::getPlotWidth() {
    computeSides();
    return plotWidth;
}

double TPlace::getOrientation() {
    computeSides();
    return orientation;
}

gis::TGIS_Shape* TPlace::getCemeteryShape() const {
    TAppLayer* c = appLayerOf(layers, QStringLiteral("DECOUP1"));
    if (!c || !c->getLayer())
        return nullptr;
    const QString fld = c->fieldName(QStringLiteral("NOM"));
    if (fld.isEmpty())
        return nullptr;
    return c->getLayer()->FindFirst(gis::GisWholeWorld(), equalsQuery(fld, decoup[0]));
}

// Moves one side of a four-sided plot so that the chosen pair of sides grows or shrinks by the
// difference between given and current, while the opposite side stays in place. Outlines with
// fewer than four or more than five points are left alone. The shape must not be null;
// setAttributes checks that before it calls.
void TPlace::resize(double given, double current, bool longSides) {
    auto pts = outline(*shape);
    if (pts.size() < 4 || pts.size() >= 6)
        return;
    const gis::TGIS_Point A = pts[0], B = pts[1], C = pts[2], D = pts[3];
    const gis::TGIS_Point3D z = shape->GetPoint3D(0, 0);
    TCalcPolyline sides[4];
    sides[0].initPolyline(A, B, true);
    sides[1].initPolyline(B, C, false);
    sides[2].initPolyline(C, D, false);
    sides[3].initPolyline(D, A, true);
    std::vector<int> order = {0, 1, 2, 3};
    // The stable sort keeps equal sides in drawing order. In a rectangle that is not square, the
    // first two entries are the two opposite sides of the wanted pair.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        return longSides ? sides[x].getLength() > sides[y].getLength()
                         : sides[x].getLength() < sides[y].getLength();
    });
    const bool abChosen = order[0] == 0 || order[1] == 0;
    const double d = std::fabs(given - current);
    const double sign = given > current ? 1 : -1;
    std::vector<gis::TGIS_Point> ring;
    if (longSides) {
        if (abChosen) {
            // For A(0,0) B(10,0) C(10,5) D(0,5) and a length going from 10 to 12, A moves to
            // (-2,0) and D to (-2,5) while B-C stays.
            const gis::TGIS_Point A2 = along(A, B, A, sign * d), D2 = along(D, C, D, sign * d);
            ring = {B, C, D2, A2, B};
        } else {
            const gis::TGIS_Point D2 = along(D, A, D, sign * d), C2 = along(C, B, C, sign * d);
            ring = {A, B, C2, D2, A};
        }
    } else {
        if (abChosen) {
            const gis::TGIS_Point B2 = along(B, A, B, sign * d), C2 = along(C, D, C, sign * d);
            ring = {A, B2, C2, D, A};
        } else {
            // On the same plot with the width going from 5 to 6, the short sides are B-C and D-A,
            // so A moves to (0,-1) and B to (10,-1) while C-D stays.
            const gis::TGIS_Point A2 = along(A, D, A, sign * d), B2 = along(B, C, B, sign * d);
            ring = {D, A2, B2, C, D};
        }
    }
    gis::TGIS_Shape fresh(gis::gisShapeTypePolygon, shape->Dimension());
    fresh.AddPart();
    // Every vertex takes the Z and M of the old first vertex, so the rebuilt ring keeps the plot's
    // altitude and height.
    for (const auto& p : ring)
        fresh.AddPoint3D(p.X, p.Y, z.Z, z.M);
    std::unique_ptr<gis::TGIS_Shape> fixed = gis::TGIS_Topology().FixShape(fresh);
    shape->Lock();
    shape->CopyGeometry(fixed ? *fixed : fresh);
    shape->Unlock();
}

// The steps run as rotation, length, width, each on the outline left by the one before. The
// outline changes at once, but the fields wait for savePlace. A codes list shorter than five
// empties the remaining codes.
void TPlace::setAttributes(const QString& number, const QString& row, const QStringList& codes,
                           double alt, double h, double length, double width, double orient) {
    name = number;
    rank = row;
    for (int i = 0; i < 5; ++i)
        decoup[i] = codes.value(i);
    altitude = alt;
    height = h;
    if (!shape)
        return;
    shapeBefore = shape->CreateCopy();
    // -1 is "no orientation" and a side of 0 or less is no size: the outline keeps them.
    if (orient != orientation && orient >= 0) {
        // Azimuths grow clockwise but the formula below turns counter-clockwise, hence old minus
        // new: going from 90 to 100 gives -10 degrees, a clockwise turn.
        const double theta = (orientation - orient) * kPi / 180;
        const gis::TGIS_Point c = shape->Centroid();
        std::vector<std::vector<gis::TGIS_Point3D>> parts = shape->Parts();
        if (!parts.empty() && parts[0].size() > 1) {
            auto& ring = parts[0];
            for (size_t i = 0; i + 1 < ring.size(); ++i) {
                const double dx = ring[i].X - c.X, dy = ring[i].Y - c.Y;
                ring[i].X = c.X + dx * std::cos(theta) - dy * std::sin(theta);
                ring[i].Y = c.Y + dx * std::sin(theta) + dy * std::cos(theta);
            }
            // The loop leaves out the closing point, which is then copied from the first so that
            // the ring closes exactly.
            ring.back() = ring.front();
            shape->Lock();
            shape->SetParts(parts);
            shape->Unlock();
            shape->Invalidate();
        }
    }
    if (length != plotLength && plotLength >= 0 && length > 0)
        resize(length, plotLength, true);
    if (width != plotWidth && plotWidth >= 0 && width > 0) {
        // the width change works on the outline the length change left
        double sides[2] = {-1, -1};
        const auto pts = outline(*shape);
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            const double d = dist(pts[i], pts[i + 1]);
            if (sides[1] < 0 || d < sides[1])
                sides[1] = d;
        }
        resize(width, sides[1] >= 0 ? sides[1] : plotWidth, false);
    }
}

void TPlace::setDecoupList(const QStringList& codes, const gis::TGIS_Shape* before) {
    if (before)
        shapeBefore = before->CreateCopy();
    // Unlike in setAttributes, a short list leaves the remaining codes as they are.
    for (int i = 0; i < 5 && i < codes.size(); ++i)
        decoup[i] = codes[i];
}

// A kind outside DECOUP1 to DECOUP5 changes no code, though the copy of the shape is still taken.
void TPlace::setDecoup(const QString& code, const QString& kind) {
    if (shape)
        shapeBefore = shape->CreateCopy();
    for (int i = 0; i < 5; ++i)
        if (kind == kindOfLevel(i + 1))
            decoup[i] = code;
}

bool TPlace::initDecoupFromShape(const gis::TGIS_Shape& s) {
    for (int i = 0; i < 5; ++i) {
        TAppLayer* lvl = appLayerOf(layers, kindOfLevel(i + 1));
        if (!lvl || !lvl->getLayer())
            continue;
        // A code is set only if exactly one division of the level contains the shape; with none or
        // several the former code stays.
        const auto within = relatedShapes(lvl->getLayer(), s, QStringLiteral("T*F**F"));
        if (within.size() == 1)
            decoup[i] = lvl->text(*within.first(), QStringLiteral("NOM"));
    }
    return true;
}

bool TPlace::isOverlapping(const gis::TGIS_Shape& s) {
    if (errors)
        errors->clear();
    TAppLayer* p = plots();
    if (!p || !p->getLayer())
        return false;
    const double z = s.GetNumPoints() ? s.GetPoint3D(0, 0).Z : 0;
    QList<const gis::TGIS_Shape*> found;
    for (gis::TGIS_Shape* o : p->getLayer()->Loop(gis::GisWholeWorld(), QString(), &s, QStringLiteral("T"))) {
        if (o->Uid() == s.Uid() && o->Layer() == s.Layer())
            continue;
        // Plots whose first vertices differ in Z may lie above one another, so they do not count
        // as overlapping.
        if (o->GetNumPoints() == 0 || o->GetPoint3D(0, 0).Z != z)
            continue;
        found << o;
    }
    if (found.isEmpty())
        return false;
    if (errors) {
        errors->showShapes(found);
        errors->addError(QStringLiteral("Les polygones ne peuvent pas se superposer"));
    }
    return true;
}

bool TPlace::isForbiddenZone(const gis::TGIS_Shape& s) {
    return forbiddenZoneOf(s, layers, userContext, errors);
}

bool TPlace::savePlace(bool applyRights) {
    if (!shape)
        return true;
    bool opened = false;
    // The opened flag is passed by reference, so after a refusal or an exception the unfinished
    // action can be taken off the undo list, while a finished one stays.
    try {
        const bool ok = doSave(applyRights, opened);
        if (!ok && opened && undo)
            undo->removeLastAction();
        return ok;
    } catch (const std::exception& e) {
        if (opened && undo)
            undo->removeLastAction();
        QString what = QString::fromUtf8(e.what());
        if (const auto* g = dynamic_cast<const gis::EGIS_Exception*>(&e))
            what = g->message();
        if (errors)
            errors->addError(QStringLiteral("Problème rencontré") + QStringLiteral(" :") + what);
        return false;
    }
}

bool TPlace::doSave(bool applyRights, bool& opened) {
    TAppLayer* p = plots();
    if (!p)
        return false;
    // Each value is compared with its field before it is written, since changed decides further
    // down whether the undo action is kept and, for a layer that is not external, whether it is
    // saved.
    bool changed = false;
    auto differs = [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) != 0;
    };
    if (shapeBefore) {
        // T*F**FFF holds for equal outlines, so a turned or resized plot counts as changed even if
        // no field differs.
        changed = !shape->Relate(*shapeBefore, QStringLiteral("T*F**FFF"));
        if (!noUndo && undo) {
            undo->addNewAction(2, shapeBefore.get(), shapeBefore.get(), kPlots);
            opened = true;
        }
    }
    if (errors)
        errors->clearMessages();
    shape->MakeEditable();
    if (p->keeps(QStringLiteral("NOM_EMPL"))) {
        if (name.isEmpty()) {
            if (errors)
                errors->addError(QStringLiteral("Le numéro de l'emplacement ne peut pas être vide"));
            return false;
        }
        if (!nameFromDatabase) {
            changed = changed || differs(p->text(*shape, QStringLiteral("NOM_EMPL")), name.trimmed());
            p->write(*shape, QStringLiteral("NOM_EMPL"), name.trimmed());
        }
    }
    if (p->keeps(QStringLiteral("RANG"))) {
        changed = changed || differs(p->text(*shape, QStringLiteral("RANG")), rank.trimmed());
        p->write(*shape, QStringLiteral("RANG"), rank.trimmed());
    }
    if (p->keeps(QStringLiteral("ID"))) {
        // In an external layer an ID that reads as 0, empty included, becomes -1 until the
        // connector returns one below; in other layers the shape's Uid serves as ID.
        if (p->isExternal()) {
            if (p->text(*shape, QStringLiteral("ID")).toLongLong() == 0)
                p->write(*shape, QStringLiteral("ID"), -1);
        } else {
            p->write(*shape, QStringLiteral("ID"), shape->Uid());
        }
    }
    // IDCONSTRUC keeps what the row generator wrote: the construction the plot came from
    if (p->keeps(QStringLiteral("IDCONSTRUC")))
        idConstruc = p->text(*shape, QStringLiteral("IDCONSTRUC")).toLongLong();
    auto numericField = [&](const QString& fld, double value) {
        if (fld.isEmpty() || shape->FindField(fld) < 0)
            return;
        changed = changed || shape->GetField(fld).toDouble() != value;
        shape->SetField(fld, value);
    };
    numericField(p->getAltitudeField(), altitude);
    numericField(p->getHeightField(), height);
    if (shape->GetNumPoints() > 0) {
        const gis::TGIS_Point3D v = shape->GetPoint3D(0, 0);
        // This test must come before the vertices are rewritten below, or the old Z and M would be
        // gone. Differences up to 0.01 are ignored.
        if (std::fabs(v.Z - altitude) > 0.01 || std::fabs(v.M - height) > 0.01)
            changed = true;
    }
    std::vector<std::vector<gis::TGIS_Point3D>> parts = shape->Parts();
    for (auto& part : parts)
        for (auto& v : part) {
            v.Z = altitude;
            v.M = height;
        }
    shape->SetParts(parts);
    for (int i = 0; i < 5; ++i) {
        const QString key = kindOfLevel(i + 1);
        if (!p->keeps(key))
            continue;
        changed = changed || differs(p->text(*shape, key), decoup[i]);
        p->write(*shape, key, decoup[i]);
    }
    if (p->keeps(QStringLiteral("ID_CARTO"))) {
        changed = changed || differs(p->text(*shape, QStringLiteral("ID_CARTO")), idCarto);
        p->write(*shape, QStringLiteral("ID_CARTO"), idCarto);
    }
    shape->Invalidate();

    if (p->isExternal()) {
        qvcarto::ExternalLayer* c = p->getConnector();
        if (c) {
            auto copy = shape->CreateCopy();
            QStringList names;
            if (TFieldMap* map = p->getFieldMap())
                for (const QString& k : map->getSortedKeys())
                    names << map->getItem(k)->getFieldName();
            const QStringList ids = c->modifyEntity({copy.get()}, names);
            if (!c->getErrorMessage().isEmpty()) {
                if (errors)
                    errors->addError(c->getErrorMessage());
                return false;
            }
            if (!p->keeps(QStringLiteral("ID"))) {
                if (errors)
                    errors->addError(QStringLiteral("Un champ contenant un identifiant unique doit être "
                                                    "paramétré dans le projet *.ttkgp"));
                return false;
            }
            if (!ids.isEmpty()) {
                id = ids.first().toLongLong();
                p->write(*shape, QStringLiteral("ID"), id);
                shape->Invalidate();
                if (applyRights) {
                    shape->SetIsSelected(true);
                    shape->Invalidate();
                    p->UpdateRightOnEntity();
                }
            }
        }
    } else if (applyRights && changed) {
        // The copy serves to find the plot again by its outline after SaveData, and shape may
        // point to another object from then on. If nothing changed, or without applyRights, the
        // layer is not saved here.
        auto copy = shape->CreateCopy();
        p->getLayer()->SaveData();
        gis::TGIS_Shape* again =
            p->getLayer()->FindFirst(gis::GisWholeWorld(), QString(), copy.get(), QStringLiteral("T*F**FFF"));
        if (again)
            shape = again;
        shape->SetIsSelected(true);
        shape->Invalidate();
        p->UpdateRightOnEntity();
    }
    if (!noUndo && undo && shapeBefore) {
        // The action opened earlier is completed with the new shape, or dropped when nothing
        // changed. Clearing opened afterwards tells savePlace that no action is left unfinished.
        if (changed)
            undo->updateLastAction(2, nullptr, shape, kPlots);
        else
            undo->removeLastAction();
        opened = false;
    }
    return true;
}

} // namespace plandesk
