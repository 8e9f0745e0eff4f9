#pragma once
// The map viewer widget: a list of layers in z-order (ZOrder 0 is drawn on top), visible and
// full extents, zoom (pixels per map unit) and scale, rotation about a point, a nested update
// lock, the mouse and keyboard events callers bind, painting from a render snapshot, image
// export and printing into a rectangle. A project file opened here creates its layers.

#include "GisProject.h"
#include "GisRenderer.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QPaintDevice;

namespace gis {

enum TGIS_ViewerMode { gisSelect = 0, gisDrag, gisZoom, gisEdit, gisUserDefined };
enum TGIS_RendererMode { gisGDI32 = 0, gisGDIPLUS };

class TGIS_ViewerWnd : public QWidget {
    Q_OBJECT
public:
    explicit TGIS_ViewerWnd(QWidget* parent = nullptr);
    ~TGIS_ViewerWnd() override;

    // Layers
    void Add(std::shared_ptr<TGIS_Layer> layer);                // on top; replaces nothing
    std::shared_ptr<TGIS_Layer> Get(const QString& name) const; // exact name, then ignoring case
    std::shared_ptr<TGIS_Layer> GetExact(const QString& name) const;
    void Delete(const QString& name); // removes the layer of that name (ignoring case)
    void DeleteAll();
    int ItemsCount() const { return static_cast<int>(items_.size()); }
    // Items(0) is drawn first (bottom), Items(ItemsCount()-1) last (top).
    std::shared_ptr<TGIS_Layer> Items(int i) const { return items_.at(i); }
    int ZOrder(const TGIS_Layer* layer) const;    // -1 when not in the viewer
    void SetZOrder(TGIS_Layer* layer, int order); // clamped to the list
    bool IsEmpty() const { return items_.empty(); }

    // Project
    void Open(const QString& path, bool strict = false); // throws EGIS_Exception
    void Close();
    TGIS_Project& Project() { return project_; }
    GisIniFile& ProjectFile() { return project_.ProjectFile(); }
    // The map's error list: layers the project could not open, and layers refused or failing
    // while drawn ("Couche NAME : message"), each once.
    QStringList OpenErrors() const { return openErrors_; }
    // The pies and label boxes of the last frame drawn, on the device, in drawing order.
    const std::vector<GisDrawnItem>& LastDrawn() const { return lastDrawn_; }

    // Coordinate system of the map
    TGIS_CSCoordinateSystem CS;

    // Extents (visible extent in the rotated frame)
    TGIS_Extent Extent() const; // all layers
    TGIS_Extent VisibleExtent() const { return vp().visibleExtent(); }
    void SetVisibleExtent(const TGIS_Extent& e);
    TGIS_Extent UnrotatedVisibleExtent() const { return vp().mapExtent(); }
    TGIS_Extent RotatedExtent(const TGIS_Extent& e) const;   // map -> rotated frame
    TGIS_Extent UnrotatedExtent(const TGIS_Extent& e) const; // rotated frame -> map
    // The view stays inside this extent (rotated frame) and cannot zoom out beyond it; the
    // whole world lifts the limit. Applied at the next change of the view.
    TGIS_Extent RestrictedExtent = GisWholeWorld();
    void FullExtent();

    double Zoom() const { return zoom_; }
    void SetZoom(double z);
    double ScaleAsFloat() const { return vp().scale(); }
    void SetScaleAsFloat(double s);
    // Zooms by factor (>1 closer) keeping the map point under the screen point in place.
    void ZoomBy(double factor, const QPoint& screen);
    TGIS_Point Center() const { return center_; }
    void SetCenter(const TGIS_Point& p);
    void CenterViewport(const TGIS_Point& p) { SetCenter(p); }

    double RotationAngle() const { return rotation_; }
    void SetRotationAngle(double radians);
    TGIS_Point RotationPoint() const { return rotationPoint_; }
    void SetRotationPoint(const TGIS_Point& p);

    QPoint MapToScreen(const TGIS_Point& p) const;
    TGIS_Point ScreenToMap(const QPoint& p) const;
    QPointF MapToScreenF(const TGIS_Point& p) const { return vp().mapToScreen(p); }
    TGIS_Point ScreenToMapF(const QPointF& p) const { return vp().screenToMap(p); }

    // Update lock: nested; the last Unlock repaints and reports an extent change.
    void Lock();
    void Unlock();
    bool IsLocked() const { return lock_ > 0; }
    bool IsBusy() const { return painting_; }
    void InvalidateWholeMap();
    void Invalidate() { InvalidateWholeMap(); }
    // Repaints the screen part of a map extent (rotated frame) at the next paint.
    void InvalidateExtent(const TGIS_Extent& e);
    // Repaints now (unless locked).
    void Refresh();
    // Writes every modified vector layer's data (file layers write their files).
    void SaveAll();

