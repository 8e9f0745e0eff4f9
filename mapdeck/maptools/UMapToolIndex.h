#pragma once
// The index mode's tool (the host indexes a layer type): presses and drags as in the display
// mode, but a click selects the one object of the indexed layer under it (a building opens its
// view, but on divisions), Shift only erases the band, Alt+Shift zooms to it.

#include "UMapToolDisplay.h"

namespace mapdeck {

class TMapToolIndex : public TMapToolDisplay {
public:
    using TMapToolDisplay::TMapToolDisplay;
    QString name() const override { return QStringLiteral("index"); }

    // The index mode's release, whatever the mode: no editor, zone move or zone drawing here.
    bool claimsReleases() const override { return true; }
    void release(const MapMouseEvent& e) override;

private:
    void selectAtPointIndex(const MapMouseEvent& e);
    void endPanIndex(const MapMouseEvent& e);
    void zoomToRectangleIndex(const MapMouseEvent& e);
};

} // namespace mapdeck
