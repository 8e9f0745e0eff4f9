// The map control's selection and open notices, its interaction modes, the vault panel's
// notices, the size of its widgets and the choice of the current cemetery.
#include "UQrvMainControl.h"

#include "CartoLog_p.h"
#include "FormMiniMap.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "PNGComponents.h"
#include "UCartoServices.h"
#include "UJoinLayer.h"
#include "UMapToolEditor.h"
#include "UQVUtils.h"
#include "formHelp.h"

#include <QComboBox>
#include <QMenu>
#include <QTimer>
#include <cmath>

namespace mapdeck {

namespace {

// The join value of a shape as text: integers in decimal, texts as they are, nothing for the
// other kinds of field.
QString joinValueText(const gis::TGIS_Shape& s, const QString& field) {
    // An unknown field gives an empty text, as does a number field with decimals or one of another
    // kind. Callers therefore cannot tell a missing field from an empty value.
    const int i = s.FindField(field);
    if (i < 0)
        return {};
    const gis::TGIS_FieldInfo info = s.Fields().at(i);
    const QVariant v = s.GetField(field);
    // A null integer becomes an empty text rather than "0", which toLongLong would otherwise give
    // and which could pass for a real key.
    if (info.FieldType == gis::gisFieldTypeNumber && info.Decimal == 0)
        return v.isNull() ? QString() : QString::number(v.toLongLong());
    if (info.FieldType == gis::gisFieldTypeString)
        return v.toString();
    return {};
}

} // namespace

// ---------------------------------------------------------------- notices

void TQrvMainControl::SendSelectedShapes() {
    // In work mode nothing happens at all: the overlays stay as they are, FResultBuffer keeps its
    // last text and no message is sent.
    if (_modes.workMode())
        return;
    // Both overlays are emptied before copies are added below; otherwise shapes of the previous
    // selection would stay drawn next to the new ones.
    if (overlays.layerSelection)
        overlays.layerSelection->RevertAll();
    if (overlays.layerSelectionBati)
        overlays.layerSelectionBati->RevertAll();
    QString text;
    // A negative index means that no single layer is being indexed, so each wrapper of type 0
    // contributes. Every id is followed by a semicolon here and the last one stays: ids 12 and 15
    // give "12;15;".
    if (_modes.indexLayer() < 0) {
        for (std::size_t pos = 0; pos < ListLayersCarto.size(); ++pos) {
            QVLayerCarto& w = *ListLayersCarto[pos];
            if (w.typeLayerKalmora() != 0)
                continue;
            WriteToLog(QStringLiteral("<SendSelectedShapes> layer =%1 idsSelection = %2")
                           .arg(pos)
                           .arg(w.getSelectedIds().join(QLatin1Char(','))));
            // The id goes into the text even when the dictionary has no shape for it; only the
            // overlay copy depends on the shape.
            for (const QString& id : w.getSelectedIds()) {
                text += id + QLatin1Char(';');
                const auto shape = w.getdictUids().value(id);
                if (shape && overlays.layerSelection) {
                    overlays.layerSelection->AddShape(*shape, false);
                    WriteToLog(QStringLiteral("<SendSelectedShapes> dicoID Ok") + text);
                } else {
                    WriteToLog(QStringLiteral("<SendSelectedShapes> dicoID NotOk") + text);
                }
            }
        }
    } else {
        WriteToLog(QStringLiteral("<SendSelectedShapes> idLayerIndex=%1").arg(_modes.indexLayer()));
        if (QVLayerCarto* w = getLayerByType(_modes.indexLayer())) {
            const QStringList& ids = w->getSelectedIds();
            WriteToLog(
                QStringLiteral("<SendSelectedShapes> idsSelection.Count=%1").arg(ids.size()));
            // For type 0 only the first selected id is reported, followed by the join values of
            // its holders. Location 12 in cemetery 3 and in a type 20 division A gives "12;3;A;".
            // A type without a wrapper, or without a shape that meets the location, adds nothing,
            // not even an empty slot, so a position in the text does not tell the type.
            if (_modes.indexLayer() == 0 && !ids.isEmpty()) {
                // The first location with the cemetery and the divisions that hold it.
                text = ids.first() + QLatin1Char(';');
                WriteToLog(QStringLiteral("<SendSelectedShapes> resultat 1=") + text);
                if (const auto shape = w->getdictUids().value(ids.first())) {
                    auto firstHolder = [&](QVLayerCarto* holder) {
                        const auto layer = holder->getOriginalLayer();
                        if (!layer)
                            return;
                        // The loop over the extent is only a coarse filter by rectangle; Relate
                        // then tests the geometry itself. The pattern asks only that the interiors
                        // meet, so a location that straddles a border counts too, and the first
                        // match wins.
                        for (gis::TGIS_Shape* s : layer->Loop(shape->Extent()))
                            if (!s->IsDeleted() && s->Relate(*shape, QStringLiteral("T"))) {
                                text += joinValueText(*s, holder->champJointureCouche()) +
                                        QLatin1Char(';');
                                return;
                            }
                    };
                    if (QVLayerCarto* cemetery = getLayerByType(30)) {
                        firstHolder(cemetery);
                        WriteToLog(QStringLiteral("<SendSelectedShapes> resultat 2=") + text);
                    }
                    // Ascending type order fixes the order of the values in the text, after the
                    // cemetery.
                    for (int type = 20; type <= 24; ++type)
                        if (QVLayerCarto* division = getLayerByType(type))
                            firstHolder(division);
                    WriteToLog(QStringLiteral("<SendSelectedShapes> resultat 3=") + text);
                }
            } else {
                // Any other indexed type reports all its ids and copies their shapes to the
                // overlay. Type 0 with nothing selected also comes here and yields an empty text.
                for (const QString& id : ids) {
                    text += id + QLatin1Char(';');
                    if (const auto shape = w->getdictUids().value(id);
                        shape && overlays.layerSelection)
                        overlays.layerSelection->AddShape(*shape, false);
                }
                // Unlike the branch without an index, this one drops the last separator: ids 4 and
                // 7 give "4;7". On an empty text chop does nothing.
                text.chop(1);
            }
        }
    }
    WriteToLog(QStringLiteral("<SendSelectedShapes> values=") + text);
    // The buffer must be filled before the message goes out, because the message carries only
    // zeros and the text travels in FResultBuffer.
    FResultBuffer = text;
    if (GIS)
        GIS->InvalidateWholeMap();
    winmsg::SendMessage(FMsgHandle, kMsgSelection, 0, 0);
}

// The message is sent even when the shape or the wrapper is null; the buffer is then empty, so the
// text of an earlier notice is not left in it.
void TQrvMainControl::SendOpenShape(gis::TGIS_Shape* shape, QVLayerCarto* wrapper) {
    QString text;
    if (shape && wrapper) {
        const QString field = wrapper->champJointureCouche();
        WriteToLog(QStringLiteral("<SendOpenShape> champJointureCouche=") + field);
        text = joinValueText(*shape, field);
        WriteToLog(QStringLiteral("<SendOpenShape> fieldValue=") +
                   shape->GetField(field).toString());
    }
    WriteToLog(QStringLiteral("<SendOpenShape> values=") + text);
    FResultBuffer = text;
    winmsg::SendMessage(FMsgHandle, kMsgOpen, 0, 0);
}

// A null shape is disabled. While a layer is indexed every other shape counts as enabled; outside
// that mode the ENABLE field decides, and a layer without that field has all its shapes enabled. A
// null field value reads as false.
bool TQrvMainControl::isShapeEnabled(const gis::TGIS_Shape* shape) const {
    if (!shape)
        return false;
    if (_modes.indexLayer() >= 0)
        return true;
    if (shape->FindField(QStringLiteral("ENABLE")) < 0)
        return true;
    return shape->GetField(QStringLiteral("ENABLE")).toBool();
}

// Counts the selection flags on the original layer of type 0, not the ids held by the wrapper;
// deleted shapes that are still flagged are left out.
int TQrvMainControl::getSelectedCount() const {
    QVLayerCarto* w = getLayerByType(0);
    if (!w || !w->getOriginalLayer())
        return 0;
    int n = 0;
    for (const auto& s : w->getOriginalLayer()->Items())
        if (s->IsSelected() && !s->IsDeleted())
            ++n;
    return n;
}

// Only types below 10 are touched. The selection is dropped on the displayed layer, on the
// original one and through the wrapper, and the notice comes last because SendSelectedShapes
// builds its text from the wrappers' ids.
void TQrvMainControl::deselectAll() {
    for (const auto& w : ListLayersCarto) {
        if (w->typeLayerKalmora() >= 10)
            continue;
        if (auto l = w->getLayer())
            l->DeselectAll();
        if (auto l = w->getOriginalLayer())
            l->DeselectAll();
        w->copyInternalSelection(true, {}, {});
    }
    SendSelectedShapes();
}

// Opens one shape at most: the first selected one in the first wrapper, in list order, that has
// any. With nothing selected no message is sent.
void TQrvMainControl::openEntity() {
    for (const auto& w : ListLayersCarto) {
        if (w->typeLayerKalmora() >= 10 || !w->getLayer())
            continue;
        if (gis::TGIS_Shape* s = w->getLayer()->FindFirst(gis::GisWholeWorld(),
                                                          QStringLiteral("GIS_SELECTED=True"))) {
            SendOpenShape(s, w.get());
            return;
        }
    }
}

void TQrvMainControl::uncheckMenuItems(const QString& name) {
    if (QMenu* m = findMenu(name))
        for (QAction* a : m->actions())
            a->setChecked(false);
}

// All theme items are unchecked first, so a code that matches no item leaves the menu without a
// check mark.
void TQrvMainControl::checkThemeMenuItem(int code) {
    uncheckMenuItems(QStringLiteral("theme"));
    // An action without data reads as 0, so the checkable test keeps a separator, for example,
    // from being taken for code 0.
    if (QMenu* m = findMenu(QStringLiteral("theme")))
        for (QAction* a : m->actions())
            if (a->isCheckable() && a->data().toInt() == code) {
                a->setChecked(true);
                break;
            }
}

// ---------------------------------------------------------------- vault panel

void TQrvMainControl::onEnfeuSelect(const QStringList& ids) {
    // The ids received are only logged; the text that is reported is rebuilt from the wrappers'
    // own selection.
    WriteToLog(QStringLiteral("<onEnfeuSelect> AListID=") + ids.join(QLatin1Char(',')));
    SendSelectedShapes();
}

// The ids are passed on as given, through the same buffer and message as SendOpenShape, without
// any look-up of shapes.
void TQrvMainControl::onEnfeuOpen(const QString& ids) {
    FResultBuffer = ids;
    WriteToLog(QStringLiteral("<onEnfeuOpen> Ids =") + ids);
    winmsg::SendMessage(FMsgHandle, kMsgOpen, 0, 0);
}

// The hint has its own buffer, so hovering does not overwrite a selection or open text waiting in
// FResultBuffer.
void TQrvMainControl::onEnfeuHint(const QString& id) {
    FResultHint = id;
    winmsg::SendMessage(FMsgHandle, kMsgHint, 1, 0);
}

void TQrvMainControl::onEnfeuClose() {
    // The remembered hint and extent are cleared before GISExtentChange runs, so that it does not
    // start from values kept from before the panel closed.
    oldIsHint.clear();
    previousVisibleExtent = gis::GisExtent(0, 0, 0, 0);
    GISExtentChange();
    if (GIS)
        GIS->OnMouseMove = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers s, int x, int y) {
            GISMouseMove(s, x, y);
        };
}

