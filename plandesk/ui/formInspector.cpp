/*
 * Builds the tabbed inspector window, fills it from the selected plot or division, and writes
 * edited fields back. showPlace and showDecoup take the shape from the object they are given and
 * build the window's own TPlace or TDecoup on it, so at most one of place and decoup is set. The
 * event filter turns keys, focus changes and clicks on link labels into saves and selections.
 * saveEntity picks the save to run, and its saving flag stops a save from starting another. The
 * orientation depends on the view's rotation, so the view must be turned before that field is
 * filled.
 */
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
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>
#include <tuple>

namespace plandesk {

namespace {

// A QLabel has no clicked signal, so the caller must also install the window's event filter on the
// label. Without it the label looks like a link but does nothing.
QLabel* linkLabel(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// Returns an empty string when there is no plan, no name table or no entry for the code. Callers
// test for that and show the code or a label instead. cemeteryCode does the reverse lookup.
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
    // Without a layer object the alias is returned even when empty. Callers read an empty result
    // as a level the project does not have and leave its caption blank.
    if (!a->getAlias().isEmpty() || !a->getLayer())
        return a->getAlias();
    return a->getLayer()->Name;
}

// The system's shortest text of a number, with its own decimal separator.
QString systemNumber(double v) {
    // Replaces the point with the system's separator, so 12.5 reads 12,5 on a French system.
    return QVUtils::floatToStrDot(v).replace(u'.', QLocale::system().decimalPoint());
}

QString areaText(double area) {
    return systemNumber(QVUtils::roundTo(2, area)) + QStringLiteral(" m²");
}

// A number typed in an edit; empty is the given default.
double typedNumber(const QLineEdit* e, double empty) {
    // Trimmed first, so a field holding only spaces counts as empty and yields the default rather
    // than going to the converter.
    const QString t = e->text().trimmed();
    return t.isEmpty() ? empty : QVUtils::StrToFloatAnySeparator(t);
}

} // namespace

// Tabs must be added in the order of the Page enum, because showOnly, showErrors and showEvent use
// its values as tab indexes. The Qt parents own the widgets, so the member pointers are never
// deleted here. Pages are created without a parent and get one from addTab.
TfrmInspector::TfrmInspector(QWidget* owner) : QWidget(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frmInspector"));
    setWindowTitle(QStringLiteral("Inspecteur"));
    resize(310, 600);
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

    // Makes one captioned text field and puts it under the window's event filter, which is what
    // makes Enter and Tab save. Used for the identity fields of both the plot and the division
    // page.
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
    auto* plotPage = new QWidget;
    auto* plv = new QVBoxLayout(plotPage);
    auto* identity = new QGroupBox(plotPage);
    auto* idf = new QFormLayout(identity);
    EdtIdentEmpl = edit(identity, idf, "EdtIdentEmpl", QStringLiteral("Numéro d'emplacement :"), false);
    EdtIdentRgEmpl = edit(identity, idf, "EdtIdentRgEmpl", QStringLiteral("Identifiant Rang :"), false);
    // The form layout creates the caption itself when given a string, so it has to be asked for
    // the label. Hiding the edit alone would leave the caption visible.
    LblIdentRgEmpl = qobject_cast<QLabel*>(idf->labelForField(EdtIdentRgEmpl));
    // The row identifier is kept and saved but not shown.
    LblIdentRgEmpl->hide();
    EdtIdentRgEmpl->hide();
    LblIDCARTOEmpl = new QLabel(identity);
    LblIDCARTOEmpl->setObjectName(QStringLiteral("LblIDCARTOEmpl"));
    idf->addRow(QStringLiteral("Identifiant Cartographique :"), LblIDCARTOEmpl);
    LblConstruct = new QLabel(QStringLiteral("Identifiant Construction :"), identity);
    LblIDCONSTRUCT = new QLabel(identity);
    LblIDCONSTRUCT->setObjectName(QStringLiteral("LblIDCONSTRUCT"));
    idf->addRow(LblConstruct, LblIDCONSTRUCT);
    plv->addWidget(identity);

    auto* divisions = new QGroupBox(plotPage);
    // The layout is kept in a member because showPlace hides whole rows through it, caption and
    // value together.
    auto* dvf = divisionRows = new QFormLayout(divisions);
    // Index i stands for layer kind DECOUP(i+1): row 0 is DECOUP1, row 4 is DECOUP5. showPlace,
    // savePlace and the click handling all rely on this offset.
    for (int i = 0; i < 5; ++i) {
        LblDecoup[i] = new QLabel(divisions);
        LblDecoup[i]->setObjectName(QStringLiteral("LblDecoup%1").arg(i + 1));
        LblDecoupVal[i] = linkLabel(divisions, QStringLiteral("LblDecoupVal%1").arg(i + 1));
        LblDecoupVal[i]->installEventFilter(this);
        dvf->addRow(LblDecoup[i], LblDecoupVal[i]);
    }
    LblDecoupBATI = new QLabel(divisions);
    LblDecoupBATI->setObjectName(QStringLiteral("LblDecoupBATI"));
    LblBatiVal = linkLabel(divisions, QStringLiteral("LblBatiVal"));
    LblBatiVal->installEventFilter(this);
    dvf->addRow(LblDecoupBATI, LblBatiVal);
    plv->addWidget(divisions);

    pnlGeometry = new QGroupBox(plotPage);
    auto* gmf = new QFormLayout(pnlGeometry);
    LblIdentGeom = new QLabel(pnlGeometry);
    LblIdentGeom->setObjectName(QStringLiteral("LblIdentGeom"));
    gmf->addRow(QStringLiteral("Identifiant géométrique :"), LblIdentGeom);
    LblSurface = new QLabel(pnlGeometry);
    LblSurface->setObjectName(QStringLiteral("LblSurface"));
    gmf->addRow(QStringLiteral("Surface :"), LblSurface);
    // A measure: the edit, then its unit.
    auto measure = [&](const char* name, const QString& label, int maxLength, const QString& unit) {
        // The edit and its unit share a container widget, and it is the container that forms the
        // layout's field. The caption is therefore looked up by row, and hiding a measure means
        // hiding the edit's parent, as showEvent does.
        auto* row = new QWidget(pnlGeometry);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        auto* e = new QLineEdit(row);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->setToolTip(QStringLiteral("Appuyer sur la touche Entrée ou Tab pour enregistrer"));
        e->installEventFilter(this);
        h->addWidget(e);
        h->addWidget(new QLabel(unit, row));
        gmf->addRow(label, row);
        return std::pair{qobject_cast<QLabel*>(gmf->labelForField(row)), e};
    };
    const QString metres = QStringLiteral("m");
    std::tie(LblAltitude, EdtAltitude) = measure("EdtAltitude", QStringLiteral("Altitude :"), 7, metres);
    std::tie(LblHauteur, EdtHauteur) = measure("EdtHauteur", QStringLiteral("Hauteur :"), 6, metres);
    // Only the edit is kept for these three, since their rows are never hidden separately.
    // Altitude and height also keep their captions for showEvent.
    EdtLongueur = measure("EdtLongueur", QStringLiteral("Longueur :"), 6, metres).second;
    EdtLargeur = measure("EdtLargeur", QStringLiteral("Largeur : "), 6, metres).second;
    EdtOrientation = measure("EdtOrientation", QStringLiteral("Orientation :"), 3, QStringLiteral("°N")).second;
    plv->addWidget(pnlGeometry);
    BtnCreateEmpl = new QPushButton(QStringLiteral("Créer l'emplacement dans Kalmora"), plotPage);
    BtnCreateEmpl->setObjectName(QStringLiteral("BtnCreateEmpl"));
    plv->addWidget(BtnCreateEmpl);
    plv->addStretch();
    connect(BtnCreateEmpl, &QPushButton::clicked, this, [this] { createInProduct(); });
    // textEdited fires for the user's typing but not for setText, so filling the field in
    // showPlace does not mark it as edited. savePlace needs that difference to leave an untouched
    // angle exactly as stored.
    connect(EdtOrientation, &QLineEdit::textEdited, this, [this] { orientationEdited = true; });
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
    // This label is never seen. It stores the layer kind of the objects in lbxDecoup, which the
    // list's click handler needs along with the item's text.
    LblTypDecoup = new QLabel(children);
    LblTypDecoup->setObjectName(QStringLiteral("LblTypDecoup"));
    LblTypDecoup->hide();
    lbxDecoup = new QListWidget(children);
    lbxDecoup->setObjectName(QStringLiteral("lbxDecoup"));
    // The list sorts its items, so a row number says nothing about the order in which showDecoup
    // added them. The click handler uses the item's text as the key.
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
    // The item shows a cemetery's name, so its code travels in Qt::UserRole and is the key used
    // for the selection.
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
    dialogs::FitToScreen(this);
}

// Defined here, where TPlace and TDecoup are complete types. The header only declares them, and
// unique_ptr cannot delete an incomplete type.
TfrmInspector::~TfrmInspector() = default;

void TfrmInspector::setProjectPath(const QString& path) {
    LblPathProject->setText(path);
}

// The viewer's angle is in radians and the result is in degrees, the unit of the orientations.
// Without a plan or a viewer it is 0, so orientations then show as stored.
double TfrmInspector::viewRotation() const {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    return plan && plan->viewer() ? plan->viewer()->RotationAngle() * 180.0 / std::numbers::pi
                                  : 0.0;
}

QString TfrmInspector::shownOrientation(double stored, double rotation) {
    // Stored 30 with the view at 45 gives -15, shown as 345. Halves go to the even neighbour under
    // the default rounding mode: 12.5 shows 12 and 13.5 shows 14.
    const double v = std::nearbyint(stored - rotation); // ties to even
    return QVUtils::floatToStrDot(v < 0 ? 360 - std::fabs(v) : v);
}

double TfrmInspector::storedOrientation(double stored, double rotation, const QString& shown,
                                        bool edited) {
    // The shown text is rounded, so converting it back would lose the fraction. A stored 12.4
    // shows as 12 and must still be saved as 12.4 when nobody touched the field.
    if (!edited)
        return stored;
    // An emptied field becomes -1, the value showPlace displays as a blank.
    if (shown.trimmed().isEmpty())
        return -1;
    double v = QVUtils::StrToFloatAnySeparator(shown) + rotation;
    // fmod keeps the sign of its first operand, hence the correction on the next line. Shown 345
    // with rotation 45 gives 390, then 30; shown 10 with rotation -30 gives -20, then 340.
    v = std::fmod(v, 360.0);
    return v < 0 ? v + 360.0 : v;
}

bool TfrmInspector::acceptsDecimalChar(const QString& text, QChar c) {
    if (c.isDigit())
        return true;
    // Both separators are refused once the text holds a point. Looking for the point is enough for
    // typed text, because filterNumericKey inserts a typed comma as a point.
    if (c == u'.' || c == u',')
        return !text.contains(u'.');
    // A minus sign is taken only as the first character of an empty field.
    if (c == u'-')
        return text.isEmpty();
    return false;
}

bool TfrmInspector::acceptsNumberChar(QChar c) {
    return c.isDigit() || c == u'.';
}

// Compares names without regard to case and returns the first match in key order, so of two codes
// sharing a name the earlier key wins. Text matching no name comes back unchanged, which lets
// callers pass a label that already shows a code.
QString TfrmInspector::cemeteryCode(const QString& shown) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (plan && plan->cemeteryNames())
        for (const QString& code : plan->cemeteryNames()->getSortedKeys())
            if (const QString* n = plan->cemeteryNames()->getItem(code);
                n && n->compare(shown, Qt::CaseInsensitive) == 0)
                return code;
    return shown;
}

