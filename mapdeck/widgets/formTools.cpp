/*
 * Gives the work mode a floating row of six buttons, draws their pictures in code and turns clicks
 * into calls on the WorkToolsHost. A click handler runs resetTools first, which ends zone editing
 * and clears the map modes, then checks one button and sets the mode it needs. Validating and
 * cancelling also send a window message to the handle given to initToolBar, so that call must come
 * before those buttons are used. Activation refreshes the validate button, and deactivation brings
 * a strayed window back to the map.
 */
#include "formTools.h"

#include "UWorkManager.h"

#include "GisViewerWnd.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace mapdeck {

// The canvas is transparent and has the size of a button, so the drawing coordinates are button
// pixels. A number outside 0 to 4 falls to the default branch and gives the picture of number 5.
QPixmap toolPicture(int number) {
    QPixmap pm(25, 29);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 40, 40);
    p.setPen(QPen(ink, 1.6));
    switch (number) {
    case 0: { // arrow pointer
        QPainterPath a;
        a.moveTo(8, 6);
        a.lineTo(8, 22);
        a.lineTo(12, 18);
        a.lineTo(15, 24);
        a.lineTo(17, 23);
        a.lineTo(14, 17);
        a.lineTo(19, 17);
        a.closeSubpath();
        p.fillPath(a, Qt::white);
        p.drawPath(a);
        break;
    }
    case 1: { // polygon with a plus
        p.setBrush(QColor(120, 200, 120));
        p.drawPolygon(QPolygonF({QPointF(4, 20), QPointF(9, 8), QPointF(17, 11), QPointF(15, 22)}));
        p.setPen(QPen(QColor(0, 90, 0), 2.2));
        p.drawLine(QPointF(19, 4), QPointF(19, 12));
        p.drawLine(QPointF(15, 8), QPointF(23, 8));
        break;
    }
    case 2: // tick
        p.setPen(QPen(QColor(0, 140, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(10, 21), QPointF(20, 8)}));
        break;
    case 3: // cross
        p.setPen(QPen(QColor(190, 20, 20), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 8), QPointF(19, 21));
        p.drawLine(QPointF(19, 8), QPointF(6, 21));
        break;
    case 4: { // bin
        p.setBrush(QColor(210, 210, 210));
        p.drawRect(QRectF(7, 10, 11, 13));
        p.drawLine(QPointF(5, 9), QPointF(20, 9));
        p.drawRect(QRectF(10, 6, 5, 3));
        for (double x : {10.0, 12.5, 15.0})
            p.drawLine(QPointF(x, 12), QPointF(x, 21));
        break;
    }
    default: { // plot with a no sign
        p.setBrush(QColor(240, 220, 160));
        p.drawRect(QRectF(6, 8, 10, 14));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(190, 20, 20), 2.2));
        p.drawEllipse(QPointF(16, 16), 6, 6);
        p.drawLine(QPointF(12, 20), QPointF(20, 12));
        break;
    }
    }
    return pm;
}

TfrmTools::TfrmTools(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmTools"));
    setWindowTitle(QStringLiteral("Outils"));
    // Six buttons of 25 pixels fill the 150 exactly, which is why the row has neither margins nor
    // spacing.
    setFixedSize(150, 29);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    tBtnSelect = addButton(0, QStringLiteral("Sélectionner une zone"), &TfrmTools::tBtnSelectClick);
    tBtnSelect->setObjectName(QStringLiteral("tBtnSelect"));
    tBtnCreate =
        addButton(1, QStringLiteral("Créer une nouvelle zone"), &TfrmTools::tBtnCreateClick);
    tBtnCreate->setObjectName(QStringLiteral("tBtnCreate"));
    tBtnExclud =
        addButton(5, QStringLiteral("Exclure un emplacement"), &TfrmTools::tBtnExcludClick);
    tBtnExclud->setObjectName(QStringLiteral("tBtnExclud"));
    tBtnErase =
        addButton(4, QStringLiteral("Supprimer une zone sélectionnée"), &TfrmTools::tBtnEraseClick);
    tBtnErase->setObjectName(QStringLiteral("tBtnErase"));
    TBtnValidate = addButton(2, QStringLiteral("Valider la saisie"), &TfrmTools::TBtnValidateClick);
    TBtnValidate->setObjectName(QStringLiteral("TBtnValidate"));
    TBtnDelete = addButton(3, QStringLiteral("Annuler la saisie"), &TfrmTools::TBtnDeleteClick);
    TBtnDelete->setObjectName(QStringLiteral("TBtnDelete"));
    row->addStretch();
}

