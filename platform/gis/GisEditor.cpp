#include "GisEditor.h"

#include "GisLayerVector.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gis {

namespace {
bool closedType(TGIS_ShapeType t) {
    return t == gisShapeTypePolygon;
}
bool sameXY(const TGIS_Point3D& a, const TGIS_Point3D& b) {
    return a.X == b.X && a.Y == b.Y;
}
} // namespace

TGIS_Shape* TGIS_Editor::CreateShape(TGIS_LayerVector& layer, const TGIS_Point& first,
                                     TGIS_ShapeType type) {
    EndEdit();
    TGIS_Shape* s = layer.CreateShape(type);
    s->AddPart();
    s->AddPoint(first);
    shape_ = s;
    layer_ = &layer;
    created_ = true;
    active_ = 0;
    original_.clear();
    return s;
}

void TGIS_Editor::EditShape(TGIS_Shape& shape) {
    EndEdit();
    shape_ = &shape;
    layer_ = shape.Layer();
    created_ = false;
    original_ = shape.Parts();
    if (!ShowPoints3D) {
        // Edited in the plane: heights and measures are not shown and not kept.
        auto parts = shape.Parts();
        for (auto& part : parts)
            for (TGIS_Point3D& p : part)
                p.Z = p.M = 0;
        shape.SetParts(std::move(parts));
    }
    active_ = PointCount() - 1;
}

std::vector<TGIS_Point3D> TGIS_Editor::openRing() const {
    if (!shape_ || shape_->Parts().empty())
        return {};
    std::vector<TGIS_Point3D> ring = shape_->Parts().front();
    if (closedType(shape_->ShapeType()) && ring.size() > 1 && sameXY(ring.front(), ring.back()))
        ring.pop_back();
    return ring;
}

void TGIS_Editor::store(std::vector<TGIS_Point3D> ring) {
    if (closedType(shape_->ShapeType()) && ring.size() > 2)
        ring.push_back(ring.front());
    auto parts = shape_->Parts();
    if (parts.empty())
        parts.emplace_back();
    parts.front() = std::move(ring);
    shape_->SetParts(std::move(parts));
    shape_->Invalidate();
}

int TGIS_Editor::PointCount() const {
    return int(openRing().size());
}

void TGIS_Editor::SetActivePoint(int i) {
    const int n = PointCount();
    active_ = n == 0 ? -1 : std::clamp(i, 0, n - 1);
}

void TGIS_Editor::AddPoint(const TGIS_Point& p) {
    if (!shape_)
        return;
    std::vector<TGIS_Point3D> ring = openRing();
    const TGIS_Point3D q{p.X, p.Y, 0, 0};
    int at = int(ring.size());
    if (Mode == gisEditorModeNearestPoint && !ring.empty()) {
        double best = std::numeric_limits<double>::max();
        for (int i = 0; i < int(ring.size()); ++i) {
            const double d = std::hypot(ring[i].X - p.X, ring[i].Y - p.Y);
            if (d < best) {
                best = d;
                at = i + 1;
            }
        }
    } else if (Mode != gisEditorModeDefault && active_ >= 0) {
        at = std::min(active_ + 1, int(ring.size()));
    }
    ring.insert(ring.begin() + at, q);
    store(std::move(ring));
    active_ = at;
}

void TGIS_Editor::MovePoint(const TGIS_Point& p) {
    std::vector<TGIS_Point3D> ring = openRing();
    if (active_ < 0 || active_ >= int(ring.size()))
        return;
    ring[std::size_t(active_)].X = p.X;
    ring[std::size_t(active_)].Y = p.Y;
    store(std::move(ring));
}

int TGIS_Editor::SelectNearestPoint(const TGIS_Point& p) {
    const std::vector<TGIS_Point3D> ring = openRing();
    int found = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < int(ring.size()); ++i) {
        const double d = std::hypot(ring[i].X - p.X, ring[i].Y - p.Y);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    active_ = found;
    return found;
}

void TGIS_Editor::DeletePoint() {
    std::vector<TGIS_Point3D> ring = openRing();
    if (ring.empty())
        return;
    int victim = active_ + 1;
    if (victim >= int(ring.size()) || victim < 0)
        victim = 0;
    ring.erase(ring.begin() + victim);
    store(std::move(ring));
    if (active_ >= int(ring.size()))
        active_ = int(ring.size()) - 1;
}

void TGIS_Editor::RevertShape() {
    if (!shape_)
        return;
    if (created_) {
        DeleteShape();
        return;
    }
    shape_->SetParts(original_);
    shape_->Invalidate();
    EndEdit();
}

void TGIS_Editor::DeleteShape() {
    if (shape_) {
        if (layer_)
            layer_->Delete(shape_->Uid());
        else
            shape_->Delete();
    }
    EndEdit();
}

void TGIS_Editor::EndEdit() {
    shape_ = nullptr;
    layer_ = nullptr;
    created_ = false;
    active_ = -1;
    original_.clear();
}

} // namespace gis
