// TKalmoraPlan: commands, rights, drawing, plot rows and closing.
#include "UMainApplication.h"

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisTopology.h"
#include "GisViewerWnd.h"
#include "QVExtent.h"
#include "UBddRequest.h"
#include "UBuilding.h"
#include "UConstruct.h"
#include "UDecoup.h"
#include "UError.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "UPlaces.h"
#include "UPlanEditor.h"
#include "UProjectSymbology.h"
#include "UUndoRedo.h"
#include "UBatiEmplLocator.h"
#include "UExternalLayer.h"
#include "UUserContext.h"
#include "UVerifyCoherence.h"
#include "UcartoFileManagement.h"
#include "formControlCoherence.h"
#include "formCreateBati.h"
#include "formCreateDecoup.h"
#include "formCreateEmpl.h"
#include "formAPropos.h"
#include "formAttributeDecoupChoice.h"
#include "formInspector.h"
#include "formTOC.h"
#include "formTools.h"
#include "formWaitMessage.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QUrl>
#include <cmath>
#include <dlfcn.h>
#include <numbers>

namespace plandesk {

namespace {

// Names the plot layer in dictLayers and is also the kind given to the undo history and to the
// index check for plot changes, so the same text has to serve in all three places.
const QString kEmplacement = QStringLiteral("EMPLACEMENT");

// Collects the live selected shapes in the layer's own order. A null layer gives an empty list, so
// a caller may write selectedOf(layerOf(...)).value(0) and test one pointer for both "no layer"
// and "nothing selected".
QList<gis::TGIS_Shape*> selectedOf(const gis::TGIS_LayerVector* l) {
    QList<gis::TGIS_Shape*> out;
    if (l)
        for (const auto& s : l->Items())
            if (!s->IsDeleted() && s->IsSelected())
                out << s.get();
    return out;
}

// The mask is the DE-9IM pattern for topological equality: the interiors meet and neither shape
// reaches outside the other. Start point and vertex order therefore do not matter. The part count
// is compared first because the mask alone says nothing about how a geometry is split into parts.
bool sameGeometry(const gis::TGIS_Shape& a, const gis::TGIS_Shape& b) {
    return a.Parts().size() == b.Parts().size() && a.Relate(b, QStringLiteral("T*F**FFF*"));
}

// The plot of layer whose geometry equals the reference (the one just saved).
gis::TGIS_Shape* findSame(gis::TGIS_LayerVector* layer, const gis::TGIS_Shape& reference) {
    // The reference's extent narrows the walk before the costlier comparison. The first equal
    // shape wins, so two identical plots cannot be told apart here.
    for (gis::TGIS_Shape* s : layer->Loop(reference.Extent()))
        if (sameGeometry(*s, reference))
            return s;
    return nullptr;
}

} // namespace

// ------------------------------------------------------------------ selection state and commands

void TKalmoraPlan::refreshSelectionState() {
    // Selection can change before the menus exist, and without them neither the menu state nor the
    // message to the host is sent.
    if (!menuManager)
        return;
    // Menu entries 9 to 11 follow the selection over the whole set of layers, not just the plots.
    // The message carries no data: the host has to ask for the count and the identifier, which
    // onSelectEmpl returns.
    const bool any = selectedCount() > 0;
    for (int n = 9; n <= 11; ++n)
        menuManager->setMenuEnabled(n, any);
    winmsg::SendMessage(msgHandle, kMsgSelection, 0, 0);
}

// Builds the union of the projected extents of the selected shapes and widens it by a margin in
// map units. The margin also gives a lone point a visible area. With one shape spanning 10 to 12
// in X the view asks for 2 to 20; with two to four shapes the margin is 6.
void TKalmoraPlan::zoomToSelection() {
    gis::TGIS_Extent u = gis::GisNoWorld();
    int n = 0;
    for (auto* l : allLayers())
        for (gis::TGIS_Shape* s : selectedOf(l)) {
            const gis::TGIS_Extent e = s->ProjectedExtent();
            // The first extent replaces the starting value instead of being merged with it, so the
            // union never depends on what GisNoWorld holds.
            u = n == 0 ? e
                       : gis::TGIS_Extent{std::min(u.XMin, e.XMin), std::min(u.YMin, e.YMin), std::max(u.XMax, e.XMax),
                                          std::max(u.YMax, e.YMax)};
            ++n;
        }
    if (n == 0)
        return;
    // Exactly five shapes take the margin of the larger selections.
    const double m = n == 1 ? 8 : n <= 4 ? 6 : 4;
    GIS->SetVisibleExtent({u.XMin - m, u.YMin - m, u.XMax + m, u.YMax + m});
}

// A plot's Tag holds its rights as bits: 4 allows modification, 8 allows deletion, and 0 means no
// restriction applies. With Tag 4, asking for modify passes and asking for del fails. One refused
// plot refuses the whole selection; a missing plot layer or an empty selection passes.
bool TKalmoraPlan::hasRightsOnSelectedPlots(bool modify, bool del) const {
    gis::TGIS_LayerVector* plots = layerOf(dictLayers.get(), kEmplacement);
    if (!plots)
        return true;
    for (gis::TGIS_Shape* s : selectedOf(plots)) {
        if (s->Tag == 0)
            continue;
        if ((modify && !(s->Tag & 4)) || (del && !(s->Tag & 8)))
            return false;
    }
    return true;
}

// Looks at the rights of plots alone, which is enough to decide whether the command is offered.
// deleteSelection tests the Tag of the selected shapes of other layers as well.
bool TKalmoraPlan::canDeleteSelection() const {
    return !readOnly && selectedCount() > 0 && hasRightsOnSelectedPlots(false, true);
}

// Works in two passes. The first walks the layers, gathers the selected shapes and settles whether
// the deletion is refused; nothing is changed until the user has answered. The second records
// copies for undo, deletes, and saves. Being indexed is tested before missing rights, so it gives
// the message when both apply.
void TKalmoraPlan::deleteSelection() {
    if (modeActif != MODE_SELECTION || !dictLayers || readOnly)
        return;
    struct Walked {
        gis::TGIS_LayerVector* layer;
        QString kind;
        QList<gis::TGIS_Shape*> shapes;
    };
    std::vector<Walked> walked;
    QStringList keys;
    bool allowed = true, indexed = false;
    QList<gis::TGIS_Shape*> buildingPlots;
    for (const auto* e : dictLayers->getEntries()) {
        TAppLayer* a = e->value;
        gis::TGIS_LayerVector* l = a->getLayer();
        if (!l)
            continue;
        // The identifying field depends on what the layer keeps: ID_CARTO first, then NOM, then
        // ID. A layer that keeps both ID_CARTO and NOM is thus identified by ID_CARTO.
        const QString keyKind = a->keeps(QStringLiteral("ID_CARTO")) ? QStringLiteral("ID_CARTO")
                                : a->keeps(QStringLiteral("NOM"))    ? QStringLiteral("NOM")
                                                                     : QStringLiteral("ID");
        Walked w{l, e->text, {}};
        for (gis::TGIS_Shape* s : selectedOf(l)) {
            w.shapes << s;
            // The shape is added to the list before this test so that the refused one is among
            // those highlighted by showShapes.
            if (s->Tag != 0 && !(s->Tag & 8)) {
                // The refused entity is named in the refusal; the walk of this layer stops.
                allowed = false;
                break;
            }
            if (const QString k = a->text(*s, keyKind); !k.isEmpty())
                keys << k;
        }
        // A building takes the plots standing in it along, so their delete rights count too: one
        // protected plot refuses the deletion of the building.
        if (e->text == QLatin1String("BATI") && !w.shapes.isEmpty())
            if (TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement))
                for (gis::TGIS_Shape* p : plots->getLayer()->Loop(w.shapes.front()->Extent(), {}, w.shapes.front(),
                                                                  QStringLiteral("T"))) {
                    if (p->Tag != 0 && !(p->Tag & 8))
                        allowed = false;
                    buildingPlots << p;
                }
        walked.push_back(std::move(w));
        // In database mode the walk ends at the first layer that yields identifiers, after asking
        // the database whether they are indexed. Selected shapes of layers that come later in
        // dictLayers then do not join this deletion. Without a connection the walk covers the full
        // dictionary.
        if (connected && bddRequest && !keys.isEmpty()) {
            if (e->text == kEmplacement || e->text == QLatin1String("DECOUP1") || e->text == QLatin1String("DECOUP2"))
                indexed = bddRequest->isIndexed(keys, e->text);
            else if (e->text == QLatin1String("BATI")) {
                // A building is judged through its plots: their ID_CARTO values are looked up as
                // plots. Plots without an identifier are left out, and with none left the building
                // does not count as indexed.
                QStringList ids;
                TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement);
                for (gis::TGIS_Shape* p : buildingPlots)
                    if (plots && !plots->text(*p, QStringLiteral("ID_CARTO")).isEmpty())
                        ids << plots->text(*p, QStringLiteral("ID_CARTO"));
                indexed = !ids.isEmpty() && bddRequest->isIndexed(ids, kEmplacement);
            }
            break;
        }
    }
    QList<const gis::TGIS_Shape*> all;
    for (const Walked& w : walked)
        for (gis::TGIS_Shape* s : w.shapes)
            all << s;
    // Clears earlier marks, then shows the gathered shapes so the user sees what the coming
    // question or refusal is about. Each way out below clears them again, apart from the empty
    // selection, where there is nothing to show.
    errors->clear();
    errors->showShapes(all);
    if (all.isEmpty())
        return;
    const bool one = all.size() == 1;
    auto refuse = [&](const QString& text) {
        errors->clear();
        dialogs::MessageDlg(text, dialogs::mtWarning, {dialogs::mbOK});
    };
    if (indexed)
        return refuse(one ? QStringLiteral("Cette entité est déjà indexée dans Kalmora, vous ne pouvez pas la supprimer")
                          : QStringLiteral("Certaines entités sont déjà indexées dans Kalmora, vous ne pouvez pas les "
                                           "supprimer"));
    if (!allowed)
        return refuse(one ? QStringLiteral("Vous n'avez pas de droits de suppression sur cette entité")
                          : QStringLiteral("Vous n'avez pas de droits de suppression sur au moins l'une de ces entités"));
    const QString question = (one ? QStringLiteral("Voulez-vous supprimer définitivement l'entité")
                                  : QStringLiteral("Voulez-vous supprimer définitivement les entités")) +
                             QStringLiteral(" ?");
    if (dialogs::MessageDlg(question, dialogs::mtWarning, dialogs::mbYesNo) != dialogs::mrYes) {
        errors->clear();
        GIS->InvalidateWholeMap();
        return;
    }
    GIS->Lock();
    gis::TGIS_LayerVector* plotLayer = layerOf(dictLayers.get(), kEmplacement);
    // The building's plots are recorded and deleted before the building itself. Copies must be
    // taken before Delete, since the history needs the geometry and fields as they were. Across
    // these methods action 1 records a creation, 2 a modification and 3 a deletion.
    if (!buildingPlots.isEmpty() && plotLayer) {
        std::vector<std::unique_ptr<gis::TGIS_Shape>> copies;
        for (gis::TGIS_Shape* p : buildingPlots)
            copies.push_back(p->CreateCopy());
        undoRedo->addNewAction(3, std::move(copies), kEmplacement, false);
        for (gis::TGIS_Shape* p : buildingPlots)
            plotLayer->Delete(p->Uid());
        plotLayer->SaveData();
    }
    for (Walked& w : walked) {
        if (w.shapes.isEmpty())
            continue;
        std::vector<std::unique_ptr<gis::TGIS_Shape>> copies;
        for (gis::TGIS_Shape* s : w.shapes)
            copies.push_back(s->CreateCopy());
        // The last argument is true for a building, whose action comes right after the one holding
        // its plots, and false for any other kind.
        undoRedo->addNewAction(3, std::move(copies), w.kind, w.kind == QLatin1String("BATI"));
        for (gis::TGIS_Shape* s : w.shapes)
            w.layer->Delete(s->Uid());
    }
    for (Walked& w : walked)
        w.layer->SaveData();
    if (TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement))
        plots->UpdateRightOnEntity();
    // The selection marks and the inspector may still refer to shapes just deleted, so both are
    // emptied before the host is told of the change and before the viewer is unlocked.
    shapeSelector.clearSelection();
    frmInspector->showNothing();
    refreshSelectionState();
    GIS->Unlock();
    if (frmControlCoherence->isVisible())
        frmControlCoherence->refresh();
    errors->clear();
    GIS->InvalidateWholeMap();
}

