/*
 * Holds the field and hit-test helpers shared by the map tools, and the default key and wheel
 * behaviour of TMapTool. The hit tests all go through locateOnViewer, so they share one pixel
 * tolerance and one guard against a missing viewer or scale. Keys and wheel act on the viewer and
 * on the host's commands, and keep no state here.
 */
#include "UMapTool.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"

#include <cmath>

namespace mapdeck {

QString mapFieldText(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    const int i = s.FindField(field);
    // Only a non-null value of a numeric field with no decimals goes through an integer; an absent
    // field or a null falls to the plain text below.
    if (i >= 0 && s.Fields().at(i).FieldType == gis::gisFieldTypeNumber &&
        s.Fields().at(i).Decimal == 0 && !v.isNull())
        return QString::number(v.toLongLong());
    return v.toString();
}

qint64 mapFieldNumber(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    if (!v.isValid() || v.isNull())
        return 0;
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return qint64(std::llround(v.toDouble()));
}

const QStringList& zoneBoxFields() {
    static const QStringList fields{QStringLiteral("XMIN"), QStringLiteral("YMIN"),
                                    QStringLiteral("XMAX"), QStringLiteral("YMAX")};
    return fields;
}

// The fields are a copy of the extent at this moment, so they must be stamped again after the
// outline changes.
void stampZoneBox(gis::TGIS_Shape& zone) {
    const gis::TGIS_Extent e = zone.Extent();
    zone.SetField(QStringLiteral("XMIN"), e.XMin);
    zone.SetField(QStringLiteral("XMAX"), e.XMax);
    zone.SetField(QStringLiteral("YMIN"), e.YMin);
    zone.SetField(QStringLiteral("YMAX"), e.YMax);
}

bool mapHintable(const gis::TGIS_Shape& s) {
    // A field that is present but empty reads as false, so such a location is refused.
    if (s.FindField(QStringLiteral("ENABLE")) >= 0 &&
        !s.GetField(QStringLiteral("ENABLE")).toBool())
        return false;
    if (s.FindField(QStringLiteral("ID_BATI")) >= 0 &&
        s.GetField(QStringLiteral("ID_BATI")).toInt() == 1)
        return false;
    return true;
}

gis::TGIS_Shape* locateOnViewer(const gis::TGIS_ViewerWnd* viewer, gis::TGIS_LayerVector& layer,
                                const gis::TGIS_Point& p) {
    if (!viewer || viewer->Zoom() <= 0)
        return nullptr;
    // Converts five pixels to map units: at zoom 2 the tolerance is 2.5 units, at zoom 0.5 it is
    // 10.
    return layer.Locate(p, 5 / viewer->Zoom());
}

void TMapTool::keyDown(quint16 key, Qt::KeyboardModifiers modifiers) {
    const bool s = modifiers & Qt::ShiftModifier, a = modifiers & Qt::AltModifier;
    host.viewer()->SetCursorId(s && a ? 18 : a ? 15 : 16);
    // Qt's codes for these keys do not fit in 16 bits, while the key arrives as a quint16. Without
    // the same cut the comparison would never match.
    const quint16 del = quint16(Qt::Key_Delete & 0xFFFF),
                  back = quint16(Qt::Key_Backspace & 0xFFFF);
    if (key == del || key == back || key == 46 || key == 8)
        host.deleteWorkZone();
}

void TMapTool::keyUp(quint16, Qt::KeyboardModifiers) {
    host.viewer()->SetCursorId(16);
}

bool TMapTool::wheel(bool up, const QPoint& at) {
    gis::TGIS_ViewerWnd* gis = host.viewer();
    if (!gis || gis->IsEmpty() || gis->IsBusy())
        return false;
    // Comes after the checks, so a refused notch leaves the pan on. The factors are inverses (1.25
    // × 0.8 = 1): one notch up and one down restore the scale.
    host.setModePan(false);
    gis->ZoomBy(up ? 1.25 : 0.8, at);
    return true;
}

gis::TGIS_Shape* TMapTool::locate(gis::TGIS_LayerVector& layer, const gis::TGIS_Point& p) const {
    return locateOnViewer(host.viewer(), layer, p);
}

gis::TGIS_Shape* TMapTool::buildingAt(const gis::TGIS_Point& p) const {
    QVLayerCarto* w = host.getLayerByType(50);
    if (!w || !w->getLayer() || !w->getLayer()->Visible())
        return nullptr;
    return locate(*w->getLayer(), p);
}

} // namespace mapdeck