// ---------------------------------------------------------------- interaction modes

void TQrvMainControl::setActive(int mode) {
    WriteToLog(QStringLiteral("[setActive] typeActive=%1").arg(mode));
    // Modes 0, 2 and 3 leave the map interactive and mode 1 freezes it. Any other value is only
    // stored: handlers, navigation control and panel lock stay as they were.
    modeInactif = mode;
    if (GIS && (mode == 0 || mode == 2 || mode == 3)) {
        bindInteraction();
        if (mapCtrl)
            mapCtrl->show();
    } else if (GIS && mode == 1) {
        // Mouse buttons and keys are detached, but OnMouseMove is not touched, so a move handler
        // already set keeps running in mode 1.
        GIS->OnMouseDown = nullptr;
        GIS->OnMouseUp = nullptr;
        GIS->OnKeyDown = nullptr;
        GIS->OnKeyPress = nullptr;
        GIS->OnKeyUp = nullptr;
        GIS->SetCursorId(0);
        if (mapCtrl)
            mapCtrl->hide();
    }
    // The panel's lock does not follow the map's: in modes 2 and 3 the map responds while the
    // panel is locked. Only mode 0 unlocks it.
    if (bldMgr) {
        if (mode == 0)
            bldMgr->lockFormEnfeu(false);
        else if (mode >= 1 && mode <= 3)
            bldMgr->lockFormEnfeu(true);
    }
}