// Theme 201 is the standard theme with labels; any other number gives the standard theme without
// them. Both popup items and both menu entries (7 and 8) are unchecked first, so that exactly one
// of the pair ends up checked.
void TKalmoraPlan::applyTheme(int theme) {
    for (const char* n : {"thm_standard", "thm_standard_etiq"})
        if (QAction* a = popupItem(QString::fromLatin1(n)))
            a->setChecked(false);
    for (int c : {7, 8})
        if (menuManager->isMenuChecked(c))
            menuManager->setMenuChecked(c, false);
    TProjectSymbology symbology;
    symbology.initProjectSymbology(errors.get(), dictLayers.get(), projectPath);
    const bool labels = theme == 201;
    menuManager->setMenuChecked(labels ? 8 : 7, true);
    symbology.applySymbology(1, labels);
    if (QAction* a = popupItem(labels ? QStringLiteral("thm_standard_etiq") : QStringLiteral("thm_standard")))
        a->setChecked(true);
    GIS->InvalidateWholeMap();
}

// The capture layer pointer is the on/off state itself: null means off. When the plan has no plot
// layer the command leaves capture off and entry 6 unchecked.
void TKalmoraPlan::toggleCapture() {
    if (captureLayer) {
        menuManager->setMenuChecked(6, false);
        captureLayer = nullptr;
        return;
    }
    captureLayer = layerOf(dictLayers.get(), kEmplacement);
    menuManager->setMenuChecked(6, captureLayer != nullptr);
}

// Plots are looked up by ID_CARTO, the other kinds by NOM, and the first match is taken. The old
// selection is dropped before the search, so a value that matches nothing leaves no shape selected
// and an empty inspector. An unknown kind returns earlier and keeps the selection.
void TKalmoraPlan::selectByKey(const QString& kind, const QString& value) {
    gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), kind);
    TAppLayer* a = appLayerOf(dictLayers.get(), kind);
    if (!l)
        return;
    deselectAll();
    const QString key = kind == kEmplacement ? QStringLiteral("ID_CARTO") : QStringLiteral("NOM");
    gis::TGIS_Shape* found = nullptr;
    for (gis::TGIS_Shape* s : l->Loop())
        if (a->text(*s, key) == value) {
            found = s;
            break;
        }
    if (!found) {
        frmInspector->showNothing();
        return;
    }
    l->DeselectAll();
    found->SetIsSelected(true);
    shapeSelector.showInInspector(found, 1);
    GIS->SetVisibleExtent(QVExtent(found->ProjectedExtent()).getWidenedExtent());
    refreshSelectionState();
    shapeSelector.showSelection({found}, *l);
}

// Stores the code in the user context. The plots get it when initUserRightForEmpl passes it on to
// their layer.
void TKalmoraPlan::setUserRights(int code) {
    if (userContext)
        userContext->setUserRights(code);
    WriteToLog(QStringLiteral("[setUserRights] - code = ") + QString::number(code));
}

// The zones must be stored before initUserRightForEmpl runs, because that method reads them back
// from the user context to query the database.
void TKalmoraPlan::setUserRestrictedZones(const QStringList& zones) {
    if (!userContext)
        return;
    userContext->setLstZones(zones);
    initUserRightForEmpl();
    WriteToLog(QStringLiteral("[setUserRestrictedZones] - LSTZones = ") + zones.join(u','));
}

// Gathers the non-empty ID_CARTO values of the plots, asks the database which lie in the user's
// zones, then hands the right code and that list to the plot layer. The final UpdateRightOnEntity
// applies both, so it has to come last. Without identifiers or database the list stays empty. The
// user context must exist.
void TKalmoraPlan::initUserRightForEmpl() {
    TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement);
    QStringList ids;
    if (plots && plots->keeps(QStringLiteral("ID_CARTO")))
        for (gis::TGIS_Shape* s : plots->getLayer()->Loop())
            if (const QString id = plots->text(*s, QStringLiteral("ID_CARTO")); !id.isEmpty())
                ids << id;
    QStringList inZone;
    if (!ids.isEmpty() && bddRequest)
        inZone = bddRequest->initAuthorizedEmpl(ids, userContext->getLstZones());
    WriteToLog(QStringLiteral("[initUserRightForEmpl] - lstIdCartoInZone = ") + inZone.join(u','));
    if (plots) {
        plots->setRightValue(userContext->getUserRights());
        plots->setRightEntities(inZone);
        plots->UpdateRightOnEntity();
    }
}

