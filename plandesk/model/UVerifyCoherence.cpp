/*
 * Checks a plot or a division against the plan's layers by spatial queries, and writes the
 * corrections that follow. The two control methods return true when nothing is wrong; otherwise
 * they report through the error object. Their findings stay in members: the codes found under a
 * plot, or the plots a division lost and gained. The accept, integrate and detach methods consume
 * those members, so the matching control must run first. The whole-plan scans use none of them.
 */
#include "UVerifyCoherence.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "PlanLog.h"
#include "UError.h"
#include "UPlace.h"
#include "UUserContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSet>

namespace plandesk {

namespace {

const QString kPlots = QStringLiteral("EMPLACEMENT");
const QString kOverlap = QStringLiteral("Les polygones ne peuvent pas se superposer");

// Takes the altitude of the first vertex as that of the whole shape; an empty shape counts as 0.
// Callers compare with ==, so plots at 12.0 and 12.001 do not overlap.
double zOf(const gis::TGIS_Shape& s) {
    return s.GetNumPoints() ? s.GetPoint3D(0, 0).Z : 0;
}

} // namespace

void TVerifyCoherence::initVerifyCoherence(TError* e, TLayerDict* l, TBddRequest* r,
                                           qvcarto::TUserContext* ctx, gis::TGIS_ViewerWnd* v,
                                           TUndoRedo* u) {
    errors = e;
    layers = l;
    request = r;
    userContext = ctx;
    viewer = v;
    undo = u;
    // The loops over plot divisions take indexes 0 to 4 without checking the size, so this must
    // run before them, and BATI must stay last to remain outside them.
    levels = {QStringLiteral("DECOUP1"), QStringLiteral("DECOUP2"), QStringLiteral("DECOUP3"),
              QStringLiteral("DECOUP4"), QStringLiteral("DECOUP5"), QStringLiteral("BATI")};
    logEnabled = ctx && ctx->getEnableLog();
    logFileName = ctx ? planLogFileName(QStringLiteral("TVerifyCoherence_"), ctx->getUserMachineName(),
                                        ctx->getUserName())
                      : QString();
}

void TVerifyCoherence::log(const QString& text) const {
    if (logEnabled)
        planLog(logFileName, text);
}

// Checks rights, then overlap, then divisions, going on only while the message is empty.
// foundCodes is therefore filled only when the first two pass.
bool TVerifyCoherence::controlEmplacement(const gis::TGIS_Shape& shape) {
    QString message;
    QList<const gis::TGIS_Shape*> highlighted;
    foundCodes.clear();
    log(QStringLiteral("[controlEmplacement] controle droits START"));
    // The rights bit of value 2 lifts the zone check: rights 3 or 6 skip it, rights 1 or 4 do not.
    if (userContext && !(userContext->getUserRights() & 2)) {
        if (TAppLayer* zones = appLayerOf(layers, QStringLiteral("DECOUP2")); zones && zones->getLayer()) {
            // The relation T asks that the interiors meet, so a shape that merely touches a zone's
            // border is not a hit.
            for (gis::TGIS_Shape* z :
                 zones->getLayer()->Loop(gis::GisWholeWorld(), QString(), &shape, QStringLiteral("T")))
                if (userContext->getLstZones().contains(zones->text(*z, QStringLiteral("NOM")))) {
                    highlighted << z;
                    message = QStringLiteral("Vous n'avez pas de droits suffisants pour créer des "
                                             "emplacements dans cette zone");
                    break;
                }
        }
    }
    log(QStringLiteral("[controlEmplacement] controle droits END"));
    TAppLayer* plots = appLayerOf(layers, kPlots);
    if (message.isEmpty() && plots && plots->getLayer()) {
        const double z = zOf(shape);
        // A plot already stored in the layer would meet itself, hence the test on both Uid and
        // layer. There is no break, so every overlapped plot is highlighted.
        for (gis::TGIS_Shape* o :
             plots->getLayer()->Loop(gis::GisWholeWorld(), QString(), &shape, QStringLiteral("T")))
            if (!(o->Uid() == shape.Uid() && o->Layer() == shape.Layer()) && zOf(*o) == z) {
                highlighted << o;
                message = kOverlap;
            }
        log(QStringLiteral("[controlEmplacement] controle superposition END"));
    }
    if (message.isEmpty() && plots) {
        // Later levels are checked even after one has failed, so the message can hold one line per
        // level. Levels without a layer add nothing to foundCodes.
        for (int i = 0; i < 5; ++i) {
            TAppLayer* lvl = appLayerOf(layers, levels[i]);
            if (!lvl || !lvl->getLayer())
                continue;
            const auto hits = lvl->getLayer()->Loop(gis::GisWholeWorld(), QString(), &shape, QStringLiteral("T"));
            const QString plotCode = plots->text(shape, levels[i]);
            // Only a single hit gives a name; none or several give an empty code. A plot holding
            // A1 that lies only in B2 reports A1 --> B2 and the found code is B2, while a1 against
            // A1 passes because case is ignored.
            const QString found = hits.size() == 1 ? lvl->text(*hits.first(), QStringLiteral("NOM")) : QString();
            if (hits.isEmpty() && !plotCode.isEmpty())
                message += QStringLiteral("L'objet n'appartient plus à un découpage du type") + u' ' +
                           lvl->getAlias() + QStringLiteral("\r\n");
            else if (hits.size() == 1 && plotCode.compare(found, Qt::CaseInsensitive) != 0)
                message += QStringLiteral("L'objet a changé de découpage du type") + u' ' + lvl->getAlias() +
                           QStringLiteral(": ") + plotCode + QStringLiteral(" --> ") + found +
                           QStringLiteral("\r\n");
            else if (hits.size() > 1)
                message += QStringLiteral("L'objet ne peut pas appartenir à plusieurs découpage du type") +
                           u' ' + lvl->getAlias() + QStringLiteral("\r\n");
            foundCodes << found;
        }
        log(QStringLiteral("[controlEmplacement] controle appartenance découpage END"));
    }
    if (errors)
        errors->clear();
    if (message.isEmpty())
        return true;
    if (errors) {
        errors->addError(message);
        errors->showShapes(highlighted);
    }
    return false;
}

// Looks for overlaps in the division's own layer, then compares the plots that carry its name with
// those its shape meets. BATI gets the overlap check only. A missing layer returns false without
// touching the error list.
bool TVerifyCoherence::controlDecoupage(const gis::TGIS_Shape& shape, const QString& kind) {
    TAppLayer* div = appLayerOf(layers, kind);
    if (!div || !div->getLayer())
        return false;
    const QString code = div->text(shape, QStringLiteral("NOM"));
    currentCode = code;
    log(QStringLiteral("[controlDecoupage] controle superposition START"));
    QList<const gis::TGIS_Shape*> highlighted;
    const double z = zOf(shape);
    for (gis::TGIS_Shape* o : div->getLayer()->Loop(gis::GisWholeWorld(), QString(), &shape, QStringLiteral("T")))
        if (!(o->Uid() == shape.Uid() && o->Layer() == shape.Layer()) && zOf(*o) == z)
            highlighted << o;
    log(QStringLiteral("[controlDecoupage] controle superposition END"));
    QString message;
    if (!highlighted.isEmpty()) {
        message = kOverlap;
    } else if (kind.compare(QStringLiteral("BATI"), Qt::CaseInsensitive) != 0) {
        TAppLayer* plots = appLayerOf(layers, kPlots);
        if (!plots || !plots->keeps(kind)) {
            message = QStringLiteral("Le champ contenant l'identifiant du découpage") + u' ';
        } else {
            gis::TGIS_LayerVector* pl = plots->getLayer();
            // A holds the plots that name this division, B those its shape meets, and inC the Uids
            // in both. With A = 1, 2, 3 and B = 2, 3, 4, inC is 2 and 3: plot 1 is excluded, plot
            // 4 is new, and changeFlags becomes 1 + 2 = 3.
            const auto A = pl->Loop(gis::GisWholeWorld(), equalsQuery(plots->fieldName(kind), code));
            const auto B = pl->Loop(gis::GisWholeWorld(), QString(), &shape, QStringLiteral("T"));
            QSet<qint64> inB;
            for (gis::TGIS_Shape* b : B)
                inB.insert(b->Uid());
            QSet<qint64> inC;
            for (gis::TGIS_Shape* a : A)
                if (inB.contains(a->Uid()))
                    inC.insert(a->Uid());
            excludedPlots.clear();
            newPlots.clear();
            for (gis::TGIS_Shape* a : A)
                if (!inC.contains(a->Uid()))
                    excludedPlots.push_back(a->CreateCopy());
            for (gis::TGIS_Shape* b : B)
                if (!inC.contains(b->Uid()))
                    newPlots.push_back(b->CreateCopy());
            changeFlags = 0;
            if (inC.size() < A.size()) {
                message = QStringLiteral("Des emplacements appartenant au découpage") + u' ' + div->getAlias() +
                          u' ' + QStringLiteral("ont été exclus") + u'.' + QStringLiteral("\r\n");
                changeFlags = 1;
            }
            if (inC.size() < B.size()) {
                message += QStringLiteral("De nouveaux emplacements ont été intégré au découpage") + u' ' +
                           div->getAlias();
                changeFlags += 2;
            }
        }
    }
    log(QStringLiteral("[controlDecoupage] controle emplacments dans découpage END"));
    if (errors)
        errors->clear();
    if (message.isEmpty())
        return true;
    if (errors) {
        errors->addError(message);
        errors->showShapes(highlighted);
    }
    return false;
}

// The codes must be set between initPlace and savePlace. resultShape is replaced even when the
// save fails, but stays as it was when initPlace refuses the shape.
bool TVerifyCoherence::saveWithCode(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before,
                                    const QStringList& codes, bool applyRights) {
    TPlace place;
    if (!place.initPlace(shape, errors, layers, request, userContext, 0, 0, undo))
        return false;
    place.setDecoupList(codes, before);
    const bool ok = place.savePlace(applyRights);
    resultShape = place.getShape();
    return ok;
}

// Saves the codes collected by the last controlEmplacement, which must have been run on this
// shape. On failure getResultShape gives null.
bool TVerifyCoherence::acceptFoundDecoups(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before) {
    const bool ok = saveWithCode(shape, before, foundCodes, true);
    if (!ok)
        resultShape = nullptr;
    return ok;
}

// Builds one empty code per division layer present, skipping absent ones as controlEmplacement
// does for foundCodes.
bool TVerifyCoherence::clearPlotDecoups(gis::TGIS_Shape* shape, const gis::TGIS_Shape* before) {
    QStringList empty;
    for (int i = 0; i < 5; ++i)
        if (layerOf(layers, levels[i]))
            empty << QString();
    return saveWithCode(shape, before, empty, true);
}

// Writes one code into the live counterpart of each copy and stops at the first that cannot be
// found or saved, leaving the rest unvisited. Without a plot layer only an empty list counts as
// success.
bool TVerifyCoherence::applyToPlots(const TShapeList& plots, const QString& kind, const QString& code) {
    gis::TGIS_LayerVector* pl = layerOf(layers, kPlots);
    if (!pl)
        return plots.empty();
    for (const auto& copy : plots) {
        gis::TGIS_Shape* live = pl->GetShape(copy->Uid());
        // When the Uid leads to no shape, the plot is searched by geometry: T*F**FFF is the mask
        // for spatially equal shapes.
        if (!live)
            live = pl->FindFirst(gis::GisWholeWorld(), QString(), copy.get(), QStringLiteral("T*F**FFF"));
        TPlace place;
        if (!live || !place.initPlace(live, errors, layers, request, userContext, 0, 0, undo))
            return false;
        place.setDecoup(code, kind);
        if (!place.savePlace(false))
            return false;
        resultShape = place.getShape();
    }
    return true;
}

// currentCode comes from the last controlDecoupage, which must have been made for the same kind.
// The layer is saved even when a plot failed. Qt stacks override cursors, so each override needs
// its restore.
bool TVerifyCoherence::integrateNewPlots(const QString& kind) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = applyToPlots(newPlots, kind, currentCode);
    if (TAppLayer* plots = appLayerOf(layers, kPlots)) {
        plots->getLayer()->SaveData();
        plots->UpdateRightOnEntity();
    }
    QGuiApplication::restoreOverrideCursor();
    return ok;
}

