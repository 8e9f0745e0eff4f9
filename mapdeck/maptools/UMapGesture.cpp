/*
 * Turns raw presses, moves and releases into MapMouseEvents and hands them to the installed tool.
 * A press sets the state that later moves and the release read, so calls must come in that order.
 * A release goes to the tool that claims releases, which may differ from the one that took the
 * press.
 */
#include "UMapGesture.h"

#include "GisViewerWnd.h"
#include "UMapBand.h"

#include <QTime>
#include <cmath>

namespace mapdeck {

namespace {
constexpr qint64 kDayMs = 86400000;
}

MapMouseEvent TMapGesture::event(Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                 QPoint pos) const {
    MapMouseEvent e;
    e.button = button;
    e.modifiers = modifiers;
    e.pos = pos;
    e.map = host.viewer()->ScreenToMap(pos);
    e.leftHeld = leftHeld;
    e.middleHeld = middleHeld;
    e.pressed = pressed;
    return e;
}

void TMapGesture::press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) {
    // A right press clears this even while the left button is down, so that left button's release
    // then reaches no tool.
    pressed = button != Qt::RightButton;
    if (button == Qt::LeftButton)
        leftHeld = true;
    if (button == Qt::MiddleButton)
        middleHeld = true;
    TMapTool& tool = modes.tool();
    if (button == Qt::RightButton && !tool.takesRightPress())
        return;
    const MapMouseEvent e = event(button, modifiers, pos);
    host.band().forget();
    doubled = false;
    const qint64 now = clock ? clock() : qint64(QTime::currentTime().msecsSinceStartOfDay());
    // After a press at 5000 ms on (10,10), one at 5999 ms on (11,9) pairs; at 6000 ms it starts a
    // new gesture.
    if (now - lastPress <= 999 && std::abs(pos.x() - last.x()) <= 1 &&
        std::abs(pos.y() - last.y()) <= 1) {
        // Pushed back far enough that a third press never pairs with this one.
        lastPress = now - 300 * kDayMs;
        doubled = true;
        tool.doubleClick(e);
        return;
    }
    lastPress = now;
    last = pos;
    if (!tool.press(e))
        pressed = false;
}

void TMapGesture::move(Qt::KeyboardModifiers modifiers, QPoint pos) {
    modes.tool().move(event(Qt::NoButton, modifiers, pos));
}

void TMapGesture::release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos,
                          bool reaches) {
    if (button == Qt::LeftButton)
        leftHeld = false;
    if (button == Qt::MiddleButton)
        middleHeld = false;
    // The held flags are cleared before this return, so a button never stays held after an ignored
    // release.
    if (!host.viewer() || !pressed)
        return;
    pressed = false;
    if (doubled) {
        doubled = false;
        return;
    }
    if (reaches)
        modes.releaseTool().release(event(button, modifiers, pos));
}

} // namespace mapdeck