// Returns whether the host may close the plan. Any edit in progress ends first, so the checks see
// the geometry as finally drawn. The checks only inform: the user can close in spite of what they
// find.
bool TKalmoraPlan::canCloseMap() {
    if (planEditor)
        planEditor->endEdit();
    // Sent before the checks and the question, so receiving it does not tell the host that the
    // user agreed to close. The handle comes from the database request and is tested because its
    // window may be gone by now.
    if (connected && bddRequest)
        if (const int handle = bddRequest->getMsgHandle(); handle != 0 && winmsg::IsWindow(HWND(handle)))
            winmsg::SendMessage(HWND(handle), kMsgPlanClosed, 0, 0);
    QString t;
    if (dictLayers && layerOf(dictLayers.get(), kEmplacement)) {
        TVerifyCoherence checks;
        checks.initVerifyCoherence(errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), GIS,
                                   undoRedo.get());
        errors->clear();
        // Counts plots, not repeated identifiers: one identifier shared by two plots and another
        // shared by three give 5.
        int dup = 0;
        for (const auto& g : checks.getAllDuplicatesId())
            dup += int(g.size());
        if (dup > 0)
            t = QString::number(dup) + u' ' + QStringLiteral("emplacement(s) avec un identifiant identique") + u',';
        frmWaitMessage->setMessage(QStringLiteral("Vérification des emplacements en cours") + QStringLiteral("..."));
        if (const int bad = int(checks.getAllBadCoherenceEmplacement().size()); bad > 0)
            t += QString::number(bad) + u' ' + QStringLiteral("emplacement(s) avec découpage associé non conforme") + u',';
        const int none = int(checks.getPlotsWithoutIdCarto().size());
        frmWaitMessage->setMessage(QString());
        if (none > 0)
            t += QString::number(none) + u' ' + QStringLiteral("emplacement(s) avec identifiant non renseigné") + u',';
    }
    bool close = true;
    if (!t.isEmpty()) {
        // Each finding above was added with a comma behind it; this removes the last one before
        // the text goes into the question.
        t.chop(1);
        // Anything other than an explicit No counts as consent, including an answer that is
        // neither Yes nor No.
        close = dialogs::MessageDlg(QStringLiteral("Il reste") + u' ' + t + u' ' +
                                        QStringLiteral("voulez-vous fermer l'application") + QStringLiteral(" ?"),
                                    dialogs::mtError, dialogs::mbYesNo) != dialogs::mrNo;
    }
    // The lock goes only once the user chose to close.
    if (close && connected) {
        // Both steps belong together: the lock timer renews the lock only while a plan is loaded,
        // so planLoaded has to drop once the lock is given back.
        releaseLockIfHeld();
        planLoaded = false;
    }
    return close;
}

void TKalmoraPlan::showAbout() {
    if (frmAPropos)
        frmAPropos->exec();
}

void TKalmoraPlan::openHelp() {
    // The help file sits beside the library, never in whatever folder is current.
    QString folder = QCoreApplication::applicationDirPath();
    // dladdr finds the file that contains a given address. A static member is used because its
    // address is an ordinary function pointer, which a non-static member's is not. If the lookup
    // fails, the folder of the running program stays in use.
    Dl_info dl{};
    if (dladdr(reinterpret_cast<void*>(&TKalmoraPlan::instance), &dl) && dl.dli_fname)
        folder = QFileInfo(QString::fromLocal8Bit(dl.dli_fname)).absolutePath();
    const QString path = QDir(folder).absoluteFilePath(QStringLiteral("ManuelKalmoraPlan.pdf"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// The layer list is rebuilt at each opening, so it reflects the layers and the expert mode of that
// moment and not those of the last time it was shown.
void TKalmoraPlan::toggleLayerWindow() {
    if (frmTOC->isVisible()) {
        frmTOC->hide();
        return;
    }
    frmTOC->initLayerList(dictLayers.get(), GIS, expertMode, menuManager.get());
    frmTOC->show();
}

// Outside expert mode this shows or hides the basic palette. In expert mode it leaves that mode
// and swaps the palettes, so a single call always ends with the basic palette visible in that
// case. setExpertMode runs either way and receives the resulting mode.
void TKalmoraPlan::toggleBasicPalette() {
    if (expertMode) {
        expertMode = false;
        frmToolsExpert->hide();
        frmTools->show();
    } else {
        frmTools->setVisible(!frmTools->isVisible());
    }
    setExpertMode(expertMode);
}

// The mirror of toggleBasicPalette: in expert mode it shows or hides the expert palette, otherwise
// it enters expert mode and replaces the basic one.
void TKalmoraPlan::toggleExpertPalette() {
    if (expertMode) {
        frmToolsExpert->setVisible(!frmToolsExpert->isVisible());
    } else {
        expertMode = true;
        frmToolsExpert->show();
        frmTools->hide();
    }
    setExpertMode(expertMode);
}

void TKalmoraPlan::toggleInspector() {
    frmInspector->setVisible(!frmInspector->isVisible());
}

void TKalmoraPlan::toggleAnomalies() {
    frmControlCoherence->setVisible(!frmControlCoherence->isVisible());
}

// ------------------------------------------------------------------ drawing

void TKalmoraPlan::finishGuide() {
    // The shape is fetched before endEdit, because the editor is what knows the current shape. The
    // same pointer is passed as the state before and after: a new line has no earlier state.
    gis::TGIS_Shape* line = planEditor->currentShape();
    planEditor->endEdit();
    undoRedo->addNewAction(1, line, line, QStringLiteral("GUIDE"));
    resetTool();
    if (auto* g = layerOf(dictLayers.get(), QStringLiteral("GUIDE")))
        g->SaveData();
    GIS->InvalidateWholeMap();
}

// Turns the drawn outline into a division or a single plot. The editor's own shape is a sketch: it
// is copied, removed from its layer, and the copy is what gets checked and added. Other tools
// return at once, and each path that gets past that test goes through resetTool.
void TKalmoraPlan::terminateConstruc() {
    if (modeActif != MODE_CREATION_EMPL_UNIQ && modeActif != MODE_CREATION_EMPL_RECT &&
        modeActif != MODE_CREATION_DECOUPAGE) {
        return;
    }
    gis::TGIS_Shape* drawn = planEditor->currentShape();
    if (!drawn) {
        resetTool();
        return;
    }
    std::unique_ptr<gis::TGIS_Shape> outline = drawn->CreateCopy();
    // Kept in a local because it is still needed after the edit has ended and dialogs have run.
    const int tool = modeActif;
    planEditor->deleteShape();
    planEditor->endEdit();
    if (tool == MODE_CREATION_DECOUPAGE) {
        frmCreateDecoup->initCreateDecoup(dictLayers.get());
        if (frmCreateDecoup->exec() == 1 && frmCreateDecoup->getChosenLayer()) {
            TDecoup division;
            division.setErrors(errors.get());
            errors->clear();
            const QString kind = frmCreateDecoup->getChosenKind();
            if (division.createDecoup(frmCreateDecoup->getChosenLayer(), *outline, frmCreateDecoup->getIdent(),
                                      frmCreateDecoup->getLibelle(), dictLayers.get(), undoRedo.get())) {
                if (division.getShape() && kind != QLatin1String("BATI"))
                    divisionCheck(division.getShape(), kind, false);
                // Keeps the code-to-label table in step with a new first-level division. A code
                // already known keeps its label.
                if (kind == QLatin1String("DECOUP1") && dictNameCim && !dictNameCim->contains(division.getCode()))
                    dictNameCim->addItem(division.getCode(), new QString(division.getLabel()));
                frmInspector->showDecoup(division, 1);
            } else {
                frmInspector->showErrors(*errors);
                frmInspector->show();
            }
        }
        resetTool();
        GIS->InvalidateWholeMap();
        return;
    }
    createSinglePlot(std::move(outline), tool == MODE_CREATION_EMPL_RECT);
    resetTool();
}

// Creates one plot from an outline: repair, test, add, save, then select and record. The tests run
// on a shape that is not yet in the layer, so a refusal leaves the plan untouched and the plot
// cannot be found to overlap itself.
void TKalmoraPlan::createSinglePlot(std::unique_ptr<gis::TGIS_Shape> outline, bool rectangle) {
    TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement);
    if (!plots)
        return;
    gis::TGIS_Topology topology;
    std::unique_ptr<gis::TGIS_Shape> fixed = topology.FixShape(*outline);
    errors->clear();
    // The repair may leave nothing or split a self-crossing outline into several parts, and a plot
    // must be a single part. A freehand outline gets an error message; a rectangle is dropped
    // silently.
    if (!fixed || fixed->IsEmpty() || fixed->GetNumParts() != 1) {
        if (!rectangle) {
            errors->addError(QStringLiteral("Forme incorrecte"));
            errors->showShapes({outline.get()});
            frmInspector->showErrors(*errors);
            frmInspector->show();
        }
        return;
    }
    TPlace place;
    place.initPlace(fixed.get(), errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), lastIDCarto,
                    lastNumEmpl, undoRedo.get());
    WriteToLog((rectangle ? QStringLiteral("[terminateConstruc] MODE_CREATION_EMPL_RECT lastIDCarto = ")
                          : QStringLiteral("[terminateConstruc] MODE_CREATION_EMPL_UNIQ lastIDCarto = ")) +
               QString::number(lastIDCarto));
    frmInspector->show();
    // The forbidden-zone test does not run once an overlap is found, so the inspector then lists
    // the overlap alone.
    if (place.isOverlapping(*fixed) || place.isForbiddenZone(*fixed)) {
        frmInspector->showErrors(*errors);
        return;
    }
    gis::TGIS_Shape* added = plots->getLayer()->AddShape(*fixed, false);
    // A second place object is needed because the first was tied to the candidate outline, while
    // this one works on the shape now in the layer. Its own undo recording is switched off: the
    // creation is recorded below, once the save has succeeded.
    TPlace saved;
    saved.initPlace(added, errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), lastIDCarto,
                    lastNumEmpl, undoRedo.get());
    saved.setNoUndo(true);
    saved.initDecoupFromShape(*added);
    if (saved.savePlace(true)) {
        plots->getLayer()->SaveData();
        // After the save the plot is looked up again by its geometry, and the pointer from
        // AddShape serves if no equal shape is found.
        gis::TGIS_Shape* again = findSame(plots->getLayer(), *fixed);
        if (!again)
            again = added;
        deselect(workLayers());
        again->SetIsSelected(true);
        shapeSelector.showInInspector(again, 1);
        undoRedo->addNewAction(1, again, again, kEmplacement);
        computeNextNumbers();
        refreshSelectionState();
    } else {
        frmInspector->showErrors(*errors);
    }
    GIS->InvalidateWholeMap();
}

