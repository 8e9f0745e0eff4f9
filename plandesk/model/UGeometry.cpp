#include "UGeometry.h"

#include <algorithm>
#include <cmath>

namespace plandesk {

gis::TGIS_Point TGeometry::projectPointOnLine(const gis::TGIS_Point& p, const gis::TGIS_Shape& line) {
    if (line.GetNumParts() == 0 || line.GetPartSize(0) == 0)
        return p;
    const gis::TGIS_Point a = line.GetPoint(0, 0);
    if (line.GetPartSize(0) < 2)
        return a;
    const gis::TGIS_Point b = line.GetPoint(0, 1);
    const double d = std::hypot(p.X - a.X, p.Y - a.Y);
    const double h = line.Distance(p);
    const double t = std::sqrt(std::max(0.0, d * d - h * h));
    const double len = std::hypot(b.X - a.X, b.Y - a.Y);
    if (len <= 0)
        return a;
    // the kit's point at distance runs on past B when t exceeds the segment
    return {a.X + (b.X - a.X) * t / len, a.Y + (b.Y - a.Y) * t / len};
}

} // namespace plandesk