// Zero is a real layer type, so index mode starts at 0 and only a negative value ends it.
void TQrvMainControl::setIndexLayer(int type) {
    _modes.setIndexLayer(type);
    if (bldMgr)
        bldMgr->setIndexMode(type >= 0);
}

void TQrvMainControl::setWorkManager(std::unique_ptr<WorkManager> manager) {
    // Neither is left pointing at the manager replaced here.
    if (jointure)
        jointure->setWorkZoneMgr(nullptr);
    if (_requestColumb)
        _requestColumb->setWorkZoneMgr(nullptr);
    // This assignment destroys the previous manager. A null argument is accepted and leaves both
    // users without one.
    workZone = std::move(manager);
    if (jointure)
        jointure->setWorkZoneMgr(workZone.get());
    if (_requestColumb)
        _requestColumb->setWorkZoneMgr(workZone.get());
}

// The test must read the member, since the parameter is empty after the move. Passing null removes
// the editor and switches its mode off.
void TQrvMainControl::setCartoEditor(std::unique_ptr<TCartoEditor> editor) {
    _cartoEditor = std::move(editor);
    _modes.set<TMapToolEditor>(_cartoEditor != nullptr);
}

// ---------------------------------------------------------------- size

void TQrvMainControl::applySize(int w, int h, int left, int top) {
    // The viewer must not change size while it draws: the resize waits for the event loop,
    // and only the last one asked is applied.
    if (GIS->IsBusy()) {
        // A filled pendingSize means that a timer is already waiting, so a further request only
        // replaces the rectangle. Asking for 800x600 and then 1024x768 during one drawing starts
        // one timer, which applies 1024x768.
        const bool queued = pendingSize.has_value();
        pendingSize = QRect(left, top, w, h);
        if (!queued)
            QTimer::singleShot(0, GIS, [this] {
                if (!pendingSize || !GIS)
                    return;
                const QRect r = *pendingSize;
                // Must be emptied before SetSize: if the viewer were busy again, a value still
                // present would look like a waiting timer and the new request would never be
                // applied.
                pendingSize.reset();
                SetSize(r.width(), r.height(), r.x(), r.y());
            });
        return;
    }
    try {
        panelcarto->setGeometry(left, top, w, h);
        GIS->setGeometry(0, 0, w, h);
        placeWidgets(w, h);
        if (bldMgr)
            bldMgr->resizeWindow();
        // The two forms are placed in screen coordinates, hence the mapping, and only after the
        // viewer has its new geometry. They align with its right edge: with the viewer at x 100
        // and 800 wide, a form 200 wide goes to x 700.
        const QPoint origin = GIS->mapToGlobal(QPoint(0, 0));
        if (frmHelp)
            frmHelp->move(origin.x() + GIS->width() - frmHelp->width(), origin.y() + 50);
        if (frmMiniMap)
            frmMiniMap->move(origin.x() + GIS->width() - frmMiniMap->width(),
                             origin.y() + frmMiniMap->height());
    } catch (const std::exception& e) {
        FerrorMessageBuffer =
            QStringLiteral("Error in SetSize function: ") + QString::fromUtf8(e.what());
        SendErrorMessage(FerrorMessageBuffer);
    }
}

