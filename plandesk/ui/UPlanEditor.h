#pragma once
// The drawing editor of the plan viewer: draws a new line or polygon on a layer point by point,
// edits the vertices of an existing shape, snaps points to the vertices and edges of a snap
// layer within a margin in screen pixels, and keeps a point-level undo and redo. The shape under
// construction lives in its layer (a polygon stays closed); revert() puts an edited shape back
// as it was when the edit started.

#include "GisTypes.h"

#include <memory>
#include <vector>

namespace gis {
class TGIS_LayerVector;
class TGIS_Shape;
class TGIS_ViewerWnd;
} // namespace gis

namespace plandesk {

class TPlanEditor {
public:
    explicit TPlanEditor(gis::TGIS_ViewerWnd* viewer);
    ~TPlanEditor();

    void setSnapLayer(gis::TGIS_LayerVector* layer, int marginPixels) {
        snapLayer = layer;
        snapMargin = marginPixels;
    }
    gis::TGIS_LayerVector* getSnapLayer() const { return snapLayer; }
    // The point snapped to the nearest vertex, else the nearest edge, of the snap layer.
    gis::TGIS_Point snap(const gis::TGIS_Point& p) const;

    gis::TGIS_Shape* createShape(gis::TGIS_LayerVector* layer, bool polygon, const gis::TGIS_Point& first);
    void addPoint(const gis::TGIS_Point& p);
    void setPoint(int index, const gis::TGIS_Point& p);
    void deletePoint(int index);
    void editShape(gis::TGIS_Shape* shape, int part = 0);
    void endEdit();
    void revert();
    // Removes the shape under construction from its layer.
    void deleteShape();

    bool inEdit() const { return shape != nullptr; }
    gis::TGIS_Shape* currentShape() const { return shape; }
    // Points drawn, without the closing point of a polygon.
    int pointCount() const;
    int pointIndex() const { return pointCount() - 1; }
    gis::TGIS_Point point(int index) const;

    // Dragging a vertex: the map stays as it was painted and the edited outline follows the
    // mouse on the viewer's overlay; endDrag puts the vertex at its last snapped position.
    void beginDrag(int index);
    void dragTo(const gis::TGIS_Point& p);
    void endDrag();
    bool dragging() const { return dragIndex >= 0; }

    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    void undo();
    void redo();

private:
    using Ring = std::vector<gis::TGIS_Point3D>;
    Ring ring() const;
    void write(const Ring& r);
    void remember();

    gis::TGIS_ViewerWnd* viewer;
    gis::TGIS_LayerVector* snapLayer = nullptr;
    int snapMargin = 10;
    gis::TGIS_Shape* shape = nullptr;
    bool polygon = false;
    std::unique_ptr<gis::TGIS_Shape> before;
    std::vector<Ring> undoStack, redoStack;
    int dragIndex = -1;
    gis::TGIS_Point dragPoint;
};

} // namespace plandesk
