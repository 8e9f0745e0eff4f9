/*
 * Draws the palette pictures and runs the tool buttons that drive the current TKalmoraPlan. The
 * constructor adds the buttons through add(), which files them by object name, and the other
 * methods find them again by that name. Enabling has two sources: enableButtons goes by the layers
 * present and the read-only state, refreshButtons by the view history, the undo history and the
 * selection. The plan is fetched anew at each use and may be null, in which case the buttons still
 * change but no tool is set.
 */
#include "formTools.h"

#include "UMainApplication.h"
#include "UMenuManager.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>

namespace plandesk {

QIcon paletteIcon(int image) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 60, 90), plot(90, 150, 90), guide(200, 80, 40);
    p.setPen(QPen(ink, 1.6));
    switch (image) {
    case 0: // guide
        p.setPen(QPen(guide, 2, Qt::DashLine));
        p.drawLine(3, 20, 21, 4);
        break;
    case 2: // plots in a row
        p.setBrush(plot);
        // Left edges at 3, 10 and 17: plots 5 wide with a gap of 2 between them.
        for (int i = 0; i < 3; ++i)
            p.drawRect(3 + i * 7, 8, 5, 9);
        break;
    case 3: // parallel guide
        p.setPen(QPen(guide, 2));
        p.drawLine(3, 16, 21, 4);
        p.drawLine(3, 21, 21, 9);
        break;
    case 4: // perpendicular guide
        p.setPen(QPen(guide, 2));
        p.drawLine(3, 20, 21, 20);
        p.drawLine(12, 20, 12, 3);
        break;
    case 6: // division
        p.setBrush(QColor(230, 210, 150));
        p.drawPolygon(QPolygon({QPoint(3, 5), QPoint(20, 3), QPoint(21, 20), QPoint(5, 21)}));
        break;
    case 8: // rectangular plot
        p.setBrush(plot);
        p.drawRect(5, 6, 14, 12);
        break;
    case 9: // polygonal plot
        p.setBrush(plot);
        p.drawPolygon(QPolygon({QPoint(4, 8), QPoint(14, 3), QPoint(21, 12), QPoint(12, 21), QPoint(4, 17)}));
        break;
    case 10: // next view
    case 11: { // previous view
        // The braces are required: a jump to a later case may not pass over the initialised locals
        // declared here.
        QPainterPath a;
        const bool next = image == 10;
        // One drawing serves both directions by mirroring x: next runs from 4 to 20 with its head
        // drawn back to 14, previous from 20 to 4 with its head back to 10.
        a.moveTo(next ? 4 : 20, 12);
        a.lineTo(next ? 20 : 4, 12);
        p.drawPath(a);
        p.drawLine(next ? 20 : 4, 12, next ? 14 : 10, 6);
        p.drawLine(next ? 20 : 4, 12, next ? 14 : 10, 18);
        break;
    }
    case 12: // measure
        p.drawRect(3, 9, 18, 6);
        for (int x = 6; x < 21; x += 3)
            p.drawLine(x, 9, x, 12);
        break;
    case 13: // redo
    case 14: { // undo
        const bool redo = image == 13;
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock.
        // Redo covers 0 to 180 degrees, the top half; undo covers 90 to 270, the left half. The
        // short line then rises from the arc's right edge (x 19) or left edge (x 5) at mid-height.
        p.drawArc(5, 6, 14, 14, redo ? 0 : 90 * 16, 180 * 16);
        p.drawLine(redo ? 19 : 5, 13, redo ? 19 : 5, 7);
        break;
    }
    case 15: // pan: a hand reduced to a cross of arrows
        p.drawLine(12, 3, 12, 21);
        p.drawLine(3, 12, 21, 12);
        p.drawLine(12, 3, 9, 6);
        p.drawLine(12, 3, 15, 6);
        p.drawLine(12, 21, 9, 18);
        p.drawLine(12, 21, 15, 18);
        break;
    case 17:
    case 18: // 2D / 3D
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 8, QFont::Bold));
        p.drawText(pm.rect(), Qt::AlignCenter, image == 17 ? QStringLiteral("3D") : QStringLiteral("2D"));
        break;
    case 19: // delete
        p.setPen(QPen(QColor(190, 40, 40), 2.4));
        p.drawLine(5, 5, 19, 19);
        p.drawLine(19, 5, 5, 19);
        break;
    case 20: // rotate a plot
        p.setBrush(plot);
        p.drawRect(8, 8, 8, 8);
        p.setBrush(Qt::NoBrush);
        // Starts at 30 degrees and spans 280, so it ends at 310 and leaves an 80 degree opening on
        // the right.
        p.drawArc(3, 3, 18, 18, 30 * 16, 280 * 16);
        break;
    case 21: // columbarium
        p.setBrush(QColor(180, 180, 200));
        p.drawRect(4, 4, 16, 16);
        p.drawLine(4, 10, 20, 10);
        p.drawLine(4, 15, 20, 15);
        p.drawLine(12, 4, 12, 20);
        break;
    // Image 1, the selection tool, has no case of its own and lands here, as does a number with no
    // picture.
    default: { // select: an arrow
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygon({QPoint(6, 3), QPoint(6, 19), QPoint(10, 15), QPoint(13, 21), QPoint(15, 20),
                                QPoint(12, 14), QPoint(18, 14)}));
        break;
    }
    }
    return QIcon(pm);
}

