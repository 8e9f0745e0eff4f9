/*
 * Shows copies of a few map layers in a small window, with a red rectangle for the part seen in
 * the main viewer. initMiniMap comes first, as it makes the layers and the two shapes the rest
 * works on. Calls from outside then set the extent and the rectangle, while the mouse handlers go
 * the other way, moving the rectangle and then the main viewer. The rectangle's polygon is itself
 * the record of its position: it is read back from the shape and not kept separately.
 */
#include "FormMiniMap.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"

#include <QTime>
#include <cmath>

namespace mapdeck {

namespace {
// 24 x 60 x 60 x 1000 milliseconds. The 64-bit type matters, since 300 such days are
// 25,920,000,000 and would overflow 32 bits.
constexpr qint64 kDayMs = 86400000;
} // namespace

TfrmMiniMap::TfrmMiniMap(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmMiniMap"));
    setWindowTitle(QStringLiteral("Mini Carte"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    resize(365, 331);
    GIS_Mini = new gis::TGIS_ViewerWnd(this);
    GIS_Mini->setObjectName(QStringLiteral("GIS_Mini"));
    GIS_Mini->setGeometry(0, 0, 363, 331);
    GIS_Mini->Color = QColor(255, 255, 240);
    GIS_Mini->OnMouseDown = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers s,
                                   int x, int y) { GIS_MiniMouseDown(b, s, x, y); };
    GIS_Mini->OnMouseMove = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers s, int x, int y) {
        GIS_MiniMouseMove(s, x, y);
    };
    GIS_Mini->OnMouseUp = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers s,
                                 int x, int y) { GIS_MiniMouseUp(b, s, x, y); };
    // The wheel does not zoom the mini map.
    auto keep = [](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers, QPoint, bool& handled) {
        handled = true;
    };
    GIS_Mini->OnMouseWheelUp = keep;
    GIS_Mini->OnMouseWheelDown = keep;
    clock = [] { return qint64(QTime::currentTime().msecsSinceStartOfDay()); };
}

TfrmMiniMap::~TfrmMiniMap() = default;

// Gives null both for an unknown name and for a layer that is not a vector layer, so callers test
// the result.
std::shared_ptr<gis::TGIS_LayerVector> TfrmMiniMap::layer(const QString& name) const {
    return std::dynamic_pointer_cast<gis::TGIS_LayerVector>(GIS_Mini->GetExact(name));
}

void TfrmMiniMap::initMiniMap(const QMap<QString, std::shared_ptr<gis::TGIS_LayerVector>>& layers,
                              gis::TGIS_ViewerWnd* mainViewer) {
    _GIS = mainViewer;
    GIS_Mini->Color = QColor(255, 255, 240);
    if (mainViewer)
        GIS_Mini->CS = mainViewer->CS;
    GIS_Mini->Selection.color = Qt::red;
    GIS_Mini->Selection.width = -2;
    GIS_Mini->Selection.outlineOnly = true;
    // Emptying the viewer first lets this method run again for another set of layers without
    // leaving old copies behind.
    GIS_Mini->DeleteAll();
    for (const char* n : {"CIMETIERE", "DECOUP1", "DECOUP1_MINIMAP"}) {
        const QString name = QString::fromLatin1(n);
        const auto source = layers.value(name);
        // A missing layer is simply left out. Later lookups by its name then find nothing, and the
        // double click or the division selection does without it.
        if (!source)
            continue;
        GIS_Mini->Delete(name);
        auto copy = std::make_shared<gis::TGIS_LayerVector>();
        // The mini map works on its own copy, so the colours and patterns set below do not change
        // the layer shown in the main map.
        copy->ImportLayer(*source, gis::GisWholeWorld(), gis::gisShapeTypeUnknown, QString(),
                          false);
        copy->Name = name;
        copy->UseConfig = false;
        copy->Active = true;
        copy->UseRTree = true;
        if (source->CS().EPSG() > 0)
            copy->SetCSByEPSG(source->CS().EPSG());
        gis::TGIS_ParamsSection& p = copy->Params();
        if (name == QLatin1String("CIMETIERE")) {
            p.Area.OutlineWidth = -2;
            p.Area.OutlineColor = Qt::black;
            p.Area.Pattern = gis::gisBsClear;
        } else if (name == QLatin1String("DECOUP1")) {
            p.Area.OutlineWidth = -1;
            p.Area.OutlineColor = Qt::gray;
            p.Area.Pattern = gis::gisBsBDiagonal;
            p.Area.Color = QColor(0, 128, 0);
        } else {
            p.Area.OutlineWidth = -1;
            p.Area.OutlineColor = Qt::gray;
            p.Area.Pattern = gis::gisBsClear;
            p.Label = source->Params().Label;
        }
        GIS_Mini->Add(copy);
        GIS_Mini->SetZOrder(copy.get(), 0);
    }
    // The rectangle needs two layers, a red fill in a polygon and a dark red border in an arc.
    // Both shapes have no points until setRectangle gives them some.
    rectLayer = std::make_shared<gis::TGIS_LayerVector>();
    rectLayer->Name = QStringLiteral("minimap_rect");
    rectLayer->Params().Transparency = 70;
    rectLayer->Params().Area.Color = Qt::red;
    rectLayer->Params().Area.OutlineWidth = -2;
    GIS_Mini->Add(rectLayer);
    minishp = rectLayer->CreateShape(gis::gisShapeTypePolygon);
    outlineLayer = std::make_shared<gis::TGIS_LayerVector>();
    outlineLayer->Name = QStringLiteral("minimap_rect_outline");
    outlineLayer->Params().Line.Color = QColor(128, 0, 0);
    outlineLayer->Params().Line.Width = -2;
    GIS_Mini->Add(outlineLayer);
    minishpo = outlineLayer->CreateShape(gis::gisShapeTypeArc);
    fminiMove = false;
}

