// The map control's mouse and key handlers on the viewer: a right press opens the popup menu
// (maptools), the history's place, then the hand-over of each event to the gesture and the tool
// of the current mode; what the tools ask of the map, and the level chooser of a bay's storeys
// (maptools).
#include "UQrvMainControl.h"

#include "CartoLog_p.h"
#include "FormMiniMap.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "formLevelSelect.h"
#include "formTools.h"

#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace mapdeck {

bool TQrvMainControl::keyLayoutSelect() const {
    return ParamDict.value(QStringLiteral("ZAZ_KEY_MODE"))
               .compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
}

gis::TGIS_Shape* TQrvMainControl::locate(gis::TGIS_LayerVector& layer,
                                         const gis::TGIS_Point& p) const {
    return locateOnViewer(GIS, layer, p);
}

int TQrvMainControl::runModal(QDialog* dialog) {
    return modalRunner ? modalRunner(dialog) : dialog->exec();
}

// ---------------------------------------------------------------- what the tools ask

void TQrvMainControl::notifyExclusion() {
    winmsg::SendMessage(FMsgHandle, kMsgExclusion, 0, 0);
}

void TQrvMainControl::setHoverHint(const QString& id) {
    FResultHint = id;
    winmsg::SendMessage(FMsgHandle, kMsgHint, 0, 0);
}

bool TQrvMainControl::buildingViewShown() const {
    return bldMgr && bldMgr->isBuildingDisplay();
}

bool TQrvMainControl::openBuildingView(gis::TGIS_Shape* building, int x, int y) {
    gis::TGIS_Shape* shown = updateEmplInTravee(building, x, y, QString());
    if (!shown)
        return false;
    if (!_cartoEditor && bldMgr) {
        bldMgr->displayBuilding(shown, currentTheme, _modes.indexLayer() >= 0, QString(), false);
        bldMgr->reactualiseFormEnfeu(currentTheme);
    }
    visibilityLabel(true);
    return true;
}

void TQrvMainControl::redrawExtent() {
    previousVisibleExtent = gis::GisExtent(0, 0, 0, 0);
    GISExtentChange();
}

void TQrvMainControl::revertSelectionOverlay() {
    if (overlays.layerSelection)
        overlays.layerSelection->RevertAll();
}

// ---------------------------------------------------------------- mouse and keys

void TQrvMainControl::GISMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y) {
    if (!GIS)
        return;
    GIS->setFocus();
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    if (!listPrevExtent.empty() && zoomUndoRedo)
        indexlistPrevExtent = int(listPrevExtent.size()) - 1;
    zoomUndoRedo = false;
    if (button == Qt::RightButton)
        _popup.rightPress(QPoint(x, y));
    _gesture.press(button, shift, QPoint(x, y));
}

void TQrvMainControl::GISMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (!GIS)
        return;
    GIS->setFocus();
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    if (frmTools && frmTools->isVisible())
        frmTools->FormDeactivate();
    _gesture.move(shift, QPoint(x, y));
}

void TQrvMainControl::GISMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                 int y) {
    _gesture.release(button, shift, QPoint(x, y),
                     GIS && !GIS->IsEmpty() && !ListLayersCarto.empty());
}

void TQrvMainControl::GISKeyDown(quint16& key, Qt::KeyboardModifiers shift) {
    if (!GIS)
        return;
    GIS->setFocus();
    _modes.tool().keyDown(key, shift);
}

void TQrvMainControl::GISKeyUp(quint16& key, Qt::KeyboardModifiers shift) {
    if (!GIS)
        return;
    GIS->setFocus();
    _modes.tool().keyUp(key, shift);
}

bool TQrvMainControl::miniMapShown() const {
    return frmMiniMap && frmMiniMap->isVisible();
}

// ---------------------------------------------------------------- bays

QString TQrvMainControl::chooseBayLevel(const QStringList& levels, const QPoint& at) {
    if (!frmLevel)
        return {};
    frmLevel->move(at);
    frmLevel->cmbLevel->clear();
    frmLevel->cmbLevel->addItems(levels);
    frmLevel->cmbLevel->setCurrentIndex(0);
    if (runModal(frmLevel) != QDialog::Accepted)
        return {};
    return frmLevel->cmbLevel->currentText();
}

gis::TGIS_Shape* TQrvMainControl::updateEmplInTravee(gis::TGIS_Shape* building, int x, int y,
                                                     const QString& level) {
    return _bays.updateEmplInTravee(
        building, QPoint(x, y), level,
        ParamDict.value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT")), bldMgr.get(),
        [this](const QStringList& levels, const QPoint& at) { return chooseBayLevel(levels, at); });
}

} // namespace mapdeck
