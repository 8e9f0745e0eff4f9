/*
 * Places text labels as point shapes in the editing layer, moves them and works out where their
 * rotation handle lies. Creation copies the palette entry's texts into shape fields; the
 * inspector, the handle and the font later read those fields back, so the shape rather than the
 * entry holds the state once placed. Sizes on screen come from the helpers shared with the
 * pictogram tool.
 */
#include "UObjectLabel.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UObjectPoint.h"
#include "UQVUtils.h"

#include <algorithm>
#include <cmath>

namespace mapdeck {

// A text of decimal digits is taken as the colour number before any name is looked up. Other texts
// go to the parser without a leading "cl", in either case: "clNavy" is looked up as "Navy".
QString labelColorHex(const QString& text) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
        t = t.mid(2);
    uint32_t colour = 0;
    bool number = false;
    const uint v = t.toUInt(&number);
    try {
        colour = number ? v : qvcarto::strToColor(t);
    } catch (const std::exception&) {
        // An unknown colour must not stop the placing of the label, so the exception ends here as
        // black.
        colour = 0;
    }
    return qvcarto::colorToHex(colour);
}

// The angle argument is ignored: the rotation comes from the entry's "rotation" text, and
// integerOf turns a text that is no number into 0.
void TObjectLabel::geometryForXY(const gis::TGIS_Point& ptOrigine, double) {
    if (!_layerEditing)
        return;
    const QMap<QString, QString> c = parameterTexts(QStringLiteral("caracteristic"));
    const QMap<QString, QString> t = parameterTexts(QStringLiteral("text"));
    gis::TGIS_Shape* s = _layerEditing->CreateShape(gis::gisShapeTypePoint);
    s->AddPart();
    s->AddPoint(ptOrigine);
    setFieldIfAny(s, QStringLiteral("OBJECT_TYP"), _dict.value(QStringLiteral("name")));
    setFieldIfAny(s, QStringLiteral("SIZE"), integerOf(c.value(QStringLiteral("size"))));
    setFieldIfAny(s, QStringLiteral("ROTATION"), integerOf(c.value(QStringLiteral("rotation"))));
    setFieldIfAny(s, QStringLiteral("TEXT"), t.value(QStringLiteral("defaultText")));
    setFieldIfAny(s, QStringLiteral("FONT"), t.value(QStringLiteral("font")));
    setFieldIfAny(s, QStringLiteral("STYLE"), t.value(QStringLiteral("style")));
    setFieldIfAny(s, QStringLiteral("COLOR"), labelColorHex(t.value(QStringLiteral("color"))));
    setFieldIfAny(s, QStringLiteral("SCALE"), QString());
    setFieldIfAny(s, QStringLiteral("POSITION"), QString());
    setFieldIfAny(s, QStringLiteral("ZOOM_MIN"), 0);
    setFieldIfAny(s, QStringLiteral("ZOOM_MAX"), 0);
    setFieldIfAny(s, QStringLiteral("ID_CARTO"), QStringLiteral("-1"));
    _currentShape = s;
    // A label has no thematic copy, so the twin of the previously current shape must be dropped or
    // later edits would reach it.
    _currentShapeMem = nullptr;
    if (_gis)
        _gis->InvalidateExtent(s->ProjectedExtent());
}

// A label has a single point, so only side 0 means something: it moves the whole text.
void TObjectLabel::redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) {
    if (_currentShape && side == 0)
        setGeometry({ptRedim}, false);
}

TAttributes TObjectLabel::loadAttributes(QVLayerCarto*) {
    _attributes.clear();
    if (!_currentShape)
        return {};
    _attributes.insert(QStringLiteral("TOOL"), QStringLiteral("label_object"));
    for (const char* f : {"ROTATION", "SIZE", "COLOR", "TEXT"})
        _attributes.insert(QLatin1String(f), _currentShape->GetField(QLatin1String(f)).toString());
    return _attributes;
}

gis::TGIS_Point TObjectLabel::handPointToRotate(gis::TGIS_ViewerWnd* gis) const {
    if (!_currentShape)
        return {};
    // The paint handler gives the label its box and its rotation from ROTATION (degrees).
    int width = _currentShape->HasParams() ? std::abs(_currentShape->Params().Label.Width) : 0;
    if (width == 0) {
        // Without a box width from the painter, the text is measured in the font it is drawn with.
        width = QFontMetrics(dressingLabelFont(*_currentShape, gis)).horizontalAdvance(_currentShape->GetField(QStringLiteral("TEXT")).toString());
    }
    const double L = pixelsToMap(gis, width);
    // The field holds degrees and pointAtBearing wants radians. With a rotation of 90 and a box 10
    // map units long, the handle lies 5 units east of the centre.
    const double rota = _currentShape->GetField(QStringLiteral("ROTATION")).toDouble() * M_PI / 180;
    return pointAtBearing(_currentShape->Centroid(), rota, L / 2);
}

// A text stays readable however far the map is zoomed out, and never covers the plan.
constexpr int kMinTextPixels = 11, kMaxTextPixels = 48;

QFont dressingLabelFont(const gis::TGIS_Shape& shape, gis::TGIS_ViewerWnd* gis) {
    gis::TGIS_ParamsLabel lp;
    const QString name = shape.GetField(QStringLiteral("FONT")).toString();
    if (!name.isEmpty())
        lp.FontName = name;
    lp.setFontStyleText(shape.GetField(QStringLiteral("STYLE")).toString());
    QFont f = lp.font();
    // The clamp also keeps a size of 0 away from setPixelSize, which needs a positive value. At 96
    // pixels per inch and a scale of 1/500, a size of 1 gives 8 pixels, raised to 11.
    f.setPixelSize(std::clamp(dressingPixels(gis, shape.GetField(QStringLiteral("SIZE")).toDouble()), kMinTextPixels,
                              kMaxTextPixels));
    return f;
}

} // namespace mapdeck
