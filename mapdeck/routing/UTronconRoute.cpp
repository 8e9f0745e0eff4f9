/*
 * Fills a candidate segment in one call, replacing all five values together and checking none of
 * them.
 */
#include "UTronconRoute.h"

namespace mapdeck {

void TronconRoute::initTronconRoute(double d, int n, const gis::TGIS_Point& p, const TGIS_Line& line,
                                    gis::TGIS_Shape* arc) {
    distanceMin = d;
    nbIntersections = n;
    ptPerpendiculaire = p;
    shpLigne = line;
    shpPolyligne = arc;
}

} // namespace mapdeck
