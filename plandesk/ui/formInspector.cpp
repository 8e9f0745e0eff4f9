#include "formInspector.h"

#include "Dialogs.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "QVUtils.h"
#include "UDecoup.h"
#include "UError.h"
#include "UMainApplication.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "WinMsg.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace plandesk {

TfrmInspector::TfrmInspector(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmInspector"));
    setWindowTitle(QStringLiteral("Inspecteur"));
    resize(300, 380);
    auto* v = new QVBoxLayout(this);
    lblCount = new QLabel(QStringLiteral("Aucun objet sélectionné"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    v->addWidget(lblCount);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgInspector"));
    v->addWidget(pages);

    auto* plotPage = new QWidget;
    auto* f = new QFormLayout(plotPage);
    auto edit = [&](const char* name, const QString& label, bool readOnly) {
        auto* e = new QLineEdit(plotPage);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        f->addRow(label, e);
        e->installEventFilter(this);
        return e;
    };
    edtNumEmpl = edit("edtNumEmpl", QStringLiteral("Numéro d'emplacement :"), false);
    edtRang = edit("edtRang", QStringLiteral("Identifiant Rang :"), false);
    edtIdCarto = edit("edtIdCarto", QStringLiteral("Identifiant Cartographique :"), true);
    edtOrientation = edit("edtOrientation", QStringLiteral("Orientation :"), false);
    lblSurface = new QLabel(plotPage);
    lblSurface->setObjectName(QStringLiteral("lblSurface"));
    f->addRow(QStringLiteral("Surface :"), lblSurface);
    lblDecoup = new QLabel(plotPage);
    lblDecoup->setObjectName(QStringLiteral("lblDecoup"));
    f->addRow(QStringLiteral("Découpage"), lblDecoup);
    f->addRow(new QLabel(QStringLiteral("Appuyer sur la touche Entrée ou Tab pour enregistrer"), plotPage));
    btnCreateEmpl = new QPushButton(QStringLiteral("Créer l'emplacement dans Kalmora"), plotPage);
    btnCreateEmpl->setObjectName(QStringLiteral("btnCreateEmpl"));
    f->addRow(btnCreateEmpl);
    connect(btnCreateEmpl, &QPushButton::clicked, this, [this] { createInProduct(); });
    connect(edtOrientation, &QLineEdit::textEdited, this, [this] { orientationEdited = true; });
    pages->addTab(plotPage, QStringLiteral("Emplacement"));

    auto* errorPage = new QWidget;
    auto* ev = new QVBoxLayout(errorPage);
    lstErrors = new QListWidget(errorPage);
    lstErrors->setObjectName(QStringLiteral("lstErrors"));
    ev->addWidget(lstErrors);
    pages->addTab(errorPage, QStringLiteral("Erreurs"));
    pages->setTabVisible(0, false);
}

TfrmInspector::~TfrmInspector() = default;

double TfrmInspector::viewRotation() const {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    return plan && plan->viewer() ? plan->viewer()->RotationAngle() * 180.0 / std::numbers::pi : 0.0;
}

QString TfrmInspector::shownOrientation(double stored, double rotation) {
    long shown = std::lround(stored - rotation);
    while (shown < 0)
        shown += 360;
    return QString::number(shown % 360);
}

double TfrmInspector::storedOrientation(double stored, double rotation, const QString& shown, bool edited) {
    if (!edited)
        return stored;
    double v = QVUtils::StrToFloatAnySeparator(shown) + rotation;
    v = std::fmod(v, 360.0);
    return v < 0 ? v + 360.0 : v;
}

void TfrmInspector::showNothing() {
    place.reset();
    lblCount->setText(QStringLiteral("Aucun objet sélectionné"));
    pages->setTabVisible(0, false);
}

void TfrmInspector::showPlace(TPlace& p, int selectedCount) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    lblCount->setText(selectedCount == 1 ? QStringLiteral("1 objet sélectionné")
                                         : QString::number(selectedCount) + QStringLiteral(" objets sélectionnés"));
    place.reset();
    if (selectedCount != 1 || !p.getShape() || !plan)
        return showNothing(), lblCount->setText(QString::number(selectedCount) + QStringLiteral(" objets sélectionnés"));
    place = std::make_unique<TPlace>();
    place->initPlace(p.getShape(), plan->getErrors(), plan->layers(), plan->getBddRequest(), plan->getUserContext(),
                     0, 0, plan->getUndoRedo());
    edtNumEmpl->setText(place->getName());
    edtRang->setText(place->getRank());
    edtIdCarto->setText(place->getIdCarto());
    storedAngle = place->getOrientation();
    edtOrientation->setText(shownOrientation(storedAngle, viewRotation()));
    orientationEdited = false;
    lblSurface->setText(QString::number(place->getArea(), 'f', 2) + QStringLiteral(" m²"));
    lblDecoup->setText(place->getDecoup1() + u' ' + place->getDecoup2());
    pages->setTabVisible(0, true);
    pages->setCurrentIndex(0);
}

void TfrmInspector::showDecoup(TDecoup& d, int selectedCount) {
    place.reset();
    pages->setTabVisible(0, false);
    lblCount->setText(QString::number(selectedCount) + QStringLiteral(" sélectionné") + QStringLiteral(" : ") +
                      d.getCode());
}

void TfrmInspector::showErrors(TError& e) {
    lstErrors->clear();
    lstErrors->addItems(e.getMessages());
    if (e.hasErrors())
        pages->setCurrentIndex(1);
}

bool TfrmInspector::saveEntity() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!place || !plan)
        return false;
    if (edtNumEmpl->text().trimmed().isEmpty()) {
        dialogs::MessageDlg(QStringLiteral("Le numéro de l'emplacement ne peut pas être vide"), dialogs::mtWarning,
                            {dialogs::mbOK}, 0, this);
        return false;
    }
    const double orientation = storedOrientation(storedAngle, viewRotation(), edtOrientation->text(), orientationEdited);
    QStringList codes;
    for (int i = 1; i <= 5; ++i)
        codes << place->getDecoup(i);
    place->setAttributes(edtNumEmpl->text().trimmed(), edtRang->text().trimmed(), codes, place->getAltitude(),
                         place->getHeight(), place->getPlotLength(), place->getPlotWidth(), orientation);
    const bool ok = place->savePlace(true);
    if (!ok)
        showErrors(*plan->getErrors());
    storedAngle = place->getOrientation();
    orientationEdited = false;
    edtOrientation->setText(shownOrientation(storedAngle, viewRotation()));
    return ok;
}

void TfrmInspector::createInProduct() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!place || !plan)
        return;
    waitingRow = TKalmoraPlan::rowOf(*place);
    winmsg::SendMessage(plan->getMsgHandle(), kMsgNewPlots, 1, 1);
}

QString TfrmInspector::takeWaitingRow() {
    return std::exchange(waitingRow, QString());
}

bool TfrmInspector::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) && place)
            saveEntity();
    }
    return QWidget::eventFilter(o, e);
}

void TfrmInspector::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (menuManager)
        menuManager->setMenuChecked(4, true);
}

void TfrmInspector::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (menuManager)
        menuManager->setMenuChecked(4, false);
}

} // namespace plandesk
