#pragma once
// Projection of a point on a line, for the construction tools: the point of the line's first
// segment direction, from its first vertex towards its second, at the distance of the
// perpendicular foot. A line with fewer than two vertices gives its first vertex (or P).

#include "GisShape.h"

namespace plandesk {

class TGeometry {
public:
    static gis::TGIS_Point projectPointOnLine(const gis::TGIS_Point& p, const gis::TGIS_Shape& line);
};

} // namespace plandesk
