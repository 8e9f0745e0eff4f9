/*
 * Gives a placed rectangle the look of a dressing zone and reads that look back for the inspector.
 * Placement comes first, because writeZoneFields writes to the shapes the tool holds afterwards.
 * The two free functions work through the TEditorTool interface, so they do not depend on the
 * rectangle.
 */
#include "URectangularZone.h"

#include "GisLayerVector.h"
#include "ULayerCarto.h"
#include "UQVUtils.h"

namespace mapdeck {

namespace {
QString number2(double v) {
    return QString::number(qvcarto::roundTo(v, 2), 'g', 15);
}
} // namespace

void writeZoneFields(TEditorTool& tool, const QMap<QString, QString>& c) {
    for (gis::TGIS_Shape* s : {tool.currentShape(), tool.currentShapeMem()}) {
        if (!s)
            continue;
        // A field the layer does not have is skipped, so the others are still written.
        auto set = [s](const char* field, const QVariant& v) {
            if (s->FindField(QLatin1String(field)) >= 0)
                s->SetField(QLatin1String(field), v);
        };
        set("COLOR", c.value(QStringLiteral("color")));
        set("OUT_COLOR", c.value(QStringLiteral("border-color")));
        int width = 0;
        try {
            // Text that ToInteger rejects with an exception gives width 0, and the loop still
            // reaches the second shape.
            width = qvcarto::TObjString(c.value(QStringLiteral("border-size"))).ToInteger();
        } catch (const std::exception&) {
            width = 0;
        }
        set("OUT_WIDTH", width);
    }
}

TAttributes zoneAttributes(TEditorTool& tool, QVLayerCarto* layerCarto, double height, double width,
                           double rotation) {
    TAttributes a;
    gis::TGIS_Shape* s = tool.currentShape();
    if (!s || !layerCarto)
        return a;
    a.insert(QStringLiteral("TOOL"), tool.entry().value(QStringLiteral("name")));
    a.insert(QStringLiteral("ID_CARTO_EMPL"), s->GetField(layerCarto->champJointureCouche()).toString());
    // The key stays in the set with an empty text, since a zone has no number.
    a.insert(QStringLiteral("NUM_EMPL"), QString());
    a.insert(QStringLiteral("EMPL_HEIGHT"), number2(height));
    a.insert(QStringLiteral("EMPL_WIDTH"), number2(width));
    a.insert(QStringLiteral("EMPL_SURFACE"), number2(s->Area()));
    a.insert(QStringLiteral("EMPL_ROTATION"), number2(rotation));
    for (const char* f : {"COLOR", "OUT_COLOR", "OUT_WIDTH", "OUT_PATTER", "PATTERN"})
        a.insert(QLatin1String(f), s->GetField(QLatin1String(f)).toString());
    return a;
}

// Does not call the rectangular location's version, so OCCUPATION is not touched here.
void TRectangularZone::geometryForXY(const gis::TGIS_Point& ptOrigine, double angle) {
    if (_dict.isEmpty() || !placeTemplate(ptOrigine, angle, gis::gisShapeTypePolygon))
        return;
    writeZoneFields(*this, parameterTexts(QStringLiteral("caracteristic")));
}

TAttributes TRectangularZone::loadAttributes(QVLayerCarto* layerCarto) {
    // Without a shape both sizes are 0 and the set comes back empty, which also clears the stored
    // one.
    _attributes = zoneAttributes(*this, layerCarto, emplHeigth(), emplWidth(), rotationValueShape());
    return _attributes;
}

} // namespace mapdeck
