// The map control's work mode: the host's work-zone exports, the tool bar's effects, the storing
// of the zones that the work-zone tool moves, and what the tools that draw and reshape zones
// (maptools) ask of the control. Zones are
// stored through the work-zone layer's outside store; the work's locations come from its
// WorkManager.
#include "UQrvMainControl.h"

#include "Dialogs.h"
#include "UExternalLayer.h"
#include "UMapToolDrawZone.h"
#include "formTools.h"

#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"

#include <QToolButton>

namespace mapdeck {

namespace {

// True is written as -1, not 1, in the log.
QString boolText(bool b) {
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

// Reads CD_T unless another field is named; the same helper serves ID and PRATICABLE below.
qint64 cdOf(const gis::TGIS_Shape& s, const QString& field = QStringLiteral("CD_T")) {
    return mapFieldNumber(s, field);
}

// The pointers are borrowed: the vector must outlive the list and must not be moved away from
// while the list is in use.
QList<gis::TGIS_Shape*> rawList(const std::vector<std::unique_ptr<gis::TGIS_Shape>>& shapes) {
    QList<gis::TGIS_Shape*> out;
    for (const auto& s : shapes)
        out << s.get();
    return out;
}

} // namespace

// ---------------------------------------------------------------- modes

void TQrvMainControl::setDrawWorkMode(bool b) {
    // The mode is recorded even when there is no overlay to restyle. The two branches set the same
    // three properties, so switching back leaves nothing of the other look.
    _modes.setWorkMode(b);
    if (!overlays.layerSelection)
        return;
    gis::TGIS_ParamsSection& p = overlays.layerSelection->Params();
    if (b) {
        p.Area.OutlineWidth = 0;
        p.Transparency = 50;
        p.Area.Pattern = gis::gisBsSolid;
    } else {
        p.Area.OutlineWidth = -3;
        p.Area.Pattern = gis::gisBsFDiagonal;
        p.Transparency = 100;
    }
}

void TQrvMainControl::leaveZoneEdit(bool revert) {
    if (!GIS || GIS->Mode != gis::gisEdit)
        return;
    // The revert has to come before EndEdit, while the editor still holds the shape whose changes
    // are to be dropped.
    if (revert && mapEditor.InEdit())
        mapEditor.RevertShape();
    mapEditor.EndEdit();
    _modes.setReshaping(false);
    setViewerDrawing(false);
    GIS->InvalidateWholeMap();
}

// Unlike leaveZoneEdit, leaving through here does not check the viewer's mode, clear the reshaping
// flag or repaint the map.
void TQrvMainControl::setViewerMode(bool drawing) {
    if (!GIS)
        return;
    if (drawing) {
        setViewerDrawing(true);
        mapEditor.Mode = gis::gisEditorModeAfterActivePoint;
        mapEditor.ShowPoints3D = false;
    } else {
        mapEditor.EndEdit();
        setViewerDrawing(false);
    }
}

// Keeps the viewer's mode and the drawing tool's flag in step; other methods change the mode
// through here so that the two do not drift apart. The flag is set even without a viewer.
void TQrvMainControl::setViewerDrawing(bool drawing) {
    if (GIS)
        GIS->Mode = drawing ? gis::gisEdit : gis::gisSelect;
    _modes.set<TMapToolDrawZone>(drawing);
}

// ---------------------------------------------------------------- host operations

void TQrvMainControl::drawWorkMode(bool isEnable, int id_T, int accessCode,
                                   bool withEnableCancelButton) {
    WriteToLog(QStringLiteral("[drawWorkMode] isEnable=") + boolText(isEnable) +
               QStringLiteral(" id_T=") + QString::number(id_T) + QStringLiteral(" accessCode=") +
               QString::number(accessCode));
    if (!GIS)
        return;
    affEmpl(QString::number(id_T) + QStringLiteral(",-1"), QStringLiteral("80"), false, 0);
    // Each call starts with a new manager, also when the mode is being left, so nothing that the
    // previous one collected carries over.
    setWorkManager(std::make_unique<WorkManager>());
    QVLayerCarto* locations = getLayerByType(0);
    QStringList keptSelection;
    if (locations && locations->getLayer()) {
        locations->getLayer()->DeselectAll();
        locations->setSelectedIds({});
    }
    workZone->initWorkManager(id_T, accessCode, locations, worksWrapper(), GIS, userContext.get());
    // The tool form is handed the manager separately, because setWorkManager passes it only to
    // jointure and _requestColumb.
    if (frmTools)
        frmTools->setWorkManager(workZone.get());
    if (locations)
        locations->setSelectedIds(keptSelection);
    // The zones are what the user draws on: their layer shows while the mode lasts, whatever
    // the theme left it as.
    if (QVLayerCarto* w = worksWrapper(); w && w->getOriginalLayer()) {
        gis::TGIS_LayerVector& zones = *w->getOriginalLayer();
        // Visibility is remembered only on entering. If the theme hid the layer, entering stores
        // false and shows it; a second call for another work must not store the forced true, or
        // leaving would no longer hide the layer again.
        if (isEnable && !_modes.workMode())
            worksShownBefore = zones.Visible();
        const bool show = isEnable || worksShownBefore;
        zones.SetVisible(show);
        // Every parameter section has a visibility of its own, so showing the layer alone would
        // not be enough.
        for (int s = 0; s < zones.ParamsList.Count(); ++s)
            zones.ParamsList[s].Visible = show;
    }
    if (isEnable) {
        refreshMap();
        mapEditor.EndEdit();
        setViewerDrawing(false);
        if (frmTools) {
            frmTools->move(GIS->mapToGlobal(QPoint(0, 0)));
            frmTools->show();
        }
        GIS->SetCursorId(16);
    } else {
        mapEditor.EndEdit();
        if (frmTools)
            frmTools->hide();
        // On leaving, the zones' own colour and pattern are set back to plain yellow, whatever
        // they were given while the mode lasted.
        if (QVLayerCarto* w = worksWrapper())
            for (gis::TGIS_Shape* z : w->getOriginalLayer()->Loop()) {
                z->Params().Area.Color = Qt::yellow;
                z->Params().Area.Pattern = gis::gisBsSolid;
                z->Invalidate();
            }
    }
    if (frmTools) {
        frmTools->tBtnSelectClick();
        frmTools->setEnableButtons(withEnableCancelButton);
        frmTools->FormActivate();
    }
    // The flags change last because the visibility step above reads the old work mode to recognise
    // an entry. From here on SendSelectedShapes stays silent while the mode is on.
    _modes.setWorkMode(isEnable);
    _modes.setWorksShownAsExcluded(!isEnable);
    WriteToLog(QStringLiteral("[drawWorkMode End"));
}

bool TQrvMainControl::getEmplForWorkZone(QString& lstEmpl, QString& lstEmplExcl) {
    if (!workZone)
        return false;
    // The lists are read only after this recalculation, so they reflect the zones as they now
    // stand. Without a manager the method returns false and leaves both arguments untouched.
    workZone->calcIntersectEmpl(false, false);
    lstEmpl = workZone->getIntersectEmpl();
    lstEmplExcl = workZone->getIntersectEmplExcl();
    WriteToLog(QStringLiteral("[getEmplForWorkZone] strLstZone=") + lstEmpl +
               QStringLiteral(" strLstZoneExcl=") + lstEmplExcl);
    return true;
}

bool TQrvMainControl::actualizeWorkCode(int id_T, int accessCode) {
    WriteToLog(QStringLiteral("[actualizeWorkCode] accessCode=") + QString::number(accessCode) +
               QStringLiteral(" id_T=") + QString::number(id_T));
    QVLayerCarto* w = worksWrapper();
    if (!w || !w->getOriginalLayer())
        return true;
    const auto layer = w->getOriginalLayer();
    std::vector<std::unique_ptr<gis::TGIS_Shape>> kept;
    std::vector<qint64> uids;
    // Minus one for both arguments means abandon: the zones are deleted instead of stamped.
    const bool drop = id_T == -1 && accessCode == -1;
    for (gis::TGIS_Shape* s : layer->Loop()) {
        if (s->IsDeleted())
            continue;
        const qint64 cd = cdOf(*s);
        // Unrecorded zones of other workstations are theirs to stamp or drop.
        const bool ours = cd == -1 && sessionZones.contains(cdOf(*s, QStringLiteral("ID")));
        // With id 12, zones already recorded under 12 are stamped again, together with the
        // unrecorded ones of this session. When dropping, the first condition is off, so only this
        // session's unrecorded zones are taken.
        if (!((cd == id_T && !drop) || ours))
            continue;
        s->Lock();
        s->MakeEditable();
        if (!drop) {
            s->SetField(QStringLiteral("CD_T"), id_T);
            s->SetField(QStringLiteral("PRATICABLE"), accessCode);
        }
        s->Invalidate();
        s->Unlock();
        // Copied after the fields are set, so that the outside store receives the new values. The
        // copies also outlive the deletion of the originals below.
        kept.push_back(s->CreateCopy());
        uids.push_back(s->Uid());
    }
    if (kept.empty())
        return true;
    const auto store = w->getExternalLayer();
    if (drop) {
        // Deleting waits until the loop over the layer is over, so the layer does not change while
        // it is being walked.
        for (qint64 uid : uids)
            layer->Delete(uid);
        if (store)
            store->deleteEntity(rawList(kept));
    } else if (store) {
        // Only the two stamped fields are named to the store.
        store->modifyEntity(rawList(kept), {QStringLiteral("CD_T"), QStringLiteral("PRATICABLE")});
    }
    // Once recorded or dropped, a zone no longer counts as pending for this session, so a later
    // call will not claim it through its ID.
    for (const auto& k : kept)
        sessionZones.remove(cdOf(*k, QStringLiteral("ID")));
    layer->SaveData();
    return true;
}

int TQrvMainControl::getAccessCodeForWorkZone(int id_T) {
    // The first live zone of the work answers for all of them, since actualizeWorkCode stamps one
    // code on every zone it takes. Minus one means that there is no such zone.
    int result = -1;
    if (QVLayerCarto* w = worksWrapper())
        for (gis::TGIS_Shape* s : w->getOriginalLayer()->Loop())
            if (!s->IsDeleted() && cdOf(*s) == id_T) {
                result = int(cdOf(*s, QStringLiteral("PRATICABLE")));
                break;
            }
    WriteToLog(QStringLiteral("[getAccessCodeForWorkZone] accessCode=") + QString::number(result));
    return result;
}

int TQrvMainControl::getLastCodeWorkZone() {
    const int result = workZone ? workZone->getIdWork() : -1;
    WriteToLog(QStringLiteral("[getLastCodeWorkZone] code=") + QString::number(result));
    return result;
}

int TQrvMainControl::getNbWorkZoneForId(int id_T) {
    int count = 0;
    if (QVLayerCarto* w = worksWrapper())
        for (gis::TGIS_Shape* s : w->getOriginalLayer()->Loop())
            count += !s->IsDeleted() && cdOf(*s) == id_T ? 1 : 0;
    WriteToLog(QStringLiteral("[getNbWorkZoneForId] count=") + QString::number(count));
    return count;
}

bool TQrvMainControl::deleteWorkZone(int id_T) {
    QVLayerCarto* w = worksWrapper();
    if (w) {
        // Clearing the selection matters when no zone has this id: removeWorkZones then gets an
        // empty list and falls back on the selected zones, which must not be ones the user had
        // picked earlier.
        w->getOriginalLayer()->DeselectAll();
        std::vector<std::unique_ptr<gis::TGIS_Shape>> zones;
        for (gis::TGIS_Shape* s : w->getOriginalLayer()->Loop())
            if (!s->IsDeleted() && cdOf(*s) == id_T) {
                s->SetIsSelected(true);
                zones.push_back(s->CreateCopy());
            }
        removeWorkZones(false, std::move(zones));
    }
    WriteToLog(QStringLiteral("[deleteWorkZone] id_T=") + QString::number(id_T));
    return true;
}

bool TQrvMainControl::deleteWorkZone() {
    // While a zone with more than 4 points is being reshaped, the command removes a point rather
    // than the zone. With 5 points one goes; at 4 the next command turns to deleting whole zones.
    if (GIS && GIS->Mode == gis::gisEdit && mapEditor.InEdit() && mapEditor.CurrentShape() &&
        mapEditor.CurrentShape()->GetNumPoints() > 4) {
        mapEditor.DeletePoint();
        return true;
    }
    removeWorkZones(true, {});
    return true;
}

void TQrvMainControl::removeWorkZones(bool askFirst,
                                      std::vector<std::unique_ptr<gis::TGIS_Shape>> zones) {
    QVLayerCarto* w = worksWrapper();
    // Only a request that needs confirming depends on work mode; deletion by id from the host
    // passes without it, but still needs a manager.
    if (!workZone || (askFirst && !_modes.workMode()) || !w)
        return;
    // Editing ends before any deletion, so that the editor does not hold a shape that is about to
    // go.
    if (GIS && GIS->Mode == gis::gisEdit) {
        mapEditor.EndEdit();
        _modes.setReshaping(false);
        setViewerDrawing(false);
    }
    const auto layer = w->getOriginalLayer();
    // Without a given list the selection is used, limited to zones that the manager counts as part
    // of its work.
    if (zones.empty())
        for (gis::TGIS_Shape* s : layer->Loop())
            if (!s->IsDeleted() && s->IsSelected() && workZone->isOfWork(*s))
                zones.push_back(s->CreateCopy());
    bool go = !zones.empty();
    if (go && askFirst)
        go = dialogs::MessageDlg(
                 zones.size() == 1
                     ? QStringLiteral("Voulez-vous supprimer définitivement l'entité ?")
                     : QStringLiteral("Voulez-vous supprimer définitivement les entités ?"),
                 dialogs::mtWarning,
                 dialogs::MsgDlgButtons{dialogs::mbYes, dialogs::mbNo}) == dialogs::mrYes;
    if (go) {
        // The store borrows the copies, so this must happen before they are moved to the manager
        // further down.
        if (const auto store = w->getExternalLayer())
            store->deleteEntity(rawList(zones));
        // A shape is removed only if both its ID and its extent equal those of the copy; one that
        // shares the ID but lies elsewhere stays.
        for (const auto& z : zones) {
            // Copies keep the uid of the shape they came from.
            for (gis::TGIS_Shape* s : layer->Loop())
                if (!s->IsDeleted() &&
                    cdOf(*s, QStringLiteral("ID")) == cdOf(*z, QStringLiteral("ID")) &&
                    s->Extent() == z->Extent())
                    layer->Delete(s->Uid());
            sessionZones.remove(cdOf(*z, QStringLiteral("ID")));
        }
        layer->SaveData();
        if (overlays.layerSelection)
            overlays.layerSelection->RevertAll();
        // Ownership passes to the manager here and zones must not be read afterwards. This comes
        // before refreshLocationsOfDeletedZones, which takes its keys from the manager's
        // dictionary of deleted zones.
        workZone->addZoneToDelete(std::move(zones));
        workZone->setEditingZone(nullptr);
        winmsg::SendMessage(FMsgHandle, kMsgWorkZone, 0, 0);
        refreshLocationsOfDeletedZones();
    }
    // Runs even when the user declined or nothing was found, so the tool bar returns to selecting
    // in each case.
    if (frmTools) {
        frmTools->tBtnSelect->setChecked(true);
        frmTools->tBtnCreate->setChecked(false);
        frmTools->FormActivate();
    }
}

void TQrvMainControl::setVisibleWorkToolBar(bool isVisible) {
    if (frmTools)
        frmTools->setVisible(isVisible);
}

bool TQrvMainControl::getWorkExcludSelectionValues(QString& value) {
    if (!workZone) {
        value.clear();
        return false;
    }
    // The result is the manager's exclusion flag and not a sign of success: the value is filled
    // whether it is true or false.
    value = workZone->getExcludEmplSelect();
    return workZone->getIsEcludEmpl();
}

void TQrvMainControl::getWorkEditingSelectionValues(QString& added, QString& removed) {
    // Both texts are always assigned, and are empty without a manager, so callers never see
    // leftovers.
    added = workZone ? workZone->getLstEmplSelectedInZone() : QString();
    removed = workZone ? workZone->getLstEmplRemoveInZone() : QString();
}

// ---------------------------------------------------------------- gestures

void TQrvMainControl::highlightZone(gis::TGIS_Shape& zone) {
    zone.SetIsSelected(true);
    zone.Invalidate();
    if (!overlays.layerSelection)
        return;
    // The blue hatching is set on the overlay's copy, so the zone's own parameters stay as they
    // were.
    gis::TGIS_Shape* copy = overlays.layerSelection->AddShape(zone, false);
    copy->Params().Area.Pattern = gis::gisBsFDiagonal;
    copy->Params().Area.Color = QColor(0, 0, 255);
}

void TQrvMainControl::copySelectedZones() {
    QVLayerCarto* w = worksWrapper();
    if (!w || !overlays.layerSelection)
        return;
    // Reads the displayed layer, not the original one, and adds to what the overlay already holds
    // without emptying it.
    for (gis::TGIS_Shape* s : w->getLayer()->Loop())
        if (!s->IsDeleted() && s->IsSelected())
            overlays.layerSelection->AddShape(*s, false);
    GIS->InvalidateWholeMap();
}

void TQrvMainControl::movedZoneStored() {
    // The locations are refreshed in any case; the overlay is rebuilt only while the join view is
    // current.
    refreshLocationsOfDeletedZones();
    // the moved zone's outline in the overlay, where it now lies
    if (viewJoinIsCurrent())
        redoSelectionOverlay();
}

void TQrvMainControl::refreshLocationsOfDeletedZones() {
    // Without a manager the refresh still runs, with an empty list of zones.
    refreshLocations(workZone ? workZone->getDictZoneEmplDelete().keys() : QStringList());
}

// Keeps the set by which actualizeWorkCode tells this session's unrecorded zones from those of
// other workstations. A zone missing from it would be neither stamped nor dropped while its CD_T
// is -1.
void TQrvMainControl::sessionZone(qint64 id, bool drawnHere) {
    if (drawnHere)
        sessionZones.insert(id);
    else
        sessionZones.remove(id);
}

void TQrvMainControl::notifyWorkZone() {
    winmsg::SendMessage(FMsgHandle, kMsgWorkZone, 0, 0);
}

void TQrvMainControl::zoneToolsBack(bool created) {
    if (!frmTools)
        return;
    // After a zone is created the tool bar goes back to selecting. The buttons are set before
    // FormActivate, which runs in both cases.
    if (created) {
        frmTools->tBtnCreate->setChecked(false);
        frmTools->tBtnSelect->setChecked(true);
    }
    frmTools->FormActivate();
}

} // namespace mapdeck
