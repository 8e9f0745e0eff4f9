/*
 * Handles the mouse in the ordinary display mode by passing each gesture to a helper for
 * selection, pan, zoom, opening or zone move. A press anchors the band and offers the event to the
 * zone move; moves update the hover hint and drag; the release picks the final action. Modifiers
 * are read again at each event, so those held at release decide the result, whatever the drag
 * showed.
 */
#include "UMapToolDisplay.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UMapBand.h"

namespace mapdeck {

TMapToolDisplay::TMapToolDisplay(MapToolHost& host, TMapToolMoveZone& moveZone,
                                 std::unique_ptr<TMapToolSelect> select)
    : TMapTool(host), moveZone(moveZone),
      select(select ? std::move(select) : std::make_unique<TMapToolSelect>(host)), pan(host),
      zoom(host), open(host) {}

bool TMapToolDisplay::press(const MapMouseEvent& e) {
    // Outside the select mode the gesture goes on, but no anchor is set and no zone is grabbed.
    if (host.viewer()->Mode != gis::gisSelect)
        return true;
    host.band().setAnchor(e.pos);
    return moveZone.press(e);
}

void TMapToolDisplay::doubleClick(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    if (e.alt() && !e.shift())
        gis->SetZoom(gis->Zoom() * 2);
    else if (e.alt() && e.shift())
        host.previousExtent();
    else
        open.doubleClick(e);
}

void TMapToolDisplay::hover(const MapMouseEvent& e) {
    const bool viewShown = host.buildingViewShown();
    gis::TGIS_Shape* found = nullptr;
    QVLayerCarto* owner = nullptr;
    for (const auto& w : host.layers()) {
        const int type = w->typeLayerKalmora();
        // Only layers of type 0 to 9 are searched, in the host's order, and the first hit wins.
        // While a building view is shown the hint is left untouched.
        if (type > 9 || type < 0 || (viewShown && type != 1) || !w->getLayer())
            continue;
        if ((found = locate(*w->getLayer(), e.map))) {
            owner = w.get();
            break;
        }
    }
    if (viewShown)
        return;
    if (found) {
        const QString hint = mapFieldText(*found, owner->champJointureCouche());
        // Comparing with the current hint avoids a new notice at every move within one location. A
        // location that may not give a hint leaves the previous one in place.
        if (mapHintable(*found) && hint.compare(host.resultHint(), Qt::CaseInsensitive) != 0)
            host.setHoverHint(hint);
    } else if (!host.resultHint().isEmpty()) {
        host.setHoverHint(QString());
    }
}

void TMapToolDisplay::move(const MapMouseEvent& e) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    if (e.middleHeld || gis->Mode != gis::gisSelect)
        return;
    // Runs before the check of the active state, so hints still work where dragging is off.
    hover(e);
    if (host.getActive() == 1)
        return;
    if (!(e.leftHeld && e.pressed)) {
        gis->SetCursorId(16);
        return;
    }
    const bool selectLayout = host.keyLayoutSelect();
    const bool s = e.shift(), a = e.alt();
    // A plain drag goes first to the zone move; band or pan follows only if it declines.
    if (!s && !a && moveZone.moveWorkZone(e.map))
        return;
    // Shift always draws a band. Without it, the select layout bands on a plain drag and pans with
    // Alt; the other layout does the reverse.
    const bool band = s || (a ? !selectLayout : selectLayout);
    if (band)
        select->move(e);
    else
        pan.move(e);
}

// Must agree with the band test in move, or a drag would show one gesture and end as another.
TMapToolDisplay::Gesture TMapToolDisplay::gestureOf(const MapMouseEvent& e) const {
    const bool selectLayout = host.keyLayoutSelect();
    if (e.shift() && e.alt())
        return Zoom;
    if (e.shift())
        return Add;
    if (e.alt())
        return selectLayout ? Pan : Replace;
    return selectLayout ? Replace : Pan;
}

void TMapToolDisplay::release(const MapMouseEvent& e) {
    // Checked before the modifiers, so a moved zone is dropped even if Shift or Alt is held by
    // then.
    if (moveZone.zoneMoved()) {
        moveZone.zoneDrop();
        return;
    }
    switch (const Gesture g = gestureOf(e)) {
    case Replace:
    case Add: {
        const bool notified = select->apply(e, g == Add);
        host.band().clearAnchor();
        select->finish(notified);
        return;
    }
    case Zoom:
        zoom.release(e);
        return;
    case Pan:
        pan.release(e);
        return;
    }
}

} // namespace mapdeck
