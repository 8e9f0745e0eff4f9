#pragma once
// The interactive shape editor: builds a new shape of a layer point by point, or edits the
// vertices of an existing one. New points go after the active point (or at the end), the point
// after the active one can be removed, and an edit can be reverted to the geometry it started
// with (a shape the editor created is then removed from its layer). Works on the first part.

#include "GisShape.h"

#include <vector>

namespace gis {

class TGIS_LayerVector;

enum TGIS_EditorMode {
    gisEditorModeDefault = 0,          // new points at the end
    gisEditorModeAfterActivePoint = 1, // new points right after the active point
    gisEditorModeNearestPoint = 2,     // new points after the nearest vertex
    gisEditorModeReshape = 3,          // existing vertices edited, new ones after the active one
};

class TGIS_Editor {
public:
    TGIS_EditorMode Mode = gisEditorModeDefault;
    // Whether vertices keep and show their Z and M while edited (hidden: edited in 2D).
    bool ShowPoints3D = true;

    // Starts a new shape of the type on the layer with one point; ends any edit first.
    TGIS_Shape* CreateShape(TGIS_LayerVector& layer, const TGIS_Point& first, TGIS_ShapeType type);
    // Starts editing an existing shape of a layer; its geometry is kept for RevertShape.
    void EditShape(TGIS_Shape& shape);
    // Adds a vertex by the mode; the new point becomes the active one.
    void AddPoint(const TGIS_Point& p);
    // Moves the active vertex.
    void MovePoint(const TGIS_Point& p);
    // Makes the vertex nearest to p active; -1 when there is no vertex.
    int SelectNearestPoint(const TGIS_Point& p);
    // Removes the vertex after the active one (the first when the active one is the last).
    void DeletePoint();
    // Gives the shape back the geometry it had when the edit began; a created shape is deleted.
    void RevertShape();
    // Deletes the edited shape from its layer and ends the edit.
    void DeleteShape();
    void EndEdit();

    bool InEdit() const { return shape_ != nullptr; }
    TGIS_Shape* CurrentShape() const { return shape_; }
    bool IsNewShape() const { return created_; }
    int ActivePoint() const { return active_; }
    void SetActivePoint(int i);
    // Vertices of the edited part without the closing point of a polygon.
    int PointCount() const;

private:
    std::vector<TGIS_Point3D> openRing() const;
    void store(std::vector<TGIS_Point3D> ring);

    TGIS_Shape* shape_ = nullptr;
    TGIS_LayerVector* layer_ = nullptr;
    bool created_ = false;
    int active_ = -1;
    std::vector<std::vector<TGIS_Point3D>> original_;
};

} // namespace gis
