/*
 * Places dressing lines from the entry's template, reshapes them by their ends and reports their
 * length and bearing. The base class creates the shape and its memory twin; this tool then writes
 * the style fields on both, and setGeometry keeps the two alike during a drag.
 */
#include "UObjectLine.h"

#include "GisLayerVector.h"
#include "ULayerCarto.h"
#include "UQVUtils.h"

namespace mapdeck {

void TObjectLine::geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) {
    if (_dict.isEmpty() || !placeTemplate(ptOrigine, angle, gis::gisShapeTypeArc))
        return;
    const QMap<QString, QString> c = parameterTexts(QStringLiteral("caracteristic"));
    for (gis::TGIS_Shape* s : {_currentShape, _currentShapeMem}) {
        setFieldIfAny(s, QStringLiteral("COLOR"), c.value(QStringLiteral("color")));
        setFieldIfAny(s, QStringLiteral("OUT_COLOR"), c.value(QStringLiteral("border-color")));
        setFieldIfAny(s, QStringLiteral("OUT_WIDTH"), integerOf(c.value(QStringLiteral("border-size"))));
    }
}

// Only points 0 and 1 are read. For a line A, B, C dragged to P, side 0 gives P, B and any other
// side gives A, P; C is dropped either way.
void TObjectLine::redimGeometryForXY(const gis::TGIS_Point& ptRedim, int side) {
    if (!_currentShape || _currentShape->GetNumParts() == 0 || _currentShape->GetPartSize(0) < 2)
        return;
    const gis::TGIS_Point p0 = _currentShape->GetPoint(0, 0), p1 = _currentShape->GetPoint(0, 1);
    if (side == 0)
        setGeometry({ptRedim, p1}, false);
    else
        setGeometry({p0, ptRedim}, false);
}

TAttributes TObjectLine::loadAttributes(QVLayerCarto* layerCarto) {
    _attributes.clear();
    if (!_currentShape)
        return {};
    // Rounds to two decimals; the 'g' format then leaves out trailing zeros, so 12.50 becomes
    // "12.5".
    auto n2 = [](double v) { return QString::number(qvcarto::roundTo(v, 2), 'g', 15); };
    _attributes.insert(QStringLiteral("TOOL"), _dict.value(QStringLiteral("name")));
    // The name of the id field depends on the layer, so without a layer the id is an empty text.
    _attributes.insert(QStringLiteral("ID_CARTO_EMPL"),
                       layerCarto ? _currentShape->GetField(layerCarto->champJointureCouche()).toString()
                                  : QString());
    _attributes.insert(QStringLiteral("NUM_EMPL"), QString());
    _attributes.insert(QStringLiteral("EMPL_HEIGHT"), n2(_currentShape->Length()));
    _attributes.insert(QStringLiteral("EMPL_ROTATION"), n2(rotationValueShape()));
    for (const char* f : {"COLOR", "OUT_WIDTH", "PATTERN"})
        _attributes.insert(QLatin1String(f), _currentShape->GetField(QLatin1String(f)).toString());
    return _attributes;
}

} // namespace mapdeck
