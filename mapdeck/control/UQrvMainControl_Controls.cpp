// The map control's own widgets and windows: the viewer's handlers, the on-map buttons and the
// cemetery list, the navigation widget's events, the popup menu's commands (layers, smoothing,
// scale bar, rotation, reference date, mini map), the hint overlay and the label switch.
#include "UQrvMainControl.h"
#include "formTools.h"

#include "Dialogs.h"
#include "FormDatePicker.h"
#include "FormMiniMap.h"
#include "GisControlScale.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "PNGComponents.h"
#include "UMapResources.h"
#include "UQVUtils.h"
#include "UUserContext.h"
#include "formHelp.h"
#include "formLevelSelect.h"
#include "formRotate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <algorithm>

namespace mapdeck {

namespace {

// Event handlers show what escapes them and carry on, as the platform's event loop did.
template <class F> void shielded(F&& f) {
    // A Qt slot must not let an exception pass back through Qt's signal dispatch, so whatever the
    // callable throws ends here. Work done before the throw stays done, and the rest of that
    // handler is skipped.
    try {
        f();
    } catch (const std::exception& e) {
        dialogs::MessageDlg(QString::fromUtf8(e.what()), dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
    } catch (...) {
        dialogs::MessageDlg(QStringLiteral("Erreur inattendue"), dialogs::mtError,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
    }
}

// Strips menu mnemonic marks so an item's text can be compared with a layer caption: "&Travaux"
// becomes "Travaux".
QString bare(const QString& caption) {
    return QString(caption).remove(QLatin1Char('&'));
}

} // namespace

// ---------------------------------------------------------------- windows and handlers

TfrmMiniMap* TQrvMainControl::miniMap() const {
    return frmMiniMap.data();
}
TfrmHelp* TQrvMainControl::helpForm() const {
    return frmHelp.data();
}
TFrmRotateSelect* TQrvMainControl::rotateForm() const {
    return frmRotate.data();
}
TfrmDatePicker* TQrvMainControl::dateForm() const {
    return frmDate.data();
}
TFrmLevelSelect* TQrvMainControl::levelForm() const {
    return frmLevel.data();
}

// The owner is the widget behind handleKalmora, or panelcarto when that handle gives none. It is
// then raised to its top-level window, so the side windows belong to the whole window and not to a
// nested panel. With neither widget the windows are built without an owner.
void TQrvMainControl::buildSideWindows() {
    QWidget* owner = winmsg::WidgetFromHandle(handleKalmora);
    if (!owner)
        owner = panelcarto;
    if (owner)
        owner = owner->window();
    frmMiniMap = new TfrmMiniMap(owner);
    frmHelp = new TfrmHelp(owner);
    frmRotate = new TFrmRotateSelect(owner);
    frmDate = new TfrmDatePicker(owner);
    frmLevel = new TFrmLevelSelect(owner);
    frmTools = new TfrmTools(owner);
    frmTools->initToolBar(GIS, FMsgHandle, kMsgValidateWorkZone, kMsgTerminateWorkZone, this);
}

// Routes the viewer's mouse and keyboard events to this control's methods. The lambdas keep a bare
// this, so the control has to live as long as the viewer may call them.
void TQrvMainControl::bindInteraction() {
    if (!GIS)
        return;
    GIS->OnMouseDown = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers s,
                              int x, int y) { shielded([&] { GISMouseDown(b, s, x, y); }); };
    GIS->OnMouseUp = [this](gis::TGIS_ViewerWnd*, Qt::MouseButton b, Qt::KeyboardModifiers s, int x,
                            int y) { shielded([&] { GISMouseUp(b, s, x, y); }); };
    GIS->OnMouseMove = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers s, int x, int y) {
        shielded([&] { GISMouseMove(s, x, y); });
    };
    // The flag is a reference captured by reference, so what onMouseWheelUp writes into handled
    // reaches the viewer that raised the event. The key handlers below pass k back the same way.
    GIS->OnMouseWheelUp = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers s, QPoint p,
                                 bool& handled) {
        shielded([&] { onMouseWheelUp(s, p, handled); });
    };
    GIS->OnMouseWheelDown = [this](gis::TGIS_ViewerWnd*, Qt::KeyboardModifiers s, QPoint p,
                                   bool& handled) {
        shielded([&] { onMouseWheelDown(s, p, handled); });
    };
    GIS->OnKeyDown = [this](gis::TGIS_ViewerWnd*, quint16& k, Qt::KeyboardModifiers s) {
        shielded([&] { GISKeyDown(k, s); });
    };
    GIS->OnKeyUp = [this](gis::TGIS_ViewerWnd*, quint16& k, Qt::KeyboardModifiers s) {
        shielded([&] { GISKeyUp(k, s); });
    };
}

