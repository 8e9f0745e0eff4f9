/*
 * Sorts shapes into a grid of cells so that a search tests only those near it. build lays out the
 * grid, counts the items of each cell and then fills one shared array; shapes covering too many
 * cells go to a separate list that each search scans. query gathers candidates by their float
 * boxes, drops repeats and checks the exact extent where the box can't decide. The index keeps
 * pointers only, so the shapes must outlive it or its next build.
 */
#include "GisSpatialIndex_p.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gis {

namespace {
// The float at or below d, and the float at or above it.
float floatDown(double d) {
    // The cast may round upwards: 0.1 becomes about 0.1000000015, so one step down gives about
    // 0.0999999940.
    float f = static_cast<float>(d);
    if (static_cast<double>(f) > d)
        f = std::nextafter(f, -std::numeric_limits<float>::infinity());
    return f;
}
float floatUp(double d) {
    float f = static_cast<float>(d);
    if (static_cast<double>(f) < d)
        f = std::nextafter(f, std::numeric_limits<float>::infinity());
    return f;
}
} // namespace

void GisSpatialIndex::build(const std::vector<TGIS_Shape*>& shapes) {
    items_.clear();
    cellStart_.clear();
    cellItems_.clear();
    big_.clear();
    bounds_ = GisNoWorld();
    std::vector<TGIS_Extent> extents; // while the grid is laid out
    extents.reserve(shapes.size());
    items_.reserve(shapes.size());
    for (TGIS_Shape* s : shapes) {
        const TGIS_Extent e = s->Extent();
        if (e.isEmpty())
            continue;
        // Shapes with an empty extent are skipped in both vectors, which keeps extents[i] matched
        // to items_[i].
        extents.push_back(e);
        items_.push_back({floatDown(e.XMin), floatDown(e.YMin), floatUp(e.XMax), floatUp(e.YMax), s});
        bounds_.include(e);
    }
    items_.shrink_to_fit();
    if (items_.empty())
        return;
    // Aims at about two items a cell: 800 items give a side of 20, so 400 cells. A single item
    // gives 0.7, raised to 1.
    const double side = std::sqrt(static_cast<double>(items_.size()) / 2.0);
    nx_ = std::clamp(static_cast<int>(side), 1, 1024);
    ny_ = nx_;
    // The minimum keeps the divisions below valid when all shapes lie on one vertical or
    // horizontal line.
    cw_ = std::max(bounds_.width() / nx_, 1e-9);
    ch_ = std::max(bounds_.height() / ny_, 1e-9);
    // Two passes: the count of each cell, then its items in order.
    const size_t cells = static_cast<size_t>(nx_) * ny_;
    cellStart_.assign(cells + 1, 0);
    // Gives the cells an extent covers, and false above 64 of them: 8 by 8 goes into the grid, 9
    // by 8 into big_. The clamp puts an extent ending on the far bound in the last cell.
    auto span = [&](const TGIS_Extent& e, int& x0, int& x1, int& y0, int& y1) {
        x0 = std::clamp(static_cast<int>((e.XMin - bounds_.XMin) / cw_), 0, nx_ - 1);
        x1 = std::clamp(static_cast<int>((e.XMax - bounds_.XMin) / cw_), 0, nx_ - 1);
        y0 = std::clamp(static_cast<int>((e.YMin - bounds_.YMin) / ch_), 0, ny_ - 1);
        y1 = std::clamp(static_cast<int>((e.YMax - bounds_.YMin) / ch_), 0, ny_ - 1);
        return (x1 - x0 + 1) * (y1 - y0 + 1) <= 64;
    };
    int x0, x1, y0, y1;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (!span(extents[size_t(i)], x0, x1, y0, y1)) {
            big_.push_back(i);
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++cellStart_[static_cast<size_t>(y) * nx_ + x + 1];
    }
    // Counts were stored one place ahead, so running sums become starts: counts 2, 0, 3 stand as
    // 0, 2, 0, 3 and turn into 0, 2, 2, 5.
    for (size_t c = 0; c < cells; ++c)
        cellStart_[c + 1] += cellStart_[c];
    cellItems_.resize(size_t(cellStart_[cells]));
    // A copy serves as write positions, leaving cellStart_ intact for query.
    std::vector<int> next(cellStart_.begin(), cellStart_.end() - 1);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
        if (!span(extents[size_t(i)], x0, x1, y0, y1))
            continue;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                cellItems_[size_t(next[static_cast<size_t>(y) * nx_ + x]++)] = i;
    }
    big_.shrink_to_fit();
}

// Touching boxes count as meeting. The boxes are rounded outwards, so this may pass a shape that
// misses but not drop one that meets.
bool GisSpatialIndex::mayMeet(const Item& it, const TGIS_Extent& e) {
    return it.xmin <= e.XMax && e.XMin <= it.xmax && it.ymin <= e.YMax && e.YMin <= it.ymax;
}

std::vector<TGIS_Shape*> GisSpatialIndex::query(const TGIS_Extent& e) const {
    std::vector<TGIS_Shape*> out;
    if (items_.empty() || !e.intersects(bounds_))
        return out;
    // Cutting to the bounds first keeps the casts to int in range for a huge search; the box tests
    // still use the full e.
    const TGIS_Extent q = GisCommonExtent(e, bounds_);
    const int x0 = std::clamp(static_cast<int>((q.XMin - bounds_.XMin) / cw_), 0, nx_ - 1);
    const int x1 = std::clamp(static_cast<int>((q.XMax - bounds_.XMin) / cw_), 0, nx_ - 1);
    const int y0 = std::clamp(static_cast<int>((q.YMin - bounds_.YMin) / ch_), 0, ny_ - 1);
    const int y1 = std::clamp(static_cast<int>((q.YMax - bounds_.YMin) / ch_), 0, ny_ - 1);
    std::vector<int> hits;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            for (int c = cellStart_[static_cast<size_t>(y) * nx_ + x],
                     end = cellStart_[static_cast<size_t>(y) * nx_ + x + 1];
                 c < end; ++c)
                if (mayMeet(items_[size_t(cellItems_[size_t(c)])], e))
                    hits.push_back(cellItems_[size_t(c)]);
    for (int i : big_)
        if (mayMeet(items_[size_t(i)], e))
            hits.push_back(i);
    // An item spanning several cells is hit once in each. Sorting brings the repeats together for
    // unique and also restores layer order.
    std::sort(hits.begin(), hits.end());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    out.reserve(hits.size());
    for (int i : hits) {
        const Item& it = items_[size_t(i)];
        // The float box encloses the real extent, so a box inside the search settles it without
        // asking the shape.
        const bool inside = e.XMin <= it.xmin && it.xmax <= e.XMax && e.YMin <= it.ymin &&
                            it.ymax <= e.YMax;
        if (inside || it.shape->Extent().intersects(e))
            out.push_back(it.shape);
    }
    return out;
}

} // namespace gis
