#pragma once
// One shape tested against many others (a division against every plot inside its extent): the
// shape is converted and prepared once, so each test converts only the other shape. A shape
// that GEOS cannot read relates to nothing.

#include "GisShape.h"

#include <memory>

namespace gis {

class GisPreparedShape {
public:
    explicit GisPreparedShape(const TGIS_Shape& shape);
    ~GisPreparedShape();
    GisPreparedShape(const GisPreparedShape&) = delete;
    GisPreparedShape& operator=(const GisPreparedShape&) = delete;

    // DE-9IM "T*****FF*" with this shape first: other's interior meets this one's and neither
    // other's interior nor its boundary meets this one's exterior.
    bool contains(const TGIS_Shape& other) const;
    // DE-9IM "T********": the interiors meet.
    bool interiorsMeet(const TGIS_Shape& other) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace gis
