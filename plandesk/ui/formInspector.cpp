#include "formInspector.h"

#include "Dialogs.h"
#include "GisLayerVector.h"
#include "GisShape.h"
#include "GisViewerWnd.h"
#include "QVUtils.h"
#include "UBddRequest.h"
#include "UDecoup.h"
#include "UError.h"
#include "UMainApplication.h"
#include "UMenuManager.h"
#include "UPlace.h"
#include "UUserContext.h"
#include "WinMsg.h"
#include "formControlCoherence.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace plandesk {

namespace {

QLabel* linkLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

QString cemeteryName(const QString& code) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (plan && plan->cemeteryNames())
        if (const QString* n = plan->cemeteryNames()->getItem(code))
            return *n;
    return {};
}

// The name a layer is shown by: its alias, else its own name.
QString shownName(const QString& kind) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    TAppLayer* a = plan ? appLayerOf(plan->layers(), kind) : nullptr;
    if (!a)
        return {};
    if (!a->getAlias().isEmpty() || !a->getLayer())
        return a->getAlias();
    return a->getLayer()->Name;
}

} // namespace

TfrmInspector::TfrmInspector(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmInspector"));
    setWindowTitle(QStringLiteral("Inspecteur"));
    resize(300, 420);
    auto* v = new QVBoxLayout(this);
    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pgInspector"));
    v->addWidget(pages);

    auto* objectPage = new QWidget;
    auto* ov = new QVBoxLayout(objectPage);
    LblSelectObjet = new QLabel(QStringLiteral("Aucun objet sélectionné"), objectPage);
    LblSelectObjet->setObjectName(QStringLiteral("LblSelectObjet"));
    LblSelectObjet->setAlignment(Qt::AlignCenter);
    QFont bold = LblSelectObjet->font();
    bold.setBold(true);
    LblSelectObjet->setFont(bold);
    ov->addWidget(LblSelectObjet);
    pages->addTab(objectPage, QStringLiteral("Objet"));

    auto* plotPage = new QWidget;
    auto* f = new QFormLayout(plotPage);
    auto edit = [this](QWidget* page, QFormLayout* form, const char* name, const QString& label,
                       bool readOnly) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        e->setMaxLength(50);
        e->setToolTip(QStringLiteral("Appuyer sur la touche Entrée ou Tab pour enregistrer"));
        form->addRow(label, e);
        e->installEventFilter(this);
        return e;
    };
    edtNumEmpl = edit(plotPage, f, "edtNumEmpl", QStringLiteral("Numéro d'emplacement :"), false);
    edtRang = edit(plotPage, f, "edtRang", QStringLiteral("Identifiant Rang :"), false);
    edtIdCarto =
        edit(plotPage, f, "edtIdCarto", QStringLiteral("Identifiant Cartographique :"), true);
    edtOrientation = edit(plotPage, f, "edtOrientation", QStringLiteral("Orientation :"), false);
    edtOrientation->setMaxLength(3);
    lblSurface = new QLabel(plotPage);
    lblSurface->setObjectName(QStringLiteral("lblSurface"));
    f->addRow(QStringLiteral("Surface :"), lblSurface);
    lblDecoup = new QLabel(plotPage);
    lblDecoup->setObjectName(QStringLiteral("lblDecoup"));
    f->addRow(QStringLiteral("Découpage"), lblDecoup);
    f->addRow(new QLabel(QStringLiteral("Appuyer sur la touche Entrée ou Tab pour enregistrer"),
                         plotPage));
    btnCreateEmpl = new QPushButton(QStringLiteral("Créer l'emplacement dans Kalmora"), plotPage);
    btnCreateEmpl->setObjectName(QStringLiteral("btnCreateEmpl"));
    f->addRow(btnCreateEmpl);
    connect(btnCreateEmpl, &QPushButton::clicked, this, [this] { createInProduct(); });
    connect(edtOrientation, &QLineEdit::textEdited, this, [this] { orientationEdited = true; });
    pages->addTab(plotPage, QStringLiteral("Emplacement"));

    auto* decoupPage = new QWidget;
    auto* dv = new QVBoxLayout(decoupPage);
    auto* ident = new QGroupBox(decoupPage);
    auto* df = new QFormLayout(ident);
    EdtIdentDecoup =
        edit(ident, df, "EdtIdentDecoup", QStringLiteral("Identifiant unique :"), false);
    EdtLibelle = edit(ident, df, "EdtLibelle", QStringLiteral("Libellé :"), false);
    dv->addWidget(ident);
    auto* parents = new QGroupBox(decoupPage);
    auto* pv = new QVBoxLayout(parents);
    lblLstCim = new QLabel(parents);
    lblLstCim->setObjectName(QStringLiteral("lblLstCim"));
    lblLstCim->setFont(bold);
    lbxCim = new QListWidget(parents);
    lbxCim->setObjectName(QStringLiteral("lbxCim"));
    pv->addWidget(lblLstCim);
    pv->addWidget(lbxCim);
    auto* pf = new QFormLayout;
    for (int i = 0; i < 4; ++i) {
        LblDecoupLib[i] = new QLabel(parents);
        LblDecoupLib[i]->setObjectName(QStringLiteral("LblDecoupLib%1").arg(i + 1));
        LblDecoupValDec[i] = linkLabel(parents, QStringLiteral("LblDecoupValDec%1").arg(i + 1));
        LblDecoupValDec[i]->installEventFilter(this);
        pf->addRow(LblDecoupLib[i], LblDecoupValDec[i]);
    }
    pv->addLayout(pf);
    dv->addWidget(parents);
    auto* children = new QGroupBox(decoupPage);
    auto* cv = new QVBoxLayout(children);
    LblNbDecoup = new QLabel(children);
    LblNbDecoup->setObjectName(QStringLiteral("LblNbDecoup"));
    LblNbDecoup->setFont(bold);
    LblTypDecoup = new QLabel(children);
    LblTypDecoup->setObjectName(QStringLiteral("LblTypDecoup"));
    LblTypDecoup->hide();
    lbxDecoup = new QListWidget(children);
    lbxDecoup->setObjectName(QStringLiteral("lbxDecoup"));
    lbxDecoup->setSortingEnabled(true);
    cv->addWidget(LblNbDecoup);
    cv->addWidget(LblTypDecoup);
    cv->addWidget(lbxDecoup);
    dv->addWidget(children);
    auto* geometry = new QGroupBox(decoupPage);
    auto* gf = new QFormLayout(geometry);
    LblIdGeomDecoupVal = new QLabel(geometry);
    LblIdGeomDecoupVal->setObjectName(QStringLiteral("LblIdGeomDecoupVal"));
    LblSurfDecoupVal = new QLabel(geometry);
    LblSurfDecoupVal->setObjectName(QStringLiteral("LblSurfDecoupVal"));
    gf->addRow(QStringLiteral("Identifiant géométrique :"), LblIdGeomDecoupVal);
    gf->addRow(QStringLiteral("Surface :"), LblSurfDecoupVal);
    dv->addWidget(geometry);
    pages->addTab(decoupPage, QStringLiteral("Découpage"));
    connect(lbxCim, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        selectLater(QStringLiteral("DECOUP1"), item->data(Qt::UserRole).toString());
    });
    connect(lbxDecoup, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!LblTypDecoup->text().isEmpty())
            selectLater(LblTypDecoup->text(), item->text());
    });

    auto* documentPage = new QWidget;
    auto* docv = new QVBoxLayout(documentPage);
    grpProjet = new QGroupBox(QStringLiteral("Projet"), documentPage);
    grpProjet->setObjectName(QStringLiteral("grpProjet"));
    auto* projf = new QFormLayout(grpProjet);
    LblPathProject = new QLabel(grpProjet);
    LblPathProject->setObjectName(QStringLiteral("LblPathProject"));
    LblPathProject->setWordWrap(true);
    LblPathProject->setTextInteractionFlags(Qt::TextSelectableByMouse);
    projf->addRow(QStringLiteral("Chemin :"), LblPathProject);
    docv->addWidget(grpProjet);
    docv->addStretch();
    pages->addTab(documentPage, QStringLiteral("Document"));

    auto* errorPage = new QWidget;
    auto* ev = new QVBoxLayout(errorPage);
    lstErrors = new QListWidget(errorPage);
    lstErrors->setObjectName(QStringLiteral("lstErrors"));
    ev->addWidget(lstErrors);
    btnAnomalie = new QPushButton(QStringLiteral("Inspecter les anomalies"), errorPage);
    btnAnomalie->setObjectName(QStringLiteral("btnAnomalie"));
    ev->addWidget(btnAnomalie);
    connect(btnAnomalie, &QPushButton::clicked, this, [] {
        if (TKalmoraPlan* plan = TKalmoraPlan::instance())
            plan->toggleAnomalies();
    });
    pages->addTab(errorPage, QStringLiteral("Erreurs"));
    showOnly(PageObject);
}

