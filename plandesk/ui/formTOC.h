#pragma once
// "Gestion des calques": the application layers with a check box each (shown or hidden), and in
// expert mode the legend of the project's other layers with buttons to add and remove them.
// Shown it checks host command 1, hidden it unchecks it (message 7034).

#include "UApplicationLayer.h"

#include <QWidget>

class QListWidget;
class QLabel;
class QPushButton;

namespace gis {
class TGIS_ViewerWnd;
class TGIS_ControlLegend;
} // namespace gis

namespace plandesk {

class TMenuManager;

class TfrmTOC : public QWidget {
public:
    explicit TfrmTOC(QWidget* owner);
    void initLayerList(TLayerDict* layers, gis::TGIS_ViewerWnd* viewer, bool expertMode, TMenuManager* menuManager);
    void showUserLayers(bool expert);

    QListWidget* chklstBox = nullptr;
    QLabel* Label2 = nullptr;
    gis::TGIS_ControlLegend* GIS_ControlLegend1 = nullptr;
    QPushButton* BtnAdd = nullptr;
    QPushButton* BtnRemove = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    TLayerDict* dictLayers = nullptr;
    gis::TGIS_ViewerWnd* GIS = nullptr;
    TMenuManager* menuManager = nullptr;
    bool expertMode = false;
};

} // namespace plandesk
