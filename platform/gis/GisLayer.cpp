/*
 * Converts points and extents between a layer's coordinate system and its viewer's, and reads the
 * parameter file beside the data. The conversions go through ViewerTransform, which keeps one
 * transform and renews it on demand.
 */
#include "GisLayer.h"

#include "GisViewerHost.h"

#include <QFileInfo>

namespace gis {

TGIS_Layer::TGIS_Layer() = default;
TGIS_Layer::~TGIS_Layer() = default;

void TGIS_Layer::SetCSByEPSG(int epsg) {
    cs_ = TGIS_CSCoordinateSystem::ByEPSG(epsg);
}
void TGIS_Layer::SetCSByWKT(const QString& wkt) {
    cs_ = TGIS_CSCoordinateSystem::ByWKT(wkt);
}

const GisCSTransform& TGIS_Layer::ViewerTransform() const {
    static const TGIS_CSCoordinateSystem unknown;
    const TGIS_CSCoordinateSystem* vcs = GisViewerHost::viewerCS(viewer_);
    const TGIS_CSCoordinateSystem& target = vcs ? *vcs : unknown;
    // Comparing on each call means that neither SetCS nor a change of viewer has to reset the
    // cache. The returned reference is to that cache, so a later call may change what it refers
    // to.
    if (!(toViewer_.from() == cs_) || !(toViewer_.to() == target))
        toViewer_ = GisCSTransform(cs_, target);
    return toViewer_;
}

TGIS_Extent TGIS_Layer::ProjectedExtent() const {
    return ViewerTransform().forward(Extent());
}
TGIS_Point TGIS_Layer::Project(const TGIS_Point& p) const {
    return ViewerTransform().forward(p);
}
TGIS_Point TGIS_Layer::Unproject(const TGIS_Point& p) const {
    return ViewerTransform().inverse(p);
}
TGIS_Extent TGIS_Layer::ProjectExtent(const TGIS_Extent& e) const {
    return ViewerTransform().forward(e);
}
TGIS_Extent TGIS_Layer::UnprojectExtent(const TGIS_Extent& e) const {
    return ViewerTransform().inverse(e);
}

bool TGIS_Layer::ReadConfig() {
    const QString path = ConfigPath();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    ParamsList.LoadFromIni(path);
    return true;
}

void TGIS_Layer::Invalidate() {
    if (viewer_)
        GisViewerHost::invalidate(viewer_);
}

} // namespace gis