TfrmInspector::~TfrmInspector() = default;

void TfrmInspector::setProjectPath(const QString& path) {
    LblPathProject->setText(path);
}

double TfrmInspector::viewRotation() const {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    return plan && plan->viewer() ? plan->viewer()->RotationAngle() * 180.0 / std::numbers::pi
                                  : 0.0;
}

QString TfrmInspector::shownOrientation(double stored, double rotation) {
    long shown = std::lround(stored - rotation);
    while (shown < 0)
        shown += 360;
    return QString::number(shown % 360);
}

double TfrmInspector::storedOrientation(double stored, double rotation, const QString& shown,
                                        bool edited) {
    if (!edited)
        return stored;
    double v = QVUtils::StrToFloatAnySeparator(shown) + rotation;
    v = std::fmod(v, 360.0);
    return v < 0 ? v + 360.0 : v;
}

QString TfrmInspector::cemeteryCode(const QString& shown) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (plan && plan->cemeteryNames())
        for (const QString& code : plan->cemeteryNames()->getSortedKeys())
            if (const QString* n = plan->cemeteryNames()->getItem(code);
                n && n->compare(shown, Qt::CaseInsensitive) == 0)
                return code;
    return shown;
}

void TfrmInspector::showOnly(Page page) {
    for (Page p : {PageObject, PagePlace, PageDecoup})
        pages->setTabVisible(p, p == page);
    pages->setCurrentIndex(page);
}