// The extent is applied while the mini map is unrotated; only then is it turned about the extent's
// centre by the main viewer's angle. Setting the angle first would apply the extent to an already
// turned view.
void TfrmMiniMap::setExtentCemetery(const gis::TGIS_Extent& extent) {
    if (_GIS && _GIS->RotationAngle() != 0) {
        GIS_Mini->SetRotationAngle(0);
        GIS_Mini->Refresh();
        GIS_Mini->RestrictedExtent = extent;
        GIS_Mini->SetVisibleExtent(extent);
        if (rectLayer)
            rectLayer->SetExtent(extent);
        GIS_Mini->SetRotationPoint(extent.center());
        GIS_Mini->SetRotationAngle(_GIS->RotationAngle());
    } else {
        GIS_Mini->SetRotationAngle(0);
        GIS_Mini->RestrictedExtent = extent;
        GIS_Mini->SetVisibleExtent(extent);
        if (rectLayer)
            rectLayer->SetExtent(extent);
    }
    GIS_Mini->Refresh();
}

void TfrmMiniMap::setRectangle(const gis::TGIS_Extent& e) {
    if (!minishp || !minishpo)
        return;
    minishp->Reset();
    minishp->AddPart();
    minishpo->Reset();
    minishpo->AddPart();
    // The corners run round the rectangle, so points 0 and 2 are opposite each other, and
    // rectangleExtent relies on that. For an extent from (0, 0) to (40, 20) they are (0, 0) and
    // (40, 20).
    const gis::TGIS_Point corners[] = {
        {e.XMin, e.YMin}, {e.XMax, e.YMin}, {e.XMax, e.YMax}, {e.XMin, e.YMax}};
    for (const auto& c : corners) {
        minishp->AddPoint(c);
        minishpo->AddPoint(c);
    }
    // The arc does not close by itself, so the first corner is added again as a fifth point; the
    // polygon needs only four.
    minishpo->AddPoint(corners[0]);
    minishp->Invalidate();
    minishpo->Invalidate();
}

gis::TGIS_Extent TfrmMiniMap::rectangleExtent() const {
    // Point 2 exists only from three points on. Before the first setRectangle the answer is the
    // empty extent, which callers test with isEmpty().
    if (!minishp || minishp->GetNumPoints() < 3)
        return gis::GisNoWorld();
    const gis::TGIS_Point a = minishp->GetPoint(0, 0), c = minishp->GetPoint(0, 2);
    return gis::GisExtent(std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X),
                          std::max(a.Y, c.Y));
}

