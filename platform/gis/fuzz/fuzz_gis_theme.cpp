// Any bytes as a theme file (a main section "[@]" and classes "[@ 1]" ...): read, written back
// and used to draw polygons, lines and points with their labels and charts.
#include "GisFuzzSite.h"
#include "GisLayerSHP.h"
#include "GisParams.h"
#include "GisTypes.h"

#include <QDir>
#include <cstdint>

using namespace gis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    TGIS_ParamsList list;
    list.LoadFromStrings(gisfuzz::FuzzLines(data + 1, size - 1));
    list.SaveToStrings();
    TGIS_ViewerWnd& viewer = gisfuzz::Viewer();
    static const auto layers = [] {
        std::vector<std::shared_ptr<TGIS_LayerSHP>> out;
        for (const char* name : {"plots.shp", "paths.shp", "marks.shp"}) {
            auto layer = std::make_shared<TGIS_LayerSHP>();
            layer->Path = QDir(gisfuzz::SiteFolder()).filePath(QLatin1String(name));
            layer->Open();
            out.push_back(layer);
        }
        return out;
    }();
    for (const auto& layer : layers) {
        layer->ParamsList.Assign(list);
        viewer.Add(layer);
    }
    gisfuzz::Draw(data[0]);
    viewer.DeleteAll();
    return 0;
}
