/*
 * Shows a stack of map layers in a Qt widget and lets the user pan and zoom it. The view is a
 * centre, a zoom in pixels per map unit and a rotation; vp() packs them into a GisViewport for
 * each computation, and center_ lives in the rotated frame. Changes of zoom or centre go through
 * applyRestriction, then changed, then reportExtent, while Lock and Unlock hold back the repaint
 * and the report. A paint draws the layers or the frozen image, then OnAfterPaint, then the XOR
 * figures on top.
 */
#include "GisViewerWnd.h"

#include "GisCursors.h"
#include "GisEventGuard.h"
#include "GisViewerHost.h"

#include <QDragMoveEvent>
#include <QFileInfo>
#include <QImageWriter>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace gis {

// Routes a layer's repaint request through changed, so that it respects Lock like the viewer's own
// requests.
void gisViewerInvalidate(TGIS_ViewerWnd* v) {
    v->changed();
}

TGIS_ViewerWnd::TGIS_ViewerWnd(QWidget* parent) : QWidget(parent) {
    // The hooks are process-wide, but both receive the viewer as an argument, so the same
    // functions serve several viewers and setting them again is harmless.
    GisViewerHost::setHook(&gisViewerInvalidate);
    GisViewerHost::setCSHook(
        [](const TGIS_ViewerWnd* v) -> const TGIS_CSCoordinateSystem* { return &v->CS; });
    GisScreenCursors::RegisterViewerCursors();
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    // Qt no longer clears the background before a paint, so painting has to cover the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TGIS_ViewerWnd::~TGIS_ViewerWnd() {
    // Layers are shared and may outlive the viewer; clearing their pointer keeps them from calling
    // a destroyed widget.
    for (auto& l : items_)
        l->setViewer(nullptr);
}

GisViewport TGIS_ViewerWnd::vp() const {
    GisViewport v;
    v.center = center_;
    v.zoom = zoom_;
    // A side of at least 1 keeps a collapsed widget from giving the viewport a zero size.
    v.size = QSizeF(std::max(1, width()), std::max(1, height()));
    v.rotation = rotation_;
    v.rotationPoint = rotationPoint_;
    v.ppi = ppi_;
    v.cs = CS;
    return v;
}

void TGIS_ViewerWnd::changed() {
    if (lock_ > 0) {
        pendingRepaint_ = true;
        return;
    }
    update();
}

void TGIS_ViewerWnd::reportExtent() {
    const TGIS_Extent e = VisibleExtent();
    if (e == lastReported_)
        return;
    // Stored before the callback runs, so a handler that leads back here with the same extent does
    // not call itself again.
    lastReported_ = e;
    if (OnVisibleExtentChange)
        OnVisibleExtentChange(this);
}

void TGIS_ViewerWnd::Add(std::shared_ptr<TGIS_Layer> layer) {
    if (!layer)
        return;
    const bool first = items_.empty();
    layer->setViewer(this);
    items_.push_back(layer);
    // The first layer with a known system gives it to the map. This precedes the framing below,
    // which asks for the layer's projected extent.
    if (CS.IsUnknown() && !layer->CS().IsUnknown())
        CS = layer->CS();
    if (first) {
        try {
            const TGIS_Extent e = layer->ProjectedExtent();
            if (!e.isEmpty())
                SetVisibleExtent(e);
        } catch (const EGIS_Exception&) {
            // a layer whose extent cannot be converted does not frame the view
        }
    }
    changed();
}

std::shared_ptr<TGIS_Layer> TGIS_ViewerWnd::GetExact(const QString& name) const {
    for (const auto& l : items_)
        if (l->Name == name)
            return l;
    return nullptr;
}

std::shared_ptr<TGIS_Layer> TGIS_ViewerWnd::Get(const QString& name) const {
    // An exact match anywhere in the list wins over an earlier one that differs only in case.
    if (auto l = GetExact(name))
        return l;
    for (const auto& l : items_)
        if (l->Name.compare(name, Qt::CaseInsensitive) == 0)
            return l;
    return nullptr;
}