void TQrvMainControl::placeWidgets(int w, int h) {
    // Positions are measured from the right and bottom edges, with a fixed fallback when the
    // window is too small. At 800x600 the scale goes to 600, 540.
    if (GIS_Scale)
        GIS_Scale->move(w > 200 ? w - 200 : 0, h > 60 ? h - 60 : 0);
    if (QWidget* close = GIS ? GIS->findChild<QWidget*>(QStringLiteral("btnClose")) : nullptr)
        close->move(w > 30 ? w - 30 : 28, close->y());
    auto atLeft = [](QWidget* b, int left) {
        if (b)
            b->move(left, b->y());
    };
    // The buttons stand 30 apart, leftwards from the close button: at width 800 that one is at 770
    // and these are at 740, 710, 680 and 650. Each keeps its own height.
    atLeft(speedBtnPrint, w > 60 ? w - 60 : 8);
    atLeft(speedBtnEdit, w > 90 ? w - 90 : 8);
    atLeft(speedBtnHelp, w > 120 ? w - 120 : 8);
    atLeft(speedBtnTip, w > 150 ? w - 150 : 8);
    // Both buttons go to the same spot in the lower left corner. The casts give the initializer
    // list a single element type.
    for (QWidget* b :
         {static_cast<QWidget*>(speedBtnReduce), static_cast<QWidget*>(speedBtnExpand)})
        if (b)
            b->move(8, h > 40 ? h - 40 : 8);
    atLeft(_cmbCim, w > 345 ? w - 345 : 0);
    if (mapCtrl) {
        int navTop = 50;
        int navHeight = 227;
        // The control is centred only if that leaves more than 50 above it. At height 600 the top
        // is 186 and the height stays 227. At height 300 the centred top would be 36, so it stays
        // at 50 with height 240. Below 60 the height would turn negative and is held at 0.
        const int centred = int(std::nearbyint(h / 2.0 - 227 / 2.0));
        if (227 + 50 < h && centred > 50)
            navTop = centred;
        else
            navHeight = h - 60;
        mapCtrl->setGeometry(w > 60 ? w - 60 : 10, navTop, mapCtrl->width(),
                             std::max(navHeight, 0));
    }
}