TfrmToolsBase::TfrmToolsBase(QWidget* owner, bool isExpert) : QWidget(owner, Qt::Tool), expert(isExpert) {
    setObjectName(isExpert ? QStringLiteral("frmToolsExpert") : QStringLiteral("frmTools"));
    setWindowTitle(QStringLiteral("Outils"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar = new QToolBar(QStringLiteral("Outils"), this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setIconSize(QSize(22, 22));
    layout->addWidget(bar);
    // Starts pressed; showEvent presses it again and makes selection the active tool each time the
    // palette is shown.
    add("tbtnSelect", QStringLiteral("Sélection"), 1, true, MODE_SELECTION)->setChecked(true);
    add("tbnPan", QStringLiteral("Déplacement de la carte"), 15, false, MODE_PAN);
    add("tbnMesure", QStringLiteral("Outil de mesure"), 12, false, MODE_MESURE);
    add("tbnRotate", QStringLiteral("Outil de rotation d'emplacement"), 20, false, MODE_ROTATION);
    bar->addSeparator();
    if (expert) {
        add("tbtnGuide", QStringLiteral("Création de guide"), 0, true, MODE_CREATION_GUIDE);
        add("tbtnPerpend", QStringLiteral("Création de guide perpendiculaire"), 4, true, MODE_CREATION_PERPENDICULAIRE);
        add("tbtnParallel", QStringLiteral("Création de guide parallèle"), 3, true, MODE_CREATION_PARALLELE);
        add("tbtnCim", QStringLiteral("Création de découpage"), 6, false, MODE_CREATION_DECOUPAGE);
    }
    add("tbsEmplUniq", QStringLiteral("Création d'un emplacement de type polygone"), 9, false, MODE_CREATION_EMPL_UNIQ);
    add("tbtnEmplRectangle", QStringLiteral("Création d'un emplacement de type rectangle"), 8, false,
        MODE_CREATION_EMPL_RECT);
    QToolButton* erase = add("tbtnErase", QStringLiteral("Suppression"), 19, false, 0);
    // Deleting changes both the selection and what can be undone, so the buttons are read again
    // from the plan right after it.
    connect(erase, &QToolButton::clicked, this, [this] {
        if (auto* plan = TKalmoraPlan::instance())
            plan->deleteSelection();
        releaseButtons();
        refreshButtons();
    });
    if (expert) {
        add("tbtBati", QStringLiteral("Création d'un columbarium"), 21, false, MODE_CREATION_BATI);
        add("tbtnEmplLigne", QStringLiteral("Création d'emplacements en ligne"), 2, true, MODE_CREATION_EMPL_LIGNE);
    }
    bar->addSeparator();
    // Builds a one-shot button around a TKalmoraPlan method. The inner handler copies the method
    // pointer, since this lambda is gone once the constructor returns. The button starts disabled,
    // until refreshButtons or enableButtons turns it on.
    auto command = [this](const char* name, const QString& hint, int image, void (TKalmoraPlan::*run)()) {
        QToolButton* b = add(name, hint, image, false, 0);
        b->setCheckable(false);
        b->setEnabled(false);
        connect(b, &QToolButton::clicked, this, [this, run] {
            if (auto* plan = TKalmoraPlan::instance())
                (plan->*run)();
            refreshButtons();
        });
    };
    command("tbnZoomAnt", QStringLiteral("Vue précédente"), 11, &TKalmoraPlan::previousExtent);
    command("tbnZoomSuiv", QStringLiteral("Vue suivante"), 10, &TKalmoraPlan::nextExtent);
    command("tbnUndo", QStringLiteral("Construction précédente"), 14, &TKalmoraPlan::undo);
    command("tbnRedo", QStringLiteral("Construction suivante"), 13, &TKalmoraPlan::redo);
    QToolButton* b3d = add("tbn3D", QStringLiteral("Visualisation en 3 Dimensions"), 17, false, 0);
    b3d->setCheckable(false);
    b3d->setEnabled(false);
    connect(b3d, &QToolButton::clicked, this, [this] { toggle3D(); });
    // Every tool on show: no move handle, and the palette never narrower than its buttons (a
    // tool bar hides what does not fit behind its extension button).
    bar->setMovable(false);
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    // At 25 pixels a button, the expert palette's 18 take 450 of its 467 and the basic one's 12
    // take 300 of its 318; the rest is for the separators. A style that needs more room wins
    // through the size hint, which is read after the spacing and margins are set to zero.
    const QSize size = expert ? QSize(467, 31) : QSize(318, 30);
    setFixedSize(qMax(size.width(), bar->sizeHint().width()), size.height());
}

// Tool 0 means that the button stands for no editor tool: it is not checkable, and the caller
// connects its action.
QToolButton* TfrmToolsBase::add(const char* name, const QString& hint, int image, bool, int tool) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(hint);
    b->setIcon(paletteIcon(image));
    b->setProperty("image", image);
    b->setFixedSize(25, 30);
    b->setCheckable(tool != 0);
    bar->addWidget(b);
    // Names must be unique within a palette: a second button of the same name would replace the
    // first here, and releaseButtons would no longer reach it.
    buttons.insert(b->objectName(), b);
    if (tool != 0)
        connect(b, &QToolButton::clicked, this, [this, b, tool] {
            if (auto* plan = TKalmoraPlan::instance())
                plan->setTool(tool);
            // A click on a checkable button toggles it first, so clicking the active tool would
            // leave it released. Releasing all and then checking this one keeps it pressed.
            releaseButtons();
            b->setChecked(true);
        });
    return b;
}

// May run with null layers, which counts as having no plots. Lookups are checked for null because
// the basic palette lacks some of these names.
void TfrmToolsBase::enableButtons(TLayerDict* layers) {
    const bool plots = layers && layers->contains(QStringLiteral("EMPLACEMENT"));
    // A plan opened read-only keeps only the tools that look at it.
    const TKalmoraPlan* plan = TKalmoraPlan::instance();
    // With no plan at all, editing counts as allowed, and the layers alone decide.
    const bool editing = !(plan && plan->isReadOnly());
    for (const char* n : {"tbtnSelect", "tbnPan", "tbnMesure"})
        if (QToolButton* b = button(QString::fromLatin1(n)))
            b->setEnabled(plots);
    QStringList names{QStringLiteral("tbsEmplUniq"), QStringLiteral("tbnUndo"),
                      QStringLiteral("tbnRedo"), QStringLiteral("tbtnEmplRectangle"),
                      QStringLiteral("tbnRotate")};
    if (expert)
        names << QStringLiteral("tbtnEmplLigne") << QStringLiteral("tbtnGuide") << QStringLiteral("tbtnPerpend")
              << QStringLiteral("tbtnParallel");
    // Undo and redo are switched here by layers and editing alone; a later refreshButtons sets
    // them by the history instead.
    for (const QString& n : names)
        if (QToolButton* b = button(n))
            b->setEnabled(plots && editing);
    // Division depends on the DECOUP1 layer and not on the plots, so it can be available where the
    // plot tools are not.
    if (QToolButton* cim = button(QStringLiteral("tbtnCim")))
        cim->setEnabled(editing && layers && layers->contains(QStringLiteral("DECOUP1")));
    if (!editing) {
        for (const char* n : {"tbtnErase", "tbtBati"})
            if (QToolButton* b = button(QString::fromLatin1(n)))
                b->setEnabled(false);
    } else if (QToolButton* bati = button(QStringLiteral("tbtBati"))) {
        // The columbarium tool needs no layer, only a plan that can be edited. The delete button
        // is left alone in this branch, since refreshButtons decides it from the selection.
        bati->setEnabled(true);
    }
}

// Updates the pressed state without calling setTool. A tool other than selection leaves no button
// pressed.
void TfrmToolsBase::showTool(int tool) {
    releaseButtons();
    if (tool == MODE_SELECTION)
        button(QStringLiteral("tbtnSelect"))->setChecked(true);
}

void TfrmToolsBase::releaseButtons() {
    // setChecked emits toggled but not clicked, so releasing a button doesn't run its tool
    // handler.
    for (QToolButton* b : std::as_const(buttons))
        if (b->isCheckable())
            b->setChecked(false);
}

// These five buttons exist in both palettes, so the lookups go unchecked; renaming one in the
// constructor without changing it here would dereference null.
void TfrmToolsBase::refreshButtons() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan)
        return;
    button(QStringLiteral("tbnZoomSuiv"))->setEnabled(plan->isNextExtentAvailable());
    button(QStringLiteral("tbnZoomAnt"))->setEnabled(plan->isPreviousExtentAvailable());
    button(QStringLiteral("tbnUndo"))->setEnabled(plan->canUndo());
    button(QStringLiteral("tbnRedo"))->setEnabled(plan->canRedo());
    button(QStringLiteral("tbtnErase"))->setEnabled(plan->canDeleteSelection() && !view3D);
}

