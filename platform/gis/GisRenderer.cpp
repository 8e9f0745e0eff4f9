/*
 * Draws map layers onto a QPainter in two steps. GisRenderer::snapshot picks the layers and shapes
 * that the viewport needs, and render then passes them one layer at a time to a GisPainter. The
 * painter chooses a parameter section per shape, paints its geometry at once and queues its pie
 * and label in screen coordinates. After the last layer the pies are placed and painted, then the
 * labels, so both lie above the geometry and labels can be set beside the finished pies.
 * GisViewport supplies the conversion between map and screen in both directions.
 */
#include "GisRenderer.h"

#include "GisLabelMarkup.h"
#include "GisLayerPixel.h"
#include "GisSymbol.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

namespace gis {

// ---- viewport ----

void GisViewport::fit(const TGIS_Extent& e) {
    // An empty extent or a window without area leaves the viewport as it was.
    if (e.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return;
    center = e.center();
    const double zx = e.width() > 0 ? size.width() / e.width() : 0;
    const double zy = e.height() > 0 ? size.height() / e.height() : 0;
    // The smaller ratio shows the whole extent: 800 x 600 pixels over 100 x 100 map units gives
    // min(8, 6) = 6 pixels per unit. An extent with no width or no height has one ratio at 0, so
    // max takes the usable one.
    double z = (zx > 0 && zy > 0) ? std::min(zx, zy) : std::max(zx, zy);
    // An extent of a single point gives no ratio at all; the present zoom is kept, or 1 where
    // there is none, because the other methods divide by zoom.
    if (z <= 0)
        z = zoom > 0 ? zoom : 1;
    zoom = z;
}

// The result lies in the turned frame, the one in which center is expressed, so it is a true map
// extent only while rotation is 0. Elsewhere mapExtent is the one to use.
TGIS_Extent GisViewport::visibleExtent() const {
    const double hw = size.width() / zoom / 2, hh = size.height() / zoom / 2;
    return {center.X - hw, center.Y - hh, center.X + hw, center.Y + hh};
}

TGIS_Extent GisViewport::mapExtent() const {
    const TGIS_Extent v = visibleExtent();
    if (rotation == 0)
        return v;
    // Turns the four corners of the window back to map coordinates and takes the upright box
    // around them. With a rotation this box is larger than what is seen, so a search with it may
    // return shapes that lie outside the window.
    TGIS_Extent out = GisNoWorld();
    for (const TGIS_Point& p : {TGIS_Point{v.XMin, v.YMin}, TGIS_Point{v.XMin, v.YMax},
                                TGIS_Point{v.XMax, v.YMin}, TGIS_Point{v.XMax, v.YMax}})
        out.include(unrotate(p));
    return out;
}

// Turns a point about rotationPoint by rotation radians, counter-clockwise for positive angles
// since map Y grows upwards.
TGIS_Point GisViewport::rotate(const TGIS_Point& p) const {
    if (rotation == 0)
        return p;
    const double c = std::cos(rotation), s = std::sin(rotation);
    const double dx = p.X - rotationPoint.X, dy = p.Y - rotationPoint.Y;
    return {rotationPoint.X + dx * c - dy * s, rotationPoint.Y + dx * s + dy * c};
}

// The inverse of rotate: the same formula about the same point with the angle negated. The two
// must change together, or screenToMap no longer undoes mapToScreen.
TGIS_Point GisViewport::unrotate(const TGIS_Point& p) const {
    if (rotation == 0)
        return p;
    const double c = std::cos(-rotation), s = std::sin(-rotation);
    const double dx = p.X - rotationPoint.X, dy = p.Y - rotationPoint.Y;
    return {rotationPoint.X + dx * c - dy * s, rotationPoint.Y + dx * s + dy * c};
}

// Rotation comes first, then the shift to center and the scaling. Screen Y grows downwards, hence
// the minus sign. With a window of 800 x 600 at origin 0,0, center (100, 50), zoom 2 and no
// rotation, the map point (110, 60) lands on (420, 280).
QPointF GisViewport::mapToScreen(const TGIS_Point& p) const {
    const TGIS_Point r = rotate(p);
    return {origin.x() + size.width() / 2 + (r.X - center.X) * zoom,
            origin.y() + size.height() / 2 - (r.Y - center.Y) * zoom};
}

// Undoes the steps of mapToScreen in reverse order, so the rotation is taken back last.
TGIS_Point GisViewport::screenToMap(const QPointF& p) const {
    const TGIS_Point r{center.X + (p.x() - origin.x() - size.width() / 2) / zoom,
                       center.Y - (p.y() - origin.y() - size.height() / 2) / zoom};
    return unrotate(r);
}

double GisViewport::pixelsFor(int size) const {
    return GisSizeToPixels(size, ppi);
}

// ---- painter ----

namespace {
Qt::BrushStyle brushOf(TGIS_BrushStyle s) {
    switch (s) {
    case gisBsSolid:
        return Qt::SolidPattern;
    case gisBsClear:
        return Qt::NoBrush;
    case gisBsHorizontal:
        return Qt::HorPattern;
    case gisBsVertical:
        return Qt::VerPattern;
    case gisBsFDiagonal:
        return Qt::BDiagPattern; // "/" lines rising to the right
    case gisBsBDiagonal:
        return Qt::FDiagPattern;
    case gisBsCross:
        return Qt::CrossPattern;
    case gisBsDiagCross:
        return Qt::DiagCrossPattern;
    }
    // Reached only by a value outside the cases above, which then fills solid.
    return Qt::SolidPattern;
}
Qt::PenStyle penOf(TGIS_PenStyle s) {
    switch (s) {
    case gisPsSolid:
        return Qt::SolidLine;
    case gisPsDash:
        return Qt::DashLine;
    case gisPsDot:
        return Qt::DotLine;
    case gisPsDashDot:
        return Qt::DashDotLine;
    case gisPsDashDotDot:
        return Qt::DashDotDotLine;
    case gisPsClear:
        return Qt::NoPen;
    }
    return Qt::SolidLine;
}
// The percentage counts opacity: 100 is opaque and 0 invisible. The Transparency values passed in
// here are read that way, and numbers outside the range are clamped before they reach setAlphaF.
QColor withAlpha(QColor c, int percentOpaque) {
    c.setAlphaF(std::clamp(percentOpaque, 0, 100) / 100.0);
    return c;
}
// Colour for v between StartColor and EndColor. Values outside MinVal..MaxVal take the nearer end,
// and a range without positive span gives StartColor.
QColor rampColor(const TGIS_ParamsRender& r, double v) {
    const double span = r.MaxVal - r.MinVal;
    double t = span > 0 ? (v - r.MinVal) / span : 0;
    t = std::clamp(t, 0.0, 1.0);
    // With several zones the ramp becomes steps whose first and last are exactly the end colours.
    // For 5 zones over 0..100, v = 30 gives floor(1.5) / 4 = 0.25. At v = 100 the floor is 5,
    // which would give 1.25 and overshoot EndColor, hence the separate case. One zone leaves the
    // ramp continuous.
    if (r.Zones > 1)
        t = std::floor(t * r.Zones) >= r.Zones ? 1.0 : std::floor(t * r.Zones) / (r.Zones - 1);
    auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(mix(r.StartColor.red(), r.EndColor.red()),
                  mix(r.StartColor.green(), r.EndColor.green()),
                  mix(r.StartColor.blue(), r.EndColor.blue()));
}
} // namespace

GisPainter::GisPainter(QPainter& p, const GisViewport& vp, const GisSelectionStyle& sel,
                       bool antialias)
    : p_(p), vp_(vp), sel_(sel), antialias_(antialias) {
    cosR_ = std::cos(vp.rotation);
    sinR_ = std::sin(vp.rotation);
    p_.setRenderHint(QPainter::Antialiasing, antialias);
    p_.setRenderHint(QPainter::TextAntialiasing, antialias);
}

// The first section after the main one that is visible, in scale and matched by the query wins, so
// the order of the list is a priority. The main section is the fallback, tested by scale and query
// only. Null means that the shape is not drawn. The pointer refers into the layer's own list and
// must not outlive a change to it.
const TGIS_ParamsSection* GisPainter::sectionFor(const TGIS_LayerVector& layer,
                                                 const TGIS_Shape& s) const {
    const TGIS_ParamsList& list = layer.ParamsList;
    const double scale = vp_.scale();
    for (int i = 1; i < list.Count(); ++i) {
        const TGIS_ParamsSection& sec = list[i];
        if (sec.Visible && sec.inScale(scale) && layer.MatchesQuery(s, sec.Query))
            return &sec;
    }
    const TGIS_ParamsSection& main = list.Main();
    if (main.inScale(scale) && layer.MatchesQuery(s, main.Query))
        return &main;
    return nullptr;
}

QPainterPath GisPainter::pathOf(const TGIS_Shape& s) const {
    QPainterPath path;
    // Odd-even filling turns an inner ring into a hole whichever way its points run.
    path.setFillRule(Qt::OddEvenFill);
    for (const auto& part : s.Parts()) {
        // An empty part has no first point for moveTo to read.
        if (part.empty())
            continue;
        path.moveTo(toScreen(part[0]));
        for (size_t i = 1; i < part.size(); ++i)
            path.lineTo(toScreen(part[i]));
        // Only polygon rings are closed; lines stay open between their last and first points.
        if (s.ShapeType() == gisShapeTypePolygon)
            path.closeSubpath();
    }
    return path;
}

void GisPainter::drawGeometry(const TGIS_Shape& s, const TGIS_ParamsSection& sec) {
    const bool selected = s.IsSelected();
    switch (s.ShapeType()) {
    case gisShapeTypePolygon: {
        QColor fill = sec.Area.Color;
        // The expression is used as a field name. Where its value does not convert to a number the
        // shape keeps the plain Area colour.
        if (!sec.Render.Expression.isEmpty() && sec.Render.Zones > 0) {
            bool ok = false;
            const double v = s.GetField(sec.Render.Expression).toDouble(&ok);
            if (ok)
                fill = rampColor(sec.Render, v);
        }
        const Qt::BrushStyle bs = brushOf(sec.Area.Pattern);
        QBrush brush =
            bs == Qt::NoBrush ? QBrush(Qt::NoBrush) : QBrush(withAlpha(fill, sec.Transparency), bs);
        const Qt::PenStyle ps = penOf(sec.Area.OutlineStyle);
        QPen pen(ps == Qt::NoPen ? QPen(Qt::NoPen) : QPen(sec.Area.OutlineColor));
        if (ps != Qt::NoPen) {
            pen.setStyle(ps);
            pen.setWidthF(vp_.pixelsFor(sec.Area.OutlineWidth));
            // A cosmetic pen keeps its width in device pixels whatever transformation the painter
            // carries.
            pen.setCosmetic(true);
        }
        p_.setBrush(brush);
        p_.setPen(pen);
        // A single ring can be drawn directly as a polygon. Several parts have to go through one
        // path, because drawn separately a hole would be filled instead of cut out.
        if (s.GetNumParts() == 1) {
            const auto& part = s.Parts().front();
            QPolygonF poly;
            poly.reserve(static_cast<qsizetype>(part.size()));
            for (const auto& v : part)
                poly.append(toScreen(v));
            p_.drawPolygon(poly, Qt::OddEvenFill);
            // The selection is a second pass over the finished polygon, so a partly opaque
            // selection colour lets the normal fill show through. Its outline is at least one
            // pixel wide, even for a selection width of 0.
            if (selected) {
                p_.setBrush(sel_.outlineOnly ? QBrush(Qt::NoBrush)
                                             : QBrush(withAlpha(sel_.color, sel_.transparency)));
                QPen sp(sel_.color);
                sp.setWidthF(std::max(1.0, vp_.pixelsFor(sel_.width)));
                p_.setPen(sp);
                p_.drawPolygon(poly, Qt::OddEvenFill);
            }
        } else {
            const QPainterPath path = pathOf(s);
            p_.drawPath(path);
            if (selected) {
                p_.setBrush(sel_.outlineOnly ? QBrush(Qt::NoBrush)
                                             : QBrush(withAlpha(sel_.color, sel_.transparency)));
                QPen sp(sel_.color);
                sp.setWidthF(std::max(1.0, vp_.pixelsFor(sel_.width)));
                p_.setPen(sp);
                p_.drawPath(path);
            }
        }
        break;
    }
    case gisShapeTypeArc: {
        const QPainterPath path = pathOf(s);
        p_.setBrush(Qt::NoBrush);
        // The outline is a wider line painted first, of which only the rim stays visible under the
        // line itself. A 3 pixel line with a 1 pixel outline needs 3 + 2 * 1 = 5 pixels, one on
        // each side.
        if (sec.Line.OutlineWidth != 0) {
            QPen outline(sec.Line.OutlineColor);
            outline.setWidthF(vp_.pixelsFor(sec.Line.Width) +
                              2 * vp_.pixelsFor(sec.Line.OutlineWidth));
            p_.setPen(outline);
            p_.drawPath(path);
        }
        QPen pen(selected ? sel_.color : sec.Line.Color);
        pen.setStyle(penOf(sec.Line.Style));
        // A selected line is widened to the selection width but never made thinner than its own
        // width.
        pen.setWidthF(
            std::max(vp_.pixelsFor(sec.Line.Width), selected ? vp_.pixelsFor(sel_.width) : 0.0));
        p_.setPen(pen);
        p_.drawPath(path);
        break;
    }
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint: {
        const double pixels = vp_.pixelsFor(sec.Marker.Size);
        if (pixels < 0.5)
            break; // size 0: nothing to see
        // Sizes from half a pixel up to one are raised to one pixel, so small markers do not
        // vanish.
        const double size = std::max(1.0, pixels);
        // A symbol replaces the built-in marker styles altogether: this branch leaves the case
        // before Marker.Style is looked at.
        if (const auto symbol = sec.Marker.symbol()) {
            // the symbol's angle is a bearing on the map: the view's rotation turns it too
            const double angle = sec.Marker.SymbolRotate - vp_.rotation;
            for (const auto& part : s.Parts())
                for (const auto& v : part) {
                    const QPointF c = toScreen(v);
                    symbol->DrawAt(p_, c, size, selected ? sel_.color : sec.Marker.Color,
                                   sec.Marker.OutlineColor, angle);
                    // The frame's pen and brush are set anew for each point, since DrawAt works on
                    // the same painter in between.
                    if (selected) {
                        QPen sp(sel_.color);
                        sp.setWidthF(std::max(1.0, vp_.pixelsFor(sel_.width)));
                        p_.setPen(sp);
                        p_.setBrush(Qt::NoBrush);
                        p_.drawRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size));
                    }
                }
            break;
        }
        const Qt::BrushStyle bs = brushOf(sec.Marker.Pattern);
        p_.setBrush(bs == Qt::NoBrush ? QBrush(Qt::NoBrush)
                                      : QBrush(selected ? sel_.color : sec.Marker.Color, bs));
        QPen pen(sec.Marker.OutlineColor);
        pen.setWidthF(vp_.pixelsFor(sec.Marker.OutlineWidth));
        // Width 0 has to become NoPen explicitly, because Qt draws a pen of width 0 as a line one
        // pixel wide.
        p_.setPen(sec.Marker.OutlineWidth == 0 ? QPen(Qt::NoPen) : pen);
        for (const auto& part : s.Parts())
            for (const auto& v : part) {
                const QPointF c = toScreen(v);
                const QRectF r(c.x() - size / 2, c.y() - size / 2, size, size);
                switch (sec.Marker.Style) {
                case gisMarkerStyleCircle:
                    p_.drawEllipse(r);
                    break;
                // Both cross styles consist of lines only, so they take their colour from the
                // outline pen and not from the brush.
                case gisMarkerStyleCross:
                    p_.drawLine(QPointF(r.left(), c.y()), QPointF(r.right(), c.y()));
                    p_.drawLine(QPointF(c.x(), r.top()), QPointF(c.x(), r.bottom()));
                    break;
                case gisMarkerStyleDiagCross:
                    p_.drawLine(r.topLeft(), r.bottomRight());
                    p_.drawLine(r.topRight(), r.bottomLeft());
                    break;
                case gisMarkerStyleTriangleUp:
                    p_.drawPolygon(
                        QPolygonF({QPointF(c.x(), r.top()), r.bottomRight(), r.bottomLeft()}));
                    break;
                case gisMarkerStyleTriangleDown:
                    p_.drawPolygon(
                        QPolygonF({r.topLeft(), r.topRight(), QPointF(c.x(), r.bottom())}));
                    break;
                default:
                    p_.drawRect(r);
                }
            }
        break;
    }
    default:
        break;
    }
}

