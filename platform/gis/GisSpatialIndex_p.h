#pragma once
// Uniform grid over the shapes' extents, rebuilt whole when the layer changes.

#include "GisShape.h"

#include <vector>

namespace gis {

class GisSpatialIndex {
public:
    void build(const std::vector<TGIS_Shape*>& shapes);
    std::vector<TGIS_Shape*> query(const TGIS_Extent& e) const;

private:
    struct Item {
        TGIS_Extent extent;
        TGIS_Shape* shape;
    };
    std::vector<Item> items_;
    std::vector<std::vector<int>> cells_;
    TGIS_Extent bounds_ = GisNoWorld();
    int nx_ = 0, ny_ = 0;
    double cw_ = 1, ch_ = 1;
    std::vector<int> big_; // items spanning too many cells
};

} // namespace gis