void TGIS_ViewerWnd::Delete(const QString& name) {
    auto l = Get(name);
    if (!l)
        return;
    // l is a shared pointer of its own, so the layer stays alive until the method ends, even once
    // erased from the list.
    l->setViewer(nullptr);
    items_.erase(std::find(items_.begin(), items_.end(), l));
    changed();
}

void TGIS_ViewerWnd::DeleteAll() {
    for (auto& l : items_)
        l->setViewer(nullptr);
    items_.clear();
    changed();
}

int TGIS_ViewerWnd::ZOrder(const TGIS_Layer* layer) const {
    // Order 0 is the last item of the list: with three layers, the first one added has order 2.
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == layer)
            return static_cast<int>(items_.size() - 1 - i);
    return -1;
}

void TGIS_ViewerWnd::SetZOrder(TGIS_Layer* layer, int order) {
    const int current = ZOrder(layer);
    if (current < 0)
        return;
    const int n = static_cast<int>(items_.size());
    order = std::clamp(order, 0, n - 1);
    auto it = items_.begin() + (n - 1 - current);
    auto keep = *it;
    items_.erase(it);
    // The index formula still holds after the erase because the insertion restores the count. With
    // four layers, moving index 0 (order 3) to order 1 inserts at index 2, which is order 1 again.
    items_.insert(items_.begin() + (n - 1 - order), keep);
    changed();
}

void TGIS_ViewerWnd::Open(const QString& path, bool strict) {
    // The lock folds the removal, the additions and the framing into one repaint and one extent
    // report.
    Lock();
    try {
        TGIS_Project project(path);
        openErrors_.clear();
        // The new layers are made before DeleteAll, so a project that fails to load leaves the
        // current layers in place.
        auto layers = project.CreateLayers(strict, &openErrors_);
        DeleteAll();
        project_ = std::move(project);
        for (auto& l : layers)
            Add(l);
        listFilterErrors();
        FullExtent();
    } catch (...) {
        // Without this the lock count would stay raised after a failure and the viewer would stop
        // repainting.
        Unlock();
        throw;
    }
    Unlock();
}

void TGIS_ViewerWnd::Close() {
    DeleteAll();
    project_ = TGIS_Project();
    CS = TGIS_CSUnknownCoordinateSystem();
}

TGIS_Extent TGIS_ViewerWnd::Extent() const {
    // With no usable layer the result stays empty, and SetVisibleExtent ignores an empty extent.
    TGIS_Extent e = GisNoWorld();
    for (const auto& l : items_) {
        try {
            e.include(l->ProjectedExtent());
        } catch (const EGIS_Exception&) {
            // left out: its extent has no place in the map's system
        }
    }
    return e;
}

// Expects an extent in the rotated frame, as FullExtent passes it. The fit is done on a copy of
// the viewport, from which only centre and zoom are taken back.
void TGIS_ViewerWnd::SetVisibleExtent(const TGIS_Extent& e) {
    if (e.isEmpty())
        return;
    GisViewport v = vp();
    v.fit(e);
    center_ = v.center;
    zoom_ = v.zoom;
    applyRestriction();
    changed();
    if (lock_ == 0)
        reportExtent();
}

TGIS_Extent TGIS_ViewerWnd::RotatedExtent(const TGIS_Extent& e) const {
    if (rotation_ == 0 || e.isEmpty())
        return e;
    GisViewport v = vp();
    TGIS_Extent out = GisNoWorld();
    // The result is the upright box around the four turned corners, so it can grow: a 2 x 2 square
    // turned by 45 degrees gives a box about 2.83 wide. Turning that box back with UnrotatedExtent
    // therefore does not restore the original.
    for (const TGIS_Point& p : {TGIS_Point{e.XMin, e.YMin}, TGIS_Point{e.XMin, e.YMax},
                                TGIS_Point{e.XMax, e.YMin}, TGIS_Point{e.XMax, e.YMax}})
        out.include(v.rotate(p));
    return out;
}