// Only the three selection pages are switched. The Document and Erreurs tabs keep their
// visibility, but the current tab always moves to the page asked for.
void TfrmInspector::showOnly(Page page) {
    for (Page p : {PageObject, PagePlace, PageDecoup})
        pages->setTabVisible(p, p == page);
    pages->setCurrentIndex(page);
}

// Also empties the error list, so messages from a failed save last until another object is shown
// or the selection goes. The project path stays because it does not depend on the selection.
void TfrmInspector::clearFields() {
    LblSelectObjet->setText(QStringLiteral("Aucun objet sélectionné"));
    for (QLineEdit* e : {EdtIdentEmpl, EdtIdentRgEmpl, EdtAltitude, EdtHauteur, EdtLongueur, EdtLargeur,
                         EdtOrientation, EdtIdentDecoup, EdtLibelle})
        e->clear();
    for (QLabel* l : {LblIDCARTOEmpl, LblIDCONSTRUCT, LblDecoupBATI, LblBatiVal, LblIdentGeom, LblSurface,
                      LblNbDecoup, LblTypDecoup, LblIdGeomDecoupVal, LblSurfDecoupVal})
        l->clear();
    for (int i = 0; i < 5; ++i) {
        LblDecoup[i]->clear();
        LblDecoupVal[i]->clear();
    }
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
    BtnCreateEmpl->setEnabled(false);
    clearFields();
    showOnly(PageObject);
}

