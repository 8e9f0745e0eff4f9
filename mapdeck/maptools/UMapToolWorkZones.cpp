#include "UMapToolWorkZones.h"

#include "UMapToolSelectZones.h"

namespace mapdeck {

TMapToolWorkZones::TMapToolWorkZones(MapToolHost& host, TMapToolMoveZone& moveZone)
    : TMapToolDisplay(host, moveZone, std::make_unique<TMapToolSelectZones>(host)) {}

void TMapToolWorkZones::doubleClick(const MapMouseEvent& e) {
    host.reshapeStart(e.map);
}

} // namespace mapdeck
