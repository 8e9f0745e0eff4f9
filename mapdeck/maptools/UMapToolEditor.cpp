/*
 * Passes mouse and key events to the host's map object editor when there is one, and lets the zone
 * move tool try a press made in select mode. A drag raises the host's pan flag, and the release
 * that finds it raised lowers it and redraws the extent.
 */
#include "UMapToolEditor.h"

#include "GisViewerWnd.h"
#include "UCartoServices.h"
#include "UMapBand.h"
#include "UMapToolMoveZone.h"

namespace mapdeck {

bool TMapToolEditor::press(const MapMouseEvent& e) {
    if (TCartoEditor* editor = host.cartoEditor())
        editor->evtMouseDownClick(e.map, e.modifiers);
    if (host.viewer()->Mode != gis::gisSelect)
        return true;
    // The anchor is set before the zone tool answers, so it is in place whether or not a zone is
    // grabbed.
    host.band().setAnchor(e.pos);
    return moveZone.press(e);
}

void TMapToolEditor::doubleClick(const MapMouseEvent& e) {
    if (TCartoEditor* editor = host.cartoEditor()) {
        // The editor receives a down click first, then the double click, both at the same map
        // point.
        editor->evtMouseDownClick(e.map, e.modifiers);
        editor->evtMouseDoubleClick(e.map);
    }
}

void TMapToolEditor::move(const MapMouseEvent& e) {
    TCartoEditor* editor = host.cartoEditor();
    if (!editor || e.middleHeld || host.viewer()->Mode != gis::gisSelect)
        return;
    if (e.leftHeld)
        host.setModePan(true);
    editor->evtMouseMove(e.map, e.modifiers);
}

void TMapToolEditor::release(const MapMouseEvent& e) {
    if (TCartoEditor* editor = host.cartoEditor())
        editor->evtMouseUpClick(e.map, e.modifiers);
    if (host.modePanOn()) {
        host.setModePan(false);
        // Once the mark is cleared zoneMoved() is false, so this drag is not taken for a zone move
        // to be stored.
        moveZone.clearMoved();
        host.redrawExtent();
    }
}

void TMapToolEditor::keyDown(quint16 key, Qt::KeyboardModifiers modifiers) {
    TMapTool::keyDown(key, modifiers);
    if (TCartoEditor* editor = host.cartoEditor())
        editor->evtKeyDownClick(key, modifiers);
}

void TMapToolEditor::keyUp(quint16 key, Qt::KeyboardModifiers modifiers) {
    TMapTool::keyUp(key, modifiers);
    if (TCartoEditor* editor = host.cartoEditor())
        editor->evtKeyUpClick(key, modifiers);
}

} // namespace mapdeck