// Rebuilds the page from the shape, so it serves both a new selection and the redisplay after a
// successful save. With several objects selected, or without a shape or a plan, place stays null
// and only the summary page is shown.
void TfrmInspector::showPlace(TPlace& p, int selectedCount) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    // p may be the plot shown now: its shape is taken before that plot goes.
    gis::TGIS_Shape* shape = p.getShape();
    place.reset();
    decoup.reset();
    clearFields();
    BtnCreateEmpl->setEnabled(false);
    if (selectedCount != 1 || !shape || !plan) {
        showOnly(PageObject);
        if (selectedCount > 1)
            LblSelectObjet->setText(QString::number(selectedCount) +
                                    QStringLiteral(" objets sélectionnés"));
        return;
    }
    showOnly(PagePlace);
    place = std::make_unique<TPlace>();
    place->initPlace(shape, plan->getErrors(), plan->layers(), plan->getBddRequest(),
                     plan->getUserContext(), 0, 0, plan->getUndoRedo());
    // Editing needs a plan open for writing and a Tag that is 0 or has bit 4 set: 0, 4 and 6 pass,
    // 2 does not.
    const bool modifiable = ((shape->Tag & 4) != 0 || shape->Tag == 0) && !plan->isReadOnly();
    EdtIdentEmpl->setText(place->getName());
    EdtIdentRgEmpl->setText(place->getRank());
    LblIDCARTOEmpl->setText(place->getIdCarto());
    // A plot the product database already knows keeps its number there.
    bool open = true;
    // Only a plot with a cartographic identifier is looked up. If it is found, both its number
    // field and the create button are disabled; a plot without an identifier leaves them enabled.
    if (!place->getIdCarto().isEmpty()) {
        TBddRequest* request = plan->getBddRequest();
        open = !(request && request->isIndexed({place->getIdCarto()}, QStringLiteral("EMPLACEMENT"))) &&
               modifiable;
    }
    BtnCreateEmpl->setEnabled(open);
    EdtIdentEmpl->setEnabled(open);
    LblIdentGeom->setText(QString::number(place->getShapeId()));
    LblIDCONSTRUCT->setText(QString::number(place->getIdConstruc()));
    LblSurface->setText(areaText(place->getArea()));
    // A value of -1 means there is no measure: the field is left blank and locked, even on a plot
    // that can be modified.
    auto measure = [modifiable](QLineEdit* e, double v, const QString& text) {
        e->setText(v == -1 ? QString() : text);
        e->setReadOnly(v == -1 || !modifiable);
    };
    // The view turns first, so that the orientation shown is the one seen.
    applyCemeteryRotation(place->getDecoup1());
    const double length = place->getPlotLength();
    measure(EdtLongueur, length, QVUtils::floatToStrDot(length));
    const double width = place->getPlotWidth();
    measure(EdtLargeur, width, QVUtils::floatToStrDot(width));
    // Kept unrounded beside the rounded text, because savePlace hands it to storedOrientation as
    // the value to preserve.
    storedAngle = place->getOrientation();
    measure(EdtOrientation, storedAngle, shownOrientation(storedAngle, viewRotation()));
    orientationEdited = false;
    // A level without a name keeps the empty caption left by clearFields. That emptiness is used
    // twice: the row is hidden below, and savePlace keeps the plot's own value for it.
    for (int k = 1; k <= 5; ++k) {
        const QString alias = shownName(QStringLiteral("DECOUP%1").arg(k));
        if (alias.isEmpty())
            continue;
        LblDecoup[k - 1]->setText(alias + QStringLiteral(" :"));
        const QString name = k == 1 ? cemeteryName(place->getDecoup1()) : QString();
        // Level 1 shows the cemetery's name when one is known, otherwise its code. savePlace and
        // the link click turn the name back into a code with cemeteryCode.
        LblDecoupVal[k - 1]->setText(name.isEmpty() ? place->getDecoup(k) : name);
    }
    if (const QString alias = shownName(QStringLiteral("BATI")); !alias.isEmpty()) {
        LblDecoupBATI->setText(alias + QStringLiteral(" :"));
        LblBatiVal->setText(place->getBuildingName());
    }
    // Only the levels the project has take a row.
    for (int k = 0; k < 5; ++k)
        divisionRows->setRowVisible(LblDecoupVal[k], !LblDecoup[k]->text().isEmpty());
    divisionRows->setRowVisible(LblBatiVal, !LblDecoupBATI->text().isEmpty());
    EdtAltitude->setText(systemNumber(place->getAltitude()));
    EdtHauteur->setText(systemNumber(place->getHeight()));
    EdtAltitude->setReadOnly(!modifiable);
    EdtHauteur->setReadOnly(!modifiable);
    LblSelectObjet->setText(QStringLiteral("1 objet sélectionné"));
}

