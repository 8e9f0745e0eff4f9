#pragma once
// Legend bound to a viewer, in layer mode: one line per layer not hidden from the legend, top
// of the map first, with a check box for the layer's activity, the layer's class sections as
// expandable sub-lines, drag and drop to change the drawing order, and a selected layer.

#include <QPointer>
#include <QTreeWidget>
#include <functional>
#include <memory>

namespace gis {

class TGIS_Layer;
class TGIS_ViewerWnd;

enum TGIS_ControlLegendOption {
    gisAllowMove = 0x01,
    gisAllowActive = 0x02,
    gisAllowExpand = 0x04,
    gisAllowParams = 0x08,
    gisAllowSelect = 0x10,
};

class TGIS_ControlLegend : public QTreeWidget {
    Q_OBJECT
public:
    explicit TGIS_ControlLegend(QWidget* parent = nullptr);
    void SetGIS(TGIS_ViewerWnd* viewer); // fills the legend at once
    TGIS_ViewerWnd* GIS() const { return viewer_; }

    int Options = gisAllowMove | gisAllowActive | gisAllowExpand | gisAllowSelect;
    int TitleFontPixels = 11;
    int SubtitleFontPixels = 9;
    int Spacing = 3;

    // Rebuilds the lines from the viewer's layers.
    void Refresh();
    // The selected layer, null when none; selecting a layer not listed clears the selection.
    std::shared_ptr<TGIS_Layer> GIS_Layer() const;
    void SetGIS_Layer(const std::shared_ptr<TGIS_Layer>& layer);
    // The layers listed, top first.
    std::vector<std::shared_ptr<TGIS_Layer>> ListedLayers() const;
    // Moves a listed layer to a line of the legend (0 = top) and the map order with it; layers
    // hidden from the legend keep their places.
    void MoveLayer(const TGIS_Layer* layer, int line);

    std::function<void(TGIS_ControlLegend*)> OnLayerSelect;
    std::function<void(TGIS_ControlLegend*, TGIS_Layer*)> OnLayerActiveChange;

protected:
    void dropEvent(QDropEvent* e) override;

private:
    void applyLineOrder(const std::vector<TGIS_Layer*>& topFirst);
    TGIS_Layer* layerOf(const QTreeWidgetItem* item) const;
    QPointer<TGIS_ViewerWnd> viewer_;
    bool filling_ = false;
};

} // namespace gis
