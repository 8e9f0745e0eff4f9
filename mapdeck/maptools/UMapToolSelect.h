#pragma once
// Selection of locations by a click or a band: the click replaces the selection, Shift adds or
// removes; a click on a building opens its view instead; in the exclusion mode of a work each
// click toggles the location's exclusion and tells the host (7036).

#include "UMapTool.h"

namespace mapdeck {

class TMapToolSelect : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("select"); }

    bool press(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override;
    // Replaces (Shift adds), then the host hears of the selection.
    void release(const MapMouseEvent& e) override;

    // The selection step of a release: true when the host was already told.
    bool apply(const MapMouseEvent& e, bool add);
    // The host is told of the selection, unless a building's view shows or it was told.
    void finish(bool notified);

protected:
    virtual bool selectAtPoint(bool add, const MapMouseEvent& e);
    virtual bool selectInRectangle(bool add, const MapMouseEvent& e);
};

} // namespace mapdeck
