/*
 * Widens a stored extent on a copy; an empty extent comes back unchanged.
 */
#include "QVExtent.h"

namespace plandesk {

gis::TGIS_Extent QVExtent::getWidenedExtent() const {
    if (extent_.isEmpty())
        return extent_;
    // X from 0 to 100 gives dx 25, hence -25 to 125.
    const double dx = (extent_.XMax - extent_.XMin) / 4;
    const double dy = (extent_.YMax - extent_.YMin) / 4;
    return {extent_.XMin - dx, extent_.YMin - dy, extent_.XMax + dx, extent_.YMax + dy};
}

} // namespace plandesk
