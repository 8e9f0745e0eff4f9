/*
 * Edits one part of one shape at a time. CreateShape or EditShape opens an edit, and EndEdit,
 * RevertShape or DeleteShape closes it through finish, which clears all the state. The point
 * methods take a copy of the ring from openRing, alter it and hand it to change, which records an
 * undo state and writes the ring to the shape through store. The shape is thus updated live, while
 * original_ and before_ keep its earlier state for reverting and for the OnEditFinished callback.
 */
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
double dist(const TGIS_Point3D& a, const TGIS_Point& p) {
    return std::hypot(a.X - p.X, a.Y - p.Y);
}
// Nearest point of segment ab to p.
TGIS_Point onSegment(const TGIS_Point3D& a, const TGIS_Point3D& b, const TGIS_Point& p) {
    // The projection is clamped to the ends: for a (0,0), b (10,0) and p (12,3), t is 1.2, cut to
    // 1, giving (10,0). A segment of zero length gives a.
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return GisPoint(a.X + t * dx, a.Y + t * dy);
}
} // namespace

TGIS_Shape* TGIS_Editor::CreateShape(TGIS_LayerVector& layer, const TGIS_Point& first,
                                     TGIS_ShapeType type) {
    // The previous edit is reported and cleared before anything is set, since finish would wipe
    // the new state.
    EndEdit();
    const TGIS_Point at = SnapPoint(first);
    TGIS_Shape* s = layer.CreateShape(type);
    s->AddPart();
    // The first point is written without change(), so it has no undo state and Undo cannot remove
    // it.
    s->AddPoint(at);
    shape_ = s;
    layer_ = &layer;
    created_ = true;
    // Already set, so that a created shape is reported even if no further point is added.
    changed_ = true;
    part_ = 0;
    active_ = 0;
    return s;
}

void TGIS_Editor::EditShape(TGIS_Shape& shape, int part) {
    EndEdit();
    shape_ = &shape;
    layer_ = shape.Layer();
    created_ = false;
    changed_ = false;
    part_ = std::clamp(part, 0, std::max(0, shape.GetNumParts() - 1));
    original_ = shape.Parts();
    before_ = shape.CreateCopy();
    // The last point becomes active, or -1 when the part is empty.
    active_ = PointCount() - 1;
}

// Returns a copy of the edited part without the repeated closing vertex of a polygon, so that each
// corner is one index. A square stored as five points gives four; moving its first corner
// therefore moves the closing one too, when store adds it again.
std::vector<TGIS_Point3D> TGIS_Editor::openRing() const {
    if (!shape_ || part_ >= int(shape_->Parts().size()))
        return {};
    std::vector<TGIS_Point3D> ring = shape_->Parts()[std::size_t(part_)];
    if (closedType(shape_->ShapeType()) && ring.size() > 1 && sameXY(ring.front(), ring.back()))
        ring.pop_back();
    return ring;
}

void TGIS_Editor::store(std::vector<TGIS_Point3D> ring) {
    // Fewer than three points cannot enclose an area and are stored open; three become four with
    // the closing vertex.
    if (closedType(shape_->ShapeType()) && ring.size() > 2)
        ring.push_back(ring.front());
    TGIS_ShapeParts::Parts parts = shape_->Parts();
    while (int(parts.size()) <= part_)
        parts.emplace_back();
    parts[std::size_t(part_)] = std::move(ring);
    shape_->SetParts(std::move(parts));
    shape_->Invalidate();
}

void TGIS_Editor::change(std::vector<TGIS_Point3D> ring, int active) {
    // Must run before store, because openRing reads the ring from the shape. A new change also
    // drops the redo states, which no longer follow from the current ring.
    undo_.push_back({openRing(), active_});
    redo_.clear();
    store(std::move(ring));
    active_ = active;
    changed_ = true;
}

// Snapping changes only X and Y. Unless ShowPoints3D is set, Z and M come from the vertex given as
// like, or are 0 without one, whatever the caller passed.
TGIS_Point3D TGIS_Editor::placed(const TGIS_Point3D& p, const TGIS_Point3D* like) const {
    const TGIS_Point s = SnapPoint(GisPoint(p.X, p.Y));
    TGIS_Point3D q{s.X, s.Y, p.Z, p.M};
    if (!ShowPoints3D) {
        q.Z = like ? like->Z : 0;
        q.M = like ? like->M : 0;
    }
    return q;
}

int TGIS_Editor::PointCount() const {
    return int(openRing().size());
}

