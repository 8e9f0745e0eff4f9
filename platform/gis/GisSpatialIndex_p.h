#pragma once
// Uniform grid over the shapes' extents, rebuilt whole when the layer changes. Each extent is
// kept in floats rounded outwards: a shape whose box lies inside a search or outside it is
// answered by its box alone, one on the search's edge by its own extent.

#include "GisShape.h"

#include <vector>

namespace gis {

class GisSpatialIndex {
public:
    void build(const std::vector<TGIS_Shape*>& shapes);
    std::vector<TGIS_Shape*> query(const TGIS_Extent& e) const;

private:
    struct Item {
        float xmin, ymin, xmax, ymax; // holds the shape's extent
        TGIS_Shape* shape;
    };
    static bool mayMeet(const Item& it, const TGIS_Extent& e);
    std::vector<Item> items_; // the shapes with an extent, in layer order
    // The items of cell c: cellItems_[cellStart_[c]] up to cellItems_[cellStart_[c + 1]].
    std::vector<int> cellStart_;
    std::vector<int> cellItems_;
    TGIS_Extent bounds_ = GisNoWorld();
    int nx_ = 0, ny_ = 0;
    double cw_ = 1, ch_ = 1;
    std::vector<int> big_; // items spanning too many cells
};

} // namespace gis
