#pragma once
// Drawing a work zone (the viewer in edit mode): each click adds a vertex, the first one starts
// the outline, a double click ends it: the zone is stored (one or two points take the outline of
// the location under the first; a new outline is made whole and grown over the locations it
// cuts) or refused with "Saisie de la zone incorrecte". While a stored zone
// is reshaped, a press within five pixels of a vertex takes it and the drag carries it.

#include "UMapToolDisplay.h"

namespace mapdeck {

class TMapToolDrawZone : public TMapToolDisplay {
public:
    using TMapToolDisplay::TMapToolDisplay;
    QString name() const override { return QStringLiteral("drawZone"); }

    void activate() override { vertexDrag = false; }
    bool press(const MapMouseEvent& e) override;
    void doubleClick(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override;
    void release(const MapMouseEvent& e) override;

private:
    // The first point starts the outline; each next click adds one, but not the release of a
    // vertex drag.
    void zoneStart(const MapMouseEvent& e);
    // The double click of the work mode: the outline drawn or reshaped is stored or refused.
    void finish();

    bool vertexDrag = false;
};

} // namespace mapdeck