// Sets corners 2 and 3 from the base edge and the mouse; corners 0 and 1 stay. With the base from
// (0,0) to (4,0) and the mouse at (1,3), L is 4, cross is 3 and the normal is (0,1), giving (4,3)
// and (0,3). A mouse at (1,-3) makes cross -3 and the rectangle grows downwards. The edited shape
// must already have four points.
void TKalmoraPlan::rectangleCompletion(const gis::TGIS_Point& mouse) {
    const gis::TGIS_Point p0 = planEditor->point(0), p1 = planEditor->point(1);
    const double L = std::hypot(p1.X - p0.X, p1.Y - p0.Y);
    // A base of zero length has no direction, and the divisions below would have a zero divisor.
    if (L <= 0)
        return;
    // Signed distance of the mouse from the base edge: the rectangle grows on its side.
    const double cross = ((p1.X - p0.X) * (mouse.Y - p0.Y) - (p1.Y - p0.Y) * (mouse.X - p0.X)) / L;
    const double nx = -(p1.Y - p0.Y) / L, ny = (p1.X - p0.X) / L;
    const gis::TGIS_Point p2{p1.X + nx * cross, p1.Y + ny * cross};
    const gis::TGIS_Point p3{p0.X + nx * cross, p0.Y + ny * cross};
    planEditor->setPoint(2, p2);
    planEditor->setPoint(3, p3);
    GIS->InvalidateWholeMap();
}

// Accepts a geometry edit. The kind of layer decides the check: plots go through plotCheck,
// divisions DECOUP1 to DECOUP5 through divisionCheck, anything else is saved unchecked. The checks
// run before endEdit, and a failing one does not undo the edit.
void TKalmoraPlan::validGeom() {
    gis::TGIS_Shape* s = planEditor->currentShape();
    if (!s || readOnly)
        return;
    QString divisionKind;
    for (int i = 1; i <= 5; ++i)
        if (gis::TGIS_LayerVector* l = layerOf(dictLayers.get(), QStringLiteral("DECOUP%1").arg(i)); l && s->Layer() == l)
            divisionKind = QStringLiteral("DECOUP%1").arg(i);
    if (s->Layer() == layerOf(dictLayers.get(), kEmplacement)) {
        plotCheck(s);
    } else if (!divisionKind.isEmpty()) {
        // The result is not used: the changed outline stays whatever the check says, and the
        // modification is recorded against the copy taken before the edit when there is one.
        divisionCheck(s, divisionKind, false);
        if (shapeBeforeUpdate)
            undoRedo->addNewAction(2, shapeBeforeUpdate.get(), s, divisionKind);
        shapeSelector.showInInspector(s, 1);
    }
    planEditor->endEdit();
    if (s->Layer())
        s->Layer()->SaveData();
    // A changed plot or division can alter which rights apply, so they are worked out again after
    // the save.
    if (TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement))
        plots->UpdateRightOnEntity();
    modeActif = MODE_SELECTION;
    GIS->Mode = gis::gisSelect;
    resetTool();
}

// The geometry is put back while the edit is still open; once endEdit has run the editor has
// nothing left to revert. Without an edit in progress this just resets the tool.
void TKalmoraPlan::cancelGeom() {
    if (planEditor->inEdit()) {
        planEditor->revert();
        planEditor->endEdit();
    }
    resetTool();
    GIS->InvalidateWholeMap();
}

// Checks a plot whose geometry has already been changed by an edit, a move or a rotation. When it
// passes, the plot is saved, recorded for undo and shown. shapeBeforeUpdate must still hold the
// earlier copy at this point, since it is the undo state.
void TKalmoraPlan::plotCheck(gis::TGIS_Shape* plot) {
    TVerifyCoherence checks;
    checks.initVerifyCoherence(errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), GIS,
                               undoRedo.get());
    errors->clear();
    if (checks.controlEmplacement(*plot)) {
        gis::TGIS_LayerVector* l = plot->Layer();
        l->SaveData();
        if (TAppLayer* plots = appLayerOf(dictLayers.get(), kEmplacement))
            plots->UpdateRightOnEntity();
        if (shapeBeforeUpdate)
            undoRedo->addNewAction(2, shapeBeforeUpdate.get(), plot, kEmplacement);
        plot->SetIsSelected(true);
        shapeSelector.showInInspector(plot, 1);
        return;
    }
    // The change stays as made; when the check proposes division values the user chooses.
    frmInspector->showErrors(*errors);
    // 0 takes the division values found at the new position, 1 keeps the plot's values, 2 clears
    // them. Keeping is the default, so it applies when no codes were found and also when the user
    // cancels the dialog.
    int choice = 1;
    if (!checks.getFoundCodes().isEmpty() && frmAttributeModificationChoice->exec() == 1)
        choice = frmAttributeModificationChoice->getChoice();
    // Without an earlier copy the plot stands in for its own previous state, so both correcting
    // methods always get a shape.
    const gis::TGIS_Shape* before = shapeBeforeUpdate ? shapeBeforeUpdate.get() : plot;
    if (choice == 0 && !checks.acceptFoundDecoups(plot, before))
        frmInspector->showErrors(*errors);
    else if (choice == 2 && !checks.clearPlotDecoups(plot, before))
        frmInspector->showErrors(*errors);
    else if (choice == 1 && shapeBeforeUpdate)
        undoRedo->addNewAction(2, shapeBeforeUpdate.get(), plot, kEmplacement);
    if (frmControlCoherence->isVisible())
        frmControlCoherence->refresh();
}

