/*
 * Fills a list with application layers and ties it to the map, so that ticking a box shows or
 * hides the layer behind it. The constructor builds the widgets and their handlers; initLayerList
 * then supplies the dictionary, the viewer and the menu manager, and without a viewer both buttons
 * do nothing. Rows hold bare layer pointers, so the list has to be filled again when those layers
 * are replaced. The expert flag decides which rows appear and whether the legend half is visible.
 */
#include "formTOC.h"

#include "Dialogs.h"
#include "GisControlLegend.h"
#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UMenuManager.h"
#include "UcartoFileManagement.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace plandesk {

TfrmTOC::TfrmTOC(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmTOC"));
    setWindowTitle(QStringLiteral("Gestion des calques"));
    resize(326, 331);
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("Calques de l'application :"), this));
    chklstBox = new QListWidget(this);
    chklstBox->setObjectName(QStringLiteral("chklstBox"));
    v->addWidget(chklstBox);
    Label2 = new QLabel(QStringLiteral("Calques utilisateur :"), this);
    v->addWidget(Label2);
    GIS_ControlLegend1 = new gis::TGIS_ControlLegend(this);
    GIS_ControlLegend1->setObjectName(QStringLiteral("GIS_ControlLegend1"));
    v->addWidget(GIS_ControlLegend1);
    BtnAdd = new QPushButton(QStringLiteral("Ajouter un calque..."), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    BtnRemove = new QPushButton(QStringLiteral("Retirer un calque"), this);
    BtnRemove->setObjectName(QStringLiteral("BtnRemove"));
    v->addWidget(BtnAdd);
    v->addWidget(BtnRemove);
    // itemChanged doesn't tell which property changed, so all rows are applied again and the map
    // is redrawn once at the end, not once per layer.
    connect(chklstBox, &QListWidget::itemChanged, this, [this] {
        for (int i = 0; i < chklstBox->count(); ++i) {
            // The pointer comes back through void*, which drops its type: what initLayerList
            // stores has to match this cast.
            auto* layer = static_cast<gis::TGIS_LayerVector*>(chklstBox->item(i)->data(Qt::UserRole).value<void*>());
            if (layer)
                layer->SetVisible(chklstBox->item(i)->checkState() == Qt::Checked);
        }
        if (GIS)
            GIS->InvalidateWholeMap();
    });
    GIS_ControlLegend1->OnLayerSelect = [this](gis::TGIS_ControlLegend*) { BtnRemove->setEnabled(true); };
    connect(BtnRemove, &QPushButton::clicked, this, [this] {
        if (auto layer = GIS_ControlLegend1->GIS_Layer(); layer && GIS) {
            GIS->Delete(layer->Name);
            BtnRemove->setEnabled(false);
            GIS->InvalidateWholeMap();
            GIS_ControlLegend1->Refresh();
        }
    });
    connect(BtnAdd, &QPushButton::clicked, this, [this] {
        if (!GIS)
            return;
        TFileManagement files;
        QString result;
        files.addUserLayers(GIS, dictLayers, result);
        // "OK" refreshes the legend and a null result stays silent. An empty but non-null one gets
        // the general message, and other text is shown as it is.
        if (result == QLatin1String("OK"))
            GIS_ControlLegend1->Refresh();
        else if (!result.isNull())
            dialogs::MessageDlg(result.isEmpty() ? QStringLiteral("Impossible de charger le calque") : result,
                                dialogs::mtError, {dialogs::mbOK}, 0, this);
    });
}

void TfrmTOC::initLayerList(TLayerDict* layers, gis::TGIS_ViewerWnd* viewer, bool expert, TMenuManager* m) {
    dictLayers = layers;
    GIS = viewer;
    expertMode = expert;
    menuManager = m;
    QStringList kinds;
    if (expert)
        kinds << QStringLiteral("GUIDE") << QStringLiteral("CONSTRUCTION");
    kinds << QStringLiteral("EMPLACEMENT") << QStringLiteral("BATI");
    for (int i = 1; i <= 5; ++i)
        kinds << QStringLiteral("DECOUP%1").arg(i);
    // Without the blocker, storing the pointer on a new row would run the itemChanged handler
    // while the row is still unchecked: the layer would be hidden, and Visible() below would then
    // read false.
    const QSignalBlocker block(chklstBox);
    chklstBox->clear();
    for (const QString& kind : kinds) {
        TAppLayer* a = appLayerOf(layers, kind);
        if (!a || !a->getLayer())
            continue;
        a->getLayer()->HideFromLegend = true;
        auto* item = new QListWidgetItem(a->getAlias(), chklstBox);
        item->setData(Qt::UserRole, QVariant::fromValue<void*>(a->getLayer()));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(a->getLayer()->Visible() ? Qt::Checked : Qt::Unchecked);
    }
    // The basic list leaves these two kinds out, so the loop above doesn't reach them there; they
    // are kept out of the legend here, before it gets the viewer.
    for (const char* k : {"GUIDE", "CONSTRUCTION"})
        if (auto* l = layerOf(layers, QString::fromLatin1(k)))
            l->HideFromLegend = true;
    if (viewer)
        GIS_ControlLegend1->SetGIS(viewer);
    BtnRemove->setEnabled(false);
    showUserLayers(expert);
}

void TfrmTOC::showUserLayers(bool expert) {
    for (QWidget* w : std::initializer_list<QWidget*>{GIS_ControlLegend1, Label2, BtnAdd, BtnRemove})
        w->setVisible(expert);
    resize(width(), expert ? 365 : 170);
    // Placed below the inspector, it would grow off a small screen.
    dialogs::FitToScreen(this);
}

void TfrmTOC::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (menuManager)
        menuManager->setMenuChecked(1, true);
}

void TfrmTOC::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (menuManager)
        menuManager->setMenuChecked(1, false);
}

} // namespace plandesk
