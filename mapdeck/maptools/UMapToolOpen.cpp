#include "UMapToolOpen.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "ULayerCarto.h"

#include <algorithm>

namespace mapdeck {

void TMapToolOpen::doubleClick(const MapMouseEvent& e) {
    if (host.getActive() == 2 || host.getActive() == 3)
        return;
    const gis::TGIS_Point pt = e.map;
    if (gis::TGIS_Shape* building = buildingAt(pt)) {
        host.openBuildingView(building, e.x(), e.y());
        return;
    }
    for (const auto& wp : host.layers()) {
        QVLayerCarto& w = *wp;
        if (w.typeLayerKalmora() < 0 || w.typeLayerKalmora() > 9 || !w.getLayer())
            continue;
        w.getLayer()->DeselectAll();
        gis::TGIS_Shape* s = locate(*w.getLayer(), pt);
        if (!s)
            continue;
        if (!mapHintable(*s))
            return;
        w.copyInternalSelection(true, {}, {mapFieldText(*s, w.champJointureCouche())});
        s->SetIsSelected(true);
        s->Invalidate();
        // The host may reload the map while it handles the selection notice: the open notice
        // works from a copy, and only while the wrapper is still the map's.
        const std::unique_ptr<gis::TGIS_Shape> opened = s->CreateCopy();
        QVLayerCarto* wrapper = &w;
        host.SendSelectedShapes();
        const auto& now = host.layers();
        const bool stillLoaded = std::any_of(now.begin(), now.end(),
                                             [&](const auto& l) { return l.get() == wrapper; });
        host.SendOpenShape(stillLoaded ? opened.get() : nullptr, stillLoaded ? wrapper : nullptr);
        return;
    }
}

} // namespace mapdeck