// Nothing is painted here; the job is stored with its screen position for drawPies. The layer's
// conversion is dropped when drawLayer ends, so the position has to be worked out now.
void GisPainter::queuePie(const TGIS_Shape& s, const TGIS_ParamsSection& sec) {
    // "min:max:v1:v2..." : values are field names or numbers
    const QString spec = !sec.Render.Chart.isEmpty() ? sec.Render.Chart : sec.Chart.Values;
    if (spec.isEmpty())
        return;
    const QStringList items = spec.split(QLatin1Char(':'));
    QList<double> values;
    // The first two items, min and max, are passed over. With "0:100:A:B" and the fields A = 30
    // and B = -5 the values become 30 and 0.
    for (int i = 2; i < items.size(); ++i) {
        const QString item = items[i].trimmed();
        if (item.isEmpty())
            continue;
        bool ok = false;
        double v = item.toDouble(&ok);
        if (!ok)
            v = s.GetField(item).toDouble(&ok);
        // Negative and non-numeric values are kept as 0 rather than left out, because the position
        // in the list picks the slice colour. A blank item takes no position.
        values << (ok && v > 0 ? v : 0);
    }
    double total = 0;
    for (double v : values)
        total += v;
    if (total <= 0)
        return;
    const double size = vp_.pixelsFor(sec.Chart.Size);
    if (size < 1)
        return;
    // Only a polygon hands over its outline, which then confines the pie; an empty path means that
    // the pie may move anywhere. The label index stays at -1 until drawShape finds a label for the
    // same shape.
    pies_.push_back({values, total, size, toScreen(s.Centroid()),
                     s.ShapeType() == gisShapeTypePolygon ? pathOf(s) : QPainterPath(), -1});
}