// Needs the popup menu to be built already, since an item that is not found is left unbound
// without notice. Run it once for a given menu: the connections add up, and a doubled one would
// flip a toggle twice per click.
void TQrvMainControl::bindMenusAndViews() {
    if (GIS)
        GIS->OnDragOver = [this](gis::TGIS_ViewerWnd*, QObject* source, int x, int y, bool& accept) {
            shielded([&] { GISDragOver(source, x, y, accept); });
        };
    // A checkable item has already flipped when it reports a click: the commands read the state
    // from before the click, as they set it themselves.
    auto command = [this](const QString& name, std::function<void(QAction*)> run) {
        QAction* a = findItem(name);
        if (!a)
            return;
        // The action is also the connection's context, so the binding goes away with the menu
        // item. The callable is copied into the lambda because the parameter ends when this helper
        // returns.
        QObject::connect(a, &QAction::triggered, a, [a, run](bool checked) {
            // Example: a ticked item is clicked, Qt unticks it and reports checked = false. This
            // line ticks it again, the command then sees "ticked", switches the feature off and
            // unticks it itself.
            if (a->isCheckable())
                a->setChecked(!checked);
            shielded([&] { run(a); });
        });
    };
    command(QStringLiteral("deselect_all"), [this](QAction*) { deselectAll(); });
    command(QStringLiteral("open_entity"), [this](QAction*) { openEntity(); });
    command(QStringLiteral("zoom_to_entity"), [this](QAction*) { zoomToSelection(); });
    command(QStringLiteral("view_all"), [this](QAction*) { ZoomToZone(); });
    // Edit-mode items act on the map editor while there is one.
    auto onEditor = [this](void (TCartoEditor::*run)()) {
        // The editor is looked up at click time, not at binding time, because it exists just
        // during edit mode. Without one the item does nothing but repaint the viewer.
        return [this, run](QAction*) {
            if (_cartoEditor)
                (_cartoEditor.get()->*run)();
            if (GIS)
                GIS->Invalidate();
        };
    };
    command(QStringLiteral("edit_entity"), onEditor(&TCartoEditor::editCurrentObject));
    command(QStringLiteral("copy_entity"), onEditor(&TCartoEditor::copyCurrentShape));
    command(QStringLiteral("paste_entity"), onEditor(&TCartoEditor::pasteObject));
    command(QStringLiteral("delete_entity"), onEditor(&TCartoEditor::deleteSelectedObject));
    command(QStringLiteral("edit_face_col"), onEditor(&TCartoEditor::loadFaceEditor));
    command(QStringLiteral("mini_map"), [this](QAction* a) { displayMiniMap(a); });
    command(QStringLiteral("smooth"), [this](QAction* a) { smoothMenuClick(a); });
    command(QStringLiteral("scale_visibility"), [this](QAction* a) { scaleBarMenuClick(a); });
    command(QStringLiteral("rotate"), [this](QAction*) { rotateMenuClick(); });
    command(QStringLiteral("date"),
            [this](QAction*) { referenceDateMenuClick(_popup.openedAt()); });
    // Making the item checkable after its command was bound is fine, as the command asks
    // isCheckable() at each click.
    if (QAction* m = findItem(QStringLiteral("mini_map")))
        m->setCheckable(true);
    // Wires the entries that are in the submenu now. An entry added later needs its own
    // connection, with the same undoing of the click before layerMenuClick reads the tick.
    if (QMenu* layers = findMenu(QStringLiteral("layers")))
        for (QAction* a : layers->actions())
            QObject::connect(a, &QAction::triggered, a, [this, a](bool checked) {
                a->setChecked(!checked);
                shielded([&] { layerMenuClick(a); });
            });
    // The stored smoothing choice applies at once.
    if (QAction* smooth = findItem(QStringLiteral("smooth")))
        smoothMenuClick(smooth);
    if (mapCtrl) {
        mapCtrl->OnPositionChanged = [this](TMapControl*, int v) {
            shielded([&] { zoomSliderChange(v); });
        };
        mapCtrl->OnDirectionClick = [this](TMapControl*, TDirection d) {
            shielded([&] { directionClick(d); });
        };
    }
    if (bldMgr) {
        bldMgr->OnItemsSelected = [this](BuildingManager*, const QStringList& ids) {
            onEnfeuSelect(ids);
        };
        bldMgr->OnItemOpen = [this](BuildingManager*, const QString& ids) { onEnfeuOpen(ids); };
        bldMgr->OnItemHint = [this](BuildingManager*, const QString& id) { onEnfeuHint(id); };
        bldMgr->OnCloseForm = [this](BuildingManager*) { onEnfeuClose(); };
    }
    if (frmMiniMap) {
        frmMiniMap->initMiniMap(miniMapLayers, GIS);
        // A cemetery with no stored extent falls back to the extent of the whole map.
        gis::TGIS_Extent e = lstCemeteryExtent.value(currentCimetery, GIS->Extent());
        // The margin follows the size of the coordinates: an XMax of 652000 gives 8 units on each
        // side, so 652008, while an XMax of 2.35 gives 0.00010751.
        const double grow = e.XMax > 180 ? 8 : 0.00010751;
        frmMiniMap->setExtentCemetery(
            gis::GisExtent(e.XMin - grow, e.YMin - grow, e.XMax + grow, e.YMax + grow));
    }
    modeInactif = 0;
}

