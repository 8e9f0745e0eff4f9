#pragma once
// One extent of the plan editor's extent history: a copy kept and given back, and the same
// extent widened by a quarter of its width and height on each side (1.5 times its size about
// the same centre).

#include "GisTypes.h"

namespace plandesk {

class QVExtent {
public:
    explicit QVExtent(const gis::TGIS_Extent& extent = gis::GisNoWorld()) : extent_(extent) {}
    const gis::TGIS_Extent& getExtent() const { return extent_; }
    void setExtent(const gis::TGIS_Extent& extent) { extent_ = extent; }
    gis::TGIS_Extent getWidenedExtent() const;

private:
    gis::TGIS_Extent extent_;
};

} // namespace plandesk