// Unlike showPlace, this fills the page whatever selectedCount is; the count only changes the
// summary text.
void TfrmInspector::showDecoup(TDecoup& d, int selectedCount) {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    // Taken before decoup is reset, since d may be the division this window owns and would be
    // destroyed with it.
    gis::TGIS_Shape* shape = d.getShape();
    place.reset();
    decoup.reset();
    clearFields();
    BtnCreateEmpl->setEnabled(false);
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
    // An empty code is not looked up, so a new division can be given its identifier.
    EdtIdentDecoup->setEnabled(!plan->isReadOnly() &&
                               !(request && !decoup->getCode().isEmpty() &&
                                 request->isIndexed({decoup->getCode()}, kind)));
    EdtLibelle->setReadOnly(plan->isReadOnly());
    EdtIdentDecoup->setText(decoup->getCode());
    EdtLibelle->setText(decoup->getLabel());
    LblIdGeomDecoupVal->setText(QString::number(decoup->getShapeId()));
    LblSurfDecoupVal->setText(areaText(decoup->getArea()));

    const auto parentDivisions = decoup->getParentDivisions();
    if (cemetery) {
        const int n = int(parentDivisions.size());
        lblLstCim->setText(n == 0   ? QStringLiteral("Aucun cimetière")
                           : n == 1 ? QStringLiteral("1 cimetière")
                                    : QString::number(n) + QStringLiteral(" cimetières"));
        int selected = 0;
        // The text shown is the first non-empty of the known name, the label and the code. Each
        // item is appended at the end, so count() - 1 is the row just added. If no code matches
        // the shown division, row 0 stays selected.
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
            // setCurrentRow does not emit itemClicked, so preselecting a row here does not start a
            // new selection.
            lbxCim->setCurrentRow(selected);
            applyCemeteryRotation(lbxCim->item(selected)->data(Qt::UserRole).toString());
        }
    } else {
        // There are four rows, so parents beyond the fourth are not shown. A click on row i
        // selects in DECOUP(i+1), so parents are taken to come in level order starting with the
        // cemetery.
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
    // Contained plots are listed by cartographic identifier, contained divisions by code. One kind
    // serves the whole list, and the last child read sets it.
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

// Leaves the edit fields alone, so after a refused save the user finds the typed values still in
// place. The Erreurs tab comes forward only when there is an error to read.
void TfrmInspector::showErrors(TError& e) {
    lstErrors->clear();
    lstErrors->addItems(e.getMessages());
    if (e.hasErrors())
        pages->setCurrentIndex(PageErrors);
}

bool TfrmInspector::saveEntity() {
    // A plan open read-only saves nothing.
    const TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (saving || (plan && plan->isReadOnly()))
        return false;
    // A save shows the object again, which may move the focus and ask for another save.
    saving = true;
    // The show methods reset both pointers before creating one, so the order of this test does not
    // matter. With nothing shown the result is false.
    const bool ok = place ? savePlace() : decoup ? saveDecoup() : false;
    saving = false;
    return ok;
}

bool TfrmInspector::savePlace() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    if (!plan)
        return false;
    // An untouched field gives back storedAngle, including the -1 of a plot without an
    // orientation.
    const double orientation =
        storedOrientation(storedAngle, viewRotation(), EdtOrientation->text(), orientationEdited);
    // A division value not shown (its layer is missing) is kept as the plot has it.
    QStringList codes;
    // Collects five values in level order whether or not the levels are shown, so each position in
    // the list always means the same level.
    for (int k = 1; k <= 5; ++k) {
        const QString text = LblDecoupVal[k - 1]->text();
        if (LblDecoup[k - 1]->text().isEmpty())
            codes << place->getDecoup(k);
        else
            codes << (k == 1 ? cemeteryCode(text) : text);
    }
    // The sides and the orientation setAttributes compares with, from the outline as it is now.
    place->getOrientation();
    place->setAttributes(EdtIdentEmpl->text(), EdtIdentRgEmpl->text(), codes, typedNumber(EdtAltitude, 0),
                         typedNumber(EdtHauteur, 0), typedNumber(EdtLongueur, 0), typedNumber(EdtLargeur, 0),
                         orientation);
    // On success showPlace replaces place with a new object built on the same shape, so pointers
    // obtained earlier from shownPlace no longer hold. It also resets the edits' modified flags,
    // so leaving the field afterwards does not save again.
    const bool ok = place->savePlace(true);
    if (ok)
        showPlace(*place, 1);
    else
        showErrors(*plan->getErrors());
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
    // The result covers two steps: a division can be saved and the method still return false
    // because divisionCheck refused its plots. The page is not rebuilt here, unlike after a plot
    // save.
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
    // Both angles are in radians. The tolerance, about 0.006 degrees, avoids a redraw of the whole
    // map when the view already has the wanted angle.
    if (std::abs(r - viewer->RotationAngle()) <= 0.0001)
        return;
    TAppLayer* cemeteries = appLayerOf(plan->layers(), QStringLiteral("DECOUP1"));
    if (!cemeteries || !cemeteries->getLayer())
        return;
    // The view is turned only if a shape has this code in its NOM field. The pivot is the centre
    // of that shape's projected extent: X from 100 to 300 and Y from 0 to 80 give the point 200,
    // 40.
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
    // Showing an object clears both lists, which would delete the clicked item while its signal is
    // still being handled. A zero delay runs the selection from the event loop instead. Kind and
    // key are copied, and the call is dropped if the window is destroyed first.
    QTimer::singleShot(0, this, [kind, key] {
        if (TKalmoraPlan* plan = TKalmoraPlan::instance())
            plan->selectByKey(kind, key);
    });
}