void TfrmInspector::clearFields() {
    LblSelectObjet->setText(QStringLiteral("Aucun objet sélectionné"));
    for (QLineEdit* e :
         {edtNumEmpl, edtRang, edtIdCarto, edtOrientation, EdtIdentDecoup, EdtLibelle})
        e->clear();
    for (QLabel* l :
         {lblSurface, lblDecoup, LblNbDecoup, LblTypDecoup, LblIdGeomDecoupVal, LblSurfDecoupVal})
        l->clear();
    for (int i = 0; i < 4; ++i) {
        LblDecoupLib[i]->clear();
        LblDecoupValDec[i]->clear();
    }
    lblLstCim->clear();
    lbxCim->clear();
    lbxDecoup->clear();
    lstErrors->clear();
}

void TfrmInspector::showNothing() {
    place.reset();
    decoup.reset();
    btnCreateEmpl->setEnabled(false);
    clearFields();
    showOnly(PageObject);
}

void TfrmInspector::showPlace(TPlace& p, int selectedCount) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    // p may be the plot shown now: its shape is taken before that plot goes.
    gis::TGIS_Shape* shape = p.getShape();
    place.reset();
    decoup.reset();
    clearFields();
    btnCreateEmpl->setEnabled(false);
    if (selectedCount != 1 || !shape || !plan) {
        showOnly(PageObject);
        if (selectedCount > 1)
            LblSelectObjet->setText(QString::number(selectedCount) +
                                    QStringLiteral(" objets sélectionnés"));
        return;
    }
    place = std::make_unique<TPlace>();
    place->initPlace(shape, plan->getErrors(), plan->layers(), plan->getBddRequest(),
                     plan->getUserContext(), 0, 0, plan->getUndoRedo());
    edtNumEmpl->setText(place->getName());
    edtRang->setText(place->getRank());
    edtIdCarto->setText(place->getIdCarto());
    storedAngle = place->getOrientation();
    edtOrientation->setText(shownOrientation(storedAngle, viewRotation()));
    orientationEdited = false;
    lblSurface->setText(QString::number(place->getArea(), 'f', 2) + QStringLiteral(" m²"));
    lblDecoup->setText(place->getDecoup1() + u' ' + place->getDecoup2());
    applyCemeteryRotation(place->getDecoup1());
    LblSelectObjet->setText(QStringLiteral("1 objet sélectionné"));
    btnCreateEmpl->setEnabled(true);
    showOnly(PagePlace);
}