void GisPainter::queueLabel(const TGIS_Shape& s, const TGIS_ParamsSection& sec) {
    const TGIS_ParamsLabel& lp = sec.Label;
    if (!lp.Visible || (lp.Value.isEmpty() && lp.Field.isEmpty()))
        return;
    QString text;
    // The Value template takes precedence, with its fields filled in from the shape; Field alone
    // is used only when there is no template.
    if (!lp.Value.isEmpty())
        text =
            GisLabelMarkup::substitute(lp.Value, [&s](const QString& f) { return s.GetField(f); });
    else
        text = s.GetField(lp.Field).toString();
    if (text.isEmpty())
        return;
    // A point shape is labelled at its own first point, other shapes at their centroid.
    QPointF anchor =
        toScreen(s.ShapeType() == gisShapeTypePoint && s.GetNumPoints() > 0 ? s.GetPoint(0, 0)
                                                                            : s.Centroid());
    labels_.push_back({text, lp, anchor, lp.Allocator, QRectF()});
}

// The shape's own parameters win over current_, the section that drawLayer chose. This is also how
// changes made in a paint hook take effect, as they are written to the shape. Without either,
// nothing is drawn.
void GisPainter::drawShape(TGIS_Shape& s) {
    const TGIS_ParamsSection* sec = s.HasParams() ? &s.Params() : current_;
    if (!sec || s.IsEmpty())
        return;
    drawGeometry(s, *sec);
    // The queue sizes before and after tell whether a pie and a label were really added, since
    // both functions may return without a job. If 4 labels were waiting, the new one has index 4.
    // Such an index stays valid because labels_ only grows until drawLabels empties it.
    const size_t pies = pies_.size();
    queuePie(s, *sec);
    const size_t labels = labels_.size();
    queueLabel(s, *sec);
    if (pies_.size() > pies && labels_.size() > labels)
        pies_.back().label = int(labels);
}

