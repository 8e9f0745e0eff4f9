/*
 * Places pictograms as point shapes and holds the conversions between ground sizes, screen pixels
 * and map lengths that the label tool uses too. Ground sizes become pixels through the viewer's
 * resolution and scale, and pixels become map lengths by projecting screen points back.
 */
#include "UObjectPoint.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"

#include <algorithm>
#include <cmath>

namespace mapdeck {

// Bearings run clockwise from north, hence the sine on X and the cosine on Y: bearing 0 moves by d
// along Y, a quarter turn by d along X.
gis::TGIS_Point pointAtBearing(const gis::TGIS_Point& c, double bearing, double d) {
    return {c.X + d * std::sin(bearing), c.Y + d * std::cos(bearing)};
}

// Measures with both coordinates, so the length also holds on a turned view. Without a viewer it
// is 0 and a handle falls on the centre of its shape.
double pixelsToMap(gis::TGIS_ViewerWnd* gis, int n) {
    if (!gis)
        return 0;
    const gis::TGIS_Point a = gis->ScreenToMap(QPoint(0, 0)), b = gis->ScreenToMap(QPoint(std::abs(n), 0));
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

void TObjectPoint::geometryForXY(const gis::TGIS_Point& ptOrigine, double) {
    if (!_layerEditing)
        return;
    const QMap<QString, QString> c = parameterTexts(QStringLiteral("caracteristic"));
    gis::TGIS_Shape* s = _layerEditing->CreateShape(gis::gisShapeTypePoint);
    s->AddPart();
    s->AddPoint(ptOrigine);
    setFieldIfAny(s, QStringLiteral("IMAGE"), _dict.value(QStringLiteral("imagePath")));
    setFieldIfAny(s, QStringLiteral("OBJECT_TYP"), _dict.value(QStringLiteral("name")));
    setFieldIfAny(s, QStringLiteral("POINT_SIZE"), integerOf(c.value(QStringLiteral("size"))));
    setFieldIfAny(s, QStringLiteral("POINT_ROTA"), integerOf(c.value(QStringLiteral("rotation"))));
    setFieldIfAny(s, QStringLiteral("ID_CARTO"), QStringLiteral("-1"));
    _currentShape = s;
    _currentShapeMem = nullptr;
    if (_gis) {
        // The extent of a point has no area, so it is widened by 10 map units each way to repaint
        // the surroundings where the picture is drawn.
        gis::TGIS_Extent e = s->ProjectedExtent();
        _gis->InvalidateExtent(gis::GisExtent(e.XMin - 10, e.YMin - 10, e.XMax + 10, e.YMax + 10));
    }
}

void TObjectPoint::redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) {
    if (_currentShape && side == 0)
        setGeometry({ptRedim}, false);
}

TAttributes TObjectPoint::loadAttributes(QVLayerCarto*) {
    _attributes.clear();
    if (!_currentShape)
        return {};
    _attributes.insert(QStringLiteral("TOOL"), QStringLiteral("point_object"));
    for (const char* f : {"POINT_ROTA", "POINT_SIZE"})
        _attributes.insert(QLatin1String(f), _currentShape->GetField(QLatin1String(f)).toString());
    return _attributes;
}

// For a size of 1 at 96 pixels per inch and 1/500, the enlarged size gives 22 pixels and the
// picture 16 + 10 = 26. The larger wins, and the handle lies 13 pixels from the centre, outside
// the picture's half width of 8.
gis::TGIS_Point TObjectPoint::handPointToRotate(gis::TGIS_ViewerWnd* gis) const {
    if (!_currentShape)
        return {};
    const double size = _currentShape->GetField(QStringLiteral("POINT_SIZE")).toDouble();
    const double ppi = gis ? gis->PixelsPerInch() : 96;
    const double scale = gis ? gis->ScaleAsFloat() : 1;
    // Two sizes more than the picture, as the scale turns a ground length into pixels.
    const int n = int((size + 2) * ppi * scale / 0.0254);
    // Never inside the picture, which is drawn at least 16 pixels wide.
    const double L = pixelsToMap(gis, std::max(std::abs(n), pictogramPixels(gis, size) + 10));
    const double rota = _currentShape->GetField(QStringLiteral("POINT_ROTA")).toDouble() * M_PI / 180;
    return pointAtBearing(_currentShape->Centroid(), rota, L / 2);
}

// A size of 2 at 96 pixels per inch and 1/500 gives 2 * 96 / 500 / 0.0254 = 15.1, so 15 pixels.
int dressingPixels(gis::TGIS_ViewerWnd* gis, double size) {
    const double ppi = gis ? gis->PixelsPerInch() : 96;
    const double scale = gis ? gis->ScaleAsFloat() : 1;
    // The scale is a ratio (1/N): pixels per inch over metres per inch gives pixels per metre.
    return int(std::lround(size * ppi * scale / 0.0254));
}

// The test is on rounded pixels: at 96 pixels per inch and 1/500, a size of 0.05 rounds to 0 and
// gives 5, while 0.1 rounds to 1 and gives 16.
int pictogramPixels(gis::TGIS_ViewerWnd* gis, double size) {
    const int n = dressingPixels(gis, size);
    return n == 0 ? 5 : std::max(16, std::abs(n));
}

} // namespace mapdeck
