/*
 * Carries a candidate segment as a copyable value, so that candidates can be compared by distance
 * and crossings before one is kept; initTronconRoute fills it and the getters only read.
 */
#pragma once
// One candidate segment of the path network near the kiosk or near a location.

#include "GisTypes.h"

namespace gis {
class TGIS_Shape;
}

namespace mapdeck {

struct TGIS_Line {
    gis::TGIS_Point A, B;
};

class TronconRoute {
public:
    void initTronconRoute(double distanceMin, int nbIntersections, const gis::TGIS_Point& ptPerpendiculaire,
                          const TGIS_Line& shpLigne, gis::TGIS_Shape* shpPolyligne);
    double getDistance() const { return distanceMin; }
    int getIntersections() const { return nbIntersections; }
    gis::TGIS_Point getPtPerpend() const { return ptPerpendiculaire; }
    TGIS_Line getTronconLigne() const { return shpLigne; }
    gis::TGIS_Shape* getPolyLigne() const { return shpPolyligne; }

private:
    double distanceMin = 0;
    int nbIntersections = 0;
    gis::TGIS_Point ptPerpendiculaire;
    TGIS_Line shpLigne;
    // Not owned: copies point to the same arc, which has to outlive them. Null until
    // initTronconRoute sets it.
    gis::TGIS_Shape* shpPolyligne = nullptr;
};

} // namespace mapdeck