// With shapes given, the rectangle is hidden and the divisions matching them are selected, at most
// one per shape; a null pointer brings the rectangle back. An empty list is not the same as null:
// it hides the rectangle and selects nothing.
void TfrmMiniMap::refreshMiniMap(const gis::TGIS_Extent& extent,
                                 const std::vector<const gis::TGIS_Shape*>* shapes) {
    if (auto divisions = layer(QStringLiteral("DECOUP1_MINIMAP"))) {
        divisions->DeselectAll();
        if (shapes) {
            if (rectLayer)
                rectLayer->SetVisible(false);
            if (outlineLayer)
                outlineLayer->SetVisible(false);
            for (const gis::TGIS_Shape* s : *shapes)
                if (gis::TGIS_Shape* d = divisions->FindFirst(gis::GisWholeWorld(), QString(), s,
                                                              QStringLiteral("T")))
                    d->SetIsSelected(true);
        } else {
            if (rectLayer)
                rectLayer->SetVisible(true);
            if (outlineLayer)
                outlineLayer->SetVisible(true);
        }
    }
    // The rectangle is moved even while hidden, so it is in the right place when it is shown
    // again.
    setRectangle(extent);
    GIS_Mini->InvalidateWholeMap();
}

bool TfrmMiniMap::isEmptyMap() const {
    return GIS_Mini->IsEmpty();
}

// Keeps the size and changes only the centre: a rectangle of 40 by 20 moved to (100, 50) runs from
// 80 to 120 and from 40 to 60.
void TfrmMiniMap::moveRectangleTo(const gis::TGIS_Point& centre) {
    const gis::TGIS_Extent e = rectangleExtent();
    if (e.isEmpty())
        return;
    const double hw = e.width() / 2, hh = e.height() / 2;
    setRectangle(gis::GisExtent(centre.X - hw, centre.Y - hh, centre.X + hw, centre.Y + hh));
    GIS_Mini->InvalidateWholeMap();
}

void TfrmMiniMap::GIS_MiniMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    const qint64 now = clock();
    const qint64 elapsed = now - clicTime1;
    // A second press counts as a double click within one second and at most one pixel away on each
    // axis.
    const bool twice = elapsed < 1000 && std::abs(x - xPrec) < 2 && std::abs(y - yPrec) < 2;
    if (twice) {
        dlbClickOK = true;
        // Puts the last click far in the past, so a third quick press starts a new single click
        // instead of forming another pair.
        clicTime1 = now - 300 * kDayMs;
    } else {
        clicTime1 = now;
        xPrec = x;
        yPrec = y;
    }
    if (!twice) {
        if (!isEmptyMap() && button != Qt::RightButton)
            fminiMove = true;
        return;
    }
    auto divisions = layer(QStringLiteral("DECOUP1"));
    // The zoom is a divisor in the search distance below, so zero must be ruled out first. The
    // distance grows as the zoom falls: 5 / 0.5 is 10 map units.
    if (!divisions || GIS_Mini->Zoom() <= 0)
        return;
    gis::TGIS_Shape* found =
        divisions->Locate(GIS_Mini->ScreenToMap(QPoint(x, y)), 5 / GIS_Mini->Zoom());
    if (!found)
        return;
    gis::TGIS_Extent e = found->ProjectedExtent();
    if (GIS_Mini->RotationAngle() != 0)
        e = GIS_Mini->RotatedExtent(e);
    refreshMiniMap(e, nullptr);
    if (_GIS)
        _GIS->SetVisibleExtent(e);
}

void TfrmMiniMap::GIS_MiniMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (isEmptyMap())
        return;
    // The rectangle follows the mouse during a drag, or without any button while Ctrl is held.
    if (!fminiMove && !(shift & Qt::ControlModifier))
        return;
    moveRectangleTo(GIS_Mini->ScreenToMap(QPoint(x, y)));
    if (shift & Qt::ShiftModifier) {
        // GIS_MiniMouseUp does nothing without this flag, which is not set when only Ctrl moves
        // the rectangle. Shift thus carries the move over to the main viewer at once, and the call
        // clears the flag again.
        fminiMove = true;
        GIS_MiniMouseUp(Qt::LeftButton, shift, x, y);
    }
}

void TfrmMiniMap::GIS_MiniMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    // The release that ends a double click is swallowed here; otherwise it could recentre the main
    // viewer, which has just been set to the division's extent.
    if (dlbClickOK) {
        dlbClickOK = false;
        return;
    }
    if (!fminiMove || isEmptyMap())
        return;
    moveRectangleTo(GIS_Mini->ScreenToMap(QPoint(x, y)));
    fminiMove = false;
    const gis::TGIS_Extent e = rectangleExtent();
    // Only the centre is passed on, unlike the double click, which sets a whole visible extent.
    if (_GIS && !e.isEmpty())
        _GIS->SetCenter(gis::GisPoint((e.XMin + e.XMax) / 2, (e.YMin + e.YMax) / 2));
}

} // namespace mapdeck