// True comes back only when the check finds nothing to object to. After a choice made in the
// dialog the answer is still false, even if the plots were updated as asked, so a caller cannot
// read false as "nothing changed".
bool TKalmoraPlan::divisionCheck(gis::TGIS_Shape* division, const QString& kind, bool askAlways) {
    TVerifyCoherence checks;
    checks.initVerifyCoherence(errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), GIS,
                               undoRedo.get());
    errors->clear();
    if (checks.controlDecoupage(*division, kind))
        return true;
    frmInspector->showErrors(*errors);
    // An overlap leaves nothing to choose: the errors say it.
    const int flags = checks.getChangeFlags();
    if (!askAlways && flags == 0)
        return false;
    frmAttributeDecoupChoice->setChangeKind(flags);
    if (frmAttributeDecoupChoice->exec() == 1) {
        const int included = frmAttributeDecoupChoice->getIncludedChoice();
        const int excluded = frmAttributeDecoupChoice->getExcludedChoice();
        bool ok = true;
        // For plots that entered the division, 0 gives them its value, 2 detaches them and 1
        // leaves them as they are. For plots that left it, 1 detaches them. The second step is
        // skipped if the first failed.
        if (included == 0)
            ok = checks.integrateNewPlots(kind);
        else if (included == 2)
            ok = checks.detachNewPlots(kind);
        if (ok && excluded == 1)
            ok = checks.detachExcludedPlots(kind);
        // Saved whether or not both steps worked, so what was changed before a failure is kept in
        // the layer's data.
        if (gis::TGIS_LayerVector* plots = layerOf(dictLayers.get(), kEmplacement))
            plots->SaveData();
        if (!ok)
            frmInspector->showErrors(*errors);
    }
    if (frmControlCoherence->isVisible())
        frmControlCoherence->refresh();
    GIS->InvalidateWholeMap();
    return false;
}

// Returns true only if the shape was moved. While the mouse still sits on the pressed point
// nothing happens, so a plain click does not count as a move.
bool TKalmoraPlan::moveEntity(int x, int y) {
    if (GIS->Mode == gis::gisEdit || !shapeTranslate)
        return false;
    const gis::TGIS_Point mp = GIS->ScreenToMap(QPoint(x, y));
    if (mp == ptDebRectangle)
        return false;
    // A refused shape is let go at once, so the following mouse moves stop at the first test
    // without asking for the rights again.
    if (!mayModify(*shapeTranslate)) {
        hasMoved = false;
        shapeTranslate = nullptr;
        return false;
    }
    WriteToLog(QStringLiteral("[GISMouseMove]  moveEntity   shapeTranslate = true"));
    // The delta keeps the grabbed point under the mouse: with the mouse at (10,5) and a delta of
    // (2,-1) the shape's position becomes (12,4). Without it the shape would jump so that its
    // reference point lay at the mouse.
    shapeTranslate->SetPosition({mp.X + DeltaTranslateX, mp.Y + DeltaTranslateY});
    if (gis::TGIS_LayerVector* l = shapeTranslate->Layer())
        shapeSelector.showSelection({shapeTranslate}, *l);
    hasMoved = true;
    GIS->InvalidateWholeMap();
    return true;
}

// Requires shapeTranslate to be set. Plots are checked and recorded through plotCheck; other
// shapes keep their new place without a check. The pointer is cleared only after that, as the
// check needs it.
void TKalmoraPlan::endMove() {
    hasMoved = false;
    WriteToLog(QStringLiteral("[GISMouseUp] shapeTranslate START"));
    if (shapeTranslate->Layer() == layerOf(dictLayers.get(), kEmplacement))
        plotCheck(shapeTranslate);
    shapeSelector.clearSelection();
    shapeTranslate = nullptr;
    WriteToLog(QStringLiteral("[GISMouseUp] load in inspector"));
    GIS->InvalidateWholeMap();
}

void TKalmoraPlan::startRotation(const gis::TGIS_Point& p) {
    gis::TGIS_Shape* plot = selectedOf(layerOf(dictLayers.get(), kEmplacement)).value(0);
    if (!plot)
        return;
    if (!mayModify(*plot)) {
        errors->clear();
        dialogs::MessageDlg(QStringLiteral("Vous n'êtes pas autorisé à modifier cet emplacement"), dialogs::mtWarning,
                            {dialogs::mbOK});
        return;
    }
    // This copy is both the undo state and the sign that a rotation is under way: rotationStep and
    // endRotation do nothing to the plot without it, which covers a refused or missing plot.
    shapeBeforeUpdate = plot->CreateCopy();
    const gis::TGIS_Point c = plot->Centroid();
    lastAngle = std::atan2(p.Y - c.Y, p.X - c.X);
    errors->clear();
}

// Turns the plot by the angle the mouse has travelled since the previous step, not since the
// start. From lastAngle 0 to a mouse straight above the centroid, delta is a quarter turn and a
// vertex at centroid + (2,0) goes to centroid + (0,2). The line drawn from the centroid to the
// mouse replaces that of the previous step.
void TKalmoraPlan::rotationStep(const gis::TGIS_Point& p) {
    clearMeasure();
    gis::TGIS_Shape* plot = selectedOf(layerOf(dictLayers.get(), kEmplacement)).value(0);
    if (!plot || !mayModify(*plot) || !shapeBeforeUpdate)
        return;
    const gis::TGIS_Point c = plot->Centroid();
    if (gis::TGIS_LayerVector* m = workingLayer(QStringLiteral("MeasureDistance"))) {
        gis::TGIS_Shape* line = m->CreateShape(gis::gisShapeTypeArc);
        line->AddPart();
        line->AddPoint(c);
        line->AddPoint(p);
    }
    const double angle = std::atan2(p.Y - c.Y, p.X - c.X);
    // atan2 jumps from pi to -pi, so delta may be off by a full turn there. From 3.1 to -3.1 it is
    // -6.2, which has the same sine and cosine as the small step of about 0.083, so no correction
    // is needed.
    const double delta = angle - lastAngle;
    lastAngle = angle;
    // The plot turns with the mouse about its centroid; the closing vertex follows the first.
    std::vector<std::vector<gis::TGIS_Point3D>> parts = plot->Parts();
    for (auto& part : parts) {
        // Stops before the last vertex, which repeats the first in a closed ring and is copied
        // from it below; turning both separately could let rounding open the ring. A part with a
        // single point is the exception and is turned once.
        for (size_t i = 0; i + 1 < part.size() || (part.size() == 1 && i == 0); ++i) {
            const double dx = part[i].X - c.X, dy = part[i].Y - c.Y;
            part[i].X = c.X + dx * std::cos(delta) - dy * std::sin(delta);
            part[i].Y = c.Y + dx * std::sin(delta) + dy * std::cos(delta);
            if (part.size() == 1)
                break;
        }
        if (part.size() > 1)
            part.back() = part.front();
    }
    plot->SetParts(parts);
    plot->Invalidate();
    GIS->InvalidateWholeMap();
}

// Checking comes before the copy is released, because plotCheck takes its undo state from it.
// Releasing it afterwards marks the rotation as finished.
void TKalmoraPlan::endRotation() {
    lastAngle = 0;
    clearMeasure();
    if (!shapeBeforeUpdate)
        return;
    if (gis::TGIS_Shape* plot = selectedOf(layerOf(dictLayers.get(), kEmplacement)).value(0))
        plotCheck(plot);
    shapeBeforeUpdate.reset();
    GIS->InvalidateWholeMap();
}

// Duplicates the first selected plot at a position computed from the last right click, then gives
// the copy its own place data. A null layer gives an empty selection, so past the test below the
// layer is known to exist.
void TKalmoraPlan::copyGeometry() {
    if (readOnly)
        return;
    gis::TGIS_LayerVector* layer = layerOf(dictLayers.get(), kEmplacement);
    gis::TGIS_Shape* s = selectedOf(layer).value(0);
    if (!s)
        return;
    const gis::TGIS_Point target = TGeometryDuplicate::computeDuplicatePosition(*s, ptRightClick);
    std::unique_ptr<gis::TGIS_Shape> copy = s->CreateCopy();
    copy->SetPosition(target);
    gis::TGIS_Shape* n = layer->AddShape(*copy, false);
    // The original is deselected so that the selection passes to the copy; otherwise both would be
    // selected and commands would act on the two.
    s->SetIsSelected(false);
    errors->clear();
    WriteToLog(QStringLiteral("[copyGeometry] lastIDCarto = ") + QString::number(lastIDCarto));
    TPlace place;
    place.initPlace(n, errors.get(), dictLayers.get(), bddRequest.get(), userContext.get(), lastIDCarto, lastNumEmpl,
                    undoRedo.get());
    // The place's own undo recording is off because the creation is recorded below, after the
    // place has been saved.
    place.setNoUndo(true);
    place.initDecoupFromShape(*n);
    if (!place.savePlace(true))
        frmInspector->showErrors(*errors);
    layer->SaveData();
    n->SetIsSelected(true);
    undoRedo->addNewAction(1, n, n, kEmplacement);
    // The copy has used up the current numbers, so the next ones are worked out before another
    // plot can be created.
    computeNextNumbers();
    resetTool();
    GIS->InvalidateWholeMap();
}

