/*
 * Shows one storey of a building's bay by copying its polygons into the location layer.
 * updateEmplInTravee removes the polygons of the last call, finds the bay by a key made from the
 * building's join value, settles the level, copies that level's shapes and then updates the
 * building's view. The manager keeps the uids of the copies between calls, and clearBayEmpl
 * deletes from that list.
 */
#include "UMapBayStoreys.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UCartoServices.h"
#include "ULayerCarto.h"
#include "UMapTool.h"

namespace mapdeck {

TMapBayStoreys::TMapBayStoreys(MapToolHost& host) : host(host) {}

TMapBayStoreys::~TMapBayStoreys() = default;

// The uids of the polygons now shown are held by the manager, so clearBayEmpl must run before it
// is replaced if they are to go.
void TMapBayStoreys::setManager(std::unique_ptr<TManageBay> manager) {
    _manager = std::move(manager);
}

void TMapBayStoreys::clearBayEmpl() {
    if (!_manager)
        return;
    if (QVLayerCarto* loc = host.getLayerByType(0); loc && loc->getOriginalLayer()) {
        const auto layer = loc->getOriginalLayer();
        layer->Lock();
        for (qint64 uid : _manager->getLstCurrentUid())
            layer->Delete(uid);
        layer->Unlock();
    }
    _manager->deleteLstCurrentUid();
}

// Without a manager the building comes back as given. Otherwise the old polygons go first, so they
// are already removed when null is returned for a bay without levels, for no level chosen, or for
// a building that the building layer does not hold.
gis::TGIS_Shape* TMapBayStoreys::updateEmplInTravee(gis::TGIS_Shape* building, const QPoint& at,
                                                    const QString& level, const QString& separator,
                                                    BuildingManager* buildingsView,
                                                    const ChooseLevel& choose) {
    if (!building)
        return nullptr;
    if (!_manager)
        return building;
    clearBayEmpl();
    const QChar sep = separator.isEmpty() ? QLatin1Char('/') : separator.at(0);
    QVLayerCarto* bays = host.getLayerByType(90);
    QVLayerCarto* buildings = host.getLayerByType(50);
    QVLayerCarto* loc = host.getLayerByType(0);
    const QString value = bays ? mapFieldText(*building, bays->champJointureCouche()) : QString();
    const QStringList parts = value.split(sep);
    const QString p0 = parts.value(0), p1 = parts.value(1), p2 = parts.value(2);
    // The key takes 3 characters of a middle part starting with BT and 4 of any other, and is
    // joined by '/' whatever the separator: with '-', A-BT12-3 gives A/BT1/3.
    const QString q =
        p1.startsWith(QLatin1String("BT"), Qt::CaseInsensitive) ? p1.left(3) : p1.left(4);
    const QString key = p0 + QLatin1Char('/') + q + QLatin1Char('/') + p2;
    QList<qint64> fresh;
    const auto dict = _manager->getDictBays();
    if (dict.contains(key)) {
        const TManageBay::Bay bay = dict.value(key);
        QStringList levels = bay.keys();
        // A last level named RDC goes to the front before the highest level is read: 1, 2, RDC
        // becomes RDC, 1, 2 and the maximum is 2.
        if (!levels.isEmpty() &&
            levels.last().compare(QLatin1String("RDC"), Qt::CaseInsensitive) == 0)
            levels.prepend(levels.takeLast());
        if (levels.isEmpty())
            return nullptr;
        _manager->setLevelMax(levels.last());
        const QString chosen = !level.isEmpty() ? level : choose ? choose(levels, at) : QString();
        if (chosen.isEmpty())
            return nullptr;
        _manager->setCurrentLevel(chosen);
        if (loc && loc->getOriginalLayer() && bay.contains(chosen)) {
            const auto layer = loc->getOriginalLayer();
            layer->Lock();
            for (const TManageBay::Level& l : bay.value(chosen)) {
                if (!l.shape)
                    continue;
                gis::TGIS_Shape* made = layer->CreateShape(gis::gisShapeTypePolygon);
                // The bay's own shape is only read, so the same level can be shown again after
                // these copies are deleted.
                made->CopyGeometry(*l.shape);
                made->SetField(loc->champJointureCouche(), l.idCarto);
                fresh << made->Uid();
            }
            layer->Unlock();
        }
        host.WriteToLog(QStringLiteral("<updateEmplInTravee> Load empl for Bay to display id=") +
                        key);
    }
    // An unknown key leaves the list empty, so the next call has nothing to delete.
    _manager->setLstCurrentUid(fresh);
    if (!buildings || !buildings->getLayer())
        return nullptr;
    // Quotes in the id are doubled for the filter, L'Est becoming 'L''Est'. replace works in
    // place, so it is given a copy of value.
    const QString filter = buildings->champJointureCouche() + QStringLiteral("='") +
                           QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
                           QLatin1Char('\'');
    gis::TGIS_ViewerWnd* gis = host.viewer();
    if (gis::TGIS_Shape* shown = buildings->getLayer()->FindFirst(gis::GisWholeWorld(), filter)) {
        if (buildingsView) {
            buildingsView->calculateBuildings(shown);
            buildingsView->updateDataBase();
        }
        if (loc && gis && gis->ScaleAsFloat() < loc->getMinScaleKalm())
            gis->SetVisibleExtent(shown->ProjectedExtent());
    }
    host.redrawExtent();
    // The search above ran on getLayer, perhaps a memory copy; the caller gets the shape of the
    // loaded layer.
    return buildings->getOriginalLayer()
               ? buildings->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), filter)
               : nullptr;
}

} // namespace mapdeck
