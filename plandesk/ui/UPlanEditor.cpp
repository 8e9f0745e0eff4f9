/*
 * Edits one shape's outline on a map layer, writing each change straight into the shape. Edits
 * read the outline as an open ring of points, change that copy and write it back, with the closing
 * point of a polygon removed on reading and restored on writing. Undo and redo hold whole copies
 * of this ring. A vertex drag is the exception: it only previews on the viewer until it ends, then
 * writes once.
 */
#include "UPlanEditor.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"

#include <QPolygon>
#include <cmath>
#include <limits>

namespace plandesk {

namespace {

double dist(const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The parameter t is the position along a-b, clamped so the result stays on the segment. For a
// (0,0), b (10,0) and p (14,3), t is 1.4, clamped to 1, giving (10,0).
gis::TGIS_Point projectOnSegment(const gis::TGIS_Point& p, const gis::TGIS_Point& a, const gis::TGIS_Point& b) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment would divide by zero below, so its single location is the answer.
    if (len2 <= 0)
        return a;
    double t = ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2;
    t = std::clamp(t, 0.0, 1.0);
    return {a.X + t * dx, a.Y + t * dy};
}

} // namespace

TPlanEditor::TPlanEditor(gis::TGIS_ViewerWnd* v) : viewer(v) {}
TPlanEditor::~TPlanEditor() = default;

// Returns p unchanged when nothing lies within tolerance.
gis::TGIS_Point TPlanEditor::snap(const gis::TGIS_Point& p) const {
    if (!snapLayer || !viewer || viewer->Zoom() <= 0)
        return p;
    // A negative margin counts screen pixels, as the viewer's sizes do.
    const double tol = std::abs(snapMargin) / viewer->Zoom();
    const gis::TGIS_Extent around{p.X - tol, p.Y - tol, p.X + tol, p.Y + tol};
    gis::TGIS_Point bestVertex = p, bestEdge = p;
    double dv = std::numeric_limits<double>::max(), de = dv;
    for (gis::TGIS_Shape* s : snapLayer->Loop(around)) {
        // The edited shape is skipped, or a point would snap to its own outline.
        if (s == shape)
            continue;
        for (const auto& part : s->Parts()) {
            for (size_t i = 0; i < part.size(); ++i) {
                const gis::TGIS_Point v = part[i].toPoint();
                if (const double d = dist(p, v); d < dv) {
                    dv = d;
                    bestVertex = v;
                }
                if (i + 1 < part.size()) {
                    const gis::TGIS_Point q = projectOnSegment(p, v, part[i + 1].toPoint());
                    if (const double d = dist(p, q); d < de) {
                        de = d;
                        bestEdge = q;
                    }
                }
            }
        }
    }
    // A vertex in reach wins even if an edge is closer, since a corner's adjoining edges are never
    // farther than the corner itself. The distance test is still needed because the search box is
    // square and reaches past tol at its corners.
    if (dv <= tol)
        return bestVertex;
    if (de <= tol)
        return bestEdge;
    return p;
}

// Returns a copy, so changes take effect only through write(). A triangle stored as A B C A comes
// back as A B C, so indexes never address the closing duplicate.
TPlanEditor::Ring TPlanEditor::ring() const {
    Ring r;
    if (!shape || shape->GetNumParts() == 0)
        return r;
    r = shape->Parts().front();
    if (polygon && r.size() > 1)
        r.pop_back(); // the closing point
    return r;
}

void TPlanEditor::write(const Ring& r) {
    if (!shape)
        return;
    Ring out = r;
    if (polygon && !out.empty())
        out.push_back(out.front());
    std::vector<Ring> parts{out};
    shape->SetParts(parts);
    shape->Invalidate();
}

// Call before write(), while the shape still holds the old ring. A new edit drops the redo steps,
// which no longer follow from the current outline.
void TPlanEditor::remember() {
    undoStack.push_back(ring());
    redoStack.clear();
}

gis::TGIS_Shape* TPlanEditor::createShape(gis::TGIS_LayerVector* layer, bool isPolygon,
                                          const gis::TGIS_Point& first) {
    endEdit();
    if (!layer)
        return nullptr;
    polygon = isPolygon;
    const auto dim = layer->DefaultDimension;
    shape = layer->CreateShape(isPolygon ? gis::gisShapeTypePolygon : gis::gisShapeTypeArc, dim);
    const gis::TGIS_Point p = snap(first);
    // Written directly, without remember(), so undo cannot go back past the first point.
    write({{p.X, p.Y, 0, 0}});
    before.reset();
    undoStack.clear();
    redoStack.clear();
    return shape;
}

void TPlanEditor::addPoint(const gis::TGIS_Point& p) {
    if (!shape)
        return;
    remember();
    Ring r = ring();
    const gis::TGIS_Point q = snap(p);
    r.push_back({q.X, q.Y, 0, 0});
    write(r);
}

// An index past the end appends instead: index 9 on a ring of 3 adds a fourth point. Replacing a
// point keeps its Z and M.
void TPlanEditor::setPoint(int index, const gis::TGIS_Point& p) {
    Ring r = ring();
    if (index < 0)
        return;
    const gis::TGIS_Point q = snap(p);
    if (index >= int(r.size()))
        r.push_back({q.X, q.Y, 0, 0});
    else
        r[size_t(index)] = {q.X, q.Y, r[size_t(index)].Z, r[size_t(index)].M};
    write(r);
}

void TPlanEditor::deletePoint(int index) {
    Ring r = ring();
    if (index < 0 || index >= int(r.size()))
        return;
    remember();
    r.erase(r.begin() + index);
    write(r);
}

void TPlanEditor::editShape(gis::TGIS_Shape* s, int) {
    endEdit();
    if (!s)
        return;
    shape = s;
    polygon = s->ShapeType() == gis::gisShapeTypePolygon;
    // This copy is what revert() restores; a shape from createShape() has none.
    before = s->CreateCopy();
    undoStack.clear();
    redoStack.clear();
}

// Only the editing state is dropped; changes already written stay in the shape.
void TPlanEditor::endEdit() {
    shape = nullptr;
    before.reset();
    undoStack.clear();
    redoStack.clear();
}

void TPlanEditor::revert() {
    if (shape && before)
        shape->CopyGeometry(*before);
    if (shape)
        shape->Invalidate();
}

void TPlanEditor::deleteShape() {
    if (shape && shape->Layer())
        shape->Layer()->Delete(shape->Uid());
    shape = nullptr;
    before.reset();
}

int TPlanEditor::pointCount() const {
    return int(ring().size());
}

// A bad index yields a default point, so check against pointCount() first.
gis::TGIS_Point TPlanEditor::point(int index) const {
    const Ring r = ring();
    return index >= 0 && index < int(r.size()) ? r[size_t(index)].toPoint() : gis::TGIS_Point{};
}

void TPlanEditor::beginDrag(int index) {
    if (!shape || index < 0 || index >= pointCount())
        return;
    dragIndex = index;
    // Starting from the current position means a drop without any move leaves the vertex in place.
    dragPoint = point(index);
    viewer->FreezeLayers(true);
}

void TPlanEditor::dragTo(const gis::TGIS_Point& p) {
    if (dragIndex < 0)
        return;
    dragPoint = snap(p);
    QPolygon outline;
    const Ring r = ring();
    // The stored ring is still unmoved during a drag, so the dragged position is substituted here
    // for the preview.
    for (size_t i = 0; i < r.size(); ++i)
        outline << viewer->MapToScreen(int(i) == dragIndex ? dragPoint : r[i].toPoint());
    if (polygon && !outline.isEmpty())
        outline << outline.front();
    viewer->ClearXor();
    viewer->XorPolyline(outline, false, 2);
}

void TPlanEditor::endDrag() {
    if (dragIndex < 0)
        return;
    // The ring still has its position from before the drag, so one undo step reverses the whole
    // move.
    remember();
    const int index = dragIndex;
    dragIndex = -1;
    viewer->ClearXor();
    viewer->FreezeLayers(false);
    Ring r = ring();
    r[size_t(index)] = {dragPoint.X, dragPoint.Y, r[size_t(index)].Z, r[size_t(index)].M};
    write(r);
}

void TPlanEditor::undo() {
    if (undoStack.empty())
        return;
    // Pushed directly because remember() would clear the redo stack.
    redoStack.push_back(ring());
    // The entry is written before it is popped, as back() refers to the element inside the stack.
    write(undoStack.back());
    undoStack.pop_back();
}

void TPlanEditor::redo() {
    if (redoStack.empty())
        return;
    undoStack.push_back(ring());
    write(redoStack.back());
    redoStack.pop_back();
}

} // namespace plandesk