void TfrmToolsBase::toggle3D() {
    releaseButtons();
    if (auto* plan = TKalmoraPlan::instance())
        plan->setTool(MODE_3D);
    // Without a 3D view the editor stays in 2D and the button keeps its picture.
}

void TfrmToolsBase::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (menuManager) {
        // The two palettes' commands exclude each other: showing one unchecks the other's, and the
        // test beforehand avoids unchecking a command that is already unchecked.
        if (expert) {
            menuManager->setMenuChecked(3, true);
            if (menuManager->isMenuChecked(2))
                menuManager->setMenuChecked(2, false);
        } else {
            if (menuManager->isMenuChecked(3))
                menuManager->setMenuChecked(3, false);
            menuManager->setMenuChecked(2, true);
        }
    }
    button(QStringLiteral("tbn3D"))->setVisible(true);
    button(QStringLiteral("tbn3D"))->setEnabled(true);
    releaseButtons();
    button(QStringLiteral("tbtnSelect"))->setChecked(true);
    if (auto* plan = TKalmoraPlan::instance())
        plan->setTool(MODE_SELECTION);
}

void TfrmToolsBase::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // A palette hidden by the other one's showing was unchecked there already.
    if (menuManager && menuManager->isMenuChecked(expert ? 3 : 2))
        menuManager->setMenuChecked(expert ? 3 : 2, false);
}

void TfrmToolsBase::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Qt sends this event on losing activation as well as on gaining it; only gaining it
    // refreshes, to catch up with what changed in the plan meanwhile.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        refreshButtons();
}

} // namespace plandesk
