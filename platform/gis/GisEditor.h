#pragma once
// The interactive shape editor: builds a new line or polygon of a layer point by point, or edits
// the vertices of one part of an existing shape. New points go after the active point (or at the
// end), points can be inserted, moved and deleted at an index, every point change can be undone
// and redone, points can snap to the vertices or segments of another layer, and an edit can be
// reverted to the geometry it started with (a shape the editor created is then removed).

#include "GisShape.h"

#include <functional>
#include <memory>
#include <vector>

namespace gis {

class TGIS_LayerVector;

enum TGIS_EditorMode {
    gisEditorModeDefault = 0,          // new points at the end
    gisEditorModeAfterActivePoint = 1, // new points right after the active point
    gisEditorModeNearestPoint = 2,     // new points after the nearest vertex
    gisEditorModeReshape = 3,          // existing vertices edited, new ones after the active one
};

enum TGIS_EditorSnapType {
    gisSnapTypePoint = 0, // to the vertices of the snap layer
    gisSnapTypeLine = 1,  // to its vertices first, else to the nearest point of a segment
};

class TGIS_Editor {
public:
    TGIS_EditorMode Mode = gisEditorModeDefault;
    // Shown: vertices are edited with their Z and M. Hidden: only X and Y change; a moved vertex
    // keeps its Z and M and a new one takes those of the vertex it follows.
    bool ShowPoints3D = true;

    // Snapping of added and moved points; no layer, no snapping. A negative margin is in screen
    // pixels and needs the viewer's zoom (pixels per map unit); a positive one is in map units.
    TGIS_LayerVector* SnapLayer = nullptr;
    TGIS_EditorSnapType SnapType = gisSnapTypePoint;
    double SnapMargin = -10;
    double Zoom = 1;

    // Called when an edit that changed something ends (EndEdit or DeleteShape, not a revert):
    // before is a copy of the shape as the edit began (null for a created shape), after a copy
    // of it as it ends (null when it was deleted).
    std::function<void(const TGIS_Shape* before, const TGIS_Shape* after)> OnEditFinished;

    // Starts a new shape of the type on the layer with one point; ends any edit first.
    TGIS_Shape* CreateShape(TGIS_LayerVector& layer, const TGIS_Point& first, TGIS_ShapeType type);
    // Starts editing one part of an existing shape; its geometry is kept for RevertShape.
    void EditShape(TGIS_Shape& shape, int part = 0);
    // Adds a vertex by the mode; the new point becomes the active one.
    void AddPoint(const TGIS_Point& p);
    void AddPoint3D(const TGIS_Point3D& p);
    // Inserts a vertex before index at (0..PointCount); it becomes the active one.
    void InsertPoint(int at, const TGIS_Point& p);
    // Moves the active vertex.
    void MovePoint(const TGIS_Point& p);
    void MovePoint3D(const TGIS_Point3D& p);
    // Makes the vertex nearest to p active; -1 when there is no vertex.
    int SelectNearestPoint(const TGIS_Point& p);
    // Removes the vertex after the active one (the first when the active one is the last).
    void DeletePoint();
    // Removes the vertex at index i; the active point stays on the same vertex when it can.
    void DeletePointAt(int i);
    // Gives the shape back the geometry it had when the edit began; a created shape is deleted.
    void RevertShape();
    // Deletes the edited shape from its layer and ends the edit.
    void DeleteShape();
    void EndEdit();

    // Point-level history of the current edit; cleared when the edit ends.
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    void Undo();
    void Redo();

    // The point p snaps to, or p itself when nothing of the snap layer is within the margin.
    // The edited shape is never a target.
    TGIS_Point SnapPoint(const TGIS_Point& p) const;

    bool InEdit() const { return shape_ != nullptr; }
    TGIS_Shape* CurrentShape() const { return shape_; }
    int CurrentPart() const { return part_; }
    bool IsNewShape() const { return created_; }
    int ActivePoint() const { return active_; }
    void SetActivePoint(int i);
    // Vertices of the edited part without the closing point of a polygon.
    int PointCount() const;

private:
    struct State {
        std::vector<TGIS_Point3D> ring;
        int active;
    };
    std::vector<TGIS_Point3D> openRing() const;
    void store(std::vector<TGIS_Point3D> ring);
    void change(std::vector<TGIS_Point3D> ring, int active);
    TGIS_Point3D placed(const TGIS_Point3D& p, const TGIS_Point3D* like) const;
    void finish(bool notify);
    bool moved() const;

    TGIS_Shape* shape_ = nullptr;
    TGIS_LayerVector* layer_ = nullptr;
    bool created_ = false;
    bool changed_ = false;
    int part_ = 0;
    int active_ = -1;
    std::vector<std::vector<TGIS_Point3D>> original_;
    std::unique_ptr<TGIS_Shape> before_;
    std::vector<State> undo_, redo_;
};

} // namespace gis