// ------------------------------------------------------------------ constructions and plot rows

void TKalmoraPlan::constructionPreview(const gis::TGIS_Point& mouse) {
    if (!layerSymbology)
        return;
    layerSymbology->RevertAll();
    if (GIS->Mode != gis::gisEdit || !planEditor->inEdit())
        return;
    TGuide guide;
    guide.initGuide(dictLayers.get());
    gis::TGIS_Shape* g = guide.getSelectedGuide(false);
    if (!g)
        return;
    gis::TGIS_Shape line(gis::gisShapeTypeArc);
    line.AddPart();
    // The line runs from the first placed point to the mouse. It is a temporary shape, so the
    // edited one is not altered by the preview.
    line.AddPoint(planEditor->point(0));
    line.AddPoint(mouse);
    TConstruct construct;
    construct.initConstruct(dictLayers.get(), errors.get(), userContext.get());
    if (std::unique_ptr<gis::TGIS_Shape> r = construct.rectangleFromGuides(*g, line)) {
        layerSymbology->AddShape(*r, false);
        GIS->InvalidateWholeMap();
    }
}

// Turns the drawn line and the selected guide into a construction, then opens plot rows or a
// building on it. Nothing is added to the layer until the rectangle exists and passes the overlap
// and forbidden-zone tests; before that the ways out just drop the line and reset the tool.
void TKalmoraPlan::finishConstruction() {
    if (layerSymbology)
        layerSymbology->RevertAll();
    TGuide guide;
    guide.initGuide(dictLayers.get());
    gis::TGIS_Shape* g = guide.getSelectedGuide(true);
    gis::TGIS_Shape* line = planEditor->currentShape();
    if (!g) {
        planEditor->deleteShape();
        planEditor->endEdit();
        resetTool();
        return;
    }
    TConstruct construct;
    construct.initConstruct(dictLayers.get(), errors.get(), userContext.get());
    // The rectangle must be computed before the editor's shape is deleted, as line points to that
    // shape.
    std::unique_ptr<gis::TGIS_Shape> rect = construct.rectangleFromGuides(*g, *line);
    planEditor->deleteShape();
    planEditor->endEdit();
    if (!rect) {
        resetTool();
        return;
    }
    errors->clear();
    if (construct.isOverlapping(*rect) || construct.isForbiddenZone(*rect)) {
        frmInspector->showErrors(*errors);
        frmInspector->show();
        resetTool();
        return;
    }
    gis::TGIS_LayerVector* layer = construct.getLayer();
    rect->SetDimension(layer->DefaultDimension);
    gis::TGIS_Shape* c = layer->AddShape(*rect, false);
    const qint64 maxId = construct.getMaxId();
    // The identifier follows the highest in use, so 7 gives 8. When getMaxId answers -1 the
    // shape's own Uid is taken.
    const qint64 id = maxId == -1 ? c->Uid() : maxId + 1;
    c->SetField(QStringLiteral("ID"), id);
    layer->SaveData();
    GIS->InvalidateWholeMap();
    // The saved construction is fetched again by its new identifier, and the rest works on the
    // shape the layer returns.
    gis::TGIS_Shape* found = layer->FindFirst(gis::GisWholeWorld(), QStringLiteral("ID=%1").arg(id));
    const int tool = modeActif;
    if (found && tool == MODE_CREATION_EMPL_LIGNE)
        createPlotRows(found);
    else if (found)
        createBuilding(found);
    resetTool();
}

// Fills a construction with rows of plots as the user sets them in the dialog. The generator is
// kept in a member and not a local, because the host collects the created places later through
// takeNewRows.
void TKalmoraPlan::createPlotRows(gis::TGIS_Shape* construction) {
    places = std::make_unique<TPlaces>();
    if (!places->initPlaces(dictLayers.get(), errors.get(), bddRequest.get(), userContext.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque des emplacements est inaccessible"), dialogs::mtWarning,
                            {dialogs::mbOK});
        return;
    }
    places->initDecoupFromShape(*construction);
    places->setNbRows(1);
    places->setNbPlotsPerRow(1);
    places->setPlotGap(0.2);
    places->setRowGap(0.2);
    frmCreateEmpl->setDictionaries(dictLayers.get(), dictNameCim.get());
    frmCreateEmpl->initFromPlaces(places.get());
    gis::TGIS_LayerVector* layer = construction->Layer();
    if (frmCreateEmpl->execute() != 1) {
        // Cancelling the dialog removes the construction too, as it was added to the layer for
        // this purpose only.
        layer->Delete(construction->Uid());
        layer->SaveData();
        GIS->InvalidateWholeMap();
        return;
    }
    // The generator works on a copy, so the construction itself is touched only by the field
    // writes below.
    std::unique_ptr<gis::TGIS_Shape> copy = construction->CreateCopy();
    if (!places->createRows(*copy, undoRedo.get())) {
        frmInspector->showErrors(*errors);
        frmInspector->show();
        return;
    }
    // Writes a field only if the layer has it, so a layer with fewer columns is accepted. These
    // values are what regenerateConstruction reads back to offer the same settings; C_TYPE 0 marks
    // plot rows and 1 a building.
    auto set = [&](const char* f, const QVariant& v) {
        if (construction->FindField(QString::fromLatin1(f)) >= 0)
            construction->SetField(QString::fromLatin1(f), v);
    };
    set("NB_RANG", places->getNbRows());
    set("NB_EMPL", places->getNbPlotsPerRow());
    set("C_TYPE", 0);
    set("B_EMP_D", places->getPlotGap());
    set("B_RG_D", places->getRowGap());
    // Recorded after the fields are set, so that the history is given the construction together
    // with its settings.
    undoRedo->addNewAction(1, construction, construction, QStringLiteral("CONSTRUCTION"));
    layer->SaveData();
    computeNextNumbers();
    GIS->InvalidateWholeMap();
    const int n = int(places->getCreatedPlaces().size());
    // The host is told just the number of new plots, in both parameters, and then fetches the rows
    // themselves. With no window handle or no plot nothing is sent.
    if (places->getCreateInProduct() && msgHandle != 0 && n > 0)
        winmsg::SendMessage(msgHandle, kMsgNewPlots, WPARAM(n), LPARAM(n));
}