bool TVerifyCoherence::detachNewPlots(const QString& kind) {
    return applyToPlots(newPlots, kind, QString());
}

bool TVerifyCoherence::detachExcludedPlots(const QString& kind) {
    return applyToPlots(excludedPlots, kind, QString());
}

// Copies a plot at the first division under it whose name differs from the stored code. A plot
// coded A that lies across A and B is reported because of B; one that lies in no division gives no
// comparison and is not reported.
TShapeList TVerifyCoherence::getAllBadCoherenceEmplacement() {
    log(QStringLiteral("[getAllBadCoherenceEmplacement] controle emplacement START"));
    TShapeList result;
    TAppLayer* plots = appLayerOf(layers, kPlots);
    if (plots && plots->getLayer()) {
        double angle = 0;
        gis::TGIS_Point point;
        gis::TGIS_Extent visible = gis::GisNoWorld();
        // The view is read before the rotation is zeroed, and the lock lasts until it has been put
        // back.
        if (viewer) {
            viewer->Lock();
            angle = viewer->RotationAngle();
            point = viewer->RotationPoint();
            visible = viewer->VisibleExtent();
            viewer->SetRotationAngle(0);
            viewer->SetRotationPoint({0, 0});
        }
        std::vector<std::pair<TAppLayer*, QString>> lvls;
        for (int i = 0; i < 5; ++i)
            if (TAppLayer* l = appLayerOf(layers, levels[i]); l && l->getLayer())
                lvls.push_back({l, levels[i]});
        int count = 0;
        for (gis::TGIS_Shape* p : plots->getLayer()->Loop(plots->getLayer()->Extent())) {
            bool bad = false;
            for (const auto& [lvl, key] : lvls) {
                const QString mine = plots->text(*p, key);
                for (gis::TGIS_Shape* d : lvl->getLayer()->Loop(p->Extent(), QString(), p, QStringLiteral("T"))) {
                    // Counts plot and division pairs over the whole scan, so events run at every
                    // 256th pair, not every 256th plot.
                    if ((++count & 255) == 0)
                        QCoreApplication::processEvents();
                    if (lvl->text(*d, QStringLiteral("NOM")).compare(mine, Qt::CaseInsensitive) != 0) {
                        bad = true;
                        break;
                    }
                }
                if (bad)
                    break;
            }
            if (bad)
                result.push_back(p->CreateCopy());
        }
        if (viewer) {
            viewer->SetRotationPoint(point);
            viewer->SetRotationAngle(angle);
            viewer->SetVisibleExtent(visible);
            viewer->Unlock();
        }
    }
    log(QStringLiteral("[getAllBadCoherenceEmplacement] controle emplacement END"));
    return result;
}

