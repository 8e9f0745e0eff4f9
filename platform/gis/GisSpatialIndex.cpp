#include "GisSpatialIndex_p.h"

#include <algorithm>
#include <cmath>

namespace gis {

void GisSpatialIndex::build(const std::vector<TGIS_Shape*>& shapes) {
    items_.clear();
    cells_.clear();
    big_.clear();
    bounds_ = GisNoWorld();
    for (TGIS_Shape* s : shapes) {
        const TGIS_Extent e = s->Extent();
        if (e.isEmpty())
            continue;
        items_.push_back({e, s});
        bounds_.include(e);
    }
    if (items_.empty())
        return;
    const double side = std::sqrt(static_cast<double>(items_.size()) / 2.0);
    nx_ = std::clamp(static_cast<int>(side), 1, 1024);
    ny_ = nx_;
    cw_ = std::max(bounds_.width() / nx_, 1e-9);
    ch_ = std::max(bounds_.height() / ny_, 1e-9);
    cells_.assign(static_cast<size_t>(nx_) * ny_, {});
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        const TGIS_Extent& e = items_[i].extent;
        const int x0 = std::clamp(static_cast<int>((e.XMin - bounds_.XMin) / cw_), 0, nx_ - 1);
        const int x1 = std::clamp(static_cast<int>((e.XMax - bounds_.XMin) / cw_), 0, nx_ - 1);
        const int y0 = std::clamp(static_cast<int>((e.YMin - bounds_.YMin) / ch_), 0, ny_ - 1);
        const int y1 = std::clamp(static_cast<int>((e.YMax - bounds_.YMin) / ch_), 0, ny_ - 1);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > 64) {
            big_.push_back(i);
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cells_[static_cast<size_t>(y) * nx_ + x].push_back(i);
    }
}

std::vector<TGIS_Shape*> GisSpatialIndex::query(const TGIS_Extent& e) const {
    std::vector<TGIS_Shape*> out;
    if (items_.empty() || !e.intersects(bounds_))
        return out;
    const TGIS_Extent q = GisCommonExtent(e, bounds_);
    const int x0 = std::clamp(static_cast<int>((q.XMin - bounds_.XMin) / cw_), 0, nx_ - 1);
    const int x1 = std::clamp(static_cast<int>((q.XMax - bounds_.XMin) / cw_), 0, nx_ - 1);
    const int y0 = std::clamp(static_cast<int>((q.YMin - bounds_.YMin) / ch_), 0, ny_ - 1);
    const int y1 = std::clamp(static_cast<int>((q.YMax - bounds_.YMin) / ch_), 0, ny_ - 1);
    std::vector<int> hits;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (int i : cells_[static_cast<size_t>(y) * nx_ + x])
                if (items_[i].extent.intersects(e))
                    hits.push_back(i);
    for (int i : big_)
        if (items_[i].extent.intersects(e))
            hits.push_back(i);
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    out.reserve(hits.size());
    for (int i : hits)
        out.push_back(items_[i].shape);
    return out;
}

} // namespace gis