void GisPainter::drawLayer(const GisLayerSnapshot& snap) {
    TGIS_Layer* layer = snap.layer.get();
    if (auto* pix = dynamic_cast<TGIS_LayerPixel*>(layer)) {
        TGIS_Extent e = pix->Extent();
        if (pix->Image().isNull() || e.isEmpty())
            return;
        if (!snap.toMap.isIdentity()) {
            // pictures are not warped: they fill their converted extent
            try {
                e = snap.toMap.forward(e);
            } catch (const EGIS_Exception&) {
                // An extent that cannot be converted leaves the picture undrawn, and no failure is
                // reported for it.
                return;
            }
        }
        const QPointF a = vp_.mapToScreen({e.XMin, e.YMax});
        const QPointF b = vp_.mapToScreen({e.XMax, e.YMin});
        p_.save();
        p_.setOpacity(std::clamp(pix->Transparency, 0, 100) / 100.0);
        // In a turned view the two corners no longer span an upright rectangle. The painter is
        // moved to the picture's top left corner and turned there instead, and the picture is
        // drawn at its size in pixels. QPainter counts angles clockwise in degrees, hence the sign
        // and the factor.
        if (vp_.rotation != 0) {
            const QPointF c = vp_.mapToScreen({e.XMin, e.YMax});
            p_.translate(c);
            p_.rotate(-vp_.rotation * 180 / M_PI);
            p_.drawImage(QRectF(0, 0, e.width() * vp_.zoom, e.height() * vp_.zoom), pix->Image());
        } else {
            p_.drawImage(QRectF(a, b), pix->Image());
        }
        p_.restore();
        return;
    }
    auto* vec = dynamic_cast<TGIS_LayerVector*>(layer);
    if (!vec)
        return;
    // The layer knows this painter only while its shapes are being drawn. Both ways out of the
    // loop have to clear it, because the painter lives no longer than the render call.
    vec->setCurrentPainter(this);
    // Null stands for no conversion. The pointer refers into the snapshot, so it is reset together
    // with the painter.
    toMap_ = snap.toMap.isIdentity() ? nullptr : &snap.toMap;
    try {
        for (TGIS_Shape* s : snap.shapes) {
            const TGIS_ParamsSection* sec = sectionFor(*vec, *s);
            if (!sec)
                continue;
            current_ = sec;
            // With a hook set, the loop does not draw the shape itself; what appears is up to the
            // hook.
            if (vec->OnPaintShape) {
                // the hook starts from the shape's own parameters when it has some, and
                // whatever it changes lasts for this drawing only
                struct Restore {
                    TGIS_Shape* shape;
                    std::optional<TGIS_ParamsSection> own;
                    // Runs on leaving the block, also when the hook throws. Parameters of the
                    // shape's own are put back; a shape that had none loses the temporary ones,
                    // otherwise HasParams would make it ignore the layer's sections in the next
                    // frame.
                    ~Restore() {
                        if (own)
                            shape->SetParamsFrom(*own);
                        else
                            shape->ClearParams();
                    }
                } restore{s, s->HasParams() ? std::optional(s->Params()) : std::nullopt};
                // The hook finds the chosen section's settings on the shape, so it need change
                // only what should differ.
                if (!restore.own)
                    s->SetParamsFrom(*sec);
                vec->OnPaintShape(vec, s);
            } else {
                drawShape(*s);
            }
        }
    } catch (...) {
        // The same reset as after the loop; rethrowing lets render record the failure against this
        // layer.
        vec->setCurrentPainter(nullptr);
        current_ = nullptr;
        toMap_ = nullptr;
        throw;
    }
    vec->setCurrentPainter(nullptr);
    current_ = nullptr;
    toMap_ = nullptr;
}

