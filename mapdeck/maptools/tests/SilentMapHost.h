/*
 * Implements the tool host with fixed answers and public fields, so that tools and modes run
 * without a loaded map. A test writes a field and the matching getter returns it at the next call;
 * most setters and notifications do nothing. Those that matter to a test append to one list, which
 * keeps their order.
 */
#pragma once
// A map tool host over a bare viewer: it answers nothing but what a test sets (its layers, its
// counts and modes, the editor and the work) and writes down the notices the tools give back.
#include "GisEditor.h"
#include "GisViewerWnd.h"
#include "ULayerCarto.h"
#include "UMapBand.h"
#include "UMapTool.h"

#include <QStringList>

namespace mapdeck {

class SilentHost : public MapToolHost {
public:
    // A const method that hands out a mutable viewer, which is why view is declared mutable.
    gis::TGIS_ViewerWnd* viewer() const override { return &view; }
    const std::vector<std::unique_ptr<QVLayerCarto>>& layers() const override { return carto; }
    // The first layer with the code wins. Until a test fills carto, each code gives null, as on a
    // map without that layer.
    QVLayerCarto* getLayerByType(int code) const override {
        for (const auto& w : carto)
            if (w->typeLayerKalmora() == code)
                return w.get();
        return nullptr;
    }
    TMapBand& band() override { return rubber; }
    bool keyLayoutSelect() const override { return true; }
    int getActive() const override { return active; }
    int getSelectedCount() const override { return selected; }
    bool isShapeEnabled(const gis::TGIS_Shape*) const override { return true; }
    void WriteToLog(const QString& text) const override { log << text; }
    void SendSelectedShapes() override {}
    void SendOpenShape(gis::TGIS_Shape*, QVLayerCarto*) override {}
    void notifyExclusion() override {}
    const QString& resultHint() const override { return hint; }
    void setHoverHint(const QString&) override {}
    bool buildingViewShown() const override { return false; }
    bool openBuildingView(gis::TGIS_Shape*, int, int) override { return false; }
    void visibilityLabel(bool) override {}
    void refreshMap() override {}
    void GISExtentChange() override {}
    void redrawExtent() override { notices << "redraw"; }
    void previousExtent() override {}
    void setModePan(bool on) override { pan = on; }
    bool modePanOn() const override { return pan; }
    bool miniMapShown() const override { return miniMap; }
    int indexLayer() const override { return -1; }
    TCartoEditor* cartoEditor() const override { return mapObjectEditor; }
    WorkManager* workManager() const override { return works; }
    bool exclusionMode() const override { return false; }
    bool isDrawingWork() const override { return drawingWork; }
    // The inverse of isDrawingWork, from the same field: a test cannot set the two apart.
    bool worksShownAsExcluded() const override { return !drawingWork; }
    gis::TGIS_Editor& editor() override { return mapEditor; }
    // Stays false even after setReshapingZone(true), which is dropped here.
    bool reshapingZone() const override { return false; }
    void revertSelectionOverlay() override {}
    void copySelectedZones() override {}
    void movedZoneStored() override { notices << "moved"; }
    void setReshapingZone(bool) override {}
    void setViewerDrawing(bool) override {}
    void sessionZone(qint64, bool) override {}
    void notifyWorkZone() override { notices << "7037"; }
    void zoneToolsBack(bool) override {}
    bool deleteWorkZone() override { return false; }

    mutable gis::TGIS_ViewerWnd view;
    TMapBand rubber;
    QString hint;
    gis::TGIS_Editor mapEditor;
    std::vector<std::unique_ptr<QVLayerCarto>> carto;
    int active = 0, selected = 0;
    bool pan = false, drawingWork = false, miniMap = false;
    // Neither pointer is owned: what a test puts here must outlive its use through the host.
    TCartoEditor* mapObjectEditor = nullptr;
    WorkManager* works = nullptr;
    QStringList notices;
    // Mutable because WriteToLog is const in the interface.
    mutable QStringList log;
};

} // namespace mapdeck