// Appends to the widget's layout, so the constructor has to create the row before the first call.
// The button is a child of the bar, which deletes it.
QToolButton* TfrmTools::addButton(int picture, const QString& hint, void (TfrmTools::*click)()) {
    auto* b = new QToolButton(this);
    b->setFixedSize(25, 29);
    b->setIcon(QIcon(toolPicture(picture)));
    b->setIconSize(QSize(25, 29));
    b->setToolTip(hint);
    // Qt flips the check mark of a checkable button before it emits clicked. The handlers
    // therefore set the marks themselves, and a second click on the active tool leaves it checked.
    b->setCheckable(true);
    b->setAutoRaise(true);
    layout()->addWidget(b);
    connect(b, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    return b;
}

// Only pointers and numbers are stored; nothing passed in becomes the bar's own. The two message
// numbers replace the defaults 7034 and 7035.
void TfrmTools::initToolBar(gis::TGIS_ViewerWnd* theGIS, winmsg::HWND msg, winmsg::UINT WM,
                            winmsg::UINT WMClose, WorkToolsHost* theMainControl) {
    GIS = theGIS;
    FMsgHandle = msg;
    WM_ValidateWorkZone = WM;
    WM_TerminateWorkZone = WMClose;
    mainControl = theMainControl;
}

void TfrmTools::setEnableButtons(bool on) {
    TBtnValidate->setEnabled(on);
    TBtnDelete->setEnabled(on);
}

bool TfrmTools::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::WindowDeactivate)
        FormDeactivate();
    return QWidget::event(e);
}

// Work with an id other than -1 leaves the button as it was. tBtnEraseClick calls this directly,
// since erasing a zone does not activate the window again.
void TfrmTools::FormActivate() {
    if (workZone && mainControl && workZone->getIdWork() == -1)
        TBtnValidate->setEnabled(mainControl->getNbWorkZoneForId(-1) > 0);
}

// Tests the window's top left corner in screen coordinates, each axis by itself. With a map of 900
// x 600 at (100, 50), a window at (1200, 300) is past 1000 and moves to (100, 300): x goes back to
// the map's edge and y stays.
void TfrmTools::FormDeactivate() {
    if (!GIS)
        return;
    const QPoint origin = GIS->mapToGlobal(QPoint(0, 0));
    QPoint at = pos();
    if (at.y() < origin.y() || at.y() > origin.y() + GIS->height())
        at.setY(origin.y());
    if (at.x() < origin.x() || at.x() > origin.x() + GIS->width())
        at.setX(origin.x());
    if (at != pos())
        move(at);
}

// Zone editing is left first, while the modes it ran under are still set. Afterwards no button is
// checked and both modes are off, so a handler only has to switch on what it needs.
void TfrmTools::resetTools() {
    if (mainControl)
        mainControl->leaveZoneEdit(true);
    for (QToolButton* b : {tBtnSelect, tBtnCreate, tBtnExclud, tBtnErase, TBtnValidate, TBtnDelete})
        b->setChecked(false);
    if (mainControl) {
        mainControl->setExcludedZoneMode(false);
        mainControl->setDrawWorkMode(false);
    }
}

void TfrmTools::tBtnSelectClick() {
    resetTools();
    if (!mainControl)
        return;
    mainControl->setDrawWorkMode(true);
    tBtnSelect->setChecked(true);
    mainControl->setViewerMode(false);
}

void TfrmTools::tBtnCreateClick() {
    resetTools();
    if (!mainControl)
        return;
    mainControl->setDrawWorkMode(true);
    tBtnCreate->setChecked(true);
    mainControl->setViewerMode(true);
}

// Exclusion runs with the draw-work mode off, as resetTools left it; only the excluded-zone mode
// is switched on.
void TfrmTools::tBtnExcludClick() {
    resetTools();
    if (!mainControl)
        return;
    tBtnExclud->setChecked(true);
    mainControl->setViewerMode(false);
    mainControl->setExcludedZoneMode(true);
}

// Erasing is a single action, not a lasting tool, so the bar ends up on the select button and in
// its mode. The modes are set before deleteWorkZone is called.
void TfrmTools::tBtnEraseClick() {
    resetTools();
    if (!mainControl)
        return;
    tBtnSelect->setChecked(true);
    mainControl->setViewerMode(false);
    mainControl->setDrawWorkMode(true);
    mainControl->deleteWorkZone();
    FormActivate();
}

// The bar is back on the select button before the message goes out. SendMessage returns only once
// the receiver has handled it, so the receiver already finds the tools reset.
void TfrmTools::TBtnValidateClick() {
    resetTools();
    tBtnSelect->setChecked(true);
    if (mainControl)
        mainControl->setViewerMode(false);
    winmsg::SendMessage(FMsgHandle, WM_ValidateWorkZone, 0, 0);
}

void TfrmTools::TBtnDeleteClick() {
    resetTools();
    tBtnSelect->setChecked(true);
    if (mainControl)
        mainControl->setViewerMode(false);
    winmsg::SendMessage(FMsgHandle, WM_TerminateWorkZone, 0, 0);
}

} // namespace mapdeck