const std::pair<QFont, QFontMetricsF>& GisPainter::pixelFont(const QFont& pointFont) {
    // fonts and their metrics are costly to build: one per distinct style of the frame
    const QString key = pointFont.key();
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        QFont f = pointFont;
        // Points are converted with the viewport's resolution: 9 points at 96 ppi give 9 * 96 / 72
        // = 12 pixels. Qt rejects a pixel size of 0, hence the minimum of 1.
        f.setPixelSize(
            std::max(1, static_cast<int>(std::lround(pointFont.pointSizeF() * vp_.ppi / 72))));
        it = fonts_.insert(key, {f, QFontMetricsF(f)});
    }
    return it.value();
}

// Measures a label and returns its box on the screen before any turning by Rotate. The other
// results are optional, and a null pointer skips them. drawPies uses it to find occupied places
// and drawLabels to write the text, so both work from the same layout.
QRectF GisPainter::labelBox(const LabelJob& job, QList<double>* widths, QList<double>* heights,
                            double* textHeight, QRectF* text) {
    const TGIS_ParamsLabel& lp = job.params;
    QFont base = lp.font();
    const QList<GisLabelLine> lines = GisLabelMarkup::parse(job.text, base, lp.FontColor);
    double w = 0, h = 0;
    for (const GisLabelLine& line : lines) {
        double lw = 0, lh = 0;
        for (const GisLabelRun& run : line) {
            const QFontMetricsF& fm = pixelFont(run.font).second;
            lw += fm.horizontalAdvance(run.text);
            lh = std::max(lh, fm.height());
        }
        // A line without runs has no font to measure, so it takes the height of the label's base
        // font.
        if (line.isEmpty())
            lh = pixelFont(base).second.height();
        if (widths)
            *widths << lw;
        if (heights)
            *heights << lh;
        w = std::max(w, lw);
        h += lh;
    }
    if (textHeight)
        *textHeight = h;
    // A fixed Width or Height replaces the measured size, so the text may be smaller or larger
    // than its box.
    const double boxW = lp.Width != 0 ? vp_.pixelsFor(lp.Width) : w;
    const double boxH = lp.Height != 0 ? vp_.pixelsFor(lp.Height) : h;
    // Position counts a 3 x 3 grid row by row from the top left. Position 5 gives column 2 and row
    // 1: right of the anchor and centred on its height.
    const int col = lp.Position % 3, row = lp.Position / 3;
    // Where the lines are written inside the box, turned with the label.
    auto inked = [&](const QRectF& box) {
        if (!text)
            return box;
        const double x = lp.Alignment == gisLabelAlignmentCenter ? box.left() + (boxW - w) / 2
                         : lp.Alignment == gisLabelAlignmentRightJustify ? box.right() - w
                                                                          : box.left();
        // One rectangle as wide as the longest line stands for the whole text. Once turned, it is
        // replaced by the upright rectangle around it.
        const QRectF lines(x, box.top() + (boxH - h) / 2, w, h);
        *text = lp.Rotate == 0 ? lines
                               : QTransform()
                                     .translate(job.anchor.x(), job.anchor.y())
                                     .rotateRadians(-lp.Rotate)
                                     .translate(-job.anchor.x(), -job.anchor.y())
                                     .mapRect(lines);
        return box;
    };
    // around becomes valid when drawPies has placed the pie of this label; until then the box is
    // set against the anchor.
    if (job.around.isValid()) {
        // Beside its shape's pie, never over it: a centred label goes above the pie.
        const QRectF& a = job.around;
        const double left = col == 0 ? a.left() - boxW : col == 1 ? a.center().x() - boxW / 2
                                                                  : a.right();
        double top = row == 0 ? a.top() - boxH : row == 1 ? a.center().y() - boxH / 2 : a.bottom();
        if (col == 1 && row == 1)
            top = a.top() - boxH;
        return inked(QRectF(left, top, boxW, boxH));
    }
    const double left = col == 0 ? -boxW : col == 1 ? -boxW / 2 : 0;
    const double top = row == 0 ? -boxH : row == 1 ? -boxH / 2 : 0;
    return inked(QRectF(job.anchor.x() + left, job.anchor.y() + top, boxW, boxH));
}