// Makes a building in the construction: two dialogs settle its data and faces, then plots are
// generated level by level, and last come the footprint in BATI and the settings on the
// construction. Cancelling either dialog removes the construction again.
void TKalmoraPlan::createBuilding(gis::TGIS_Shape* construction) {
    gis::TGIS_LayerVector* layer = construction->Layer();
    auto dropConstruction = [&] {
        layer->Delete(construction->Uid());
        layer->SaveData();
        GIS->InvalidateWholeMap();
    };
    places = std::make_unique<TPlaces>();
    if (!places->initPlaces(dictLayers.get(), errors.get(), bddRequest.get(), userContext.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque des emplacements est inaccessible"), dialogs::mtWarning,
                            {dialogs::mbOK});
        return;
    }
    places->initDecoupFromShape(*construction);
    std::unique_ptr<gis::TGIS_Shape> copy = construction->CreateCopy();
    TBuilding building(copy.get());
    if (!building.initBuilding(dictLayers.get(), errors.get(), bddRequest.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque de Bati est inaccessible"), dialogs::mtWarning, {dialogs::mbOK});
        return;
    }
    frmCreateBati->SetObjBuilding(&building);
    if (frmCreateBati->exec() != 1)
        return dropConstruction();
    frmCreateBati->hide();
    building.layoutFaces();
    frmGenerateBati->showBuilding(&building);
    if (frmGenerateBati->exec() != 1)
        return dropConstruction();
    const int levels = building.getNbLevel();
    // Height is shared evenly by the levels, and what a plot does not fill becomes the gap. A
    // height of 3 with 3 levels and plots of 0.8 gives a step of 1 and a gap of 0.2, so the levels
    // start 0, 1 and 2 above the base. Zero levels avoid the division and skip the loop.
    const double step = levels > 0 ? building.getBuildingHeight() / levels : 0;
    const double gap = step > 0 ? step - building.getPlotHeight() : 0;
    frmWaitMessage->setMessage(QStringLiteral("Création en cours") + QStringLiteral("..."));
    undoRedo->addNewAction(1, std::vector<std::unique_ptr<gis::TGIS_Shape>>{}, kEmplacement, false);
    // The places of each level are moved out here and handed back to the generator after the loop,
    // so that they can be counted and collected together.
    std::vector<std::unique_ptr<TPlace>> made;
    bool failed = false;
    TBuildingRows rows(false);
    for (int i = 0; i < levels && !failed; ++i) {
        rows.clearAll();
        places->setNbRows(building.getNbFace());
        places->setNbPlotsPerRow(building.getNbPlotsPerLevel());
        places->setHeight(building.getPlotHeight());
        places->setAltitude(building.getAltitude() + (building.getPlotHeight() + gap) * i);
        places->setPlotGap(building.getPlotGap());
        // The face tables count levels from the top while the loop climbs from the bottom: with
        // three levels, i = 0 reads key "2" and i = 2 reads key "0".
        const QString key = QString::number(levels - 1 - i);
        if (TFaceTable* f1 = building.getFace1(); f1 && f1->getItem(key))
            rows.addItem(QStringLiteral("RANG1"), f1->getItem(key));
        if (TFaceTable* f2 = building.getFace2(); building.getNbFace() == 2 && f2 && f2->getItem(key))
            rows.addItem(QStringLiteral("RANG2"), f2->getItem(key));
        places->setBuildingRows(&rows);
        if (!places->createBuildingPlots(*copy, undoRedo.get())) {
            frmInspector->showErrors(*errors);
            frmInspector->show();
            failed = true;
        }
        for (auto& p : places->takeCreatedPlaces())
            made.push_back(std::move(p));
    }
    // rows is a local, while the generator lives on as a member. The pointer is cleared before the
    // failure return as well, so it never outlasts the object.
    places->setBuildingRows(nullptr);
    frmWaitMessage->setMessage(QString());
    if (failed)
        return;
    if (TAppLayer* bati = appLayerOf(dictLayers.get(), QStringLiteral("BATI"))) {
        gis::TGIS_Shape* shape = bati->getLayer()->AddShape(*construction, false);
        bati->write(*shape, QStringLiteral("NOM"), building.getName());
        bati->write(*shape, QStringLiteral("LIBELLE"), building.getName());
        // For an external layer the identifier comes from the store and is written back to the
        // shape before the undo action and the save. A reported error is shown but does not stop
        // the creation.
        if (qvcarto::ExternalLayer* connector = bati->isExternal() ? bati->getConnector() : nullptr) {
            // The external store makes the building and hands back its identifier.
            QStringList fields;
            if (TFieldMap* map = bati->getFieldMap())
                for (const auto* f : map->getEntries())
                    fields << f->value->getFieldName();
            const QStringList ids = connector->createEntity({shape}, fields);
            if (!ids.isEmpty() && bati->keeps(QStringLiteral("ID")))
                bati->write(*shape, QStringLiteral("ID"), ids.front());
            if (const QString error = connector->getErrorMessage(); !error.isEmpty()) {
                errors->addError(error);
                frmInspector->showErrors(*errors);
                frmInspector->show();
            }
        }
        undoRedo->addNewAction(1, shape, shape, QStringLiteral("BATI"), true);
        bati->getLayer()->SaveData();
    }
    auto set = [&](const char* f, const QVariant& v) {
        if (construction->FindField(QString::fromLatin1(f)) >= 0)
            construction->SetField(QString::fromLatin1(f), v);
    };
    set("NB_RANG", building.getNbFace());
    set("NB_EMPL", building.getNbPlotsPerLevel());
    set("C_TYPE", 1);
    set("B_NB_LEVEL", levels);
    set("B_HEIGHT", building.getBuildingHeight());
    set("B_ALT", building.getAltitude());
    set("B_NB_FACE", building.getNbFace());
    set("B_EMP_H", building.getPlotHeight());
    set("B_EMP_D", building.getPlotGap());
    set("B_EMP_NB", building.getNbPlotsPerLevel());
    // Recorded after the fields are set, like the plot rows, and after the building's action, with
    // the same true flag.
    undoRedo->addNewAction(1, construction, construction, QStringLiteral("CONSTRUCTION"), true);
    layer->SaveData();
    computeNextNumbers();
    GIS->InvalidateWholeMap();
    // The generator keeps the plots of every level for createNewEmpl.
    for (auto& p : made)
        places->getCreatedPlaces().push_back(std::move(p));
    const int n = int(places->getCreatedPlaces().size());
    if (building.getCreateInProduct() && msgHandle != 0 && n > 0)
        winmsg::SendMessage(msgHandle, kMsgNewPlots, WPARAM(n), LPARAM(n));
}

// Offers the stored settings of an existing construction again and rebuilds its plots. C_TYPE 1
// goes to the building version. Cancelling the dialog leaves the plan unchanged, because the old
// plots are deleted only after it was accepted.
void TKalmoraPlan::regenerateConstruction(gis::TGIS_Shape* construction) {
    if (construction->GetField(QStringLiteral("C_TYPE")).toInt() == 1)
        return regenerateBuilding(construction);
    TConstruct construct;
    if (!construct.initConstructForShape(construction, dictLayers.get(), errors.get(), userContext.get()))
        return;
    places = std::make_unique<TPlaces>();
    if (!places->initPlaces(dictLayers.get(), errors.get(), bddRequest.get(), userContext.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque des emplacements est inaccessible"), dialogs::mtWarning,
                            {dialogs::mbOK});
        return;
    }
    places->initDecoupFromShape(*construction);
    places->setNbRows(construction->GetField(QStringLiteral("NB_RANG")).toInt());
    places->setNbPlotsPerRow(construction->GetField(QStringLiteral("NB_EMPL")).toInt());
    places->setPlotGap(construction->GetField(QStringLiteral("B_EMP_D")).toDouble());
    places->setRowGap(construction->GetField(QStringLiteral("B_RG_D")).toDouble());
    frmCreateEmpl->setDictionaries(dictLayers.get(), dictNameCim.get());
    frmCreateEmpl->initFromPlaces(places.get());
    if (frmCreateEmpl->execute() != 1)
        return;
    // The Uid is noted before plots are deleted and created, and the construction is then fetched
    // again by it instead of relying on the old pointer.
    const qint64 uid = construction->Uid();
    places->deletePlotsInShape(*construction, undoRedo.get());
    std::unique_ptr<gis::TGIS_Shape> copy = construction->CreateCopy();
    if (!places->createRows(*copy, undoRedo.get())) {
        // deletePlotsInShape was given the same history before the rows were attempted; a failed
        // creation takes the last action off again.
        undoRedo->removeLastAction();
        frmInspector->showErrors(*errors);
        frmInspector->show();
        return;
    }
    gis::TGIS_LayerVector* layer = construction->Layer();
    gis::TGIS_Shape* c = layer->GetShape(uid);
    auto set = [&](const char* f, const QVariant& v) {
        if (c && c->FindField(QString::fromLatin1(f)) >= 0)
            c->SetField(QString::fromLatin1(f), v);
    };
    set("ID", uid);
    set("NB_RANG", places->getNbRows());
    set("NB_EMPL", places->getNbPlotsPerRow());
    set("C_TYPE", 0);
    set("B_EMP_D", places->getPlotGap());
    set("B_RG_D", places->getRowGap());
    layer->SaveData();
    computeNextNumbers();
    GIS->InvalidateWholeMap();
}

namespace {

// A face as the locator found it, as the building dialogs and the generator read it.
std::unique_ptr<TFaceTable> faceTable(const qvcarto::TBuildFace& face) {
    auto table = std::make_unique<TFaceTable>(true);
    for (const auto& [level, cells] : face) {
        auto row = new TFaceRow(true);
        for (const auto& [position, cell] : cells)
            row->addItem(QString::number(position), new qvcarto::TElementBuildLocator(cell.isExist(), cell.getName()));
        table->addItem(QString::number(level), row);
    }
    return table;
}

} // namespace

// Rebuilds the plots of an existing building. Its settings come from the construction's fields and
// its faces from the plots standing there now, so the dialogs open on the current state. Both
// dialogs come before the first deletion, so cancelling changes nothing on the plan.
void TKalmoraPlan::regenerateBuilding(gis::TGIS_Shape* construction) {
    places = std::make_unique<TPlaces>();
    if (!places->initPlaces(dictLayers.get(), errors.get(), bddRequest.get(), userContext.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque des emplacements est inaccessible"), dialogs::mtWarning,
                            {dialogs::mbOK});
        return;
    }
    places->initDecoupFromShape(*construction);
    std::unique_ptr<gis::TGIS_Shape> copy = construction->CreateCopy();
    TBuilding building(copy.get());
    if (!building.initBuilding(dictLayers.get(), errors.get(), bddRequest.get())) {
        dialogs::MessageDlg(QStringLiteral("Le calque de Bati est inaccessible"), dialogs::mtWarning, {dialogs::mbOK});
        return;
    }
    building.loadFromShape(*construction);
    // The plots already there give the faces their cells and numbers.
    TAppLayer* plotApp = appLayerOf(dictLayers.get(), kEmplacement);
    qvcarto::TBatiEmplLocator locator;
    locator.initBatiEmplLocator(plotApp->getLayer(), construction->Layer(), userContext.get(),
                                plotApp->fieldName(QStringLiteral("NOM_EMPL")), QString(), QString(), QString(),
                                qvcarto::TLocatorLog::Plan);
    locator.calculateBati(*construction);
    building.setFace1(faceTable(locator.getDictIdentFace1()));
    // The second face is set only if the locator found plots for it, so a one-sided building is
    // left with the first face alone.
    if (!locator.getDictIdentFace2().empty())
        building.setFace2(faceTable(locator.getDictIdentFace2()));
    frmCreateBati->SetObjBuilding(&building);
    if (frmCreateBati->exec() != 1)
        return;
    frmCreateBati->hide();
    frmGenerateBati->showBuilding(&building);
    if (frmGenerateBati->exec() != 1)
        return;
    const int levels = building.getNbLevel();
    const int faces = building.getNbFace();
    const int perLevel = building.getNbPlotsPerLevel();
    const double step = levels > 0 ? building.getBuildingHeight() / levels : 0;
    const double gap = step > 0 ? step - building.getPlotHeight() : 0;
    const qint64 uid = construction->Uid();
    gis::TGIS_LayerVector* layer = construction->Layer();
    places->deletePlotsInShape(*construction, undoRedo.get());
    undoRedo->addNewAction(1, std::vector<std::unique_ptr<gis::TGIS_Shape>>{}, kEmplacement, false);
    frmWaitMessage->setMessage(QStringLiteral("Création en cours") + QStringLiteral("..."));
    TBuildingRows rows(false);
    const std::vector<TIdentBuild>* idents = building.getPlotIdents();
    for (int i = 0; i < levels; ++i) {
        // The level takes back the map ids of its own cells, in order.
        std::vector<TIdentBuild> levelIdents;
        if (idents)
            for (size_t k = size_t(perLevel * faces * i); k < size_t(perLevel * faces * (i + 1)) && k < idents->size();
                 ++k)
                levelIdents.push_back((*idents)[k]);
        places->setIdentList(idents ? &levelIdents : nullptr);
        rows.clearAll();
        places->setNbRows(faces);
        places->setNbPlotsPerRow(perLevel);
        places->setHeight(building.getPlotHeight());
        places->setAltitude(building.getAltitude() + (building.getPlotHeight() + gap) * i);
        places->setPlotGap(building.getPlotGap());
        const QString key = QString::number(levels - 1 - i);
        if (TFaceTable* f1 = building.getFace1(); f1 && f1->getItem(key))
            rows.addItem(QStringLiteral("RANG1"), f1->getItem(key));
        if (TFaceTable* f2 = building.getFace2(); faces == 2 && f2 && f2->getItem(key))
            rows.addItem(QStringLiteral("RANG2"), f2->getItem(key));
        places->setBuildingRows(&rows);
        const bool ok = places->createBuildingPlots(*copy, undoRedo.get());
        // levelIdents ends with this pass of the loop, so the generator must let go of it before
        // the result is even looked at.
        places->setIdentList(nullptr);
        if (!ok) {
            frmWaitMessage->setMessage(QString());
            places->setBuildingRows(nullptr);
            frmInspector->showErrors(*errors);
            frmInspector->show();
            return;
        }
    }
    places->setBuildingRows(nullptr);
    frmWaitMessage->setMessage(QString());
    // The plots are not new to the product: nothing waits for createNewEmpl.
    places->takeCreatedPlaces();
    gis::TGIS_Shape* c = layer->GetShape(uid);
    auto set = [&](const char* f, const QVariant& v) {
        if (c && c->FindField(QString::fromLatin1(f)) >= 0)
            c->SetField(QString::fromLatin1(f), v);
    };
    set("NB_RANG", faces);
    set("NB_EMPL", perLevel);
    set("C_TYPE", 1);
    set("B_NB_LEVEL", levels);
    set("B_HEIGHT", building.getBuildingHeight());
    set("B_ALT", building.getAltitude());
    set("B_NB_FACE", faces);
    set("B_EMP_H", building.getPlotHeight());
    set("B_EMP_D", building.getPlotGap());
    set("B_EMP_NB", perLevel);
    layer->SaveData();
    computeNextNumbers();
    GIS->InvalidateWholeMap();
}

// ------------------------------------------------------------------ what crosses to the host

QString TKalmoraPlan::rowOf(const TPlace& place) {
    QStringList f{place.getDecoup1(), place.getRank()};
    for (int i = 2; i <= 5; ++i)
        f << place.getDecoup(i);
    f << QString() << place.getName() << place.getIdCarto();
    return f.join(u';');
}

// Returns how many plots are selected and fills the identifier only when there is exactly one and
// the inspector shows a place. The argument is cleared first, so it never keeps an earlier value.
int TKalmoraPlan::onSelectEmpl(QString& idCarto) const {
    idCarto.clear();
    const int n = dictLayers ? selectedPlotCount() : 0;
    if (n == 1 && frmInspector && frmInspector->shownPlace())
        idCarto = frmInspector->shownPlace()->getIdCarto();
    return n;
}

// Hands over the new rows once: the inspector's waiting row comes first, then the generated
// places. The generator is released afterwards, so a second call returns nothing until more plots
// are created.
QStringList TKalmoraPlan::takeNewRows() {
    QStringList rows;
    if (frmInspector)
        if (const QString w = frmInspector->takeWaitingRow(); !w.isEmpty())
            rows << w;
    if (places) {
        for (const auto& p : places->takeCreatedPlaces())
            if (p)
                rows << rowOf(*p);
        places.reset();
    }
    return rows;
}

// ------------------------------------------------------------------ closing

TKalmoraPlan::~TKalmoraPlan() {
    WriteToLog(QStringLiteral("Close application Plan"));
    // Stopped first so that a lock renewal cannot start while the objects it uses are being taken
    // down.
    if (timer)
        timer->stop();
    // Without a database, a layer whose file lies in another folder gets its path moved to the
    // project's folder, keeping the file name: with the project in /srv/plan, /tmp/a/plots.shp
    // becomes /srv/plan/plots.shp. Layers without a path are left alone.
    if (!connected && GIS && !projectPath.isEmpty()) {
        const QString folder = QFileInfo(projectPath).absolutePath();
        for (int i = 0; i < GIS->ItemsCount(); ++i) {
            auto l = GIS->Items(i);
            if (!l->Path.isEmpty() && QFileInfo(l->Path).absolutePath().compare(folder, Qt::CaseInsensitive) != 0)
                l->Path = folder + u'/' + QFileInfo(l->Path).fileName();
        }
    }
    // The windows go first: hiding them talks to the menu-state keeper.
    for (QWidget* w : std::initializer_list<QWidget*>{frmTools, frmToolsExpert, frmTOC, frmInspector,
                                                      frmControlCoherence, frmCreateEmpl, frmWaitMessage, frmMeasure,
                                                      frmCreateBati, frmGenerateBati, frmCreateDecoup,
                                                      frmAttributeModificationChoice, frmAttributeDecoupChoice,
                                                      frmAPropos})
        delete w;
    if (GIS) {
        // The viewer outlives several members below, and an event arriving in between would reach
        // an object partly destroyed, so its callbacks are removed first.
        GIS->OnMouseDown = nullptr;
        GIS->OnMouseMove = nullptr;
        GIS->OnMouseUp = nullptr;
        GIS->OnMouseWheelUp = nullptr;
        GIS->OnMouseWheelDown = nullptr;
        GIS->OnKeyDown = nullptr;
        GIS->OnKeyUp = nullptr;
        GIS->OnAfterPaint = nullptr;
    }
    // The generator, the history and the editor work on shapes held by the layers, so they are
    // released before the viewer and the layers go.
    places.reset();
    undoRedo.reset();
    delete mnuPopUp;
    mnuPopUp = nullptr;
    planEditor.reset();
    delete panelCarto; // the viewer with it, then its layers
    GIS = nullptr;
    dictLayers.reset();
    menuManager.reset();
}

} // namespace plandesk
