#pragma once
// Moving a selected work zone by a drag in the work mode: a press inside the selected zone grabs
// it (its old place kept by the work, for the locations it leaves), the drag carries it, the
// release stores it where it lies: its box and outline written to the works' store, the work's zone
// under edit set to it and the host told (7037). A press and release that moved nothing store
// nothing. A zone of another work is never grabbed, and a press on it ends the gesture.

#include "UMapTool.h"

namespace mapdeck {

class TMapToolMoveZone : public TMapTool {
public:
    using TMapTool::TMapTool;
    QString name() const override { return QStringLiteral("moveZone"); }

    // Grabs the zone under a plain left press.
    bool press(const MapMouseEvent& e) override;
    void move(const MapMouseEvent& e) override { moveWorkZone(e.map); }
    void release(const MapMouseEvent& e) override;

    // Grabs the selected zone under the point; true when the press fell on another work's zone.
    bool zoneGrab(const gis::TGIS_Point& pt);
    // Carries the grabbed zone to the point; false when nothing was moved.
    bool moveWorkZone(const gis::TGIS_Point& pt);
    bool zoneMoved() const { return shapeTranslate >= 0 && hasMoved; }
    void clearMoved() { hasMoved = false; }
    void zoneDrop();

private:
    void storeMoved(QVLayerCarto& works, gis::TGIS_Shape& zone);

    qint64 shapeTranslate = -1; // uid of the grabbed zone on the stored layer
    gis::TGIS_Point ptTranslate;
    double DeltaTranslateX = 0, DeltaTranslateY = 0;
    bool hasMoved = false;
};

} // namespace mapdeck