// ---------------------------------------------------------------- cemeteries and layers

bool TQrvMainControl::getCemeteryFromIdEmpl(const QString& ids, int layerType, QString& code) {
    // Cleared at once so that each failing return leaves an empty code. Unknown ids and locations
    // outside any cemetery are skipped; the others must agree, ignoring case. If 1 lies in "A", 2
    // nowhere and 3 in "a", the result is "A"; with 3 in "B" it is false.
    code.clear();
    QVLayerCarto* cemetery = getLayerByType(30);
    QVLayerCarto* locations = getLayerByType(layerType);
    if (!cemetery || !locations || !cemetery->getOriginalLayer())
        return false;
    const auto stored = cemetery->getOriginalLayer();
    QString found;
    for (const QString& id : ids.split(QLatin1Char(','))) {
        const auto shape = locations->getdictUids().value(id);
        if (!shape)
            continue;
        QString value;
        bool inside = false;
        // The pattern is stricter than the one in SendSelectedShapes: the location must lie wholly
        // within the cemetery, so one that crosses the border does not count as inside.
        for (gis::TGIS_Shape* s : stored->Loop(shape->Extent()))
            if (!s->IsDeleted() && shape->Relate(*s, QStringLiteral("T*F**F"))) {
                value = joinValueText(*s, cemetery->champJointureCouche());
                inside = true;
                break;
            }
        if (!inside)
            continue;
        if (found.isEmpty()) {
            found = value;
        } else if (found.compare(value, Qt::CaseInsensitive) != 0) {
            return false;
        }
    }
    code = found;
    return !found.isEmpty();
}