void TfrmInspector::createInProduct() {
    TKalmoraPlan* plan = TKalmoraPlan::instance();
    // Cleared before the checks, so a request that cannot be sent does not leave an earlier plot
    // waiting.
    waitingRow.clear();
    if (!place || !plan || plan->getMsgHandle() == 0)
        return;
    // Stored before the message goes out, so the row is already there if the receiver asks for it
    // while handling the message.
    waitingRow = TKalmoraPlan::rowOf(*place);
    winmsg::SendMessage(plan->getMsgHandle(), kMsgNewPlots, 1, 1);
}

QString TfrmInspector::takeWaitingRow() {
    // Hands the row over once: a second call returns an empty string until another plot is
    // requested.
    return std::exchange(waitingRow, QString());
}

// Covers the plot page only. The division's two edits are therefore not filtered by character and
// do not save when they lose the focus; they save with Enter or Tab.
bool TfrmInspector::isPlotEdit(QObject* o) const {
    for (const QLineEdit* e :
         {EdtIdentEmpl, EdtIdentRgEmpl, EdtAltitude, EdtHauteur, EdtLongueur, EdtLargeur, EdtOrientation})
        if (o == e)
            return true;
    return false;
}

// True when the key is refused (or typed here in another form).
bool TfrmInspector::filterNumericKey(QLineEdit* edit, QKeyEvent* k) {
    const QString t = k->text();
    // Backspace, arrows and control combinations carry no single printable character and pass
    // through. The rank field takes free text.
    if (t.size() != 1 || !t[0].isPrint() || edit == EdtIdentRgEmpl)
        return false;
    if (edit == EdtIdentEmpl)
        return !acceptsNumberChar(t[0]);
    if (!acceptsDecimalChar(edit->text(), t[0]))
        return true;
    // With "12" in the field a comma writes "12."; with "12.5" it was already refused above.
    // insert is a program call that a read-only edit does not block, hence the test. Returning
    // true stops the comma itself from being typed.
    if (t[0] == u',') {
        if (!edit->isReadOnly())
            edit->insert(QStringLiteral("."));
        return true;
    }
    return false;
}