std::vector<TShapeList> TVerifyCoherence::getAllDuplicatesId() {
    log(QStringLiteral("[getAllDuplicatesId] controle emplacement START"));
    std::vector<TShapeList> result;
    TAppLayer* plots = appLayerOf(layers, kPlots);
    if (plots && plots->keeps(QStringLiteral("ID_CARTO")) && plots->getLayer()) {
        const QString fld = plots->fieldName(QStringLiteral("ID_CARTO"));
        TDictionary<TShapeList> byId(true);
        QStringList duplicated;
        for (gis::TGIS_Shape* p : plots->getLayer()->Loop()) {
            // Trimmed, so ids that differ only by outer spaces fall into the same group.
            const QString id = p->GetField(fld).toString().trimmed();
            if (id.isEmpty())
                continue;
            TShapeList* list = byId.getItem(id);
            if (!list) {
                list = new TShapeList;
                byId.addItem(id, list);
            } else if (list->size() == 1) {
                // Reached only by the second plot with an id, before it is added. Three plots with
                // id 7 see no list, then sizes 1 and 2, so 7 is noted once and gives one group of
                // three.
                duplicated << id;
            }
            list->push_back(p->CreateCopy());
        }
        // Moving a list out leaves an emptied one in the dictionary, so byId must not be read for
        // these ids afterwards.
        for (const QString& id : duplicated)
            result.push_back(std::move(*byId.getItem(id)));
        byId.clearAll();
    }
    log(QStringLiteral("[getAllDuplicatesId] controle emplacement END"));
    return result;
}

// A missing layer or field gives an empty list, the same answer as a plan where every plot has its
// id.
TShapeList TVerifyCoherence::getPlotsWithoutIdCarto() {
    TShapeList result;
    TAppLayer* plots = appLayerOf(layers, kPlots);
    if (!plots || !plots->getLayer() || !plots->keeps(QStringLiteral("ID_CARTO")))
        return result;
    int count = 0;
    for (gis::TGIS_Shape* p :
         plots->getLayer()->Loop(gis::GisWholeWorld(),
                                 equalsQuery(plots->fieldName(QStringLiteral("ID_CARTO")), QString(), true))) {
        result.push_back(p->CreateCopy());
        if ((++count & 255) == 0)
            QCoreApplication::processEvents();
    }
    return result;
}

} // namespace plandesk
