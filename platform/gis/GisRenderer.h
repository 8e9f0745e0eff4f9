#pragma once
// Drawing of layers with QPainter, without widgets: a viewport (map <-> device transform with
// zoom and rotation), a render snapshot taken before drawing (layers in drawing order and the
// shapes each one shows), and the painter that draws areas, lines, markers, pies and labels.
// Paint hooks of vector layers run during drawing and draw through TGIS_Shape::Draw.

#include "GisLayer.h"
#include "GisLayerVector.h"

#include <QColor>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <vector>

namespace gis {

class GisViewport {
public:
    // Extent in the rotated frame; zoom in device pixels per map unit.
    TGIS_Point center;
    double zoom = 1;
    QSizeF size;
    QPointF origin; // device position of the drawing rectangle's top-left corner
    double rotation = 0;
    TGIS_Point rotationPoint;
    double ppi = 96;
    // the map's system: layers in another one are converted to it while drawn
    TGIS_CSCoordinateSystem cs;

    // Zooms so that extent (rotated frame) fits the device rectangle, centred.
    void fit(const TGIS_Extent& extent);
    TGIS_Extent visibleExtent() const; // rotated frame
    TGIS_Extent mapExtent() const;     // bounding box in map coordinates
    QPointF mapToScreen(const TGIS_Point& p) const;
    TGIS_Point screenToMap(const QPointF& p) const;
    TGIS_Point rotate(const TGIS_Point& p) const;   // map -> rotated frame
    TGIS_Point unrotate(const TGIS_Point& p) const; // rotated frame -> map
    // Map scale (1:n given as 1/n), the map unit being the metre.
    double scale() const { return zoom * 0.0254 / ppi; }
    double pixelsFor(int size) const; // parameter size: negative pixels, positive twips
};

struct GisSelectionStyle {
    QColor color = Qt::red;
    int width = -2;
    int transparency = 50; // percent opaque of the fill
    bool outlineOnly = false;
};

struct GisLayerSnapshot {
    std::shared_ptr<TGIS_Layer> layer;
    std::vector<TGIS_Shape*> shapes; // in layer order
    GisCSTransform toMap;            // layer system -> map system
};

struct GisLayerFailure {
    std::shared_ptr<TGIS_Layer> layer;
    QString message;
};

// What a frame drew where, on the device, in drawing order: the pies of the charts and the
// boxes of the labels.
struct GisDrawnItem {
    enum Kind { Pie, Label };
    Kind kind;
    QRectF rect;  // a pie's square; a label's written lines, or its box when it has a background
    QString text; // a label's text
};

struct GisRenderSnapshot {
    GisViewport viewport;
    std::vector<GisLayerSnapshot> layers; // bottom first
    std::vector<GisLayerFailure> refused; // left out: a filter of theirs does not parse
};

class GisPainter {
public:
    GisPainter(QPainter& p, const GisViewport& vp, const GisSelectionStyle& sel, bool antialias);
    void drawLayer(const GisLayerSnapshot& layer);
    // Queued pies, after every layer's shapes so that none hides them, each where it meets no
    // label of another shape; then the queued labels, a shape's own beside its pie.
    void drawPies();
    void drawLabels();
    const std::vector<GisDrawnItem>& drawn() const { return drawn_; }
    // Draws one shape with its own parameters (set by a hook) or the current section.
    void drawShape(TGIS_Shape& shape);
    QPainter& painter() { return p_; }
    const GisViewport& viewport() const { return vp_; }

private:
    const TGIS_ParamsSection* sectionFor(const TGIS_LayerVector& layer, const TGIS_Shape& s) const;
    void drawGeometry(const TGIS_Shape& s, const TGIS_ParamsSection& sec);
    void queuePie(const TGIS_Shape& s, const TGIS_ParamsSection& sec);
    void queueLabel(const TGIS_Shape& s, const TGIS_ParamsSection& sec);
    QPainterPath pathOf(const TGIS_Shape& s) const;
    // a vertex of the current layer on the device
    QPointF toScreen(const TGIS_Point& p) const {
        if (!toMap_)
            return vp_.mapToScreen(p);
        TGIS_Point q = p;
        toMap_->tryForward(q);
        return vp_.mapToScreen(q);
    }
    QPointF toScreen(const TGIS_Point3D& p) const { return toScreen(p.toPoint()); }

    QPainter& p_;
    GisViewport vp_;
    GisSelectionStyle sel_;
    bool antialias_;
    double cosR_ = 1, sinR_ = 0;
    const TGIS_ParamsSection* current_ = nullptr;
    const GisCSTransform* toMap_ = nullptr;
    struct LabelJob {
        QString text;
        TGIS_ParamsLabel params;
        QPointF anchor;
        bool allocate;
        QRectF around; // the pie of its shape: the label's position is taken from its edges
    };
    struct PieJob {
        QList<double> values;
        double total;
        double size;
        QPointF centre;
        QPainterPath shape; // on the device: the pie stays inside it when it moves
        int label;          // its shape's label job, or -1
    };
    // The box of a label on the device, the measures of its lines and where they are written.
    QRectF labelBox(const LabelJob& job, QList<double>* widths, QList<double>* heights,
                    double* textHeight, QRectF* text);
    const std::pair<QFont, QFontMetricsF>& pixelFont(const QFont& pointFont);
    std::vector<LabelJob> labels_;
    std::vector<PieJob> pies_;
    std::vector<GisDrawnItem> drawn_;
    QHash<QString, std::pair<QFont, QFontMetricsF>> fonts_;
};

class GisRenderer {
public:
    // layers: bottom first. Keeps visible layers whose scale range holds the viewport's scale
    // and whose filters parse.
    static GisRenderSnapshot snapshot(const std::vector<std::shared_ptr<TGIS_Layer>>& layers,
                                      const GisViewport& vp);
    // Draws every layer of the snapshot; a layer whose drawing fails stops there and the others
    // are drawn. Returns the refused and the failed layers; the painter is left as it was given.
    // drawn, when given, receives what the frame drew where.
    static std::vector<GisLayerFailure> render(QPainter& p, const GisRenderSnapshot& snap,
                                               const GisSelectionStyle& sel, bool antialias,
                                               const QColor& background = Qt::white,
                                               std::vector<GisDrawnItem>* drawn = nullptr);
};

} // namespace gis