void GisPainter::drawPies() {
    if (pies_.empty())
        return;
    // The written lines of the labels that do not belong to a pie: a pie moves off them (a
    // label's box without a background shows nothing but its text).
    QList<bool> own(int(labels_.size()), false);
    for (const PieJob& pie : pies_)
        if (pie.label >= 0)
            own[pie.label] = true;
    QList<QRectF> taken;
    // Labels count as occupied here even if drawLabels later drops them for overlapping, since
    // that is decided only after the pies are placed.
    for (size_t i = 0; i < labels_.size(); ++i)
        if (!own[int(i)]) {
            QRectF text;
            const QRectF box = labelBox(labels_[i], nullptr, nullptr, nullptr, &text);
            taken << (labels_[i].params.Pattern != gisBsClear ? box : text);
        }
    p_.save();
    p_.setPen(QPen(Qt::black, 0));
    for (PieJob& pie : pies_) {
        const double size = pie.size;
        auto at = [size](QPointF c) { return QRectF(c.x() - size / 2, c.y() - size / 2, size, size); };
        // A place is free when the pie's whole square lies inside the polygon, if there is one,
        // and touches none of the taken rectangles.
        auto free = [&](const QRectF& r) {
            if (!pie.shape.isEmpty() && !pie.shape.contains(r))
                return false;
            for (const QRectF& t : taken)
                if (t.intersects(r))
                    return false;
            return true;
        };
        // The centroid first, then nearby places inside the shape, nearest first, in steps of a
        // quarter of the pie; where none is free the pie stays on the centroid.
        QRectF r = at(pie.centre);
        if (!free(r)) {
            const double step = std::max(1.0, size / 4);
            bool found = false;
            // Twelve rings of a quarter pie reach three pie sizes each way: a pie of 40 pixels
            // moves in steps of 10, up to 120 pixels per axis.
            for (int ring = 1; ring <= 12 && !found; ++ring)
                for (int dy = -ring; dy <= ring && !found; ++dy)
                    for (int dx = -ring; dx <= ring && !found; ++dx) {
                        // Only the border of the square belongs to this ring, 8 places for ring 1
                        // and 16 for ring 2; the inner ones were tried before.
                        if (std::max(std::abs(dx), std::abs(dy)) != ring)
                            continue;
                        const QRectF c = at(pie.centre + QPointF(dx * step, dy * step));
                        if (free(c)) {
                            r = c;
                            found = true;
                        }
                    }
        }
        // Added even when no free place was found, so that later pies keep clear of this one.
        taken << r;
        // Qt measures pie angles in sixteenths of a degree, counter-clockwise from three o'clock.
        // Starting at 90 degrees with negative spans runs the slices clockwise from the top.
        // Values 1 and 3 give spans of 1440 and 4320, together the full 5760.
        int start = 90 * 16;
        for (int i = 0; i < pie.values.size(); ++i) {
            if (pie.values[i] <= 0)
                continue;
            const int span = static_cast<int>(std::lround(pie.values[i] / pie.total * 360 * 16));
            // Colour numbers run from 1 to 9 and then repeat, so the tenth value has the colour of
            // the first.
            p_.setBrush(GisChartColor(i % 9 + 1));
            p_.drawPie(r, start, -span);
            start -= span;
        }
        drawn_.push_back({GisDrawnItem::Pie, r, QString()});
        // From here on labelBox sets this label beside the pie, which is why the pies must be
        // drawn before the labels.
        if (pie.label >= 0)
            labels_[size_t(pie.label)].around = r;
    }
    p_.restore();
    pies_.clear();
}

