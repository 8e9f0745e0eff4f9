// Navigation of the map control: fixed steps, the wheel, the history of visible extents, and
// framing the selection, the kiosk with its route, or the outlines of the current cemetery.
#include "UQrvMainControl.h"

#include "Dialogs.h"
#include "FormMiniMap.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "UQVUtils.h"

#include <QComboBox>
#include <cmath>

namespace mapdeck {

double TQrvMainControl::framingMargin(int count, double xmax) {
    const bool projected = xmax > 180;
    if (count <= 0)
        return 0;
    if (count == 1)
        return projected ? 8 : 0.00010751;
    // Five shapes take the band of two to four: the wider margin keeps every one of them
    // clear of the edge, as for the smaller groups.
    if (count <= 5)
        return projected ? 6 : 0.0000806325;
    return projected ? 4 : 0.000053755;
}

void TQrvMainControl::ZoomIn() {
    if (GIS && !GIS->IsEmpty())
        GIS->SetZoom(GIS->Zoom() * 1.25);
}

void TQrvMainControl::ZoomOut() {
    if (GIS && !GIS->IsEmpty())
        GIS->SetZoom(GIS->Zoom() * 0.8);
}

namespace {
// One step of 5 map units along an axis, kept strictly inside the full extent.
double stepped(double value, double step, double low, double high) {
    const double next = value + step;
    return next > low && next < high ? next : value;
}
} // namespace

void TQrvMainControl::MoveUp() {
    if (!GIS || GIS->IsEmpty())
        return;
    gis::TGIS_Point c = GIS->Center();
    const gis::TGIS_Extent full = GIS->Extent();
    c.Y = stepped(c.Y, -5, full.YMin, 1e300);
    GIS->SetCenter(c);
}

void TQrvMainControl::MoveDown() {
    if (!GIS || GIS->IsEmpty())
        return;
    gis::TGIS_Point c = GIS->Center();
    const gis::TGIS_Extent full = GIS->Extent();
    c.Y = stepped(c.Y, 5, -1e300, full.YMax);
    GIS->SetCenter(c);
}

void TQrvMainControl::MoveLeft() {
    if (!GIS || GIS->IsEmpty())
        return;
    gis::TGIS_Point c = GIS->Center();
    const gis::TGIS_Extent full = GIS->Extent();
    c.X = stepped(c.X, -5, full.XMin, 1e300);
    GIS->SetCenter(c);
}

void TQrvMainControl::MoveRight() {
    if (!GIS || GIS->IsEmpty())
        return;
    gis::TGIS_Point c = GIS->Center();
    const gis::TGIS_Extent full = GIS->Extent();
    c.X = stepped(c.X, 5, -1e300, full.XMax);
    GIS->SetCenter(c);
}

void TQrvMainControl::onMouseWheelDown(Qt::KeyboardModifiers, const QPoint& point, bool& handled) {
    if (GIS && _modes.tool().wheel(false, point))
        handled = true;
}

void TQrvMainControl::onMouseWheelUp(Qt::KeyboardModifiers, const QPoint& point, bool& handled) {
    if (GIS && _modes.tool().wheel(true, point))
        handled = true;
}

// ---------------------------------------------------------------- history

void TQrvMainControl::previousExtent() {
    if (listPrevExtent.empty() || !GIS)
        return;
    indexlistPrevExtent = std::max(indexlistPrevExtent - 1, 0);
    zoomUndoRedo = true;
    GIS->SetVisibleExtent(listPrevExtent[std::size_t(indexlistPrevExtent)]);
}

void TQrvMainControl::nextExtent() {
    if (listPrevExtent.empty() || !GIS)
        return;
    indexlistPrevExtent = std::min(indexlistPrevExtent + 1, int(listPrevExtent.size()) - 1);
    zoomUndoRedo = true;
    GIS->SetVisibleExtent(listPrevExtent[std::size_t(indexlistPrevExtent)]);
}

bool TQrvMainControl::isPreviousEventAvalaible() const {
    return !listPrevExtent.empty() && indexlistPrevExtent > 0;
}

bool TQrvMainControl::isNextExtentAvailable() const {
    return !listPrevExtent.empty() && indexlistPrevExtent < int(listPrevExtent.size()) - 1;
}

// ---------------------------------------------------------------- framing

gis::TGIS_Extent TQrvMainControl::rotatedIfNeeded(const gis::TGIS_Extent& e) const {
    return GIS && GIS->RotationAngle() > 0 ? GIS->RotatedExtent(e) : e;
}

void TQrvMainControl::afterCemeteryFramed(double previousAngle) {
    if (_cmbCim) {
        WriteToLog(QStringLiteral("<ZoomToCemeteryLayer> cimeteryLabel 1 : ") + currentCimetery);
        WriteToLog(QStringLiteral("<ZoomToCemeteryLayer> cimeteryLabel 2 : ") +
                   (_dictNameCim.contains(currentCimetery)
                        ? _dictNameCim.value(currentCimetery).getString()
                        : currentCimetery));
        const QSignalBlocker quiet(_cmbCim.data());
        for (int i = 0; i < _cmbCim->count(); ++i)
            if (_cmbCim->itemData(i).toString() == currentCimetery) {
                _cmbCim->setCurrentIndex(i);
                break;
            }
    }
    // The one site whose bays are laid out by the rotation of its plan.
    if (_bays.manager() &&
        currentCimetery.compare(QLatin1String("STP"), Qt::CaseInsensitive) == 0 &&
        std::abs(GIS->RotationAngle() - previousAngle) > 0.01)
        _bays.manager()->calculateEmpl();
}

void TQrvMainControl::ZoomToEntity(bool withTerminal) {
    if (!GIS)
        return;
    if (!withTerminal) {
        zoomToSelection();
        return;
    }
    WriteToLog(QStringLiteral("<ZoomToEntity> In ZoomToEntity"));
    bool okX = false, okY = false;
    const double x = QString(ParamDict.value(QStringLiteral("ZAZ_BORNE_X")))
                         .replace(QLatin1Char(','), QLatin1Char('.'))
                         .toDouble(&okX);
    const double y = QString(ParamDict.value(QStringLiteral("ZAZ_BORNE_Y")))
                         .replace(QLatin1Char(','), QLatin1Char('.'))
                         .toDouble(&okY);
    if (!okX || !okY) {
        dialogs::MessageDlg(
            QStringLiteral(
                "Erreur lors de la conversion des coordonnées de la position de la borne") +
                QStringLiteral(" :") + QStringLiteral(" la position n'est pas un nombre"),
            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    gis::TGIS_Extent all = gis::GisNoWorld();
    int count = 0;
    for (const auto& w : ListLayersCarto) {
        if (w->typeLayerKalmora() >= 10)
            continue;
        for (const QString& id : w->getSelectedIds())
            if (const auto s = w->getdictUids().value(id)) {
                all.include(s->Extent());
                ++count;
            }
    }
    all = rotatedIfNeeded(all);
    gis::TGIS_Point kiosk{x, y};
    if (GIS->RotationAngle() > 0)
        if (QVLayerCarto* locations = getLayerByType(0); locations && locations->getOriginalLayer())
            kiosk = locations->getOriginalLayer()->Project(kiosk);
    all.include(kiosk);
    if (calcRoute) {
        const gis::TGIS_Extent route = calcRoute->getRouteExtent();
        if (route.XMin <= route.XMax)
            all.include(rotatedIfNeeded(route));
    }
    if (count > 0) {
        const double m = framingMargin(count, all.XMax);
        all = gis::GisExtent(all.XMin - m, all.YMin - m, all.XMax + m, all.YMax + m);
    }
    GIS->SetVisibleExtent(all);
    GISExtentChange();
}

void TQrvMainControl::zoomToSelection() {
    if (ListLayersCarto.empty() || !GIS)
        return;
    gis::TGIS_Extent all = gis::GisNoWorld();
    int count = 0;
    QString worksCemetery;
    for (const auto& w : ListLayersCarto) {
        const int type = w->typeLayerKalmora();
        if (type < 10) {
            for (const QString& id : w->getSelectedIds()) {
                const auto s = w->getdictUids().value(id);
                if (!s)
                    continue;
                if (count == 0) {
                    QString code;
                    if (getCemeteryFromIdEmpl(id, type, code))
                        setCurrentCemeteryInternal(code, true);
                }
                all.include(s->Extent());
                ++count;
            }
        } else if (type == 80 && w->getOriginalLayer()) {
            for (gis::TGIS_Shape* s : w->getOriginalLayer()->Loop(
                     gis::GisWholeWorld(), QStringLiteral("GIS_SELECTED=True"))) {
                if (count == 0)
                    worksCemetery = s->GetField(w->champJointureCouche()).toString();
                all.include(s->ProjectedExtent());
                ++count;
            }
            if (!worksCemetery.isEmpty())
                setCurrentCemeteryInternal(worksCemetery, true);
        }
    }
    if (count > 0) {
        const double m = framingMargin(count, all.XMax);
        all =
            rotatedIfNeeded(gis::GisExtent(all.XMin - m, all.YMin - m, all.XMax + m, all.YMax + m));
        GIS->SetVisibleExtent(all);
        if (GIS->ScaleAsFloat() < LEVEL_ZOOM1)
            GIS->SetScaleAsFloat(LEVEL_ZOOM1 + 0.001);
    }
    GISExtentChange();
}

void TQrvMainControl::ZoomToZone() {
    QVLayerCarto* cemetery = getLayerByType(30);
    if (!cemetery || !cemetery->getLayer() || !GIS)
        return;
    WriteToLog(QStringLiteral("[ZoomToZone] current cemetery=") + currentCimetery);
    const QString query =
        cemetery->champJointureCouche() + QStringLiteral(" IN ('") +
        QString(currentCimetery).replace(QLatin1Char('\''), QStringLiteral("''")) +
        QStringLiteral("')");
    gis::TGIS_Extent all = gis::GisNoWorld();
    bool any = false;
    for (gis::TGIS_Shape* s : cemetery->getLayer()->Loop(gis::GisWholeWorld(), query)) {
        all.include(s->ProjectedExtent());
        any = true;
    }
    if (any) {
        const double dx = all.width() * 0.1, dy = all.height() * 0.1;
        all = gis::GisExtent(all.XMin - dx, all.YMin - dy, all.XMax + dx, all.YMax + dy);
        WriteToLog(QStringLiteral("[ZoomToZone] Rotated value=") +
                   qvcarto::floatToStrDot(GIS->RotationAngle()));
        GIS->SetVisibleExtent(rotatedIfNeeded(all));
    }
    WriteToLog(QStringLiteral("[ZoomToZone] before cmbCim"));
    if (_cmbCim) {
        WriteToLog(QStringLiteral("[ZoomToZone] in cmbCim"));
        const QSignalBlocker quiet(_cmbCim.data());
        for (int i = 0; i < _cmbCim->count(); ++i)
            if (_cmbCim->itemData(i).toString().compare(currentCimetery, Qt::CaseInsensitive) ==
                0) {
                _cmbCim->setCurrentIndex(i);
                break;
            }
    }
}

} // namespace mapdeck
