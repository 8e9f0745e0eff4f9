#pragma once
// Edit mode: presses, drags and releases go to the map object editor, at their map point. A right
// press only opens the popup menu; a drag the editor turns into a pan rebuilds the view at its
// release. Keys reach it too. A plain press in the selected zone of the work still grabs it, as in
// the display mode.

#include "UMapTool.h"

namespace mapdeck {

class TMapToolMoveZone;

class TMapToolEditor : public TMapTool {
public:
    TMapToolEditor(MapToolHost& host, TMapToolMoveZone& moveZone)
        : TMapTool(host), moveZone(moveZone) {}
    QString name() const override { return QStringLiteral("editor"); }

    bool takesRightPress() const override { return false; }
    bool press(const MapMouseEvent& e) override;
    void doubleClick(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override;
    void release(const MapMouseEvent& e) override;
    // Keys also go to the editor, after the display's cursor and erase.
    void keyDown(quint16 key, Qt::KeyboardModifiers modifiers) override;
    void keyUp(quint16 key, Qt::KeyboardModifiers modifiers) override;

private:
    TMapToolMoveZone& moveZone;
};

} // namespace mapdeck
