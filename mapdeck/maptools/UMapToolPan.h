#pragma once
// Panning by a drag: the map follows the pointer, and the release centres the view there, kept
// inside the map's full extent.

#include "UMapTool.h"

namespace mapdeck {

class TMapToolPan : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("pan"); }

    bool press(const MapMouseEvent& e) override;
    // A move with the left button held pans.
    void move(const MapMouseEvent& e) override;
    // endPan, then the next drag starts here and the view is refreshed.
    void release(const MapMouseEvent& e) override;

    // The centre moves by the pointer's step since the last one (no limit).
    void panWhileDragging(const MapMouseEvent& e);
    // The view centred where the drag leaves it, within the full extent.
    void endPan(const MapMouseEvent& e);
};

} // namespace mapdeck
