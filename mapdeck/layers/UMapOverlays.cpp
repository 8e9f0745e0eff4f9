/*
 * Gives each named overlay its layer and its look on the viewer. prepareOverlay gets the layer
 * from overlayLayer, then chooses styles and fields by name and, for the overlays that have one,
 * keeps a pointer in the matching member. BuildingLayer has no member, so it is reached through
 * the viewer by name. The members share ownership and would keep the layers of a closed viewer
 * alive, hence reset.
 */
#include "UMapOverlays.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"

#include <QColor>

namespace mapdeck {

std::shared_ptr<gis::TGIS_LayerVector> TMapOverlays::overlayLayer(gis::TGIS_ViewerWnd& viewer,
                                                                  const QString& name) {
    // Reusing the layer lets a load step run again without stacking a second overlay of the same
    // name.
    if (auto existing = std::dynamic_pointer_cast<gis::TGIS_LayerVector>(viewer.GetExact(name)))
        return existing;
    auto layer = std::make_shared<gis::TGIS_LayerVector>();
    layer->Name = name;
    layer->HideFromLegend = true;
    layer->SetExtent(viewer.VisibleExtent());
    viewer.Add(layer);
    return layer;
}

void TMapOverlays::prepareOverlay(gis::TGIS_ViewerWnd& viewer, const QString& name,
                                  double minScale) {
    auto layer = overlayLayer(viewer, name);
    // A reference into the layer, so the settings below act on it directly; on a reused layer they
    // overwrite what was set before.
    gis::TGIS_ParamsSection& p = layer->Params();
    const QColor blue(0, 0, 255);
    if (name == QLatin1String("Excl_empl")) {
        layer->Caption = QStringLiteral("Emplacements Exclus");
        p.Area.OutlineWidth = 2;
        p.Area.OutlineColor = Qt::black;
        p.MinScale = minScale;
        layerExcludedWork = layer;
    } else if (name == QLatin1String("BoundingBoxBuilding")) {
        p.Area.OutlineWidth = 1;
        p.Area.OutlineColor = Qt::black;
        p.Area.Color = QColor(0xFF, 0xFF, 0xCC);
        // The layer may have been found with its field already there, so the field is added only
        // when FindField gives a negative index.
        if (layer->FindField(QStringLiteral("TYPE")) < 0)
            layer->AddField(QStringLiteral("TYPE"), gis::gisFieldTypeString, 30);
        layerBounding = layer;
    } else if (name == QLatin1String("Symbologie")) {
        p.Area.OutlineWidth = -5;
        p.Area.OutlineColor = Qt::yellow;
        p.Area.Pattern = gis::gisBsClear;
        p.Area.Color = QColor(0x00, 0x80, 0x40);
        p.MinScale = minScale;
        layerTemp = layer;
    } else if (name == QLatin1String("Selection")) {
        p.Area.OutlineWidth = -3;
        p.Area.OutlineColor = blue;
        p.Area.Pattern = gis::gisBsFDiagonal;
        p.Area.Color = blue;
        p.Marker.Pattern = gis::gisBsClear;
        p.Marker.OutlineWidth = -2;
        p.Marker.OutlineColor = blue;
        p.Marker.Size = -40;
        p.MinScale = minScale;
        layerSelection = layer;
    } else if (name == QLatin1String("SelectionBati")) {
        p.Area.OutlineWidth = 1;
        p.Area.OutlineColor = blue;
        p.Area.Color = blue;
        p.Transparency = 50;
        p.MinScale = minScale;
        layerSelectionBati = layer;
    } else if (name == QLatin1String("BuildingLayer")) {
        layer->Caption = QStringLiteral("BuildingLayer");
        p.Area.OutlineWidth = 1;
        p.Area.OutlineColor = blue;
        p.Area.Color = Qt::green;
        p.Visible = false;
        for (const char* f : {"ID_CARTO", "NUMERO_CONCATENE"})
            if (layer->FindField(QString::fromLatin1(f)) < 0)
                layer->AddField(QString::fromLatin1(f), gis::gisFieldTypeString, 50);
        layer->UseRTree = true;
    }
}

// Only these shared pointers go: nothing is removed from the viewer, which keeps the layers for as
// long as it holds them itself.
void TMapOverlays::reset() {
    layerTemp.reset();
    layerSelection.reset();
    layerSelectionBati.reset();
    LayerCircleEntity.reset();
    layerBounding.reset();
    layerExcludedWork.reset();
}

} // namespace mapdeck