TGIS_Extent TGIS_ViewerWnd::UnrotatedExtent(const TGIS_Extent& e) const {
    if (rotation_ == 0 || e.isEmpty())
        return e;
    GisViewport v = vp();
    TGIS_Extent out = GisNoWorld();
    for (const TGIS_Point& p : {TGIS_Point{e.XMin, e.YMin}, TGIS_Point{e.XMin, e.YMax},
                                TGIS_Point{e.XMax, e.YMin}, TGIS_Point{e.XMax, e.YMax}})
        out.include(v.unrotate(p));
    return out;
}

void TGIS_ViewerWnd::FullExtent() {
    SetVisibleExtent(RotatedExtent(Extent()));
}

void TGIS_ViewerWnd::SetZoom(double z) {
    // Written as !(z > 0) so that NaN is refused as well.
    if (!(z > 0) || !std::isfinite(z))
        return;
    zoom_ = z;
    applyRestriction();
    changed();
    if (lock_ == 0)
        reportExtent();
}

void TGIS_ViewerWnd::SetScaleAsFloat(double s) {
    // An inch is 0.0254 m, so with map units in metres a scale of 1:1000 at 96 ppi gives 0.001 *
    // 96 / 0.0254, about 3.78 pixels per unit.
    if (s > 0)
        SetZoom(s * ppi_ / 0.0254);
}

void TGIS_ViewerWnd::ZoomBy(double factor, const QPoint& screen) {
    if (!(factor > 0))
        return;
    GisViewport v = vp();
    // Must be read before zoom_ changes. In an 800-pixel-wide view at zoom 2, a cursor at x = 600
    // has dx = 200 and lies 100 units right of the centre; at zoom 4 it must lie 50 units away, so
    // the centre moves 50 units towards it.
    const TGIS_Point before = v.rotate(v.screenToMap(screen));
    zoom_ *= factor;
    // keep the rotated-frame point under the cursor
    const double dx = screen.x() - v.size.width() / 2, dy = screen.y() - v.size.height() / 2;
    center_ = {before.X - dx / zoom_, before.Y + dy / zoom_};
    // The restriction may shift the centre again, in which case the point does not stay under the
    // cursor.
    applyRestriction();
    changed();
    if (lock_ == 0)
        reportExtent();
}

void TGIS_ViewerWnd::SetCenter(const TGIS_Point& p) {
    // p is a plain map point, so it is turned into the rotated frame in which center_ is kept.
    center_ = vp().rotate(p);
    applyRestriction();
    changed();
    if (lock_ == 0)
        reportExtent();
}

void TGIS_ViewerWnd::SetRotationAngle(double radians) {
    rotation_ = radians;
    changed();
}

void TGIS_ViewerWnd::SetRotationPoint(const TGIS_Point& p) {
    rotationPoint_ = p;
    changed();
}

QPoint TGIS_ViewerWnd::MapToScreen(const TGIS_Point& p) const {
    // Rounds to whole pixels, so a trip through ScreenToMap and back to the map can be off by up
    // to half a pixel on each axis.
    return vp().mapToScreen(p).toPoint();
}
TGIS_Point TGIS_ViewerWnd::ScreenToMap(const QPoint& p) const {
    return vp().screenToMap(p);
}

void TGIS_ViewerWnd::Lock() {
    ++lock_;
}

void TGIS_ViewerWnd::Unlock() {
    // A surplus Unlock is ignored, which keeps the count from going negative. With nested locks
    // only the last Unlock goes on to repaint and report.
    if (lock_ == 0)
        return;
    if (--lock_ > 0)
        return;
    if (pendingRepaint_) {
        pendingRepaint_ = false;
        update();
    }
    update();
    reportExtent();
}

void TGIS_ViewerWnd::InvalidateWholeMap() {
    changed();
}

