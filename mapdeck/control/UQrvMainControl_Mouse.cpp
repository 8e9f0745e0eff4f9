// The map control's mouse and key handlers on the viewer: clicks, double clicks, drags (rubber
// band, live pan, zoom rectangle) in either key layout, click and rectangle selection, hover
// hints, the popup menu's state, the storeys of a clicked building's bay, and the events handed
// to the map object editor while one is loaded.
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
#include <QTime>
#include <algorithm>
#include <cmath>

namespace mapdeck {

namespace {

constexpr qint64 kDayMs = 86400000;

bool hasShift(Qt::KeyboardModifiers m) {
    return m & Qt::ShiftModifier;
}
bool hasAlt(Qt::KeyboardModifiers m) {
    return m & Qt::AltModifier;
}

QRect zeroRect() {
    return QRect(QPoint(0, 0), QPoint(0, 0));
}
bool isZero(const QRect& r) {
    return r.left() == 0 && r.top() == 0 && r.right() == 0 && r.bottom() == 0;
}
// A band is drawn when its corners differ on some axis.
bool bandDrawn(const QRect& r) {
    return !(r.left() == r.right() && r.top() == r.bottom());
}
QRect ordered(const QRect& r) {
    return QRect(QPoint(std::min(r.left(), r.right()), std::min(r.top(), r.bottom())),
                 QPoint(std::max(r.left(), r.right()), std::max(r.top(), r.bottom())));
}

QString fieldText(const gis::TGIS_Shape& s, const QString& field) {
    const QVariant v = s.GetField(field);
    const int i = s.FindField(field);
    if (i >= 0 && s.Fields().at(i).FieldType == gis::gisFieldTypeNumber &&
        s.Fields().at(i).Decimal == 0 && !v.isNull())
        return QString::number(v.toLongLong());
    return v.toString();
}

// Whether a location may give a hint or open: ENABLE absent or true, ID_BATI absent or not 1.
bool hintable(const gis::TGIS_Shape& s) {
    if (s.FindField(QStringLiteral("ENABLE")) >= 0 &&
        !s.GetField(QStringLiteral("ENABLE")).toBool())
        return false;
    if (s.FindField(QStringLiteral("ID_BATI")) >= 0 &&
        s.GetField(QStringLiteral("ID_BATI")).toInt() == 1)
        return false;
    return true;
}

// Interiors of the shape and of an axis-aligned rectangle meet. A shape lying strictly inside
// the rectangle needs no exact test.
bool meetsRectangle(const gis::TGIS_Shape& s, const gis::TGIS_Extent& r,
                    const gis::TGIS_Shape& polygon) {
    const gis::TGIS_Extent e = s.Extent();
    if (!e.intersects(r))
        return false;
    if (e.XMin > r.XMin && e.XMax < r.XMax && e.YMin > r.YMin && e.YMax < r.YMax)
        return true;
    return s.Relate(polygon, QStringLiteral("T********"));
}

} // namespace

bool TQrvMainControl::keyLayoutSelect() const {
    return ParamDict.value(QStringLiteral("ZAZ_KEY_MODE"))
               .compare(QLatin1String("0"), Qt::CaseInsensitive) == 0;
}

gis::TGIS_Shape* TQrvMainControl::locate(gis::TGIS_LayerVector& layer,
                                         const gis::TGIS_Point& p) const {
    if (!GIS || GIS->Zoom() <= 0)
        return nullptr;
    return layer.Locate(p, 5 / GIS->Zoom());
}

gis::TGIS_Shape* TQrvMainControl::buildingAt(const gis::TGIS_Point& p, bool needVisible) const {
    QVLayerCarto* w = getLayerByType(50);
    if (!w || !w->getLayer() || (needVisible && !w->getLayer()->Visible()))
        return nullptr;
    return locate(*w->getLayer(), p);
}

int TQrvMainControl::runModal(QDialog* dialog) {
    return modalRunner ? modalRunner(dialog) : dialog->exec();
}

// ---------------------------------------------------------------- press

void TQrvMainControl::GISMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                   int y) {
    if (!GIS)
        return;
    GIS->setFocus();
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    clicdown = true;
    if (button == Qt::LeftButton)
        leftHeld = true;
    if (button == Qt::MiddleButton)
        middleHeld = true;
    if (!listPrevExtent.empty() && zoomUndoRedo)
        indexlistPrevExtent = int(listPrevExtent.size()) - 1;
    zoomUndoRedo = false;
    if (button == Qt::RightButton) {
        popupStates(x, y);
        if (modeInactif != 3 && mnuPopUp) {
            popupAt = QPoint(x, y);
            mnuPopUp->popup(GIS->mapToGlobal(QPoint(x, y)));
        }
        clicdown = false;
    }
    const gis::TGIS_Point pt = GIS->ScreenToMap(QPoint(x, y));
    if (_cartoEditor) {
        if (button == Qt::RightButton)
            return;
        _cartoEditor->evtMouseDownClick(pt, shift);
    }
    oldGraphRect = zeroRect();
    dlbClickOK = false;
    const qint64 now = clock ? clock() : qint64(QTime::currentTime().msecsSinceStartOfDay());
    const qint64 elapsed = now - clicTime1;
    const bool twice = elapsed <= 999 && std::abs(x - xPrec) <= 1 && std::abs(y - yPrec) <= 1;
    if (twice) {
        // Pushed back far enough that a third press never pairs with this one.
        clicTime1 = now - 300 * kDayMs;
        dlbClickOK = true;
    } else {
        clicTime1 = now;
        xPrec = x;
        yPrec = y;
    }
    if (!twice) {
        if (GIS->Mode == gis::gisSelect) {
            PtGraphDebRectangle = QPoint(x, y);
            if (!hasShift(shift) && !hasAlt(shift) && button == Qt::LeftButton && zoneGrab(pt))
                clicdown = false; // another work's zone: the press ends here
        } else if (GIS->Mode == gis::gisEdit && inEditMode && mapEditor.InEdit()) {
            // Reshaping: a press near a vertex takes it for dragging.
            const int i = mapEditor.SelectNearestPoint(pt);
            vertexDrag = false;
            if (i >= 0 && GIS->Zoom() > 0) {
                const gis::TGIS_Shape* z = mapEditor.CurrentShape();
                const gis::TGIS_Point v = z->GetPoint(0, i);
                vertexDrag = std::hypot(v.X - pt.X, v.Y - pt.Y) * GIS->Zoom() <= 5;
            }
        }
        return;
    }
    if (_cartoEditor) {
        _cartoEditor->evtMouseDoubleClick(pt);
    } else if (isDrawWorkMode && GIS->Mode == gis::gisEdit) {
        zoneFinish();
    } else if (isDrawWorkMode) {
        reshapeStart(pt);
    } else if (hasAlt(shift) && !hasShift(shift)) {
        GIS->SetZoom(GIS->Zoom() * 2);
    } else if (hasAlt(shift) && hasShift(shift)) {
        if (!listPrevExtent.empty()) {
            indexlistPrevExtent = std::max(indexlistPrevExtent - 1, 0);
            zoomUndoRedo = true;
            GIS->SetVisibleExtent(listPrevExtent[std::size_t(indexlistPrevExtent)]);
        }
    } else {
        openDoubleClick(x, y);
    }
}