// Labels are handled in the order they were queued, and one that finds its place taken is dropped,
// not moved. Earlier layers, and within a layer the shapes drawn first, therefore have priority.
void GisPainter::drawLabels() {
    // placed boxes, bucketed on a coarse grid so that the overlap test stays local
    constexpr int cell = 64;
    QHash<quint64, QList<QRectF>> placed;
    // Packs both cell numbers into one key. The casts to 32 bits keep a negative y from spreading
    // its sign bits over the half that holds x.
    auto key = [](int x, int y) {
        return (static_cast<quint64>(static_cast<quint32>(x)) << 32) | static_cast<quint32>(y);
    };
    QSet<QString> shownTexts; // for labels that do not repeat a text already shown
    for (const LabelJob& job : labels_) {
        const TGIS_ParamsLabel& lp = job.params;
        QFont base = lp.font();
        const QList<GisLabelLine> lines = GisLabelMarkup::parse(job.text, base, lp.FontColor);
        QList<double> widths, heights;
        double h = 0;
        QRectF text;
        const QRectF box = labelBox(job, &widths, &heights, &h, &text);
        const double boxW = box.width(), boxH = box.height();
        // Compares only with texts noted by labels that forbid repeats themselves; one that allows
        // them is not noted.
        if (!lp.Duplicates && shownTexts.contains(job.text))
            continue;
        // Labels without allocation neither test for room nor reserve any, so others may be drawn
        // over them.
        if (job.allocate) {
            // The test uses the upright rectangle around the turned box: a box of 100 x 20 turned
            // by a quarter takes up 20 x 100.
            const QRectF test = lp.Rotate == 0 ? box
                                               : QTransform()
                                                     .translate(job.anchor.x(), job.anchor.y())
                                                     .rotateRadians(-lp.Rotate)
                                                     .translate(-job.anchor.x(), -job.anchor.y())
                                                     .mapRect(box);
            bool overlaps = false;
            // Rounding down, not towards zero, keeps the cells left of and above the origin apart:
            // -10 / 64 falls in cell -1. A box from 50 to 140 covers cells 0 to 2.
            const int x0 = static_cast<int>(std::floor(test.left() / cell)),
                      x1 = static_cast<int>(std::floor(test.right() / cell));
            const int y0 = static_cast<int>(std::floor(test.top() / cell)),
                      y1 = static_cast<int>(std::floor(test.bottom() / cell));
            for (int y = y0; y <= y1 && !overlaps; ++y)
                for (int x = x0; x <= x1 && !overlaps; ++x)
                    for (const QRectF& r : placed.value(key(x, y)))
                        if (r.intersects(test)) {
                            overlaps = true;
                            break;
                        }
            if (overlaps)
                continue;
            // The box is entered in each cell it touches, so two overlapping boxes share at least
            // one cell and the search above finds them.
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    placed[key(x, y)].append(test);
        }
        // Noted only after the overlap test, so a label dropped for lack of room leaves its text
        // to a later one.
        if (!lp.Duplicates)
            shownTexts.insert(job.text);
        // Reports what can be seen: the box where a background is painted, otherwise just the area
        // of the text.
        drawn_.push_back({GisDrawnItem::Label,
                          lp.Pattern != gisBsClear
                              ? (lp.Rotate == 0 ? box
                                                : QTransform()
                                                      .translate(job.anchor.x(), job.anchor.y())
                                                      .rotateRadians(-lp.Rotate)
                                                      .translate(-job.anchor.x(), -job.anchor.y())
                                                      .mapRect(box))
                              : text,
                          job.text});
        p_.save();
        // Turning the painter about the anchor lets the box and the text below be drawn with
        // unturned coordinates. It must match the transform used for the overlap test.
        if (lp.Rotate != 0) {
            p_.translate(job.anchor);
            p_.rotate(-lp.Rotate * 180 / M_PI);
            p_.translate(-job.anchor);
        }
        if (lp.Pattern != gisBsClear) {
            p_.setPen(lp.OutlineWidth != 0 ? QPen(lp.OutlineColor, vp_.pixelsFor(lp.OutlineWidth))
                                           : QPen(Qt::NoPen));
            p_.setBrush(QBrush(lp.Color, brushOf(lp.Pattern)));
            p_.drawRect(box);
        }
        // Centres the block of lines vertically, which matters when a fixed Height differs from
        // the height of the text.
        double y = box.top() + (boxH - h) / 2;
        for (int i = 0; i < lines.size(); ++i) {
            double x = box.left();
            if (lp.Alignment == gisLabelAlignmentCenter)
                x += (boxW - widths[i]) / 2;
            else if (lp.Alignment == gisLabelAlignmentRightJustify)
                x += boxW - widths[i];
            for (const GisLabelRun& run : lines[i]) {
                const auto& [f, fm] = pixelFont(run.font);
                p_.setFont(f);
                p_.setPen(run.color);
                p_.drawText(QPointF(x, y + fm.ascent() + (heights[i] - fm.height())), run.text);
                x += fm.horizontalAdvance(run.text);
            }
            y += heights[i];
        }
        p_.restore();
    }
    labels_.clear();
}