void TGIS_Editor::SetActivePoint(int i) {
    const int n = PointCount();
    active_ = n == 0 ? -1 : std::clamp(i, 0, n - 1);
}

void TGIS_Editor::AddPoint(const TGIS_Point& p) {
    AddPoint3D({p.X, p.Y, 0, 0});
}

void TGIS_Editor::AddPoint3D(const TGIS_Point3D& p) {
    if (!shape_)
        return;
    const std::vector<TGIS_Point3D> ring = openRing();
    int at = int(ring.size());
    // In this mode the point goes after the nearest vertex: for (0,0), (10,0), (20,0) and a new
    // point at (11,5), the nearest is index 1 and the new index is 2. On a tie the first vertex
    // wins.
    if (Mode == gisEditorModeNearestPoint && !ring.empty()) {
        double best = std::numeric_limits<double>::max();
        for (int i = 0; i < int(ring.size()); ++i) {
            const double d = dist(ring[std::size_t(i)], GisPoint(p.X, p.Y));
            if (d < best) {
                best = d;
                at = i + 1;
            }
        }
    } else if (Mode != gisEditorModeDefault && active_ >= 0) {
        // The other modes insert after the active point; the default mode, or no active point,
        // appends.
        at = std::min(active_ + 1, int(ring.size()));
    }
    const TGIS_Point3D q = placed(p, at > 0 ? &ring[std::size_t(at - 1)] : nullptr);
    auto next = ring;
    next.insert(next.begin() + at, q);
    change(std::move(next), at);
}

void TGIS_Editor::InsertPoint(int at, const TGIS_Point& p) {
    if (!shape_)
        return;
    const std::vector<TGIS_Point3D> ring = openRing();
    at = std::clamp(at, 0, int(ring.size()));
    // The preceding vertex lends its Z and M; at index 0 the present first vertex does.
    const TGIS_Point3D* like = ring.empty() ? nullptr : &ring[std::size_t(std::max(0, at - 1))];
    const TGIS_Point3D q = placed({p.X, p.Y, 0, 0}, like);
    auto next = ring;
    next.insert(next.begin() + at, q);
    change(std::move(next), at);
}

void TGIS_Editor::MovePoint(const TGIS_Point& p) {
    const std::vector<TGIS_Point3D> ring = openRing();
    if (active_ < 0 || active_ >= int(ring.size()))
        return;
    const TGIS_Point3D& old = ring[std::size_t(active_)];
    MovePoint3D({p.X, p.Y, old.Z, old.M});
}

void TGIS_Editor::MovePoint3D(const TGIS_Point3D& p) {
    std::vector<TGIS_Point3D> ring = openRing();
    if (active_ < 0 || active_ >= int(ring.size()))
        return;
    TGIS_Point3D& v = ring[std::size_t(active_)];
    const TGIS_Point3D q = placed(p, &v);
    // A move that snaps back to the same place records no undo state.
    if (q.X == v.X && q.Y == v.Y && q.Z == v.Z && q.M == v.M)
        return;
    v = q;
    change(std::move(ring), active_);
}

int TGIS_Editor::SelectNearestPoint(const TGIS_Point& p) {
    const std::vector<TGIS_Point3D> ring = openRing();
    int found = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < int(ring.size()); ++i) {
        const double d = dist(ring[std::size_t(i)], p);
        if (d < best) {
            best = d;
            found = i;
        }
    }
    active_ = found;
    return found;
}

// Removes the vertex after the active one, wrapping to the first. With four points and 3 active,
// index 0 goes, and the active index drops to 2, still the same vertex.
void TGIS_Editor::DeletePoint() {
    const int n = PointCount();
    if (n == 0)
        return;
    int victim = active_ + 1;
    if (victim >= n || victim < 0)
        victim = 0;
    DeletePointAt(victim);
}

void TGIS_Editor::DeletePointAt(int i) {
    std::vector<TGIS_Point3D> ring = openRing();
    if (i < 0 || i >= int(ring.size()))
        return;
    ring.erase(ring.begin() + i);
    // Removing an earlier vertex shifts the active one down by one, so the index follows it.
    int active = active_ > i ? active_ - 1 : active_;
    if (active >= int(ring.size()))
        active = int(ring.size()) - 1;
    change(std::move(ring), active);
}