void TGIS_ViewerWnd::InvalidateExtent(const TGIS_Extent& e) {
    if (e.isEmpty())
        return;
    if (lock_ > 0) {
        pendingRepaint_ = true;
        return;
    }
    const GisViewport v = vp();
    // e is in the rotated frame while mapToScreen expects plain map coordinates and applies the
    // rotation itself, so it is turned back first.
    const TGIS_Extent m = UnrotatedExtent(e);
    QRectF r;
    // Under a rotation two opposite corners do not bound the area on the screen, so all four are
    // joined. The 1 x 1 size matters: a QRectF of zero size is null and the union would drop it.
    for (const TGIS_Point& p : {TGIS_Point{m.XMin, m.YMin}, TGIS_Point{m.XMax, m.YMax},
                                TGIS_Point{m.XMin, m.YMax}, TGIS_Point{m.XMax, m.YMin}})
        r |= QRectF(v.mapToScreen(p), QSizeF(1, 1));
    update(r.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void TGIS_ViewerWnd::Refresh() {
    if (lock_ > 0) {
        pendingRepaint_ = true;
        return;
    }
    // Paints before returning, whereas update() only queues a paint.
    repaint();
}

void TGIS_ViewerWnd::SaveAll() {
    for (const auto& l : items_)
        if (auto* vec = dynamic_cast<TGIS_LayerVector*>(l.get()); vec && vec->IsModified())
            vec->SaveData();
}

void TGIS_ViewerWnd::applyRestriction() {
    const TGIS_Extent& r = RestrictedExtent;
    if (r.isEmpty() || GisIsWholeWorld(r))
        return;
    GisViewport fitted = vp();
    // The zoom that fits the restricted extent is the lowest one allowed. It is settled first,
    // because the half sizes below are computed from zoom_.
    fitted.fit(r);
    if (zoom_ < fitted.zoom)
        zoom_ = fitted.zoom;
    const GisViewport v = vp();
    const double hw = v.size.width() / zoom_ / 2, hh = v.size.height() / zoom_ / 2;
    auto keepInside = [](double c, double half, double lo, double hi) {
        // Within 0 to 100, a half view of 20 limits the centre to 20 to 80. A half view of 60
        // cannot fit, so the centre goes to 50; this case also keeps the lower bound passed to
        // std::clamp from exceeding the upper one.
        return hi - lo <= 2 * half ? (lo + hi) / 2 : std::clamp(c, lo + half, hi - half);
    };
    center_ = {keepInside(center_.X, hw, r.XMin, r.XMax),
               keepInside(center_.Y, hh, r.YMin, r.YMax)};
}

void TGIS_ViewerWnd::SetCursorId(int id) {
    cursorId_ = id;
    setCursor(GisScreenCursors::Get(id));
}

void TGIS_ViewerWnd::toggleXor(const XorFigure& f) {
    // Giving the same figure twice removes it, as drawing twice in XOR mode would. A caller erases
    // a rubber band by repeating the call with identical values.
    auto it = std::find(xor_.begin(), xor_.end(), f);
    if (it != xor_.end())
        xor_.erase(it);
    else
        xor_.push_back(f);
    // Calls update directly, so Lock does not hold back these figures.
    update();
}

void TGIS_ViewerWnd::XorRect(const QRect& r, bool dashed) {
    // the corners as given, in any order (QRect::normalized would shrink a reversed one)
    const QRect n(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
                  QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
    toggleXor({QPolygon(n, true), true, dashed, 1});
}

void TGIS_ViewerWnd::XorPolyline(const QPolygon& line, bool dashed, int width) {
    toggleXor({line, false, dashed, std::max(1, width)});
}

void TGIS_ViewerWnd::ClearXor() {
    if (xor_.empty())
        return;
    xor_.clear();
    update();
}

void TGIS_ViewerWnd::drawXor(QPainter& p) const {
    if (xor_.empty())
        return;
    p.save();
    // Without smoothing, the pixels of a line are inverted in full, with no half-inverted edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    // white in difference mode inverts what lies below
    p.setCompositionMode(QPainter::CompositionMode_Difference);
    p.setBrush(Qt::NoBrush);
    for (const XorFigure& f : xor_) {
        QPen pen(Qt::white, f.width, f.dashed ? Qt::DashLine : Qt::SolidLine);
        p.setPen(pen);
        if (f.closed)
            p.drawPolygon(f.points);
        else
            p.drawPolyline(f.points);
    }
    p.restore();
}

void TGIS_ViewerWnd::listError(const TGIS_Layer* layer, const QString& message) {
    const QString line =
        layer ? QStringLiteral("Couche %1 : %2").arg(layer->Name, message) : message;
    // A failing layer can report the same message at every paint; this test keeps the list from
    // growing each time.
    if (!openErrors_.contains(line))
        openErrors_.append(line);
}

void TGIS_ViewerWnd::listFilterErrors() {
    for (const auto& l : items_)
        if (const auto* vec = dynamic_cast<const TGIS_LayerVector*>(l.get()))
            if (const QString error = vec->FilterError(); !error.isEmpty())
                listError(vec, error);
}

void TGIS_ViewerWnd::renderInto(QPainter& p, const GisViewport& v) {
    painting_ = true;
    // The previous canvas is put back on both ways out, so a rendering started inside another one
    // leaves the outer painter in place.
    QPainter* previous = canvas_;
    canvas_ = &p;
    try {
        // Rendering works from a snapshot of the layers and the viewport. Failures of single
        // layers come back as a list and are recorded, not thrown.
        const GisRenderSnapshot snap = GisRenderer::snapshot(items_, v);
        for (const GisLayerFailure& f :
             GisRenderer::render(p, snap, Selection, RenderingMode == gisGDIPLUS, Color, &lastDrawn_))
            listError(f.layer.get(), f.message);
    } catch (...) {
        painting_ = false;
        canvas_ = previous;
        throw;
    }
    canvas_ = previous;
    painting_ = false;
}

void TGIS_ViewerWnd::FreezeLayers(bool on) {
    // Cleared before rendering, so a failure below leaves the viewer unfrozen. The image is also
    // built in a local and published only once complete.
    frozen_ = false;
    frozenImage_ = QImage();
    if (on) {
        QImage img(std::max(1, width()), std::max(1, height()),
                   QImage::Format_ARGB32_Premultiplied);
        img.fill(Color);
        QPainter p(&img);
        renderInto(p, vp());
        p.end();
        frozenImage_ = img;
        frozen_ = true;
    }
    update();
}

void TGIS_ViewerWnd::paintEvent(QPaintEvent*) {
    QPainter p(this);
    GisGuardEvent("paint", [&] {
        // A frozen image is used only while it matches the widget; after a resize the layers are
        // rendered live again.
        if (frozen_ && frozenImage_.size() == size())
            p.drawImage(0, 0, frozenImage_);
        else
            renderInto(p, vp());
    });
    // renderInto has put canvas_ back by now, so it is set again for the callback, then cleared
    // because p ends with this method.
    canvas_ = &p;
    GisGuardEvent("after-paint", [&] {
        if (OnAfterPaint)
            OnAfterPaint(this, p);
    });
    canvas_ = nullptr;
    // Comes last so that the figures also invert what OnAfterPaint has drawn.
    drawXor(p);
}

void TGIS_ViewerWnd::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // While locked nothing is reported here; the final Unlock does it.
    if (lock_ == 0)
        GisGuardEvent("resize", [this] { reportExtent(); });
}

QImage TGIS_ViewerWnd::Snapshot() {
    QImage img(std::max(1, width()), std::max(1, height()), QImage::Format_ARGB32_Premultiplied);
    img.fill(Color);
    QPainter p(&img);
    // Follows the steps of paintEvent but without the event guard, so an exception reaches the
    // caller.
    if (frozen_ && frozenImage_.size() == img.size())
        p.drawImage(0, 0, frozenImage_);
    else
        renderInto(p, vp());
    canvas_ = &p;
    if (OnAfterPaint)
        OnAfterPaint(this, p);
    canvas_ = nullptr;
    drawXor(p);
    return img;
}

QImage TGIS_ViewerWnd::RenderToImage(const TGIS_Extent& extent, int width, int height, int dpi) {
    // The limit bounds memory: at four bytes a pixel, 20000 x 20000 already takes 1.6 GB.
    if (width <= 0 || height <= 0 || width > 20000 || height > 20000)
        throw EGIS_Exception(
            QStringLiteral("Taille d'image incorrecte : %1 x %2").arg(width).arg(height));
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    // Qt wants whole dots per metre: 96 / 0.0254 is 3779.5, stored as 3780.
    img.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
    img.fill(Color);
    // Starts from the current view to keep its rotation and coordinate system. The size is set
    // before fit, which needs it to find the zoom.
    GisViewport v = vp();
    v.size = QSizeF(width, height);
    v.ppi = dpi > 0 ? dpi : 96;
    v.fit(extent);
    QPainter p(&img);
    renderInto(p, v);
    return img;
}

void TGIS_ViewerWnd::ExportToImage(const QString& path, const TGIS_Extent& extent, int width,
                                   int height, int compression, int, int dpi) {
    const QImage img = RenderToImage(extent, width, height, dpi);
    QImageWriter writer(path);
    const QString ext = QFileInfo(path).suffix().toLower();
    // The writer would otherwise take the format from the suffix, so a path without one is given
    // JPEG explicitly.
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg") || ext.isEmpty())
        writer.setFormat("jpeg");
    writer.setQuality(std::clamp(compression, 0, 100));
    // JPEG has no transparency, so the alpha channel is dropped before writing; a format such as
    // PNG keeps it.
    const QImage out =
        (ext == QLatin1String("bmp") || ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
            ? img.convertToFormat(QImage::Format_RGB32)
            : img;
    if (!writer.write(out))
        throw EGIS_Exception(
            QStringLiteral("Impossible d'écrire l'image %1 : %2").arg(path, writer.errorString()));
}

double TGIS_ViewerWnd::PrintDC(QPaintDevice* device, int ppi, const QRect& rect,
                               const TGIS_Extent& extent) {
    if (!device || rect.isEmpty())
        throw EGIS_Exception(QStringLiteral("Zone d'impression vide"));
    GisViewport v = vp();
    v.size = rect.size();
    // Moves the drawing to the rectangle's place on the page. The value returned is the scale that
    // results from fitting the extent into it.
    v.origin = rect.topLeft();
    v.ppi = ppi > 0 ? ppi : 96;
    v.fit(extent);
    QPainter p(device);
    renderInto(p, v);
    return v.scale();
}

void TGIS_ViewerWnd::mousePressEvent(QMouseEvent* e) {
    setFocus();
    const QPoint pos = e->position().toPoint();
    // Keeps the press position and the centre of that moment; mouse moves are measured from them.
    if (Mode == gisDrag && e->button() == Qt::LeftButton) {
        dragging_ = true;
        dragStart_ = pos;
        dragCenter_ = center_;
    }
    if (OnMouseDown)
        GisGuardEvent("mouse-down",
                      [&] { OnMouseDown(this, e->button(), e->modifiers(), pos.x(), pos.y()); });
}

void TGIS_ViewerWnd::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    GisGuardEvent("mouse-up", [&] {
        if (dragging_) {
            dragging_ = false;
            // The extent is reported before OnMouseUp, so that handler runs after the extent
            // callback.
            reportExtent();
        }
        if (OnMouseUp)
            OnMouseUp(this, e->button(), e->modifiers(), pos.x(), pos.y());
    });
}

void TGIS_ViewerWnd::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // Computed from the press point, not from the previous move, so errors do not add up. At zoom
    // 2, moving 10 pixels right shifts the centre 5 units left; y has the opposite sign because
    // screen y grows downwards.
    if (dragging_) {
        // the extent change is reported once, at the release
        center_ = {dragCenter_.X - (pos.x() - dragStart_.x()) / zoom_,
                   dragCenter_.Y + (pos.y() - dragStart_.y()) / zoom_};
        applyRestriction();
        changed();
    }
    if (OnMouseMove)
        GisGuardEvent("mouse-move", [&] { OnMouseMove(this, e->modifiers(), pos.x(), pos.y()); });
}

void TGIS_ViewerWnd::wheelEvent(QWheelEvent* e) {
    bool handled = false;
    const QPoint pos = e->position().toPoint();
    GisGuardEvent("wheel", [&] {
        if (e->angleDelta().y() > 0 && OnMouseWheelUp)
            OnMouseWheelUp(this, e->modifiers(), pos, handled);
        else if (e->angleDelta().y() < 0 && OnMouseWheelDown)
            OnMouseWheelDown(this, e->modifiers(), pos, handled);
        // A handler that sets handled replaces the default zoom. The factors 1.25 and 0.8 are
        // reciprocal, so a step in and a step out restore the zoom unless the restriction
        // intervenes. A purely horizontal scroll changes nothing.
        if (!handled && e->angleDelta().y() != 0)
            ZoomBy(e->angleDelta().y() > 0 ? 1.25 : 0.8, pos);
    });
    e->accept();
}

void TGIS_ViewerWnd::keyPressEvent(QKeyEvent* e) {
    quint16 key = static_cast<quint16>(e->key() & 0xFFFF);
    GisGuardEvent("key-down", [&] {
        if (OnKeyDown)
            OnKeyDown(this, key, e->modifiers());
        // Keys that produce no text, such as the arrows, reach only OnKeyDown. Only the first
        // character of the text is passed on.
        if (OnKeyPress && !e->text().isEmpty()) {
            QChar c = e->text().at(0);
            OnKeyPress(this, c);
        }
    });
}

void TGIS_ViewerWnd::keyReleaseEvent(QKeyEvent* e) {
    quint16 key = static_cast<quint16>(e->key() & 0xFFFF);
    if (OnKeyUp)
        GisGuardEvent("key-up", [&] { OnKeyUp(this, key, e->modifiers()); });
}

void TGIS_ViewerWnd::dragEnterEvent(QDragEnterEvent* e) {
    // The drag is refused unless a handler sets accept.
    bool accept = false;
    const QPoint pos = e->position().toPoint();
    if (OnDragOver)
        GisGuardEvent("drag-over",
                      [&] { OnDragOver(this, e->source(), pos.x(), pos.y(), accept); });
    accept ? e->acceptProposedAction() : e->ignore();
}

void TGIS_ViewerWnd::dragMoveEvent(QDragMoveEvent* e) {
    // Asked again at each move, so a handler can accept the drag over one part of the map and
    // refuse it over another.
    bool accept = false;
    const QPoint pos = e->position().toPoint();
    if (OnDragOver)
        GisGuardEvent("drag-over",
                      [&] { OnDragOver(this, e->source(), pos.x(), pos.y(), accept); });
    accept ? e->acceptProposedAction() : e->ignore();
}

void TGIS_ViewerWnd::dragLeaveEvent(QDragLeaveEvent* e) {
    if (OnDragLeave)
        GisGuardEvent("drag-leave", [this] { OnDragLeave(this); });
    e->accept();
}

void TGIS_ViewerWnd::dropEvent(QDropEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (OnDragDrop)
        GisGuardEvent("drop", [&] { OnDragDrop(this, e->source(), pos.x(), pos.y()); });
    // No accept test is needed here: Qt delivers a drop only where the preceding drag events were
    // accepted.
    e->acceptProposedAction();
}

} // namespace gis
