/*
 * Carries a selected work zone with the pointer and stores it at the release. The press records
 * the zone's uid and its offset from the pointer, the moves reposition the zone from these, and
 * the drop writes it and clears the uid. A uid of -1 means that nothing is grabbed, and hasMoved
 * separates a real drag from a simple click.
 */
#include "UMapToolMoveZone.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UExternalLayer.h"
#include "ULayerCarto.h"
#include "UWorkManager.h"

namespace mapdeck {

bool TMapToolMoveZone::press(const MapMouseEvent& e) {
    if (e.shift() || e.alt() || e.button != Qt::LeftButton)
        return true;
    // zoneGrab answers true for another work's zone, and the inversion makes the press return
    // false there.
    return !zoneGrab(e.map);
}

void TMapToolMoveZone::release(const MapMouseEvent&) {
    if (zoneMoved())
        zoneDrop();
}

bool TMapToolMoveZone::zoneGrab(const gis::TGIS_Point& pt) {
    // Forget the last grab first, so that an early return below leaves nothing to carry.
    shapeTranslate = -1;
    hasMoved = false;
    QVLayerCarto* w = host.getLayerByType(80);
    WorkManager* works = host.workManager();
    if (!w || !works || host.viewer()->Mode == gis::gisEdit || host.worksShownAsExcluded())
        return false;
    ptTranslate = pt;
    const auto layer = w->getOriginalLayer();
    gis::TGIS_Shape* zone = nullptr;
    // The first selected zone that is not deleted is the one tried, even if the point lies in
    // another selected zone.
    for (gis::TGIS_Shape* s : layer->Loop(layer->Extent()))
        if (!s->IsDeleted() && s->IsSelected()) {
            zone = s;
            break;
        }
    if (!zone || !zone->Contains(pt))
        return false;
    if (works->isOtherWork(*zone))
        return true; // another work's zone stays where it is
    zone->Invalidate();
    shapeTranslate = zone->Uid();
    works->addZoneToDelete(*zone);
    const gis::TGIS_Point c = zone->Centroid();
    // Keeping the offset stops the zone from jumping to the pointer. With the centroid at (100,
    // 50) and a press at (90, 45) the offset is (10, 5), so a pointer at (120, 60) puts the zone
    // at (130, 65).
    DeltaTranslateX = c.X - pt.X;
    DeltaTranslateY = c.Y - pt.Y;
    if (host.keyLayoutSelect())
        host.revertSelectionOverlay();
    return false;
}

bool TMapToolMoveZone::moveWorkZone(const gis::TGIS_Point& pt) {
    QVLayerCarto* w = host.getLayerByType(80);
    gis::TGIS_ViewerWnd* gis = host.viewer();
    // A pointer still on the press point moves nothing, so hasMoved stays false and a plain click
    // stores nothing.
    if (!w || gis->Mode == gis::gisEdit || host.worksShownAsExcluded() || shapeTranslate < 0 ||
        pt == ptTranslate)
        return false;
    gis::TGIS_Shape* zone = w->getOriginalLayer()->GetShape(shapeTranslate);
    if (!zone || zone->IsDeleted())
        return false;
    // A Tag of 0, or one with bit 4 set, may move: 5 passes, 3 does not and ends the grab.
    if (zone->Tag == 0 || (zone->Tag & 4)) {
        zone->SetPosition(gis::GisPoint(pt.X + DeltaTranslateX, pt.Y + DeltaTranslateY));
        zone->Invalidate();
        hasMoved = true;
        gis->InvalidateWholeMap();
        return true;
    }
    hasMoved = false;
    shapeTranslate = -1;
    return false;
}

void TMapToolMoveZone::zoneDrop() {
    hasMoved = false;
    QVLayerCarto* w = host.getLayerByType(80);
    if (gis::TGIS_Shape* zone = w ? w->getOriginalLayer()->GetShape(shapeTranslate) : nullptr)
        storeMoved(*w, *zone);
    // The uid is cleared last because the lookup above needs it.
    shapeTranslate = -1;
}

void TMapToolMoveZone::storeMoved(QVLayerCarto& works, gis::TGIS_Shape& zone) {
    WorkManager* work = host.workManager();
    if (!work)
        return;
    // The outline has moved, so its box fields must be computed again before they are written.
    stampZoneBox(zone);
    // The moved outline is written as well, or the move would be lost at the next load.
    if (const auto store = works.getExternalLayer())
        store->modifyEntity({&zone}, zoneBoxFields());
    const auto copy = zone.CreateCopy();
    work->setEditingZone(copy.get());
    host.notifyWorkZone();
    host.movedZoneStored();
}

} // namespace mapdeck