void TfrmInspector::showDecoup(TDecoup& d, int selectedCount) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    gis::TGIS_Shape* shape = d.getShape();
    place.reset();
    decoup.reset();
    clearFields();
    btnCreateEmpl->setEnabled(false);
    if (!plan || !shape)
        return showOnly(PageObject);
    decoup = std::make_unique<TDecoup>();
    decoup->setErrors(plan->getErrors());
    decoup->initDecoup(shape, plan->layers(), plan->getBddRequest(), plan->getUserContext(),
                       plan->getUndoRedo());
    const QString kind = decoup->getKind();
    const QString alias = shownName(kind);
    showOnly(PageDecoup);
    pages->setTabText(PageDecoup, alias);
    const bool cemetery = kind == QLatin1String("DECOUP1");
    lblLstCim->setVisible(cemetery);
    lbxCim->setVisible(cemetery);
    for (int i = 0; i < 4; ++i) {
        LblDecoupLib[i]->setVisible(!cemetery);
        LblDecoupValDec[i]->setVisible(!cemetery);
    }
    // A code the product database already knows is not renamed here.
    TBddRequest* request = plan->getBddRequest();
    EdtIdentDecoup->setEnabled(!(request && !decoup->getCode().isEmpty() &&
                                 request->isIndexed({decoup->getCode()}, kind)));
    EdtIdentDecoup->setText(decoup->getCode());
    EdtLibelle->setText(decoup->getLabel());
    LblIdGeomDecoupVal->setText(QString::number(decoup->getShapeId()));
    LblSurfDecoupVal->setText(QString::number(decoup->getArea(), 'f', 2) + QStringLiteral(" m²"));

    const auto parentDivisions = decoup->getParentDivisions();
    if (cemetery) {
        const int n = int(parentDivisions.size());
        lblLstCim->setText(n == 0   ? QStringLiteral("Aucun cimetière")
                           : n == 1 ? QStringLiteral("1 cimetière")
                                    : QString::number(n) + QStringLiteral(" cimetières"));
        int selected = 0;
        for (const auto& c : parentDivisions) {
            const QString name = cemeteryName(c->getCode());
            const QString shown = !name.isEmpty()            ? name
                                  : !c->getLabel().isEmpty() ? c->getLabel()
                                                             : c->getCode();
            auto* item = new QListWidgetItem(shown, lbxCim);
            item->setData(Qt::UserRole, c->getCode());
            if (c->getCode() == decoup->getCode())
                selected = lbxCim->count() - 1;
        }
        if (lbxCim->count() > 0) {
            lbxCim->setCurrentRow(selected);
            applyCemeteryRotation(lbxCim->item(selected)->data(Qt::UserRole).toString());
        }
    } else {
        for (int i = 0; i < 4 && i < int(parentDivisions.size()); ++i) {
            const TDecoup& p = *parentDivisions[size_t(i)];
            LblDecoupLib[i]->setText(shownName(p.getKind()) + QStringLiteral(" :"));
            const QString name = i == 0 ? cemeteryName(p.getCode()) : QString();
            LblDecoupValDec[i]->setText(i == 0 ? (name.isEmpty() ? p.getLabel() : name)
                                               : p.getCode());
        }
    }

    QString childAlias, childKind;
    int childCount = 0;
    for (const auto& c : decoup->getChildDivisions()) {
        lbxDecoup->addItem(c->getCode());
        childKind = c->getKind();
        childAlias = shownName(childKind);
        ++childCount;
    }
    for (const auto& c : decoup->getChildPlaces()) {
        lbxDecoup->addItem(c->getIdCarto());
        childKind = QStringLiteral("EMPLACEMENT");
        childAlias = shownName(childKind);
        ++childCount;
    }
    LblTypDecoup->setText(childKind);
    LblNbDecoup->setText(childCount == 0   ? QString()
                         : childCount == 1 ? QStringLiteral("1 objet ") + childAlias
                                           : QString::number(childCount) +
                                                 QStringLiteral(" objets ") + childAlias);
    LblSelectObjet->setText(selectedCount == 1
                                ? QStringLiteral("1 ") + alias + QStringLiteral(" sélectionné")
                            : selectedCount > 1 ? QString::number(selectedCount) +
                                                      QStringLiteral(" objets sélectionnés")
                                                : QStringLiteral("Aucun objet sélectionné"));
}

