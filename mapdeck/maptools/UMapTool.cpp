#include "UMapTool.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"

namespace mapdeck {

QString mapFieldText(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    const int i = s.FindField(field);
    if (i >= 0 && s.Fields().at(i).FieldType == gis::gisFieldTypeNumber &&
        s.Fields().at(i).Decimal == 0 && !v.isNull())
        return QString::number(v.toLongLong());
    return v.toString();
}

bool mapHintable(const gis::TGIS_Shape& s) {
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
    return layer.Locate(p, 5 / viewer->Zoom());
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