void TQrvMainControl::openDoubleClick(int x, int y) {
    if (modeInactif == 2 || modeInactif == 3)
        return;
    const gis::TGIS_Point pt = GIS->ScreenToMap(QPoint(x, y));
    if (gis::TGIS_Shape* building = buildingAt(pt)) {
        openBuildingView(building, x, y);
        return;
    }
    for (const auto& wp : ListLayersCarto) {
        QVLayerCarto& w = *wp;
        if (w.typeLayerKalmora() < 0 || w.typeLayerKalmora() > 9 || !w.getLayer())
            continue;
        w.getLayer()->DeselectAll();
        gis::TGIS_Shape* s = locate(*w.getLayer(), pt);
        if (!s)
            continue;
        if (!hintable(*s))
            return;
        w.copyInternalSelection(true, {}, {fieldText(*s, w.champJointureCouche())});
        s->SetIsSelected(true);
        s->Invalidate();
        // The host may reload the map while it handles the selection notice: the open notice
        // works from a copy, and only while the wrapper is still the map's.
        const std::unique_ptr<gis::TGIS_Shape> opened = s->CreateCopy();
        QVLayerCarto* wrapper = &w;
        SendSelectedShapes();
        const bool stillLoaded = std::any_of(ListLayersCarto.begin(), ListLayersCarto.end(),
                                             [&](const auto& l) { return l.get() == wrapper; });
        SendOpenShape(stillLoaded ? opened.get() : nullptr, stillLoaded ? wrapper : nullptr);
        return;
    }
}