// ---- renderer ----

GisRenderSnapshot GisRenderer::snapshot(const std::vector<std::shared_ptr<TGIS_Layer>>& layers,
                                        const GisViewport& vp) {
    GisRenderSnapshot snap;
    snap.viewport = vp;
    const TGIS_Extent area = vp.mapExtent();
    const double scale = vp.scale();
    for (const auto& layer : layers) {
        // The scale test here looks at the layer's current parameters as a whole; sectionFor
        // repeats it for the separate sections.
        if (!layer || !layer->Active || !layer->Visible() || !layer->Params().inScale(scale))
            continue;
        GisLayerSnapshot ls;
        ls.layer = layer;
        TGIS_Extent layerArea = area;
        try {
            ls.toMap = GisCSTransform(layer->CS(), vp.cs);
            // The search for shapes works in the layer's own coordinates, so the window's area is
            // converted back to them.
            if (!ls.toMap.isIdentity())
                layerArea = ls.toMap.inverse(area);
        } catch (const EGIS_Exception&) {
            // no conversion between the two systems: the layer is skipped, not drawn misplaced
            continue;
        }
        if (auto* vec = dynamic_cast<TGIS_LayerVector*>(layer.get())) {
            // A layer whose filter is in error is not drawn unfiltered; it is noted as refused,
            // and render reports it.
            if (const QString error = vec->FilterError(); !error.isEmpty()) {
                snap.refused.push_back({layer, error});
                continue;
            }
            // These are plain pointers. The snapshot holds on to the layer, but the shapes must
            // not be destroyed before render has finished with them.
            for (TGIS_Shape* s : vec->candidates(layerArea))
                if (!s->IsDeleted())
                    ls.shapes.push_back(s);
            // Sorting by uid fixes the drawing order whatever order candidates returns: higher
            // uids lie on top, and lower ones come first when labels compete for room.
            std::sort(ls.shapes.begin(), ls.shapes.end(),
                      [](const TGIS_Shape* a, const TGIS_Shape* b) { return a->Uid() < b->Uid(); });
        }
        snap.layers.push_back(std::move(ls));
    }
    return snap;
}

std::vector<GisLayerFailure> GisRenderer::render(QPainter& p, const GisRenderSnapshot& snap,
                                                 const GisSelectionStyle& sel, bool antialias,
                                                 const QColor& background,
                                                 std::vector<GisDrawnItem>* drawn) {
    const GisViewport& vp = snap.viewport;
    // The layers refused by snapshot head the list, so the caller gets them together with the
    // failures met while drawing.
    std::vector<GisLayerFailure> failures = snap.refused;
    auto failed = [&failures](const std::shared_ptr<TGIS_Layer>& layer, const std::exception& e) {
        const auto* gisError = dynamic_cast<const EGIS_Exception*>(&e);
        failures.push_back(
            {layer, gisError ? gisError->message() : QString::fromLocal8Bit(e.what())});
    };
    if (background.isValid())
        p.fillRect(QRectF(vp.origin, vp.size), background);
    // every save below is matched, whatever a layer or a paint hook throws
    struct Saved {
        QPainter& p;
        explicit Saved(QPainter& painter) : p(painter) { p.save(); }
        ~Saved() { p.restore(); }
    };
    // Saved before the clip and before GisPainter sets its render hints, so the caller's painter
    // gets its own state back.
    const Saved whole(p);
    p.setClipRect(QRectF(vp.origin, vp.size));
    GisPainter painter(p, vp, sel, antialias);
    for (const GisLayerSnapshot& l : snap.layers) {
        // Pens, brushes and transformations left by one layer or its hook do not carry over to the
        // next.
        const Saved layer(p);
        try {
            // A failing layer does not stop the others. What it had painted or queued before the
            // exception stays in the picture.
            painter.drawLayer(l);
        } catch (const std::exception& e) {
            failed(l.layer, e);
        }
    }
    // Pies and labels come from several layers at once, so a failure here is reported without a
    // layer. If the pies fail, the labels are not drawn.
    try {
        painter.drawPies();
        painter.drawLabels();
    } catch (const std::exception& e) {
        failed(nullptr, e);
    }
    // Filled even after failures, with the pies and labels that were reached.
    if (drawn)
        *drawn = painter.drawn();
    return failures;
}

} // namespace gis