// Nothing is switched here; the method only tells whether a wrapper of this type is in the list.
bool TQrvMainControl::setLayerActive(int type) const {
    for (const auto& w : ListLayersCarto)
        if (w->typeLayerKalmora() == type)
            return true;
    return false;
}

bool TQrvMainControl::setCurrentCemetery(const QString& code) {
    // Passing false makes the zoom run again even when this cemetery is already the current one.
    WriteToLog(QStringLiteral("[setCurrentCemetery] name=") + code);
    return setCurrentCemeteryInternal(code, false);
}

bool TQrvMainControl::setCurrentCemeteryFromMnemo(const QString& mnemo) {
    WriteToLog(QStringLiteral("[setCurrentCemeteryFromMnemo] search mnemo=") + mnemo);
    // The dictionary is keyed by cemetery code, so finding a mnemonic takes a walk over its
    // values. Without a match the code stays empty, and the call below then shows the whole map
    // and returns false.
    QString code;
    for (auto it = _dictMnemoCim.cbegin(); it != _dictMnemoCim.cend(); ++it)
        if (it.value().getString().compare(mnemo, Qt::CaseInsensitive) == 0) {
            code = it.key();
            break;
        }
    WriteToLog(QStringLiteral("[setCurrentCemeteryFromMnemo] code carto Found=") + code);
    return setCurrentCemeteryInternal(code, false);
}

bool TQrvMainControl::setCurrentCemeteryInternal(const QString& code, bool onlyIfChanged) {
    WriteToLog(QStringLiteral("[setCurrentCemeteryInternal] name = ") + code);
    if (!GIS)
        return false;
    // An empty code lifts the restriction and shows everything, but currentCimetery and the combo
    // box keep their last values.
    if (code.isEmpty()) {
        GIS->RestrictedExtent = gis::GisWholeWorld();
        GIS->FullExtent();
        return false;
    }
    if (!onlyIfChanged || code.compare(currentCimetery, Qt::CaseInsensitive) != 0) {
        // Set before the zoom, which takes no argument and so depends on the member.
        currentCimetery = code;
        ZoomToCemeteryLayer();
    }
    WriteToLog(QStringLiteral("[setCurrentCemeteryInternal] before cmbCim"));
    if (_cmbCim) {
        WriteToLog(QStringLiteral("<ZoomToCemeteryLayer> cimeteryLabel 1 : ") + currentCimetery);
        const QString name = _dictNameCim.contains(currentCimetery)
                                 ? _dictNameCim.value(currentCimetery).getString()
                                 : currentCimetery;
        WriteToLog(QStringLiteral("<ZoomToCemeteryLayer> cimeteryLabel 2 : ") + name);
        // Signals stay blocked until the end of this block, so that selecting the entry does not
        // look like a choice made by the user.
        const QSignalBlocker quiet(_cmbCim.data());
        // Entries are matched on their data with exact case, unlike the comparison above; without
        // a match the combo box keeps its entry.
        for (int i = 0; i < _cmbCim->count(); ++i)
            if (_cmbCim->itemData(i).toString() == currentCimetery) {
                _cmbCim->setCurrentIndex(i);
                break;
            }
    }
    return true;
}

bool TQrvMainControl::updateFieldBati() {
    return bldMgr ? bldMgr->updateDataBase() : false;
}

} // namespace mapdeck
