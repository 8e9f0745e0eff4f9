#pragma once
// The gesture of the viewer's mouse events, handed to the tool the modes installed: the buttons
// held, whether a press started the gesture and no tool ended it, and the double click (a second
// press within 999 ms and one pixel of the first; its release is nobody's, and a third press
// never pairs with it).

#include "UMapModes.h"

#include <QPoint>
#include <functional>

namespace mapdeck {

class TMapGesture {
public:
    TMapGesture(MapToolHost& host, TMapModes& modes) : host(host), modes(modes) {}
    TMapGesture(const TMapGesture&) = delete;
    TMapGesture& operator=(const TMapGesture&) = delete;

    // Milliseconds of the day, for the double click (tests give their own clock).
    std::function<qint64()> clock;

    // A right press starts no gesture, and reaches only a tool that takes it.
    void press(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void move(Qt::KeyboardModifiers modifiers, QPoint pos);
    // reaches: the viewer has a map to act on; else the gesture only ends.
    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos, bool reaches);

    MapMouseEvent event(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos) const;

private:
    MapToolHost& host;
    TMapModes& modes;
    bool pressed = false, doubled = false;
    bool leftHeld = false, middleHeld = false;
    QPoint last;
    qint64 lastPress = 0;
};

} // namespace mapdeck