void TQrvMainControl::openBuildingView(gis::TGIS_Shape* building, int x, int y) {
    gis::TGIS_Shape* shown = updateEmplInTravee(building, x, y, QString());
    if (!shown)
        return;
    if (!_cartoEditor && bldMgr) {
        bldMgr->displayBuilding(shown, currentTheme, idLayerIndex >= 0, QString(), false);
        bldMgr->reactualiseFormEnfeu(currentTheme);
    }
    visibilityLabel(true);
}

// ---------------------------------------------------------------- move

void TQrvMainControl::GISMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
    if (!GIS)
        return;
    GIS->setFocus();
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    if (frmTools && frmTools->isVisible())
        frmTools->FormDeactivate();
    if (GIS->Mode == gis::gisEdit && vertexDrag && leftHeld && mapEditor.InEdit()) {
        mapEditor.MovePoint(GIS->ScreenToMap(QPoint(x, y)));
        GIS->InvalidateWholeMap();
        return;
    }
    if (middleHeld || GIS->Mode != gis::gisSelect)
        return;
    const gis::TGIS_Point pt = GIS->ScreenToMap(QPoint(x, y));
    if (_cartoEditor) {
        if (leftHeld)
            modePan = true;
        _cartoEditor->evtMouseMove(pt, shift);
        return;
    }
    const bool viewShown = bldMgr && bldMgr->isBuildingDisplay();
    gis::TGIS_Shape* found = nullptr;
    QVLayerCarto* owner = nullptr;
    for (const auto& w : ListLayersCarto) {
        const int type = w->typeLayerKalmora();
        if (type > 9 || type < 0 || (viewShown && type != 1) || !w->getLayer())
            continue;
        if ((found = locate(*w->getLayer(), pt))) {
            owner = w.get();
            break;
        }
    }
    if (!viewShown) {
        if (found) {
            const QString hint = fieldText(*found, owner->champJointureCouche());
            if (hintable(*found) && hint.compare(FResultHint, Qt::CaseInsensitive) != 0) {
                FResultHint = hint;
                winmsg::SendMessage(FMsgHandle, kMsgHint, 0, 0);
            }
        } else if (!FResultHint.isEmpty()) {
            FResultHint.clear();
            winmsg::SendMessage(FMsgHandle, kMsgHint, 0, 0);
        }
    }
    if (modeInactif == 1)
        return;
    if (!(leftHeld && clicdown)) {
        GIS->SetCursorId(16);
        return;
    }
    const bool select = keyLayoutSelect();
    const bool s = hasShift(shift), a = hasAlt(shift);
    if (!s && !a && moveWorkZone(pt))
        return;
    if (s) {
        drawRubberBand(x, y);
    } else if (a) {
        if (select)
            panWhileDragging(x, y);
        else
            drawRubberBand(x, y);
    } else if (select) {
        drawRubberBand(x, y);
    } else {
        panWhileDragging(x, y);
    }
}

void TQrvMainControl::drawRubberBand(int x, int y) {
    if (PtGraphDebRectangle == QPoint(0, 0))
        return;
    if (!isZero(oldGraphRect))
        GIS->XorRect(ordered(oldGraphRect));
    oldGraphRect = QRect(PtGraphDebRectangle, QPoint(x, y));
    GIS->XorRect(ordered(oldGraphRect));
}

void TQrvMainControl::eraseRubberBand() {
    if (bandDrawn(oldGraphRect)) {
        GIS->XorRect(ordered(oldGraphRect));
        oldGraphRect = zeroRect();
    }
    PtGraphDebRectangle = QPoint(0, 0);
}