void TGIS_Editor::Undo() {
    if (!shape_ || undo_.empty())
        return;
    // The present state goes to the other stack before store overwrites the ring. Undo calls store
    // rather than change, which would clear the redo states.
    redo_.push_back({openRing(), active_});
    State s = std::move(undo_.back());
    undo_.pop_back();
    store(std::move(s.ring));
    active_ = s.active;
}

void TGIS_Editor::Redo() {
    if (!shape_ || redo_.empty())
        return;
    undo_.push_back({openRing(), active_});
    State s = std::move(redo_.back());
    redo_.pop_back();
    store(std::move(s.ring));
    active_ = s.active;
}

TGIS_Point TGIS_Editor::SnapPoint(const TGIS_Point& p) const {
    if (!SnapLayer || SnapMargin == 0)
        return p;
    // A negative margin is divided by Zoom: -10 at Zoom 2 reaches 5 map units. A positive one is
    // already in map units.
    const double margin = SnapMargin < 0 ? -SnapMargin / (Zoom > 0 ? Zoom : 1) : SnapMargin;
    const TGIS_Extent box = GisExtent(p.X - margin, p.Y - margin, p.X + margin, p.Y + margin);
    // Starting at the margin rejects anything farther away, including what lies in the corners of
    // the square search box.
    double bestVertex = margin, bestSegment = margin;
    TGIS_Point vertex = p, segment = p;
    bool haveVertex = false, haveSegment = false;
    for (const TGIS_Shape* s : SnapLayer->candidates(box)) {
        // The edited shape is skipped, otherwise a moved point would snap to its own old position.
        if (s == shape_ || s->IsDeleted())
            continue;
        for (const auto& part : s->Parts()) {
            for (std::size_t k = 0; k < part.size(); ++k) {
                const double d = dist(part[k], p);
                if (d <= bestVertex) {
                    bestVertex = d;
                    vertex = GisPoint(part[k].X, part[k].Y);
                    haveVertex = true;
                }
                if (SnapType == gisSnapTypeLine && k + 1 < part.size()) {
                    const TGIS_Point q = onSegment(part[k], part[k + 1], p);
                    const double e = std::hypot(q.X - p.X, q.Y - p.Y);
                    if (e <= bestSegment) {
                        bestSegment = e;
                        segment = q;
                        haveSegment = true;
                    }
                }
            }
        }
    }
    // A vertex within the margin wins even when a segment is nearer.
    if (haveVertex)
        return vertex;
    return haveSegment ? segment : p;
}

void TGIS_Editor::RevertShape() {
    if (!shape_)
        return;
    if (created_) {
        if (layer_)
            layer_->Delete(shape_->Uid());
        else
            shape_->Delete();
        // finish clears shape_, so it has to come after the last use of the shape; false keeps
        // OnEditFinished from being called.
        finish(false);
        return;
    }
    shape_->SetParts(original_);
    shape_->Invalidate();
    finish(false);
}

void TGIS_Editor::DeleteShape() {
    if (!shape_)
        return;
    if (layer_)
        layer_->Delete(shape_->Uid());
    else
        shape_->Delete();
    // A shape both created and deleted within one edit leaves nothing to report.
    if (OnEditFinished && !created_)
        OnEditFinished(before_.get(), nullptr);
    finish(false);
}

void TGIS_Editor::EndEdit() {
    finish(true);
}

// Compares exactly, Z and M included, and needs a shape under edit. Because it looks at the result
// and not at the number of changes, an edit undone back to the start is not reported.
bool TGIS_Editor::moved() const {
    const auto& now = shape_->Parts();
    if (now.size() != original_.size())
        return true;
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i].size() != original_[i].size())
            return true;
        for (std::size_t k = 0; k < now[i].size(); ++k) {
            const TGIS_Point3D &a = now[i][k], &b = original_[i][k];
            if (a.X != b.X || a.Y != b.Y || a.Z != b.Z || a.M != b.M)
                return true;
        }
    }
    return false;
}

void TGIS_Editor::finish(bool notify) {
    // For a created shape before_ is null, so the callback gets null and the new shape. It runs
    // before the state is cleared, as it needs before_ and shape_.
    if (notify && shape_ && changed_ && OnEditFinished && (created_ || moved())) {
        const auto after = shape_->CreateCopy();
        OnEditFinished(before_.get(), after.get());
    }
    shape_ = nullptr;
    layer_ = nullptr;
    created_ = false;
    changed_ = false;
    part_ = 0;
    active_ = -1;
    original_.clear();
    before_.reset();
    undo_.clear();
    redo_.clear();
}

} // namespace gis
