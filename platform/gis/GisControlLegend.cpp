/*
 * Fills a tree with one top-level line per listed layer of the viewer and writes the user's
 * changes back to those layers. Each top-level line carries its layer as a raw pointer, which
 * layerOf reads back for the signal handlers, the selection and the drag and drop. Refresh
 * rebuilds all the lines and sets filling_ meanwhile, so that its own changes to the items do not
 * reach the handlers. A drop runs through MoveLayer and applyLineOrder to the viewer's drawing
 * order, and the tree is then rebuilt from the viewer.
 */
#include "GisControlLegend.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>

namespace gis {

namespace {
constexpr int kLayerRole = Qt::UserRole + 1;

// With a one pixel pen, a rectangle of 11 by 11 from the origin covers pixels 0 to 11, which is
// the whole 12 pixel icon.
QIcon swatch(const TGIS_ParamsSection& s) {
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(s.Area.OutlineColor);
    p.setBrush(s.Area.Pattern == gisBsClear ? QBrush(Qt::NoBrush) : QBrush(s.Area.Color));
    p.drawRect(0, 0, 11, 11);
    return QIcon(pm);
}
} // namespace

TGIS_ControlLegend::TGIS_ControlLegend(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Qt raises itemChanged for a change of text, font, icon or flags as well as for a tick, so
    // the handler has to filter out what is not a change of activity.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (filling_ || item->parent())
            return;
        TGIS_Layer* layer = layerOf(item);
        if (!layer || !(Options & gisAllowActive))
            return;
        const bool active = item->checkState(0) == Qt::Checked;
        // Setting Active only on a real difference keeps other item changes from invalidating the
        // layer and calling OnLayerActiveChange.
        if (layer->Active == active)
            return;
        layer->Active = active;
        layer->Invalidate();
        if (OnLayerActiveChange)
            OnLayerActiveChange(this, layer);
    });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling_ && OnLayerSelect)
            OnLayerSelect(this);
    });
}

void TGIS_ControlLegend::SetGIS(TGIS_ViewerWnd* viewer) {
    viewer_ = viewer;
    Refresh();
}

TGIS_Layer* TGIS_ControlLegend::layerOf(const QTreeWidgetItem* item) const {
    if (!item)
        return nullptr;
    // Class sub-lines hold no layer pointer; only their top-level ancestor does.
    while (item->parent())
        item = item->parent();
    return static_cast<TGIS_Layer*>(item->data(0, kLayerRole).value<void*>());
}

std::vector<std::shared_ptr<TGIS_Layer>> TGIS_ControlLegend::ListedLayers() const {
    std::vector<std::shared_ptr<TGIS_Layer>> out;
    if (!viewer_)
        return out;
    // The viewer's highest index is the top of the map, so counting down gives top first.
    for (int i = viewer_->ItemsCount() - 1; i >= 0; --i) {
        auto l = viewer_->Items(i);
        if (!l->HideFromLegend)
            out.push_back(l);
    }
    return out;
}

void TGIS_ControlLegend::Refresh() {
    // The selection must be read before clear() destroys the items. The pointer is only compared
    // below, never followed.
    TGIS_Layer* selected = GIS_Layer().get();
    filling_ = true;
    clear();
    setDragDropMode((Options & gisAllowMove) ? QAbstractItemView::InternalMove
                                             : QAbstractItemView::NoDragDrop);
    setSelectionMode((Options & gisAllowSelect) ? QAbstractItemView::SingleSelection
                                                : QAbstractItemView::NoSelection);
    setItemsExpandable(Options & gisAllowExpand);
    setStyleSheet(QStringLiteral("QTreeView::item { padding-top: %1px; padding-bottom: %1px; }")
                      .arg(Spacing / 2.0));
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(TitleFontPixels);
    QFont subtitle(QStringLiteral("Arial"));
    subtitle.setPixelSize(SubtitleFontPixels);
    for (const auto& layer : ListedLayers()) {
        auto* item = new QTreeWidgetItem(this);
        item->setText(0, layer->Caption.isEmpty() ? layer->Name : layer->Caption);
        item->setFont(0, title);
        // The item does not keep the layer alive; the line is valid only as long as the viewer's
        // layer is.
        item->setData(0, kLayerRole, QVariant::fromValue<void*>(layer.get()));
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (Options & gisAllowMove)
            flags |= Qt::ItemIsDragEnabled;
        if (Options & gisAllowActive)
            flags |= Qt::ItemIsUserCheckable;
        item->setFlags(flags);
        if (Options & gisAllowActive)
            item->setCheckState(0, layer->Active ? Qt::Checked : Qt::Unchecked);
        if (layer->IsVector()) {
            const TGIS_ParamsList& list = layer->ParamsList;
            // Sub-lines start at section 1, because the layer's own line already shows the swatch
            // of Main(). A section 2 without a query is labelled "Classe 2".
            for (int i = 1; i < list.Count(); ++i) {
                if (!list[i].Area.ShowLegend)
                    continue;
                auto* sub = new QTreeWidgetItem(item);
                sub->setText(0, list[i].Query.isEmpty() ? QStringLiteral("Classe %1").arg(i)
                                                        : list[i].Query);
                sub->setFont(0, subtitle);
                sub->setIcon(0, swatch(list[i]));
                sub->setFlags(Qt::ItemIsEnabled);
            }
            item->setIcon(0, swatch(list.Main()));
        }
        // Selecting while filling_ is still set restores the selection without calling
        // OnLayerSelect.
        if (layer.get() == selected)
            item->setSelected(true);
    }
    filling_ = false;
}

