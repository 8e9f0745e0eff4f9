/*
 * Runs the map checks and shows their results. initCheckMap must come first, as the button and the
 * tree do nothing without an editor. Each check walks the original layer of the type 0 wrapper and
 * returns copies of the shapes it reports. btn_checkClick stores these in _entries and puts their
 * index on the tree items; a click follows the index back to the copies, and showLocations uses
 * their geometry to zoom, set the cemetery and select.
 */
#include "UformCheckMap.h"

#include "GisLayerVector.h"
#include "GisViewerWnd.h"
#include "UCartoEditor.h"
#include "ULayerCarto.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <cmath>

namespace mapdeck {

namespace {
// Item data under this role is an index into _entries, or -1 on a heading.
constexpr int kEntryRole = Qt::UserRole + 1;

gis::TGIS_Extent widened(const gis::TGIS_Extent& e, double d) {
    return gis::GisExtent(e.XMin - d, e.YMin - d, e.XMax + d, e.YMax + d);
}
} // namespace

TFrm_CheckMap::TFrm_CheckMap(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm_CheckMap"));
    setWindowTitle(QStringLiteral("Vérification de la carte"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(399, 549);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    tvControl = new QTreeWidget(this);
    tvControl->setObjectName(QStringLiteral("tvControl"));
    tvControl->setHeaderHidden(true);
    tvControl->setIndentation(19);
    tvControl->setGeometry(8, 8, 383, 449);
    pgCheck = new QProgressBar(this);
    pgCheck->setObjectName(QStringLiteral("pgCheck"));
    pgCheck->setGeometry(8, 464, 383, 17);
    pgCheck->setTextVisible(false);
    Lbl_action = new QLabel(this);
    Lbl_action->setObjectName(QStringLiteral("Lbl_action"));
    Lbl_action->setGeometry(8, 488, 383, 16);
    btn_check = new QPushButton(QStringLiteral("Lancer la vérification"), this);
    btn_check->setObjectName(QStringLiteral("btn_check"));
    btn_check->setGeometry(184, 517, 126, 25);
    btn_Cancel = new QPushButton(QStringLiteral("Annuler"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setGeometry(316, 517, 75, 25);
    connect(btn_check, &QPushButton::clicked, this, [this] { btn_checkClick(); });
    connect(btn_Cancel, &QPushButton::clicked, this, [this] { btn_CancelClick(); });
    connect(tvControl, &QTreeWidget::itemClicked, this, [this] { tvControlClick(); });
}

// Editor and wrappers are borrowed and must outlive their use here. The wrapper list is taken at
// this moment, so call this again when the editor's layers change. A null editor leaves the
// earlier one in place.
void TFrm_CheckMap::initCheckMap(CartoEditor* cartoEditor) {
    if (!cartoEditor)
        return;
    _cartoEditor = cartoEditor;
    _listLayersCarto = cartoEditor->layerWrappers();
}

// The first wrapper of the type wins; null when there is none.
QVLayerCarto* TFrm_CheckMap::layerCartoForType(int type) const {
    for (QVLayerCarto* w : _listLayersCarto)
        if (w && w->typeLayerKalmora() == type)
            return w;
    return nullptr;
}

void TFrm_CheckMap::progress(int k, int n) {
    // The test on n prevents a division by zero. Shape 1 of 3 gives 33.33, shown as 33.
    if (n > 0)
        pgCheck->setValue(std::min(100, int(std::lround(k / (n / 100.0)))));
}

void TFrm_CheckMap::announce(const QString& title) {
    Lbl_action->setText(QStringLiteral("Analyse") + QStringLiteral(" : ") + title);
    // The check that follows keeps the event loop busy, so without this call the new text would
    // not be painted before it ends.
    QApplication::processEvents();
}

// Groups the shapes by trimmed id. Series come out in the order in which their second member
// turned up: ids A, B, B, A give B first, then A.
std::vector<TShapeCopies> TFrm_CheckMap::findDuplicateIds() {
    std::vector<TShapeCopies> out;
    QVLayerCarto* w = layerCartoForType(0);
    if (!w || !w->getOriginalLayer())
        return out;
    const QString join = w->champJointureCouche();
    const auto shapes = w->getOriginalLayer()->Loop();
    QMap<QString, TShapeCopies> groups;
    QStringList recorded;
    int k = 0;
    for (gis::TGIS_Shape* s : shapes) {
        progress(++k, int(shapes.size()));
        const QString id = s->GetField(join).toString().trimmed();
        if (id.isEmpty())
            continue;
        TShapeCopies& group = groups[id];
        // The copy belongs to the shared_ptr, so a tree entry stays usable when the layer's own
        // shape is changed or deleted.
        group.push_back(std::shared_ptr<gis::TGIS_Shape>(s->CreateCopy()));
        // Testing for exactly 2 records the id once, even when a third shape shares it.
        if (group.size() == 2)
            recorded << id;
    }
    for (const QString& id : recorded)
        out.push_back(groups.value(id));
    return out;
}

TShapeCopies TFrm_CheckMap::findMissingIds() {
    TShapeCopies out;
    QVLayerCarto* w = layerCartoForType(0);
    if (!w || !w->getOriginalLayer())
        return out;
    const auto shapes = w->getOriginalLayer()->Loop(gis::GisWholeWorld(), w->champJointureCouche() + QStringLiteral(" = ''"));
    int k = 0;
    for (gis::TGIS_Shape* s : shapes) {
        progress(++k, int(shapes.size()));
        out.push_back(std::shared_ptr<gis::TGIS_Shape>(s->CreateCopy()));
    }
    return out;
}

// De9im is the relation asked between q and its candidates. "T" wants only that the interiors
// meet; "T*F**FFF" also wants nothing of either shape to lie outside the other, so such a pair
// meets the looser test too.
TShapeCopies TFrm_CheckMap::findOverlapping(const QString& de9im) {
    TShapeCopies out;
    QVLayerCarto* w = layerCartoForType(0);
    if (!w || !w->getOriginalLayer())
        return out;
    gis::TGIS_LayerVector& layer = *w->getOriginalLayer();
    const QString join = w->champJointureCouche();
    const auto shapes = layer.Loop();
    QStringList reporters, partners;
    int k = 0;
    for (gis::TGIS_Shape* q : shapes) {
        progress(++k, int(shapes.size()));
        const QString qid = q->GetField(join).toString();
        for (gis::TGIS_Shape* s : layer.Loop(q->Extent(), QString(), q, de9im)) {
            // Shapes whose highest Z differs are not taken as lying on each other.
            if (s->Uid() == q->Uid() || s->GetPointsZMax() != q->GetPointsZMax())
                continue;
            // Keeps a pair from being listed twice and lets an id report once. If A overlaps B and
            // C, A reports B, B is silent as a partner, and C, not yet named, reports A.
            if (reporters.contains(qid) || partners.contains(qid))
                continue;
            out.push_back(std::shared_ptr<gis::TGIS_Shape>(s->CreateCopy()));
            reporters << qid;
            partners << s->GetField(join).toString();
        }
    }
    return out;
}

void TFrm_CheckMap::btn_checkClick() {
    if (!_cartoEditor)
        return;
    // Tree and _entries are emptied together, because the items hold positions in that vector.
    tvControl->clear();
    _entries.clear();
    pgCheck->setRange(0, 100);
    pgCheck->setValue(0);
    auto node = [this](const QString& text) {
        auto* n = new QTreeWidgetItem(tvControl, QStringList{text});
        n->setData(0, kEntryRole, -1);
        return n;
    };
    auto child = [this](QTreeWidgetItem* parent, const QString& text, TShapeCopies entry) {
        auto* c = new QTreeWidgetItem(parent, QStringList{text});
        // The index must be read before the push: the first child gets 0, the place its entry then
        // takes.
        c->setData(0, kEntryRole, int(_entries.size()));
        _entries.push_back(std::move(entry));
    };
    QString title = QStringLiteral("Emplacements avec identifiants identiques");
    announce(title);
    const auto series = findDuplicateIds();
    QTreeWidgetItem* first = node(title + QStringLiteral("(") + QString::number(series.size()) + QStringLiteral(")"));
    for (size_t i = 0; i < series.size(); ++i)
        child(first, QStringLiteral("Série emplacements") + QStringLiteral(" n°") + QString::number(i + 1), series[i]);
    // These checks return one flat list, so they can share a loop that makes an entry of each
    // location. The duplicates are handled apart because there an entry is a whole series.
    const std::pair<QString, TShapeCopies (TFrm_CheckMap::*)()> checks[] = {
        {QStringLiteral("Emplacements avec identifiant non renseigné"), &TFrm_CheckMap::findMissingIds},
        {QStringLiteral("Emplacements superposés strictement"), &TFrm_CheckMap::findStrictOverlaps},
        {QStringLiteral("Emplacements superposés"), &TFrm_CheckMap::findOverlaps},
    };
    for (const auto& [text, run] : checks) {
        announce(text);
        const TShapeCopies found = (this->*run)();
        QTreeWidgetItem* n = node(text + QStringLiteral(" (") + QString::number(found.size()) + QStringLiteral(")"));
        for (size_t i = 0; i < found.size(); ++i)
            child(n, QStringLiteral("Emplacement") + QStringLiteral(" n°") + QString::number(i + 1), {found[i]});
    }
    Lbl_action->clear();
    pgCheck->setValue(0);
}

void TFrm_CheckMap::tvControlClick() {
    if (!_cartoEditor || !layerCartoForType(0))
        return;
    for (QTreeWidgetItem* item : tvControl->selectedItems()) {
        const int i = item->data(0, kEntryRole).toInt();
        // Headings carry -1 and are passed over here.
        if (i < 0 || i >= int(_entries.size()))
            continue;
        showLocations(_entries[size_t(i)]);
        return;
    }
}

// Selection starts from nothing, so locations of the entry shown before do not stay selected.
void TFrm_CheckMap::showLocations(const TShapeCopies& locations) {
    if (locations.empty())
        return;
    _cartoEditor->unSelect();
    gis::TGIS_Extent all = locations.front()->Extent();
    for (const auto& l : locations) {
        const gis::TGIS_Extent e = l->Extent();
        all = gis::GisExtent(std::min(all.XMin, e.XMin), std::min(all.YMin, e.YMin), std::max(all.XMax, e.XMax),
                             std::max(all.YMax, e.YMax));
    }
    // Its cemetery becomes the current one (not without a cemeteries layer).
    if (QVLayerCarto* cemeteries = layerCartoForType(30); cemeteries && cemeteries->getOriginalLayer()) {
        // The first location alone decides: the cemetery is the first whose interior meets it. If
        // none is found or its name is empty, the current one stays.
        gis::TGIS_Shape* c = cemeteries->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), QString(),
                                                                      locations.front().get(), QStringLiteral("T"));
        const QString name = c ? c->GetField(cemeteries->champJointureCouche()).toString() : QString();
        if (!name.isEmpty())
            _cartoEditor->mainControl().setCurrentCemetery(name);
    }
    if (gis::TGIS_ViewerWnd* v = _cartoEditor->mainControl().viewer())
        v->SetVisibleExtent(widened(all, 8));
    QVLayerCarto* w = layerCartoForType(0);
    const bool series = locations.size() > 1;
    for (const auto& l : locations) {
        // Shift goes with each click of a series, and a single location is clicked without it.
        _cartoEditor->selectObjectForXY(l->Centroid(), series ? Qt::ShiftModifier : Qt::NoModifier);
        if (w->getMemLayer())
            if (gis::TGIS_Shape* twin = w->getMemLayer()->FindFirst(gis::GisWholeWorld(), QString(), l.get(),
                                                                    QStringLiteral("T*F**FFF")))
                if (twin->FindField(QStringLiteral("QV_SELECT")) >= 0)
                    twin->SetField(QStringLiteral("QV_SELECT"), true);
    }
    if (gis::TGIS_ViewerWnd* v = _cartoEditor->mainControl().viewer())
        v->InvalidateExtent(all);
}

} // namespace mapdeck