// ---------------------------------------------------------------- on-map controls

QWidget* TQrvMainControl::controlWidget(int id) const {
    // The ids are those of setControl. An id without a widget, such as 5, gives null, and so does
    // a control that is not on the map at present.
    switch (id) {
    case 1:
        return speedBtnReduce;
    case 2:
        return speedBtnExpand;
    case 3:
        return speedBtnPrint;
    case 4:
        return _cmbCim;
    case 6:
        return speedBtnHelp;
    case 7:
        return speedBtnTip;
    case 8:
        return speedBtnEdit;
    default:
        return nullptr;
    }
}

const char* TQrvMainControl::editButtonPicture() const {
    // Edit mode is told by the existence of _cartoEditor alone, here and in the hint, so picture
    // and hint cannot disagree.
    return _cartoEditor ? "VISUCARTOPNG" : "MAPSYNCPNG";
}

const char* TQrvMainControl::editButtonHint() const {
    return _cartoEditor ? "Quitter la mise à jour de la carte" : "Mise à jour de la carte";
}

// The map-update button tells whether a press enters or leaves the editing mode.
void TQrvMainControl::refreshEditButton() {
    // Picture, hint and object name are read at this moment, so call this after _cartoEditor is
    // created or dropped. With no button on the map there is nothing to update, and setControl
    // will pick the right look when it makes one.
    if (!speedBtnEdit)
        return;
    speedBtnEdit->setStrip(libraryPng(QString::fromLatin1(editButtonPicture())));
    speedBtnEdit->setToolTip(QString::fromUtf8(editButtonHint()));
    speedBtnEdit->setObjectName(QString::fromLatin1(editButtonPicture()));
}

