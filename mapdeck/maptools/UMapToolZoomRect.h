#pragma once
// Zoom to a band: the drag draws it, the release frames the view on it.

#include "UMapTool.h"

namespace mapdeck {

class TMapToolZoomRect : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("zoomRect"); }

    bool press(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override;
    // zoomToRectangle, and no drag start is left.
    void release(const MapMouseEvent& e) override;

    // Erases the band; the ordered rectangle from the drag start to the pointer becomes the
    // visible extent when it differs from it (its size is not checked).
    void zoomToRectangle(const MapMouseEvent& e);
};

} // namespace mapdeck