    // Modes and look
    TGIS_ViewerMode Mode = gisSelect;
    TGIS_RendererMode RenderingMode = gisGDIPLUS;
    GisSelectionStyle Selection;
    QColor Color = Qt::white;
    double PixelsPerInch() const { return ppi_; }
    void SetPixelsPerInch(double ppi) { ppi_ = ppi; }
    bool Is3DCapable() const { return false; }
    // Cursor by number of the screen cursor table (GisCursors.h); 0 is the arrow.
    void SetCursorId(int id);
    int CursorId() const { return cursorId_; }

    // Canvas: the painter of the paint in progress (paint hooks, after-paint), null otherwise.
    QPainter* Canvas() const { return canvas_; }
    // Inverting strokes over the map, as rubber bands use them: giving the same figure again
    // takes it away, as drawing twice with an inverting pen does.
    void XorRect(const QRect& r, bool dashed = false);
    void XorPolyline(const QPolygon& line, bool dashed = false, int width = 1);
    void ClearXor();
    int XorCount() const { return static_cast<int>(xor_.size()); }

    // Events
    std::function<void(TGIS_ViewerWnd*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>
        OnMouseDown;
    std::function<void(TGIS_ViewerWnd*, Qt::MouseButton, Qt::KeyboardModifiers, int, int)>
        OnMouseUp;
    std::function<void(TGIS_ViewerWnd*, Qt::KeyboardModifiers, int, int)> OnMouseMove;
    std::function<void(TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint, bool&)> OnMouseWheelUp;
    std::function<void(TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint, bool&)> OnMouseWheelDown;
    std::function<void(TGIS_ViewerWnd*, quint16&, Qt::KeyboardModifiers)> OnKeyDown;
    std::function<void(TGIS_ViewerWnd*, quint16&, Qt::KeyboardModifiers)> OnKeyUp;
    std::function<void(TGIS_ViewerWnd*, QChar&)> OnKeyPress;
    std::function<void(TGIS_ViewerWnd*, QPainter&)> OnAfterPaint;
    std::function<void(TGIS_ViewerWnd*)> OnVisibleExtentChange;
    std::function<void(TGIS_ViewerWnd*, QObject* source, int, int, bool& accept)> OnDragOver;
    std::function<void(TGIS_ViewerWnd*, QObject* source, int, int)> OnDragDrop;
    std::function<void(TGIS_ViewerWnd*)> OnDragLeave;

    // Output
    // Renders extent into a picture of width x height at dpi and saves it (format from the
    // extension, quality = compression); throws EGIS_Exception when it cannot be written.
    void ExportToImage(const QString& path, const TGIS_Extent& extent, int width, int height,
                       int compression = 100, int subformat = 0, int dpi = 96);
    QImage RenderToImage(const TGIS_Extent& extent, int width, int height, int dpi = 96);
    // Draws extent into rect of a paint device at ppi; returns the print scale.
    double PrintDC(QPaintDevice* device, int ppi, const QRect& rect, const TGIS_Extent& extent);

    // Picture of the current view as painted (for tests and snapshots).
    QImage Snapshot();

    // While frozen, repaints reuse the picture of the layers taken when freezing, with the
    // after-paint hook and the XOR figures still drawn live (editors dragging a vertex); off by
    // default. Unfreezing repaints from the layers.
    void FreezeLayers(bool on);
    bool LayersFrozen() const { return frozen_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void wheelEvent(QWheelEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dragLeaveEvent(QDragLeaveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    GisViewport vp() const;
    void changed();
    void reportExtent();
    void renderInto(QPainter& p, const GisViewport& v);
    void listError(const TGIS_Layer* layer, const QString& message);
    void listFilterErrors();
    void applyRestriction();
    void drawXor(QPainter& p) const;
    struct XorFigure {
        QPolygon points;
        bool closed;
        bool dashed;
        int width;
        bool operator==(const XorFigure& o) const {
            return points == o.points && closed == o.closed && dashed == o.dashed &&
                   width == o.width;
        }
    };
    void toggleXor(const XorFigure& f);
    std::vector<XorFigure> xor_;
    QPainter* canvas_ = nullptr;
    int cursorId_ = 0;
    friend void gisViewerInvalidate(TGIS_ViewerWnd*);

    std::vector<std::shared_ptr<TGIS_Layer>> items_;
    TGIS_Project project_;
    QStringList openErrors_;
    std::vector<GisDrawnItem> lastDrawn_;
    TGIS_Point center_;
    double zoom_ = 1;
    double rotation_ = 0;
    TGIS_Point rotationPoint_;
    double ppi_ = 96;
    int lock_ = 0;
    bool pendingRepaint_ = false;
    bool painting_ = false;
    TGIS_Extent lastReported_ = GisNoWorld();
    QPoint dragStart_;
    TGIS_Point dragCenter_;
    bool dragging_ = false;
    bool frozen_ = false;
    QImage frozenImage_;
};

} // namespace gis