// Shows or removes one on-map control by id. Showing builds a new widget in place of the old one,
// so a repeated call refreshes it and leaves no duplicate.
void TQrvMainControl::setControl(int idButton, bool isVisible) {
    if (!GIS)
        return;
    // Places are worked out once from the viewer's present size, and this code does not move them
    // later. At width 1000, print sits at 940, edit at 910, help at 880, tip at 850, and the
    // cemetery list spans 655 to 845.
    const int w = GIS->width(), h = GIS->height();
    struct Button {
        // Points at the member that holds the button, so the table below serves for deleting the
        // old widget as well as for storing the new one.
        QPointer<TMapSpeedButton>* field;
        const char* resource;
        int left, top;
        const char* hint;
    };
    auto button = [&](int id) -> std::optional<Button> {
        switch (id) {
        case 1:
            // Reduce and expand share one place, so if both are shown the one made later covers
            // the other.
            return Button{&speedBtnReduce, "REDUCEPNG", 8, h - 40, "Réduire la carte"};
        case 2:
            return Button{&speedBtnExpand, "EXPANDPNG", 8, h - 40, "Agrandir la carte"};
        case 3:
            return Button{&speedBtnPrint, "PRINTPNG", w - 60, 8, "Imprimer la carte"};
        case 6:
            return Button{&speedBtnHelp, "HELPPNG", w - 120, 8, "Aide"};
        case 7:
            return Button{&speedBtnTip, "TIPPNG", w - 150, 8, "Aide-mémoire"};
        case 8:
            return Button{&speedBtnEdit, editButtonPicture(), w - 90, 8, editButtonHint()};
        default:
            return std::nullopt;
        }
    };
    if (!isVisible) {
        // Every shown control can be taken away again.
        if (idButton == 4) {
            delete _cmbCim.data();
        } else if (auto b = button(idButton)) {
            // Deleting through the QPointer resets the member to null, which the null tests
            // elsewhere rely on. Removing a button that is not shown deletes null and does
            // nothing.
            delete b->field->data();
        }
        return;
    }
    if (idButton == 4) {
        delete _cmbCim.data();
        _cmbCim = new QComboBox(GIS);
        _cmbCim->setObjectName(QStringLiteral("cmbCim"));
        _cmbCim->setEditable(false);
        _cmbCim->setGeometry(w - 345, 8, 190, 20);
        // Without a layer of type 30 the list is still created and shown, but empty.
        if (QVLayerCarto* cemetery = getLayerByType(30); cemetery && cemetery->getLayer()) {
            WriteToLog(QStringLiteral("[setControl] cmbCim isVisible currentCimetery = ") +
                       currentCimetery);
            QList<QPair<QString, QString>> items; // name, code
            for (gis::TGIS_Shape* s : cemetery->getLayer()->Loop()) {
                // The join field holds the cemetery code. The list shows the name known for that
                // code, or the code itself when no name is known.
                const QString code = s->GetField(cemetery->champJointureCouche()).toString();
                const QString name =
                    _dictNameCim.contains(code) ? _dictNameCim.value(code).getString() : code;
                items << qMakePair(name, code);
            }
            // Sorting ignores case, and the stable sort keeps cemeteries with equal names in the
            // order of the layer.
            std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
                return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
            });
            // The code travels as item data, because cemeteryChange needs the code and names may
            // repeat.
            for (const auto& it : items)
                _cmbCim->addItem(it.first, it.second);
            int selected = -1;
            for (int i = 0; i < _cmbCim->count(); ++i) {
                WriteToLog(QStringLiteral("[setControl] cmbCim isVisible idCim = ") +
                           _cmbCim->itemData(i).toString());
                if (_cmbCim->itemData(i).toString().compare(currentCimetery, Qt::CaseInsensitive) ==
                    0) {
                    selected = i;
                    break;
                }
            }
            WriteToLog(
                QStringLiteral("[setControl] cmbCim isVisible selectedIndex = %1").arg(selected));
            // When the current cemetery is not in the list, the first entry is shown. An empty
            // list keeps -1, meaning no selection.
            if (selected < 0 && _cmbCim->count() > 0)
                selected = 0;
            WriteToLog(QStringLiteral("[setControl] cmbCim isVisible selectedIndex out = %1")
                           .arg(selected));
            _cmbCim->setCurrentIndex(selected);
            WriteToLog(QStringLiteral("[setControl] cmbCim isVisible cmbCim.ItemIndex = %1")
                           .arg(_cmbCim->currentIndex()));
        }
        // Connected after filling and selecting, since both change the current index and would
        // otherwise run cemeteryChange. The fallback to the first entry is thus a display choice
        // and does not switch cemetery.
        QObject::connect(_cmbCim.data(), &QComboBox::currentIndexChanged, _cmbCim.data(),
                         [this](int) { shielded([&] { cemeteryChange(); }); });
        _cmbCim->show();
        return;
    }
    // Leaves before the delete below, so an unknown id, or the edit button while
    // containsExternalLayer is set, keeps the map as it is, including a button already there.
    auto b = button(idButton);
    if (!b || (idButton == 8 && containsExternalLayer))
        return;
    delete b->field->data();
    auto* made = new TMapSpeedButton(GIS, libraryPng(QString::fromLatin1(b->resource)),
                                     QString::fromUtf8(b->hint));
    made->setObjectName(QString::fromLatin1(b->resource));
    made->move(b->left, b->top);
    const int id = idButton;
    // The outer lambda outlives this call and copies what it needs. The inner one may capture by
    // reference because shielded runs it at once.
    made->OnClick = [this, id] {
        shielded([&] {
            if (id == 6) {
                winmsg::SendMessage(FMsgHandle, kMsgHelp, 0, 0);
            } else if (id == 7) {
                tipClick();
            } else {
                // The message carries two zeros, so the button's id is passed through this member
                // and has to be stored before sending.
                IdBtnClicked = id;
                winmsg::SendMessage(FMsgHandle, kMsgControl, 0, 0);
            }
        });
    };
    made->show();
    *b->field = made;
}