std::shared_ptr<TGIS_Layer> TGIS_ControlLegend::GIS_Layer() const {
    const QList<QTreeWidgetItem*> items = selectedItems();
    if (items.isEmpty() || !viewer_)
        return nullptr;
    // The stored pointer is matched against the layers the viewer holds now, so a line whose layer
    // has gone gives null, and the caller receives a shared owner.
    const TGIS_Layer* layer = layerOf(items.front());
    for (const auto& l : ListedLayers())
        if (l.get() == layer)
            return l;
    return nullptr;
}

void TGIS_ControlLegend::SetGIS_Layer(const std::shared_ptr<TGIS_Layer>& layer) {
    // filling_ is not set here, so OnLayerSelect can run once for the clearing and again for the
    // new selection.
    clearSelection();
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (layerOf(topLevelItem(i)) == layer.get() && layer)
            topLevelItem(i)->setSelected(true);
}

void TGIS_ControlLegend::applyLineOrder(const std::vector<TGIS_Layer*>& lines) {
    if (!viewer_)
        return;
    // every layer top first; the listed ones take the listed slots in the new order
    std::vector<TGIS_Layer*> all;
    for (int i = viewer_->ItemsCount() - 1; i >= 0; --i)
        all.push_back(viewer_->Items(i).get());
    size_t next = 0;
    // With A, H, B on the map, H hidden from the legend, and the new lines B, A, the result is B,
    // H, A: hidden layers keep their slot and listed ones are dealt out in order.
    for (TGIS_Layer*& slot : all)
        if (!slot->HideFromLegend && next < lines.size())
            slot = lines[next++];
    viewer_->Lock();
    // placing each layer at its order in turn never moves the ones above it
    for (size_t i = 0; i < all.size(); ++i)
        viewer_->SetZOrder(all[i], static_cast<int>(i));
    viewer_->Unlock();
}

void TGIS_ControlLegend::MoveLayer(const TGIS_Layer* layer, int line) {
    std::vector<TGIS_Layer*> lines;
    for (const auto& l : ListedLayers())
        if (l.get() != layer)
            lines.push_back(l.get());
    // Nothing was taken out, so the layer is null, hidden from the legend or not in the viewer.
    if (lines.size() == ListedLayers().size())
        return; // not listed
    line = std::clamp(line, 0, static_cast<int>(lines.size()));
    lines.insert(lines.begin() + line, const_cast<TGIS_Layer*>(layer));
    applyLineOrder(lines);
    Refresh();
}

// The base class is not called, so Qt does not move the items itself; the new order shows through
// the Refresh at the end of MoveLayer.
void TGIS_ControlLegend::dropEvent(QDropEvent* e) {
    QTreeWidgetItem* moved = currentItem();
    if (!moved || moved->parent() || !(Options & gisAllowMove)) {
        e->ignore();
        return;
    }
    QTreeWidgetItem* target = itemAt(e->position().toPoint());
    while (target && target->parent())
        target = target->parent();
    const TGIS_Layer* layer = layerOf(moved);
    // A drop on a sub-line counts as a drop on its layer, and a drop on empty space goes to the
    // last line.
    int line = target ? indexOfTopLevelItem(target) : topLevelItemCount() - 1;
    // A finished drag that reports MoveAction makes the item view delete the dragged row, which
    // would remove a line from the rebuilt tree. IgnoreAction prevents that.
    e->setDropAction(Qt::IgnoreAction);
    e->accept();
    MoveLayer(layer, line);
}

} // namespace gis
