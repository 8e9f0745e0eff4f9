// The map control's mouse and key handlers on the viewer: the popup menu and the history's place,
// then the hand-over of each event to the gesture and the tool of the current mode (maptools);
// what the tools ask of the map, and the storeys of a clicked building's bay.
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
    if (layerSelection)
        layerSelection->RevertAll();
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
    if (button == Qt::RightButton) {
        popupStates(x, y);
        if (modeInactif != 3 && mnuPopUp) {
            popupAt = QPoint(x, y);
            mnuPopUp->popup(GIS->mapToGlobal(QPoint(x, y)));
        }
    }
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

void TQrvMainControl::popupStates(int x, int y) {
    const int selected = getSelectedCount();
    if (QAction* a = findItem(QStringLiteral("deselect_all")))
        a->setEnabled(selected >= 1);
    if (QAction* a = findItem(QStringLiteral("open_entity"))) {
        QVLayerCarto* loc = getLayerByType(0);
        if (loc && loc->getLayer() && GIS)
            if (gis::TGIS_Shape* s = locate(*loc->getLayer(), GIS->ScreenToMap(QPoint(x, y))))
                a->setText(s->GetField(QStringLiteral("OCCUPATION")).toInt() != 0
                               ? QStringLiteral("Ouvrir...")
                               : QStringLiteral("Créer..."));
        a->setEnabled(selected == 1 && !_modes.workMode());
    }
    if (QAction* a = findItem(QStringLiteral("zoom_to_entity")))
        a->setEnabled(selected >= 1);
    if (QAction* a = findItem(QStringLiteral("mini_map")))
        a->setChecked(frmMiniMap && frmMiniMap->isVisible());
    const QStringList editing = {QStringLiteral("edit_entity"), QStringLiteral("copy_entity"),
                                 QStringLiteral("paste_entity"), QStringLiteral("delete_entity"),
                                 QStringLiteral("edit_face_col")};
    for (const QString& name : editing) {
        QAction* a = findItem(name);
        if (!a)
            continue;
        if (!_cartoEditor || (name == QLatin1String("edit_face_col") && !cartoServices().faceEditor)) {
            // Without the columbarium module there is no face window: its item stays hidden.
            a->setVisible(false);
            a->setEnabled(false);
        } else if (_cartoEditor->isOldBatiObject()) {
            const bool del = name == QLatin1String("delete_entity");
            a->setVisible(del);
            a->setEnabled(del && _cartoEditor->isSelectedObject());
        } else {
            a->setVisible(true);
            if (name == QLatin1String("paste_entity"))
                a->setEnabled(_cartoEditor->containsObjectToPaste());
            else if (name == QLatin1String("edit_face_col"))
                a->setEnabled(_cartoEditor->isBatiObject());
            else
                a->setEnabled(_cartoEditor->isSelectedObject());
        }
    }
}

// ---------------------------------------------------------------- bays

void TQrvMainControl::clearBayEmpl() {
    if (!bayManager)
        return;
    if (QVLayerCarto* loc = getLayerByType(0); loc && loc->getOriginalLayer()) {
        const auto layer = loc->getOriginalLayer();
        layer->Lock();
        for (qint64 uid : bayManager->getLstCurrentUid())
            layer->Delete(uid);
        layer->Unlock();
    }
    bayManager->deleteLstCurrentUid();
}

gis::TGIS_Shape* TQrvMainControl::updateEmplInTravee(gis::TGIS_Shape* building, int x, int y,
                                                     const QString& level) {
    if (!building)
        return nullptr;
    if (!bayManager)
        return building;
    clearBayEmpl();
    const QString separator = ParamDict.value(QStringLiteral("ZAZ_CHAR_SEPARATOR_EMPLACEMENT"));
    const QChar sep = separator.isEmpty() ? QLatin1Char('/') : separator.at(0);
    QVLayerCarto* bays = getLayerByType(90);
    QVLayerCarto* buildings = getLayerByType(50);
    QVLayerCarto* loc = getLayerByType(0);
    const QString value = bays ? mapFieldText(*building, bays->champJointureCouche()) : QString();
    const QStringList parts = value.split(sep);
    const QString p0 = parts.value(0), p1 = parts.value(1), p2 = parts.value(2);
    const QString q =
        p1.startsWith(QLatin1String("BT"), Qt::CaseInsensitive) ? p1.left(3) : p1.left(4);
    const QString key = p0 + QLatin1Char('/') + q + QLatin1Char('/') + p2;
    QList<qint64> fresh;
    const auto dict = bayManager->getDictBays();
    if (dict.contains(key)) {
        const TManageBay::Bay bay = dict.value(key);
        QStringList levels = bay.keys();
        if (!levels.isEmpty() &&
            levels.last().compare(QLatin1String("RDC"), Qt::CaseInsensitive) == 0)
            levels.prepend(levels.takeLast());
        if (levels.isEmpty())
            return nullptr;
        bayManager->setLevelMax(levels.last());
        QString chosen = level;
        if (chosen.isEmpty() && frmLevel) {
            frmLevel->move(x, y);
            frmLevel->cmbLevel->clear();
            frmLevel->cmbLevel->addItems(levels);
            frmLevel->cmbLevel->setCurrentIndex(0);
            if (runModal(frmLevel) != QDialog::Accepted)
                return nullptr;
            chosen = frmLevel->cmbLevel->currentText();
        }
        if (chosen.isEmpty())
            return nullptr;
        bayManager->setCurrentLevel(chosen);
        if (loc && loc->getOriginalLayer() && bay.contains(chosen)) {
            const auto layer = loc->getOriginalLayer();
            layer->Lock();
            for (const TManageBay::Level& l : bay.value(chosen)) {
                if (!l.shape)
                    continue;
                gis::TGIS_Shape* made = layer->CreateShape(gis::gisShapeTypePolygon);
                made->CopyGeometry(*l.shape);
                made->SetField(loc->champJointureCouche(), l.idCarto);
                fresh << made->Uid();
            }
            layer->Unlock();
        }
        WriteToLog(QStringLiteral("<updateEmplInTravee> Load empl for Bay to display id=") + key);
    }
    bayManager->setLstCurrentUid(fresh);
    if (!buildings || !buildings->getLayer())
        return nullptr;
    const QString filter = buildings->champJointureCouche() + QStringLiteral("='") +
                           QString(value).replace(QLatin1Char('\''), QStringLiteral("''")) +
                           QLatin1Char('\'');
    if (gis::TGIS_Shape* shown = buildings->getLayer()->FindFirst(gis::GisWholeWorld(), filter)) {
        bldMgr ? (void)bldMgr->calculateBuildings(shown) : (void)0;
        if (bldMgr)
            bldMgr->updateDataBase();
        if (loc && GIS->ScaleAsFloat() < loc->getMinScaleKalm())
            GIS->SetVisibleExtent(shown->ProjectedExtent());
    }
    previousVisibleExtent = gis::GisExtent(0, 0, 0, 0);
    GISExtentChange();
    return buildings->getOriginalLayer()
               ? buildings->getOriginalLayer()->FindFirst(gis::GisWholeWorld(), filter)
               : nullptr;
}

} // namespace mapdeck
