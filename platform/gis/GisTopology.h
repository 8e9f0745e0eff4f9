#pragma once
// Geometry operations through GEOS. Results are new stand-alone shapes owned by the caller;
// null when GEOS cannot read the input or the result is empty.

#include "GisShape.h"

#include <memory>
#include <vector>

namespace gis {

class TGIS_Topology {
public:
    // A valid version of the shape (self-intersections split, rings closed, spikes removed),
    // of the same type; null when nothing valid remains.
    std::unique_ptr<TGIS_Shape> FixShape(const TGIS_Shape& shape) const;
    bool IsValid(const TGIS_Shape& shape) const;
    // French reason of invalidity, empty when valid.
    QString ValidityReason(const TGIS_Shape& shape) const;
    std::unique_ptr<TGIS_Shape> Buffer(const TGIS_Shape& shape, double distance) const;
    std::unique_ptr<TGIS_Shape> Union(const TGIS_Shape& a, const TGIS_Shape& b) const;
    // Union of every shape at once (cheaper than pairwise unions for many shapes); null when
    // the list is empty or GEOS reads none of them. The result has the first shape's type.
    std::unique_ptr<TGIS_Shape> UnionAll(const std::vector<const TGIS_Shape*>& shapes) const;
    std::unique_ptr<TGIS_Shape> Intersection(const TGIS_Shape& a, const TGIS_Shape& b) const;
    std::unique_ptr<TGIS_Shape> Difference(const TGIS_Shape& a, const TGIS_Shape& b) const;
};

} // namespace gis
