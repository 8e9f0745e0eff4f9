#include "GisLayer.h"

#include "GisViewerHost.h"

namespace gis {

TGIS_Layer::TGIS_Layer() = default;
TGIS_Layer::~TGIS_Layer() = default;

void TGIS_Layer::SetCSByEPSG(int epsg) {
    cs_ = TGIS_CSCoordinateSystem::ByEPSG(epsg);
}
void TGIS_Layer::SetCSByWKT(const QString& wkt) {
    cs_ = TGIS_CSCoordinateSystem::ByWKT(wkt);
}

void TGIS_Layer::Invalidate() {
    if (viewer_)
        GisViewerHost::invalidate(viewer_);
}

} // namespace gis