void TQrvMainControl::panWhileDragging(int x, int y) {
    modePan = true;
    const gis::TGIS_Point from = GIS->ScreenToMap(PtGraphDebRectangle);
    const gis::TGIS_Point to = GIS->ScreenToMap(QPoint(x, y));
    const gis::TGIS_Point c = GIS->Center();
    GIS->CenterViewport(gis::GisPoint(c.X + from.X - to.X, c.Y + from.Y - to.Y));
    PtGraphDebRectangle = QPoint(x, y);
}

// ---------------------------------------------------------------- release

gis::TGIS_Extent TQrvMainControl::orderedRectangle(int x, int y) const {
    const gis::TGIS_Point a = GIS->ScreenToMap(PtGraphDebRectangle);
    const gis::TGIS_Point b = GIS->ScreenToMap(QPoint(x, y));
    return gis::GisExtent(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                          std::max(a.Y, b.Y));
}

void TQrvMainControl::GISMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                 int y) {
    if (button == Qt::LeftButton)
        leftHeld = false;
    if (button == Qt::MiddleButton)
        middleHeld = false;
    if (!GIS || !clicdown)
        return;
    clicdown = false;
    if (dlbClickOK) {
        dlbClickOK = false;
        return;
    }
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    if (_cartoEditor) {
        _cartoEditor->evtMouseUpClick(GIS->ScreenToMap(QPoint(x, y)), shift);
        if (modePan) {
            modePan = false;
            hasMoved = false;
            previousVisibleExtent = gis::GisExtent(0, 0, 0, 0);
            GISExtentChange();
        }
        return;
    }
    if (shapeTranslate >= 0 && zoneHasMoved) {
        zoneDrop();
        return;
    }
    if (GIS->Mode == gis::gisEdit && worksWrapper()) {
        zoneStart(GIS->ScreenToMap(QPoint(x, y)));
        return;
    }
    const bool select = keyLayoutSelect();
    const bool s = hasShift(shift), a = hasAlt(shift);
    enum Action { Replace, Add, Pan, Zoom } action;
    if (s && a)
        action = Zoom;
    else if (s)
        action = Add;
    else if (a)
        action = select ? Pan : Replace;
    else
        action = select ? Replace : Pan;
    bool notified = false;
    switch (action) {
    case Replace:
        if (isExcludWorkMode)
            notified = selectAtPoint(true, x, y);
        else if (!bandDrawn(oldGraphRect))
            notified = selectAtPoint(false, x, y);
        else
            notified = selectInRectangle(false, x, y);
        break;
    case Add:
        notified =
            !bandDrawn(oldGraphRect) ? selectAtPoint(true, x, y) : selectInRectangle(true, x, y);
        break;
    case Zoom:
        zoomToRectangle(x, y);
        PtGraphDebRectangle = QPoint(0, 0);
        return;
    case Pan:
        endPan(x, y);
        PtGraphDebRectangle = QPoint(x, y);
        GISExtentChange();
        return;
    }
    PtGraphDebRectangle = QPoint(0, 0);
    if (!(bldMgr && bldMgr->isBuildingDisplay()) && !notified) {
        WriteToLog(QStringLiteral("[GISMouseUp] is not Display"));
        SendSelectedShapes();
    }
}