bool TfrmInspector::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const int key = k->key();
        // The key is not swallowed after the save: it goes on to the edit, so Tab still moves the
        // focus.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) &&
            (place || decoup) && !saving)
            saveEntity();
        else if (isPlotEdit(o) && filterNumericKey(static_cast<QLineEdit*>(o), k))
            return true;
    } else if (e->type() == QEvent::FocusOut && isPlotEdit(o) && place && !saving && isVisible()) {
        // Leaving a changed field for another one of this window saves it; going to another
        // window does not.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        auto* edit = static_cast<QLineEdit*>(o);
        // isModified is set by typing and reset by setText, so merely passing through a field
        // saves nothing. Opening a popup, such as the edit's context menu, does not count as
        // leaving it.
        if (edit->isModified() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            saveEntity();
    } else if (e->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 5; ++i)
            if (o == LblDecoupVal[i] && !LblDecoupVal[i]->text().isEmpty()) {
                // The label may show a cemetery name in row 0, so it is turned back into a code.
                // The other rows already show the code.
                const QString text = LblDecoupVal[i]->text();
                selectLater(QStringLiteral("DECOUP%1").arg(i + 1), i == 0 ? cemeteryCode(text) : text);
            }
        if (o == LblBatiVal && !LblBatiVal->text().isEmpty())
            selectLater(QStringLiteral("BATI"), LblBatiVal->text());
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
    // A spontaneous event comes from the window system, for example when the window is restored
    // after being minimised. The pages then stay as they were; only a show made by the program
    // resets them.
    if (e->spontaneous())
        return;
    // The edits' parents are hidden, not the edits, so that the unit goes too. This is the only
    // place elevationHidden is applied.
    for (QWidget* w : {static_cast<QWidget*>(LblAltitude), static_cast<QWidget*>(EdtAltitude->parentWidget()),
                       static_cast<QWidget*>(LblHauteur), static_cast<QWidget*>(EdtHauteur->parentWidget())})
        w->setVisible(!elevationHidden);
    // The plot and division pages wait for the next selection.
    pages->setTabVisible(PagePlace, false);
    pages->setTabVisible(PageDecoup, false);
    LblConstruct->show();
    LblIDCONSTRUCT->show();
}

// Keeps the menu entry in step with the window, however it gets hidden. The menu manager is
// optional and may never have been set.
void TfrmInspector::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    if (menuManager)
        menuManager->setMenuChecked(4, false);
}

} // namespace plandesk
