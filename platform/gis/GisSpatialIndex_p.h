#pragma once
// Uniform grid over the shapes' extents, rebuilt whole when the layer changes. The extents are
// not kept: a shape of a cell that a search meets is checked on its own extent.

#include "GisShape.h"

#include <vector>

namespace gis {

class GisSpatialIndex {
public:
    void build(const std::vector<TGIS_Shape*>& shapes);
    std::vector<TGIS_Shape*> query(const TGIS_Extent& e) const;

private:
    std::vector<TGIS_Shape*> items_; // the shapes with an extent, in layer order
    // The items of cell c: cellItems_[cellStart_[c]] up to cellItems_[cellStart_[c + 1]].
    std::vector<int> cellStart_;
    std::vector<int> cellItems_;
    TGIS_Extent bounds_ = GisNoWorld();
    int nx_ = 0, ny_ = 0;
    double cw_ = 1, ch_ = 1;
    std::vector<int> big_; // items spanning too many cells
};

} // namespace gis