bool TQrvMainControl::selectAtPoint(bool add, int x, int y) {
    const gis::TGIS_Point pt = GIS->ScreenToMap(QPoint(x, y));
    if (isDrawWorkMode && worksWrapper()) {
        selectWorkZoneAt(add, pt);
        return false;
    }
    if (modeInactif == 2 || modeInactif == 3 || isDrawWorkMode)
        return false;
    if (gis::TGIS_Shape* building = buildingAt(pt)) {
        openBuildingView(building, x, y);
        return false;
    }
    QVLayerCarto* loc = getLayerByType(0);
    if (!loc || !loc->getLayer())
        return false;
    const double scale = GIS->ScaleAsFloat();
    if (scale < loc->getMinScaleKalm() || scale > loc->getMaxScaleKalm() ||
        !loc->getLayer()->Visible())
        return false;
    const auto layer = loc->getLayer();
    const bool exclusion = workZone && isExcludWorkMode;
    add = add || exclusion;
    if (!add)
        layer->DeselectAll();
    gis::TGIS_Shape* s = locate(*layer, pt);
    QVLayerCarto* columbarium = getLayerByType(1);
    if (!s) {
        loc->copyInternalSelection(true, {}, {});
        if (columbarium)
            columbarium->copyInternalSelection(true, {}, {});
        return false;
    }
    const QString id = fieldText(*s, loc->champJointureCouche());
    if (exclusion)
        workZone->setExcludEmplSelect(id, s->IsSelected());
    if (isShapeEnabled(s)) {
        QStringList added, removed;
        if (add) {
            s->SetIsSelected(!s->IsSelected());
            (s->IsSelected() ? added : removed) << id;
        } else {
            s->SetIsSelected(true);
            added << id;
        }
        s->Invalidate();
        loc->copyInternalSelection(!add, removed, added);
        if (columbarium)
            columbarium->copyInternalSelection(!add, removed, added);
    }
    if (exclusion) {
        winmsg::SendMessage(FMsgHandle, kMsgExclusion, 0, 0);
        return true;
    }
    return false;
}

bool TQrvMainControl::selectInRectangle(bool add, int x, int y) {
    if (bandDrawn(oldGraphRect))
        GIS->XorRect(ordered(oldGraphRect));
    oldGraphRect = zeroRect();
    const gis::TGIS_Extent r = orderedRectangle(x, y);
    if (isDrawWorkMode && worksWrapper()) {
        selectWorkZonesIn(add, r);
        return false;
    }
    if (modeInactif == 2 || modeInactif == 3 || isDrawWorkMode)
        return false;
    if (gis::TGIS_Shape* building = buildingAt(GIS->ScreenToMap(QPoint(x, y)))) {
        openBuildingView(building, x, y);
        return false;
    }
    QVLayerCarto* loc = getLayerByType(0);
    if (!loc || !loc->getLayer() || !loc->getLayer()->Visible())
        return false;
    const double scale = GIS->ScaleAsFloat();
    if (scale < loc->getMinScaleKalm() || scale > loc->getMaxScaleKalm())
        return false;
    const auto layer = loc->getLayer();
    // The band is in the viewer's system; the layer's shapes in their own.
    const gis::TGIS_Extent search = layer->UnprojectExtent(r);
    gis::TGIS_Shape polygon(gis::gisShapeTypePolygon);
    polygon.AddPart();
    for (const gis::TGIS_Point& c :
         {gis::GisPoint(search.XMin, search.YMin), gis::GisPoint(search.XMax, search.YMin),
          gis::GisPoint(search.XMax, search.YMax), gis::GisPoint(search.XMin, search.YMax)})
        polygon.AddPoint(c);
    if (!add)
        layer->DeselectAll();
    QStringList added, removed;
    const QString field = loc->champJointureCouche();
    for (gis::TGIS_Shape* s : layer->Loop(search)) {
        if (s->IsDeleted() || !meetsRectangle(*s, search, polygon) || !isShapeEnabled(s))
            continue;
        const QString id = fieldText(*s, field);
        if (add) {
            s->SetIsSelected(!s->IsSelected());
            (s->IsSelected() ? added : removed) << id;
        } else {
            s->SetIsSelected(true);
            added << id;
        }
    }
    loc->copyInternalSelection(!add, removed, added);
    GIS->InvalidateWholeMap();
    return false;
}

void TQrvMainControl::endPan(int x, int y) {
    modePan = false;
    gis::TGIS_Point c = GIS->Center();
    const gis::TGIS_Point from = GIS->ScreenToMap(PtGraphDebRectangle);
    const gis::TGIS_Point to = GIS->ScreenToMap(QPoint(x, y));
    if (!(from == to)) {
        c.X -= to.X - from.X;
        c.Y -= to.Y - from.Y;
    }
    const gis::TGIS_Extent full = GIS->Extent();
    c.X = std::clamp(c.X, full.XMin, std::max(full.XMin, full.XMax));
    c.Y = std::clamp(c.Y, full.YMin, std::max(full.YMin, full.YMax));
    GIS->CenterViewport(c);
}