void TfrmInspector::showErrors(TError& e) {
    lstErrors->clear();
    lstErrors->addItems(e.getMessages());
    if (e.hasErrors())
        pages->setCurrentIndex(PageErrors);
}

bool TfrmInspector::saveEntity() {
    if (place)
        return savePlace();
    if (decoup)
        return saveDecoup();
    return false;
}

bool TfrmInspector::savePlace() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan)
        return false;
    if (edtNumEmpl->text().trimmed().isEmpty()) {
        dialogs::MessageDlg(QStringLiteral("Le numéro de l'emplacement ne peut pas être vide"),
                            dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        return false;
    }
    const double orientation =
        storedOrientation(storedAngle, viewRotation(), edtOrientation->text(), orientationEdited);
    QStringList codes;
    for (int i = 1; i <= 5; ++i)
        codes << place->getDecoup(i);
    place->setAttributes(edtNumEmpl->text().trimmed(), edtRang->text().trimmed(), codes,
                         place->getAltitude(), place->getHeight(), place->getPlotLength(),
                         place->getPlotWidth(), orientation);
    const bool ok = place->savePlace(true);
    if (!ok)
        showErrors(*plan->getErrors());
    storedAngle = place->getOrientation();
    orientationEdited = false;
    edtOrientation->setText(shownOrientation(storedAngle, viewRotation()));
    if (plan->anomalies() && plan->anomalies()->isVisible())
        plan->anomalies()->refresh();
    return ok;
}

bool TfrmInspector::saveDecoup() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan)
        return false;
    decoup->setCode(EdtIdentDecoup->text());
    decoup->setLabel(EdtLibelle->text());
    bool ok = decoup->saveDecoup();
    if (!ok) {
        if (decoup->getErrors())
            showErrors(*decoup->getErrors());
    } else if (gis::TGIS_Shape* shape = decoup->getShape()) {
        // The saved division's plots are checked; a refusal asks what to do with them.
        ok = plan->divisionCheck(shape, decoup->getKind(), true);
    }
    if (plan->anomalies() && plan->anomalies()->isVisible())
        plan->anomalies()->refresh();
    return ok;
}

void TfrmInspector::applyCemeteryRotation(const QString& code) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan || !plan->getUserContext() || !plan->viewer())
        return;
    gis::TGIS_ViewerWnd* viewer = plan->viewer();
    const double r =
        plan->getUserContext()->getRotationForCemetery(code) * std::numbers::pi / 180.0;
    if (std::abs(r - viewer->RotationAngle()) <= 0.0001)
        return;
    TAppLayer* cemeteries = appLayerOf(plan->layers(), QStringLiteral("DECOUP1"));
    if (!cemeteries || !cemeteries->getLayer())
        return;
    for (gis::TGIS_Shape* s : cemeteries->getLayer()->Loop())
        if (cemeteries->text(*s, QStringLiteral("NOM")) == code) {
            const gis::TGIS_Extent e = s->ProjectedExtent();
            viewer->SetRotationPoint({(e.XMin + e.XMax) / 2, (e.YMin + e.YMax) / 2});
            viewer->SetRotationAngle(r);
            viewer->InvalidateWholeMap();
            return;
        }
}

void TfrmInspector::selectLater(const QString& kind, const QString& key) {
    QTimer::singleShot(0, this, [kind, key] {
        if (TKalmoraPlan* plan = TKalmoraPlan::instance())
            plan->selectByKey(kind, key);
    });
}

void TfrmInspector::createInProduct() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    waitingRow.clear();
    if (!place || !plan || plan->getMsgHandle() == 0)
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
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) &&
            (place || decoup))
            saveEntity();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 4; ++i)
            if (o == LblDecoupValDec[i] && !LblDecoupValDec[i]->text().isEmpty()) {
                const QString text = LblDecoupValDec[i]->text();
                selectLater(QStringLiteral("DECOUP%1").arg(i + 1),
                            i == 0 ? cemeteryCode(text) : text);
            }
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
