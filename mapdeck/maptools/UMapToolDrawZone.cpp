/*
 * Takes the clicks that draw or reshape a work zone in the map editor and stores the result on the
 * layer of type 80. A press decides whether a vertex is taken, the moves carry it, and the release
 * adds a point unless a vertex was taken, so vertexDrag has to last from the press to the release
 * that clears it. While a work is drawn, a double click ends the outline: a reshaped zone is
 * written back, a new one is repaired, grown and created in the store. Both paths then hand the
 * work manager a copy and notify the host.
 */
#include "UMapToolDrawZone.h"

#include "Dialogs.h"
#include "GisEditor.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisTopology.h"
#include "GisViewerWnd.h"
#include "UExternalLayer.h"
#include "ULayerCarto.h"
#include "UWorkManager.h"

#include <QColor>
#include <cmath>

namespace mapdeck {

// Vertices can be taken just while a stored zone is reshaped; during a first drawing the press
// does nothing and the point comes with the release.
bool TMapToolDrawZone::press(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    gis::TGIS_Editor& editor = host.editor();
    if (!host.reshapingZone() || !editor.InEdit())
        return true;
    const int i = editor.SelectNearestPoint(e.map);
    vertexDrag = false;
    if (i >= 0 && gis->Zoom() > 0) {
        const gis::TGIS_Point v = editor.CurrentShape()->GetPoint(0, i);
        // The distance is in map units and the zoom turns it into pixels. At zoom 0.5 a vertex 8
        // units away is 4 pixels off and is taken; one 12 units away is 6 pixels off and is not.
        vertexDrag = std::hypot(v.X - e.map.X, v.Y - e.map.Y) * gis->Zoom() <= 5;
    }
    return true;
}

void TMapToolDrawZone::doubleClick(const MapMouseEvent& e) {
    if (host.isDrawingWork())
        finish();
    else
        TMapToolDisplay::doubleClick(e);
}

void TMapToolDrawZone::move(const MapMouseEvent& e) {
    gis::TGIS_Editor& editor = host.editor();
    if (vertexDrag && e.leftHeld && editor.InEdit()) {
        editor.MovePoint(e.map);
        host.viewer()->InvalidateWholeMap();
    }
}

void TMapToolDrawZone::release(const MapMouseEvent& e) {
    // A zone carried by the move tool has to be dropped by the display mode's release, not read as
    // a new vertex. The layer test also lets zoneStart use the layer without checking it again.
    if (moveZone.zoneMoved() || !host.getLayerByType(80))
        TMapToolDisplay::release(e);
    else
        zoneStart(e);
}

void TMapToolDrawZone::zoneStart(const MapMouseEvent& e) {
    QVLayerCarto* w = host.getLayerByType(80);
    gis::TGIS_Editor& editor = host.editor();
    if (!editor.InEdit()) {
        editor.Mode = gis::gisEditorModeAfterActivePoint;
        // The click that opens the edit supplies the first point itself, so it must not reach
        // AddPoint as well.
        editor.CreateShape(*w->getLayer(), e.map, gis::gisShapeTypePolygon);
    } else if (!vertexDrag) {
        editor.AddPoint(e.map);
    }
    vertexDrag = false;
    host.viewer()->InvalidateWholeMap();
}

void TMapToolDrawZone::finish() {
    QVLayerCarto* w = host.getLayerByType(80);
    WorkManager* works = host.workManager();
    gis::TGIS_Editor& editor = host.editor();
    gis::TGIS_Shape* drawn = editor.CurrentShape();
    // Undoes the edit according to its origin: a stored zone gets its former outline back, while a
    // new one is removed. The revert or delete comes before EndEdit, while the editor still holds
    // the shape.
    auto refuse = [&] {
        dialogs::MessageDlg(QStringLiteral("Saisie de la zone incorrecte"), dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
        if (host.reshapingZone())
            editor.RevertShape();
        else
            editor.DeleteShape();
        editor.EndEdit();
        host.setReshapingZone(false);
        host.viewer()->InvalidateWholeMap();
    };
    if (!w || !drawn || !works) {
        editor.EndEdit();
        host.setReshapingZone(false);
        return;
    }
    const auto stored = w->getOriginalLayer();
    const auto store = w->getExternalLayer();
    bool fromLocation = false;
    const int points = editor.PointCount();
    // Work on a copy, so that borrowing a location's outline leaves the drawn shape alone and the
    // outline outlives the DeleteShape below.
    std::unique_ptr<gis::TGIS_Shape> outline = drawn->CreateCopy();
    // One or two points: the outline of the location under the first.
    if (points < 3 && points >= 1) {
        QVLayerCarto* loc = host.getLayerByType(0);
        if (loc && loc->getLayer())
            if (gis::TGIS_Shape* under = locate(*loc->getLayer(), drawn->GetPoint(0, 0))) {
                outline->CopyGeometry(*under);
                fromLocation = true;
            }
    }
    // Two points with the first on a location pass with that location's outline; two points on
    // empty ground, or no point at all, are refused.
    if (!fromLocation && points < 3) {
        refuse();
        return;
    }
    if (host.reshapingZone()) {
        // The box fields are stamped first because modifyEntity writes them from the shape.
        stampZoneBox(*drawn);
        if (store)
            store->modifyEntity({drawn}, zoneBoxFields());
        editor.EndEdit();
        host.setViewerDrawing(false);
        stored->DeselectAll();
        const auto copy = drawn->CreateCopy();
        works->setEditingZone(copy.get());
        stored->SaveData();
        host.zoneToolsBack(false);
    } else {
        const gis::TGIS_Topology topology;
        std::unique_ptr<gis::TGIS_Shape> fixed = topology.FixShape(*outline);
        // The repair may leave nothing, or split a crossed outline into several parts; a zone has
        // to be one single part.
        if (!fixed || fixed->IsEmpty() || fixed->GetNumParts() != 1) {
            refuse();
            return;
        }
        // The editor's sketch goes before the real zone is created, or both would lie on the map.
        editor.DeleteShape();
        gis::TGIS_Shape* zone = stored->CreateShape(gis::gisShapeTypePolygon);
        zone->CopyGeometry(*fixed);
        zone->Params().Area.Color = QColor(0, 0x80, 0);
        zone->Params().Area.Pattern = gis::gisBsSolid;
        zone->SetField(QStringLiteral("CD_T"), -1);
        // -1 stands in until the store returns an id; without a store, or when it returns none,
        // the zone keeps it.
        zone->SetField(QStringLiteral("ID"), -1);
        zone->SetField(QStringLiteral("PRATICABLE"), works->getAccessibilityCode());
        // The flag is false when the outline was borrowed from a location, true when it was drawn
        // by hand.
        const auto grown = works->modelateZoneWithEmpl(*zone, !fromLocation);
        zone->CopyGeometry(*grown);
        // The box is that of the stored outline, the grown one.
        stampZoneBox(*zone);
        const auto copy = zone->CreateCopy();
        if (store) {
            const QStringList ids = store->createEntity(
                {copy.get()}, QStringList(zoneBoxFields())
                                  << QStringLiteral("CD_T") << QStringLiteral("PRATICABLE"));
            if (!ids.isEmpty()) {
                // The new id goes on the layer's zone, not on the copy passed to the store, so
                // later copies of the zone carry it.
                zone->SetField(QStringLiteral("ID"), ids.first());
                host.sessionZone(ids.first().toLongLong(), true);
            }
            // Replaced zones leave the store after the new one was submitted. The list holds plain
            // pointers into the work manager's own shapes, which it keeps owning.
            if (!works->getZoneToDelete().empty()) {
                QList<gis::TGIS_Shape*> gone;
                for (const auto& z : works->getZoneToDelete())
                    gone << z.get();
                store->deleteEntity(gone);
            }
        }
        // The session forgets the replaced zones even when there is no store to delete them from.
        for (const auto& gone : works->getZoneToDelete())
            host.sessionZone(mapFieldNumber(*gone, QStringLiteral("ID")), false);
        zone->Invalidate();
        stored->DeselectAll();
        // A second copy is needed, since the one made for the store was taken before the id was
        // known.
        const auto edited = zone->CreateCopy();
        works->setEditingZone(edited.get());
        stored->SaveData();
        editor.EndEdit();
        host.setViewerDrawing(false);
        host.zoneToolsBack(true);
    }
    host.setReshapingZone(false);
    host.viewer()->InvalidateWholeMap();
    host.notifyWorkZone();
}

} // namespace mapdeck