void TQrvMainControl::zoomToRectangle(int x, int y) {
    if (bandDrawn(oldGraphRect))
        GIS->XorRect(ordered(oldGraphRect));
    oldGraphRect = zeroRect();
    const gis::TGIS_Extent r = orderedRectangle(x, y);
    if (r != GIS->VisibleExtent())
        GIS->SetVisibleExtent(r);
}

void TQrvMainControl::GISMouseUpIndex(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x,
                                      int y) {
    if (button == Qt::LeftButton)
        leftHeld = false;
    if (button == Qt::MiddleButton)
        middleHeld = false;
    if (!GIS || !clicdown)
        return;
    clicdown = false;
    if (dlbClickOK) {
        dlbClickOK = false;
        return;
    }
    if (GIS->IsEmpty() || ListLayersCarto.empty())
        return;
    const bool select = keyLayoutSelect();
    const bool s = hasShift(shift), a = hasAlt(shift);
    if (s && a) {
        zoomToRectangle(x, y);
        PtGraphDebRectangle = QPoint(0, 0);
    } else if (s) {
        eraseRubberBand();
    } else if (a ? !select : select) {
        selectAtPointIndex(x, y);
    } else {
        WriteToLog(QStringLiteral("<GISMouseUpIndex> Pan"));
        endPan(x, y);
        PtGraphDebRectangle = QPoint(x, y);
        GISExtentChange();
    }
}

void TQrvMainControl::selectAtPointIndex(int x, int y) {
    if (bandDrawn(oldGraphRect))
        GIS->XorRect(ordered(oldGraphRect));
    oldGraphRect = zeroRect();
    PtGraphDebRectangle = QPoint(0, 0);
    const gis::TGIS_Point pt = GIS->ScreenToMap(QPoint(x, y));
    if (idLayerIndex != 30 && idLayerIndex != 20)
        if (gis::TGIS_Shape* building = buildingAt(pt)) {
            gis::TGIS_Shape* shown = updateEmplInTravee(building, x, y, QString());
            if (shown && bldMgr && !_cartoEditor) {
                bldMgr->displayBuilding(shown, currentTheme, true, QString(), false);
                bldMgr->reactualiseFormEnfeu(currentTheme);
            }
            visibilityLabel(true);
            return;
        }
    QVLayerCarto* w = getLayerByType(idLayerIndex);
    if (!w || !w->getLayer())
        return;
    w->getLayer()->DeselectAll();
    QStringList added;
    if (gis::TGIS_Shape* s = locate(*w->getLayer(), pt)) {
        s->SetIsSelected(true);
        s->Invalidate();
        added << fieldText(*s, w->champJointureCouche());
    }
    w->copyInternalSelection(true, {}, added);
    if (!(bldMgr && bldMgr->isBuildingDisplay()))
        SendSelectedShapes();
    if (idLayerIndex == 20)
        refreshMap();
}

// ---------------------------------------------------------------- keys and popup

void TQrvMainControl::GISKeyDown(quint16& key, Qt::KeyboardModifiers shift) {
    if (!GIS)
        return;
    GIS->setFocus();
    const bool s = hasShift(shift), a = hasAlt(shift);
    GIS->SetCursorId(s && a ? 18 : a ? 15 : 16);
    const quint16 del = quint16(Qt::Key_Delete & 0xFFFF),
                  back = quint16(Qt::Key_Backspace & 0xFFFF);
    if (key == del || key == back || key == 46 || key == 8)
        deleteWorkZone(); // the work-zone tool bar's erase
    if (_cartoEditor)
        _cartoEditor->evtKeyDownClick(key, shift);
}

void TQrvMainControl::GISKeyUp(quint16& key, Qt::KeyboardModifiers shift) {
    if (!GIS)
        return;
    GIS->setFocus();
    GIS->SetCursorId(16);
    if (_cartoEditor)
        _cartoEditor->evtKeyUpClick(key, shift);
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
        a->setEnabled(selected == 1 && !isDrawWorkMode);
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
    const QString value = bays ? fieldText(*building, bays->champJointureCouche()) : QString();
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