void TQrvMainControl::cemeteryChange() {
    // An index below zero means no selection, as when the list is empty, and leaves the current
    // cemetery alone.
    if (!_cmbCim || _cmbCim->currentIndex() < 0)
        return;
    setCurrentCemeteryInternal(_cmbCim->currentData().toString(), false);
}

void TQrvMainControl::tipClick() {
    if (!frmHelp || !GIS)
        return;
    const QPoint origin = GIS->mapToGlobal(QPoint(0, 0));
    // Lines up the window's right edge with the viewer's, 50 pixels below its top: a viewer
    // starting at x = 200 and 1000 wide puts a 300 wide window at x = 900.
    frmHelp->move(origin.x() + GIS->width() - frmHelp->width(), origin.y() + 50);
    bool integer = false;
    // toInt returns 0 for "0" and for text it cannot read, so the flag is what tells them apart. A
    // missing key reads as empty text and also takes the default.
    int keyMode = ParamDict.value(QStringLiteral("ZAZ_KEY_MODE")).trimmed().toInt(&integer);
    // A key mode that is not a number drags with the plain button (the pan layout): the help
    // describes that layout rather than failing.
    if (!integer)
        keyMode = 1;
    frmHelp->initHelp(keyMode, _modes.workMode());
    frmHelp->show();
}

void TQrvMainControl::directionClick(TDirection direction) {
    switch (direction) {
    case TDirection::North:
        MoveDown();
        break;
    case TDirection::South:
        MoveUp();
        break;
    case TDirection::East:
        MoveRight();
        break;
    case TDirection::West:
        MoveLeft();
        break;
    }
}

void TQrvMainControl::zoomSliderChange(int position) {
    // The equality test also stops the echo from syncZoomSlider, which stores the position first
    // and then moves the slider.
    if (_maxZoom == 0 || position == oldZoomPos || !GIS)
        return;
    double z = GIS->Zoom();
    // One slider step is a factor of 5/4 up or 4/5 down, so steps undo each other. Going from 2 to
    // 5 multiplies the zoom by 125/64, about 1.95.
    const int steps = std::abs(position - oldZoomPos);
    for (int i = 0; i < steps; ++i)
        z *= position > oldZoomPos ? 5.0 / 4.0 : 4.0 / 5.0;
    oldZoomPos = position;
    // _maxZoom is the zoom of slider position 0, its smallest value. The test looks at the zoom
    // before the move: a view already below that value is brought to it, whatever position was
    // asked for.
    GIS->SetZoom(GIS->Zoom() >= _maxZoom ? z : _maxZoom);
}

