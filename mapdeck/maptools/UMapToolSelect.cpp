/*
 * Selects locations at a point or inside a band and reports the change to the host. A release goes
 * through apply, which picks point or band, and then through finish, which notifies unless apply
 * says that was already done. Point and band share the same guards: no selection in active states
 * 2 and 3 or while a work is drawn, a building opens its view instead, and the location layer must
 * be visible and within its scale range.
 */
#include "UMapToolSelect.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UMapBand.h"
#include "UWorkManager.h"

#include <QStringList>

namespace mapdeck {

namespace {

// Interiors of the shape and of an axis-aligned rectangle meet. A shape lying strictly inside
// the rectangle needs no exact test.
bool meetsRectangle(const gis::TGIS_Shape& s, const gis::TGIS_Extent& r,
                    const gis::TGIS_Shape& polygon) {
    const gis::TGIS_Extent e = s.Extent();
    if (!e.intersects(r))
        return false;
    // With a band from 0 to 10 on both axes, an extent from 2 to 8 is accepted here, while one
    // from 0 to 8 touches the edge and goes on to the exact test.
    if (e.XMin > r.XMin && e.XMax < r.XMax && e.YMin > r.YMin && e.YMax < r.YMax)
        return true;
    // The pattern asks that the interiors share a point, so a shape that merely touches the band's
    // border is left out.
    return s.Relate(polygon, QStringLiteral("T********"));
}

} // namespace

bool TMapToolSelect::press(const MapMouseEvent& e) {
    host.band().setAnchor(e.pos);
    return true;
}

void TMapToolSelect::move(const MapMouseEvent& e) {
    if (e.leftHeld && e.pressed && host.viewer())
        host.band().drawRubberBand(*host.viewer(), e.x(), e.y());
}

void TMapToolSelect::release(const MapMouseEvent& e) {
    // The selection runs before the anchor is cleared, as the band's extent is measured from it.
    const bool notified = apply(e, e.shift());
    host.band().clearAnchor();
    finish(notified);
}

bool TMapToolSelect::apply(const MapMouseEvent& e, bool add) {
    // An exclusion is toggled one location at a time, band or not.
    if (!add && host.exclusionMode())
        return selectAtPoint(true, e);
    return host.band().drawn() ? selectInRectangle(add, e) : selectAtPoint(add, e);
}

void TMapToolSelect::finish(bool notified) {
    if (!host.buildingViewShown() && !notified) {
        host.WriteToLog(QStringLiteral("[TMapToolSelect::finish] is not Display"));
        host.SendSelectedShapes();
    }
}

// True means that the host was already told, which happens just in exclusion mode; the other paths
// return false and leave the notice to finish.
bool TMapToolSelect::selectAtPoint(bool add, const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    const gis::TGIS_Point pt = e.map;
    if (host.getActive() == 2 || host.getActive() == 3 || host.isDrawingWork())
        return false;
    if (gis::TGIS_Shape* building = buildingAt(pt)) {
        host.openBuildingView(building, e.x(), e.y());
        return false;
    }
    QVLayerCarto* loc = host.getLayerByType(0);
    if (!loc || !loc->getLayer())
        return false;
    const double scale = gis->ScaleAsFloat();
    // Outside the scale range the method leaves before DeselectAll, so the present selection is
    // kept.
    if (scale < loc->getMinScaleKalm() || scale > loc->getMaxScaleKalm() ||
        !loc->getLayer()->Visible())
        return false;
    const auto layer = loc->getLayer();
    WorkManager* works = host.workManager();
    const bool exclusion = works && host.exclusionMode();
    // Exclusion mode toggles like Shift, so that one click does not drop the locations chosen
    // before.
    add = add || exclusion;
    if (!add)
        layer->DeselectAll();
    gis::TGIS_Shape* s = locate(*layer, pt);
    QVLayerCarto* columbarium = host.getLayerByType(1);
    if (!s) {
        loc->copyInternalSelection(true, {}, {});
        if (columbarium)
            columbarium->copyInternalSelection(true, {}, {});
        return false;
    }
    const QString id = mapFieldText(*s, loc->champJointureCouche());
    // This must read the selection before the toggle below: a first click on an unselected
    // location passes false, the next one passes true.
    if (exclusion)
        works->setExcludEmplSelect(id, s->IsSelected());
    // A disabled location keeps its selection state, though in exclusion mode its exclusion was
    // already set above.
    if (host.isShapeEnabled(s)) {
        QStringList added, removed;
        if (add) {
            s->SetIsSelected(!s->IsSelected());
            (s->IsSelected() ? added : removed) << id;
        } else {
            s->SetIsSelected(true);
            added << id;
        }
        s->Invalidate();
        // The lists hold this click's change alone, and the type 1 layer receives the same ones so
        // that both selections agree.
        loc->copyInternalSelection(!add, removed, added);
        if (columbarium)
            columbarium->copyInternalSelection(!add, removed, added);
    }
    if (exclusion) {
        host.notifyExclusion();
        return true;
    }
    return false;
}

bool TMapToolSelect::selectInRectangle(bool add, const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    // The band is taken off the screen first, so none of the early returns below can leave it
    // drawn.
    host.band().hide(*gis);
    const gis::TGIS_Extent r = host.band().extentTo(*gis, e.x(), e.y());
    if (host.getActive() == 2 || host.getActive() == 3 || host.isDrawingWork())
        return false;
    if (gis::TGIS_Shape* building = buildingAt(e.map)) {
        host.openBuildingView(building, e.x(), e.y());
        return false;
    }
    QVLayerCarto* loc = host.getLayerByType(0);
    if (!loc || !loc->getLayer() || !loc->getLayer()->Visible())
        return false;
    const double scale = gis->ScaleAsFloat();
    if (scale < loc->getMinScaleKalm() || scale > loc->getMaxScaleKalm())
        return false;
    const auto layer = loc->getLayer();
    // The band is in the viewer's system; the layer's shapes in their own.
    const gis::TGIS_Extent search = layer->UnprojectExtent(r);
    // The band as a polygon in the layer's own system, since the exact test compares two shapes.
    gis::TGIS_Shape polygon(gis::gisShapeTypePolygon);
    polygon.AddPart();
    for (const gis::TGIS_Point& c :
         {gis::GisPoint(search.XMin, search.YMin), gis::GisPoint(search.XMax, search.YMin),
          gis::GisPoint(search.XMax, search.YMax), gis::GisPoint(search.XMin, search.YMax)})
        polygon.AddPoint(c);
    if (!add)
        layer->DeselectAll();
    QStringList added, removed;
    const QString field = loc->champJointureCouche();
    for (gis::TGIS_Shape* s : layer->Loop(search)) {
        // The deleted mark and the extents are tested before the costlier comparison of outlines.
        if (s->IsDeleted() || !meetsRectangle(*s, search, polygon) || !host.isShapeEnabled(s))
            continue;
        const QString id = mapFieldText(*s, field);
        // With Shift each shape met is toggled on its own: if A was selected and B was not, A goes
        // to removed and B to added.
        if (add) {
            s->SetIsSelected(!s->IsSelected());
            (s->IsSelected() ? added : removed) << id;
        } else {
            s->SetIsSelected(true);
            added << id;
        }
    }
    loc->copyInternalSelection(!add, removed, added);
    // One redraw after the loop covers all the changed shapes.
    gis->InvalidateWholeMap();
    return false;
}

} // namespace mapdeck
