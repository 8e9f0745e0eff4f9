#pragma once
// The display mode's tool: the hovered location's hint, and per gesture the interaction its keys
// choose. In the "select" key layout a plain drag draws a band that selects, Alt pans; in the
// other layout the two swap. Shift adds to the selection, Alt+Shift zooms to the band. A plain
// drag that starts in the selected work zone moves it. A double click opens; with Alt it zooms
// in, with Alt+Shift it goes back to the previous view.

#include "UMapToolMoveZone.h"
#include "UMapToolOpen.h"
#include "UMapToolPan.h"
#include "UMapToolSelect.h"
#include "UMapToolZoomRect.h"

namespace mapdeck {

class TMapToolDisplay : public TMapTool {
public:
    // select: the selection of a click or band (locations here, zones in the work mode).
    TMapToolDisplay(MapToolHost& host, TMapToolMoveZone& moveZone,
                    std::unique_ptr<TMapToolSelect> select = {});
    QString name() const override { return QStringLiteral("display"); }

    bool press(const MapMouseEvent& e) override;
    void doubleClick(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override;
    void release(const MapMouseEvent& e) override;

protected:
    enum Gesture { Replace, Add, Pan, Zoom };
    // The gesture of a release by the keys held.
    Gesture gestureOf(const MapMouseEvent& e) const;
    void hover(const MapMouseEvent& e);

    TMapToolMoveZone& moveZone;
    std::unique_ptr<TMapToolSelect> select;
    TMapToolPan pan;
    TMapToolZoomRect zoom;
    TMapToolOpen open;
};

} // namespace mapdeck