// The reverse of zoomSliderChange: finds the slider position for a zoom reached by other means.
// With _maxZoom 100 and a zoom of 150 the bound goes 100, 125, 156.25, so the position is 2.
void TQrvMainControl::syncZoomSlider() {
    if (!GIS)
        return;
    int n = 0;
    // The bound on n in the loop caps the position at _maxZoomCursor and also ends the loop when
    // _maxZoom is 0, where multiplying gets nowhere.
    double z = _maxZoom;
    // A zoom reached by the slider's own steps counts as that step, whatever the rounding.
    while (GIS->Zoom() > z * (1 + 1e-9) && n < _maxZoomCursor) {
        z = z * 5 / 4;
        ++n;
    }
    // Stored before SetPosition, so a position event raised by that call finds no difference and
    // does not zoom the map.
    oldZoomPos = n;
    if (mapCtrl)
        mapCtrl->SetPosition(n);
}

// ---------------------------------------------------------------- popup commands

void TQrvMainControl::layerMenuClick(QAction* item) {
    if (!item || !GIS)
        return;
    const QString caption = bare(item->text());
    // The tick is the state from before the click and stands for "visible", so a ticked item asks
    // to hide.
    const bool hide = item->isChecked();
    item->setChecked(!hide);
    // The loop does not stop at the first match, so layers sharing a caption are switched
    // together. A caption that matches no layer changes nothing on the map and stores nothing for
    // the user.
    for (int i = 0; i < GIS->ItemsCount(); ++i) {
        const auto layer = GIS->Items(i);
        // A layer without a caption is matched by its name.
        const QString name = layer->Caption.isEmpty() ? layer->Name : layer->Caption;
        if (name.compare(caption, Qt::CaseInsensitive) != 0)
            continue;
        layer->SetVisible(!hide);
        if (layer->IsVector())
            for (int s = 0; s < layer->ParamsList.Count(); ++s)
                layer->ParamsList[s].Visible = !hide;
        // layerExcludedWork has no entry of its own here and follows "Travaux", so the two are
        // shown and hidden together.
        if (caption.compare(QLatin1String("Travaux"), Qt::CaseInsensitive) == 0 &&
            overlays.layerExcludedWork)
            overlays.layerExcludedWork->SetVisible(!hide);
        if (userContext)
            hide ? userContext->setMaskedLayer(caption) : userContext->setVisibleLayer(caption);
    }
    GIS->InvalidateWholeMap();
}

// Flips the tick and sets the mode to match: ticked goes to gisGDI32 and stores 0, unticked goes
// to gisGDIPLUS and stores 1. The direct call during binding flips as well, so before it the item
// must hold the opposite of the wanted state.
void TQrvMainControl::smoothMenuClick(QAction* item) {
    if (!item || !GIS)
        return;
    const bool ticked = item->isChecked();
    GIS->RenderingMode = ticked ? gis::gisGDI32 : gis::gisGDIPLUS;
    item->setChecked(!ticked);
    if (userContext)
        userContext->setSelectedOPT(QStringLiteral("OPT1"), ticked ? 0 : 1);
    GIS->InvalidateWholeMap();
}

void TQrvMainControl::scaleBarMenuClick(QAction* item) {
    if (!item || !GIS_Scale)
        return;
    const bool ticked = item->isChecked();
    if (ticked) {
        GIS_Scale->hide();
    } else {
        GIS_Scale->show();
        // The bar shares its space with other widgets on the map, so it is brought to the front
        // when shown again.
        GIS_Scale->raise();
    }
    item->setChecked(!ticked);
    if (userContext)
        userContext->setSelectedOPT(QStringLiteral("OPT2"), ticked ? 0 : 1);
    if (GIS)
        GIS->InvalidateWholeMap();
}

void TQrvMainControl::rotateMenuClick() {
    if (!frmRotate || !GIS)
        return;
    const QPoint origin = GIS->mapToGlobal(QPoint(0, 0));
    frmRotate->move(origin.x() + GIS->width() / 2 - frmRotate->width() / 2,
                    origin.y() + GIS->height() / 2 - frmRotate->height() / 2);
    const int stored = userContext ? userContext->getRotationForCemetery(currentCimetery) : 0;
    {
        // Loading the stored angle is not a user's change, so the spin box stays silent for it.
        // Edit1 is therefore filled separately below, and it is Edit1 that is read after the
        // dialog.
        const QSignalBlocker quiet(frmRotate->UpDown1);
        frmRotate->UpDown1->setValue(stored);
    }
    frmRotate->Edit1->setText(QString::number(stored));
    // Cancelling leaves the orientation and the stored rotation untouched.
    if (runModal(frmRotate) != QDialog::Accepted)
        return;
    const QString text = frmRotate->Edit1->text();
    if (!text.isEmpty() && qvcarto::isDigitsOnly(text)) {
        const int value = text.toInt();
        if (value > 360)
            return;
        mapOrientation = value;
        if (userContext)
            userContext->setRotationForCemetery(currentCimetery, value);
        ZoomToCemeteryLayer();
        return;
    }
    dialogs::MessageDlg(QStringLiteral("Veuillez saisir un nombre compris entre 0 et 360"),
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

void TQrvMainControl::referenceDateMenuClick(const QPoint& at) {
    if (!frmDate || !GIS)
        return;
    // The point is in viewer coordinates, where the popup was opened, and is turned into screen
    // coordinates for a top-level window.
    frmDate->move(GIS->mapToGlobal(at));
    if (runModal(frmDate) == QDialog::Accepted) {
        const QDateTime chosen = frmDate->getDate();
        // An invalid or unchanged date skips the costly redraw.
        if (chosen.isValid() && chosen != dateReference) {
            dateReference = chosen;
            refreshMap();
        }
    }
    // Reached after a cancel too, so the captions and the columbarium request match dateReference
    // in either case. This caption gives the day alone, the next one also the time.
    if (QAction* a = findItem(QStringLiteral("echeance")))
        a->setText(QStringLiteral("Echéance au ") +
                   dateReference.toString(QStringLiteral("dd/MM/yyyy")));
    if (QAction* a = findItem(QStringLiteral("travaux")))
        a->setText(QStringLiteral("Travaux au ") +
                   dateReference.toString(QStringLiteral("dd/MM/yyyy - HH:mm")));
    if (_requestColumb)
        _requestColumb->setDateReference(dateReference);
}

void TQrvMainControl::displayMiniMap(QAction* item) {
    if (!item || !frmMiniMap || !GIS)
        return;
    if (item->isChecked()) {
        frmMiniMap->close();
        item->setChecked(false);
        return;
    }
    // Has to come before refreshMiniMapNow, which does nothing for a hidden window.
    frmMiniMap->show();
    const QPoint origin = GIS->mapToGlobal(QPoint(0, 0));
    frmMiniMap->move(origin.x() + GIS->width() - frmMiniMap->width(),
                     origin.y() + frmMiniMap->height());
    refreshMiniMapNow();
    item->setChecked(true);
}

void TQrvMainControl::refreshMiniMapNow() {
    if (!frmMiniMap || !frmMiniMap->isVisible() || !GIS)
        return;
    // Borrowed pointers in a local list: the shapes stay owned by the selection layer, and the
    // list ends with this call. An empty selection is passed as null.
    std::vector<const gis::TGIS_Shape*> shapes;
    if (overlays.layerSelection)
        for (const auto& s : overlays.layerSelection->Items())
            if (!s->IsDeleted())
                shapes.push_back(s.get());
    frmMiniMap->refreshMiniMap(GIS->VisibleExtent(), shapes.empty() ? nullptr : &shapes);
}

// ---------------------------------------------------------------- hints and labels

bool TQrvMainControl::setHintValues(const QString& psListEmpl, int pnMode) {
    // Works in stages, and the first that applies ends the call: columbarium cases, then niches
    // (type 1), then locations (type 0). True means the request was met or needed no work.
    WriteToLog(QStringLiteral("[setHintValues] values=") + psListEmpl +
               QStringLiteral(" mode=%1").arg(pnMode) + QStringLiteral("oldIsHint =") + oldIsHint);
    QStringList entries;
    // Empty pieces are dropped, so "A12,,B7," gives A12 and B7, and "," counts as an empty list,
    // which clears the hint.
    for (const QString& e : psListEmpl.split(QLatin1Char(',')))
        if (!e.isEmpty())
            entries << e;
    // An empty hint must not disturb a building or columbarium on display, so it leaves before the
    // overlay and oldIsHint are touched.
    if (bldMgr && entries.isEmpty() &&
        (bldMgr->isBuildingDisplay() || bldMgr->isColumbariumShown()))
        return true;
    const QString joined = entries.size() == 1 ? entries.first() : entries.join(QLatin1Char(','));
    if (!entries.isEmpty()) {
        // The same list again is taken as already shown. The comparison is on the text, so "A,B"
        // and "B,A" count as different.
        if (joined == oldIsHint)
            return true;
        oldIsHint = joined;
    } else {
        oldIsHint.clear();
    }
    // Counts the shapes that are live before RevertAll takes them away. An empty list with nothing
    // to remove can stop early, while one that did clear shapes goes on to redraw the map.
    int deleted = 0;
    if (overlays.layerTemp) {
        for (const auto& s : overlays.layerTemp->Items())
            if (!s->IsDeleted())
                ++deleted;
        overlays.layerTemp->RevertAll();
    }
    if (entries.isEmpty() && deleted == 0)
        return true;
    WriteToLog(QStringLiteral("[setHintValues] start processing"));
    if (!_cartoEditor && bldMgr) {
        // One entry known as a columbarium case is enough to send the whole list to the building
        // manager. Edit mode skips this stage.
        for (const QString& e : entries)
            if (!bldMgr->columbIdFromCaseId(e).isEmpty()) {
                bldMgr->displayBuildingFromIds(entries, currentTheme, entries.first(), false);
                bldMgr->reactualiseFormEnfeu(currentTheme);
                // Just the first id is remembered, so repeating a longer list displays it again.
                oldIsHint = entries.first();
                return true;
            }
    }
    // No entry led to a columbarium display, so one that is still open no longer fits the hint.
    if (bldMgr && bldMgr->isColumbariumShown())
        bldMgr->closeColumbarium();
    if (QVLayerCarto* niches = getLayerByType(1)) {
        QStringList found;
        GIS->Lock();
        for (const QString& e : entries)
            if (const auto s = niches->getdictUids().value(e)) {
                if (overlays.layerTemp)
                    overlays.layerTemp->AddShape(*s, false);
                found << e;
            }
        GIS->Unlock();
        // A single niche found ends the search, so in a mixed list the locations are not added to
        // the overlay.
        if (!found.isEmpty()) {
            if (!_cartoEditor && bldMgr) {
                bldMgr->displayBuildingFromIds(found, currentTheme, found.first(), pnMode != 1);
                bldMgr->reactualiseFormEnfeu(currentTheme);
            }
            return true;
        }
    }
    QVLayerCarto* locations = getLayerByType(0);
    if (!locations)
        return false;
    QVLayerCarto* niches = getLayerByType(1);
    bool any = false;
    GIS->Lock();
    for (const QString& e : entries) {
        // No entry gave a niche shape if this point is reached, so this skips ids the niche layer
        // lists without a shape.
        if (niches && niches->getdictUids().contains(e))
            continue;
        if (const auto s = locations->getdictUids().value(e)) {
            if (overlays.layerTemp)
                overlays.layerTemp->AddShape(*s, false);
            any = true;
        }
    }
    GIS->Unlock();
    // The overlay has changed, by new shapes or by clearing, so the view is rebuilt even when no
    // entry was found.
    forceRebuild();
    GISExtentChange();
    return any;
}

void TQrvMainControl::visibilityLabel(bool isVisible) {
    // Set before the refreshes below, because the painter reads this flag while drawing.
    isVisibleLabel = isVisible;
    WriteToLog(QStringLiteral("[visibilityLabel] isVisible=") +
               (isVisible ? QStringLiteral("-1") : QStringLiteral("0")));
    if (bldMgr && !_cartoEditor)
        bldMgr->reactualiseFormEnfeu(currentTheme);
    // Every rebuild and theme change of the view makes its labels, shown or not, and the
    // painter reads isVisibleLabel: a view joined since needs no new join (an export with
    // labels joined the whole cemetery twice).
    if (!viewJoinIsCurrent()) {
        forceRebuild();
        GISExtentChange();
    }
    // Needed even when the join is current: the labels exist already, and the repaint is what
    // shows or hides them.
    if (GIS)
        GIS->InvalidateWholeMap();
}

} // namespace mapdeck
