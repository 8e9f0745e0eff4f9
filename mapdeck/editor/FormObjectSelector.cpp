/*
 * Builds the edit-mode palette and moves the attributes of the selected object between the map
 * editor and a set of inspector panels. Each control is named from a field stem and a panel
 * suffix, so the suffix of the shown panel decides which widgets the shared read and write code
 * finds. Data comes in through setValues, which picks a panel from the TOOL attribute and fills
 * it, and goes out through applyValues, which checks the fields and hands old and new attributes
 * to the editor. The tool list works apart from this: a press on an entry records the tool name
 * that selectedTool returns.
 */
#include "FormObjectSelector.h"

#include "Dialogs.h"
#include "UCartoEditor.h"
#include "UQVUtils.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace mapdeck {

namespace {
// A colour field that holds no "$RRGGBB" text (a palette entry may give a bare number) shows
// as black rather than stopping the inspector.
uint32_t colourOrBlack(const QString& text) {
    try {
        // hexToColor reports unreadable text by throwing, so the catch turns that into 0, which is
        // black.
        return qvcarto::hexToColor(text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Five name labels and five value labels, paired by their number: setValues shows or hides both
// labels of a pair together.
const QStringList kDecoups{"lblDECOUP1", "lblDECOUP2", "lblDECOUP3", "lblDECOUP4", "lblDECOUP5",
                           "lblValDecoup1", "lblValDecoup2", "lblValDecoup3", "lblValDecoup4",
                           "lblValDecoup5"};
// Shared by the rectangular and the polygon zone panels. The prefix of each stem (lbl, colbox,
// chk, edt) selects the widget that buildPanel creates.
const QStringList kZone{"lblSurface", "colboxCentre", "colboxContour", "edtOUT_WIDTH",
                        "chkCoulZone", "chkCoulContour"};
// Edit boxes that apply their panel on Enter, and those that take digits and "." only.
const QStringList kApplyOnEnter{
    "edtCOL_NAME_ECO", "edtCOL_NAME_ERC", "edtLabelText_LAO", "edtLARGEUR_ERC", "edtLARGEUR_ERE",
    "edtLARGEUR_EREZ", "edtLONGUEUR_ERC", "edtLONGUEUR_ERE", "edtLONGUEUR_EREZ", "edtLONGUEUR_OP",
    "EdtNUM_EMPL_EPO", "EdtNUM_EMPL_ERE", "edtOrientation_ERC", "edtOrientation_ERE",
    "edtOrientation_EREZ", "edtOrientation_OP"};
// These lists hold full object names, stem plus suffix, because eventFilter compares them with
// objectName(). A field missing from both lists gets no special key handling.
const QStringList kDigits{"edtLabelRotation_LAO", "edtLabelSize_LAO", "edtOUT_WIDTH_EPOZ",
                          "edtOUT_WIDTH_EREZ", "edtOUT_WIDTH_OP", "edtPonctuelRotation_OPO",
                          "edtPonctuelSize_OPO"};

// An unknown stem gives an empty string, and buildPanel then adds no caption line above the
// control.
QString captionOf(const QString& stem) {
    static const QMap<QString, QString> c{
        {"EdtNUM_EMPL", "Numéro d'emplacement"}, {"edtLONGUEUR", "Longueur  (m)"},
        {"edtLARGEUR", "Largeur  (m)"},          {"edtOrientation", "Orientation  (° N)"},
        {"lblSurface", "Surface "},              {"edtCOL_NAME", "Nom du columbarium"},
        {"colboxCentre", "Couleur de la zone"},  {"colboxContour", "Couleur du contour"},
        {"edtOUT_WIDTH", "Epaisseur du contour"}, {"chkCoulZone", "Transparent"},
        {"chkCoulContour", "Transparent"},       {"edtPonctuelSize", "Taille  (pixels)"},
        {"edtPonctuelRotation", "Rotation (°)"}, {"edtLabelSize", "Taille  (pixels)"},
        {"edtLabelRotation", "Rotation (°)"},    {"edtLabelText", "Texte"},
        {"colBox", "Couleur"}};
    return c.value(stem);
}
// Limits by stem, in characters. QLineEdit applies the limit to text set by code as well as to
// typed text.
int maxLengthOf(const QString& stem) {
    if (stem == QLatin1String("EdtNUM_EMPL"))
        return 30;
    if (stem == QLatin1String("edtLONGUEUR") || stem == QLatin1String("edtLARGEUR"))
        return 10;
    if (stem == QLatin1String("edtCOL_NAME"))
        return 50;
    if (stem == QLatin1String("edtLabelText"))
        return 300;
    // Every other stem falls here: three characters hold an angle up to 360.
    return 3;
}
// The QColor is stored as item data next to the name, since colourOf and setColour work on the
// data and not on the text.
void fillColours(QComboBox* box) {
    for (const QString& name : QColor::colorNames())
        box->addItem(name, QColor(name));
}
// Packs the colour with red in the low byte: red 255, green 128, blue 0 gives 0x0080FF. A null box
// counts as black.
uint32_t colourOf(const QComboBox* box) {
    const QColor c = box ? box->currentData().value<QColor>() : QColor(Qt::black);
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}
// Reverse of colourOf: 0x0080FF is split into red 255, green 128, blue 0. The box must not be
// null.
void setColour(QComboBox* box, uint32_t bgr) {
    const QColor c(int(bgr & 0xff), int(bgr >> 8 & 0xff), int(bgr >> 16 & 0xff));
    int i = box->findData(c);
    // A colour outside the named list is appended under its "#rrggbb" name and stays in the box,
    // so the next object with that colour finds it.
    if (i < 0) {
        box->addItem(c.name(), c);
        i = box->count() - 1;
    }
    box->setCurrentIndex(i);
}
} // namespace

// Builds the list, the panels and the buttons, and ends in the "no object" state. Child widgets
// belong to their Qt parents, so nothing is deleted by hand.
TFormObjectSelector::TFormObjectSelector(QWidget* ownerWindow)
    : QWidget(ownerWindow, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
    setWindowTitle(QStringLiteral("Sélectionner un objet"));
    setObjectName(QStringLiteral("FormObjectSelector"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(319, 561);
    auto* main = new QVBoxLayout(this);
    auto* selector = new QGroupBox(QStringLiteral("Sélecteur d'objets"), this);
    auto* sl = new QVBoxLayout(selector);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Catégorie : "), selector));
    cmbCategorie = new QComboBox(selector);
    cmbCategorie->setObjectName(QStringLiteral("cmbCategorie"));
    row->addWidget(cmbCategorie, 1);
    sl->addLayout(row);
    lstViewObjects = new QListWidget(selector);
    lstViewObjects->setObjectName(QStringLiteral("lstViewObjects"));
    lstViewObjects->setIconSize(QSize(64, 64));
    lstViewObjects->setDragEnabled(true);
    lstViewObjects->setDragDropMode(QAbstractItemView::DragOnly);
    lstViewObjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse presses on an item view arrive at its viewport, so the filter goes there and not on
    // the list. lstViewObjects must be set before any filter is installed, because eventFilter
    // dereferences it.
    lstViewObjects->viewport()->installEventFilter(this);
    // One fixed-width line per entry (no column to drag), the scroll bar always there.
    lstViewObjects->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    lstViewObjects->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstViewObjects->setResizeMode(QListView::Adjust);
    sl->addWidget(lstViewObjects);
    main->addWidget(selector, 1);

    cpExpandInspector = new QGroupBox(QStringLiteral("Inspecteur"), this);
    cpExpandInspector->setObjectName(QStringLiteral("cpExpandInspector"));
    auto* il = new QVBoxLayout(cpExpandInspector);
    // The order of the stems is the order of the controls from top to bottom.
    const QStringList ere = QStringList{"EdtNUM_EMPL", "edtLONGUEUR", "edtLARGEUR", "edtOrientation",
                                        "lblSurface"} + kDecoups;
    il->addWidget(buildPanel("emplacement_rectangulaire", "Emplacement Rectangulaire", "ERE", ere));
    il->addWidget(buildPanel("emplacement_polygone", "Emplacement polygone", "EPO",
                             QStringList{"EdtNUM_EMPL", "lblSurface"} + kDecoups));
    il->addWidget(buildPanel("emplacement_polygone_col", "Emprise polygone columbarium", "ECO",
                             QStringList{"edtCOL_NAME", "lblSurface"} + kDecoups));
    il->addWidget(buildPanel("emplacement_rectangulaire_col", "Emprise rectangulaire columbarium",
                             "ERC",
                             QStringList{"edtCOL_NAME", "edtLONGUEUR", "edtLARGEUR",
                                         "edtOrientation", "lblSurface"} + kDecoups));
    il->addWidget(buildPanel("emplacement_rectangulaire_zone", "Zone rectangulaire", "EREZ",
                             QStringList{"edtLONGUEUR", "edtLARGEUR", "edtOrientation"} + kZone));
    il->addWidget(buildPanel("emplacement_polygone_zone", "Zone polygone", "EPOZ", kZone));
    il->addWidget(buildPanel("objet_polyline", "Ligne", "OP",
                             {"edtLONGUEUR", "edtOrientation", "edtOUT_WIDTH", "colboxCentre"}));
    il->addWidget(buildPanel("objet_ponctuel", "", "OPO",
                             {"edtPonctuelSize", "edtPonctuelRotation", "lblSmoothWarning"}));
    il->addWidget(buildPanel("objet_texte", "", "LAO",
                             {"edtLabelSize", "edtLabelRotation", "edtLabelText", "colBox"}));
    // With an empty suffix the panel gets no refresh button, and control() finds nothing while it
    // is shown.
    QGroupBox* none = buildPanel("no_object", "", "", {});
    noObjectText = new QLabel(none);
    noObjectText->setObjectName(QStringLiteral("Label20"));
    none->layout()->addWidget(noObjectText);
    il->addWidget(none);
    il->addStretch();
    main->addWidget(cpExpandInspector);
    // Folding the inspector: a checkable title.
    cpExpandInspector->setCheckable(true);
    cpExpandInspector->setChecked(true);
    // Connected after setChecked, so building the window does not already run the fold and its
    // resize.
    connect(cpExpandInspector, &QGroupBox::toggled, this, [this](bool on) { setInspectorExpanded(on); });

    // The text panel's colour sample and its hidden picker.
    if (QGroupBox* text = panels.value(QStringLiteral("objet_texte"))) {
        panColorLabel = new QWidget(text);
        panColorLabel->setObjectName(QStringLiteral("panColorLabel"));
        // Without the filled background the Window colour of the palette, which is the sample
        // itself, would not be painted.
        panColorLabel->setAutoFillBackground(true);
        panColorLabel->setFixedSize(40, 16);
        btnLAbelColorPicker = new QPushButton(QStringLiteral("Choisir..."), text);
        btnLAbelColorPicker->setObjectName(QStringLiteral("btnLAbelColorPicker"));
        btnLAbelColorPicker->hide();
        text->layout()->addWidget(panColorLabel);
        text->layout()->addWidget(btnLAbelColorPicker);
        connect(btnLAbelColorPicker, &QPushButton::clicked, this, [this] { pickLabelColour(); });
    }

    auto* buttons = new QHBoxLayout;
    btnCreateKM = new QPushButton(QStringLiteral("Créer dans Kalmora"), this);
    btnCreateKM->setObjectName(QStringLiteral("btnCreateKM"));
    Btn_Verif = new QPushButton(QStringLiteral("Vérif."), this);
    Btn_Verif->setObjectName(QStringLiteral("Btn_Verif"));
    btnSave = new QPushButton(QStringLiteral("Enregistrer"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("Annuler"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnCreateKM);
    buttons->addStretch();
    buttons->addWidget(Btn_Verif);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    main->addLayout(buttons);
    Btn_Verif->hide();

    // textActivated fires on a choice by the user only, so the setCurrentIndex inside loadCategory
    // does not call back here.
    connect(cmbCategorie, &QComboBox::textActivated, this, [this](const QString& t) {
        loadCategory(t);
        lstViewObjects->setFocus();
    });
    connect(Btn_Verif, &QPushButton::clicked, this, [this] {
        if (cartoEditor)
            cartoEditor->openCheckMap();
    });
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // The two columbarium panels are applied before saving. On the others, edits reach the
        // editor through the panel's refresh button or the Enter key.
        if (_shownPanel == QLatin1String("emplacement_polygone_col") ||
            _shownPanel == QLatin1String("emplacement_rectangulaire_col"))
            applyValues();
        if (cartoEditor)
            cartoEditor->saveObjects();
    });
    connect(btnClose, &QPushButton::clicked, this, [this] {
        // The fields are emptied first; close() then goes through closeEvent, which ends the
        // editing session.
        clearValues();
        close();
    });
    connect(btnCreateKM, &QPushButton::clicked, this, [this] {
        if (!cartoEditor)
            return;
        // The objects are saved before the host is told of the new location, and the button goes
        // off so that a second click cannot announce the same shape again.
        cartoEditor->saveObjects();
        btnCreateKM->setEnabled(false);
        cartoEditor->notifyNewLocation(_currentShape);
    });
    // Must come last: it uses the registered panels, noObjectText and btnCreateKM.
    selectNoObject();
}

TFormObjectSelector::~TFormObjectSelector() = default;

// Folds or opens the inspector by hiding its current panel, bounding its height and resizing the
// window around it.
void TFormObjectSelector::setInspectorExpanded(bool expanded) {
    // The window stays where it is: Qt places it by its frame, which the resize leaves alone.
    const QPoint at = pos();
    // showPanel reads this flag, so a panel selected while the inspector is folded stays hidden
    // until it is opened.
    _inspectorExpanded = expanded;
    if (QGroupBox* shown = panels.value(_shownPanel))
        shown->setVisible(expanded);
    // Open, the inspector takes 300 pixels, more when its panel needs them.
    cpExpandInspector->setMinimumHeight(expanded ? 300 : 25);
    // Folded, minimum and maximum are both 25, which pins the box to its title. Open, the maximum
    // is lifted so the box can grow with its panel.
    cpExpandInspector->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : 25);
    if (layout())
        layout()->activate(); // the window's minimum follows the inspector before the resize
    // Only the height changes; a width chosen by the user is kept.
    resize(width(), expanded ? 583 : 310);
    move(at);
}

// The sample's palette is the only store of this colour. Without a sample the result is an invalid
// QColor.
QColor TFormObjectSelector::labelColour() const {
    return panColorLabel ? panColorLabel->palette().color(QPalette::Window) : QColor();
}

void TFormObjectSelector::pickLabelColour() {
    if (!panColorLabel)
        return;
    // The dialog starts from the current sample and is modal; cancelling leaves the sample as it
    // was.
    QColorDialog dialog(labelColour(), this);
    if (dialog.exec() == QDialog::Accepted) {
        QPalette pal = panColorLabel->palette();
        pal.setColor(QPalette::Window, dialog.selectedColor());
        panColorLabel->setPalette(pal);
    }
    // Done after a cancel too, so that the palette comes back to the front once the dialog has
    // closed.
    raise();
    activateWindow();
}

// Creates one hidden panel from its stems and registers it under its name. The object names made
// here are what control(), clearValues and eventFilter rely on, so a change of the pattern must be
// carried over to them.
QGroupBox* TFormObjectSelector::buildPanel(const QString& name, const QString& caption,
                                           const QString& suffix, const QStringList& stems) {
    auto* box = new QGroupBox(caption, cpExpandInspector);
    box->setObjectName(name);
    auto* l = new QVBoxLayout(box);
    for (const QString& stem : stems) {
        // Stem "edtLONGUEUR" with suffix "ERE" gives "edtLONGUEUR_ERE", and its caption label
        // becomes "capedtLONGUEUR_ERE".
        const QString objName = stem + QLatin1Char('_') + suffix;
        QWidget* w = nullptr;
        if (stem.startsWith(QLatin1String("lbl"))) {
            auto* lab = new QLabel(box);
            if (stem == QLatin1String("lblSmoothWarning"))
                lab->setText(QStringLiteral("Pour un meilleur affichage des pictogrammes, activer "
                                            "le menu contextuel Options \\ Lisser à l'écran"));
            if (stem == QLatin1String("lblSurface"))
                lab->setText(QStringLiteral("X m2"));
            w = lab;
        } else if (stem.startsWith(QLatin1String("colbox"), Qt::CaseInsensitive)) {
            // The prefix test ignores case because both "colBox" and "colboxCentre" are in use.
            auto* c = new QComboBox(box);
            fillColours(c);
            w = c;
        } else if (stem.startsWith(QLatin1String("chk"))) {
            w = new QCheckBox(captionOf(stem), box);
        } else {
            // Whatever has no known prefix becomes an edit box, which covers both the "edt" and
            // the "Edt" spelling.
            auto* e = new QLineEdit(box);
            e->setMaxLength(maxLengthOf(stem));
            // The pattern also accepts an empty field. The number is kept as text, so leading
            // zeros survive.
            if (stem == QLatin1String("EdtNUM_EMPL"))
                e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
            // Lets eventFilter see the keys before the edit box does, for Enter and for the
            // digits-only fields.
            e->installEventFilter(this);
            w = e;
        }
        w->setObjectName(objName);
        const QString cap = captionOf(stem);
        // Check boxes carry their caption themselves and get no separate label.
        if (!cap.isEmpty() && !stem.startsWith(QLatin1String("chk"))) {
            auto* lab = new QLabel(cap, box);
            lab->setObjectName(QStringLiteral("cap") + objName);
            l->addWidget(lab);
        }
        l->addWidget(w);
    }
    if (!suffix.isEmpty()) {
        auto* refresh = new QPushButton(QStringLiteral("Actualiser"), box);
        // The ECO button has a name of its own, which setValues and applyValues look up; its
        // enabled state decides whether anything may be applied.
        refresh->setObjectName(suffix == QLatin1String("ECO") ? QStringLiteral("btnValidEmplPolygonCol")
                                                              : QStringLiteral("btnValid_") + suffix);
        connect(refresh, &QPushButton::clicked, this, [this] { applyValues(); });
        l->addWidget(refresh);
    }
    // showPanel later finds the box and its suffix under the same key, so both maps must be filled
    // together.
    panels.insert(name, box);
    panelSuffix.insert(name, suffix);
    box->hide();
    return box;
}

// Finds a control of the shown panel by type and name. It returns null when the panel has no such
// field, so callers may ask for any stem but must test the result unless the panel is known to
// have it.
template <class W> W* TFormObjectSelector::control(const QString& stem) const {
    if (suffixe.isEmpty())
        return nullptr;
    return findChild<W*>(stem + QLatin1Char('_') + suffixe);
}

// Looks for an edit box first, then a label. A field that the shown panel lacks reads as an empty
// string.
QString TFormObjectSelector::textOf(const QString& stem) const {
    if (auto* e = control<QLineEdit>(stem))
        return e->text();
    if (auto* l = control<QLabel>(stem))
        return l->text();
    return {};
}

// Does nothing for a field the shown panel lacks, which lets setValues use one list of fields for
// several panels.
void TFormObjectSelector::setText(const QString& stem, const QString& text) {
    if (auto* e = control<QLineEdit>(stem))
        e->setText(text);
    else if (auto* l = control<QLabel>(stem))
        l->setText(text);
}

// The first picture gets index 0. Entries refer to these indexes through "iconeIndex", so pictures
// must be added before loadCategory builds the lines.
int TFormObjectSelector::addIcon(const QIcon& icon) {
    imageListPicto << icon;
    return int(imageListPicto.size()) - 1;
}

// Takes over the tool dictionary and the editor that the buttons and the list talk to. setValues
// stores its own editor pointer, _cartoEditor, for applyValues.
void TFormObjectSelector::initWithDictionary(const QMap<QString, QList<TToolEntry>>& aDict,
                                             CartoEditor* editor, gis::TGIS_ViewerWnd* gis) {
    selectedToolName.clear();
    dictCategories = aDict;
    cartoEditor = editor;
    _gis = gis;
    Btn_Verif->hide();
    cmbCategorie->clear();
    QStringList names = aDict.keys();
    // QMap gives its keys in case-sensitive order, so they are sorted again without regard to
    // case.
    names.sort(Qt::CaseInsensitive);
    cmbCategorie->addItems(names);
    if (!aDict.isEmpty())
        loadCategory(QStringLiteral("Emplacement"));
}

void TFormObjectSelector::loadCategory(const QString& theCategory) {
    // An unknown category gives index -1: the combo box shows no choice and the list stays empty.
    cmbCategorie->setCurrentIndex(cmbCategorie->findText(theCategory));
    lstViewObjects->clear();
    // chooseEntry searches in this category, so it must match the lines shown.
    selectedCategorie = theCategory;
    for (const TToolEntry& e : dictCategories.value(theCategory)) {
        auto* item = new QListWidgetItem(e.value(QStringLiteral("label")).toString(), lstViewObjects);
        // Text that is not a number converts to 0 and takes the first picture. An index outside
        // the list leaves the line without a picture.
        const int index = e.value(QStringLiteral("iconeIndex")).toString().toInt();
        if (index >= 0 && index < imageListPicto.size())
            item->setIcon(imageListPicto.at(index));
    }
}

// The old choice is dropped first, in the editor as well, so a caption that matches nothing leaves
// no tool selected. Case is ignored, and the first matching entry wins.
void TFormObjectSelector::chooseEntry(const QString& label) {
    selectedToolName.clear();
    if (cartoEditor)
        cartoEditor->deleteTools();
    for (const TToolEntry& e : dictCategories.value(selectedCategorie))
        if (e.value(QStringLiteral("label")).toString().compare(label, Qt::CaseInsensitive) == 0) {
            selectedToolName = e.value(QStringLiteral("name")).toString();
            break;
        }
}

// Serves two sources: presses on the tool list and keys in the inspector's edit boxes. Returning
// true swallows the event, returning false lets the widget handle it.
bool TFormObjectSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstViewObjects->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The event comes from the viewport, so its position is already in the coordinates that
        // itemAt expects.
        QListWidgetItem* item = lstViewObjects->itemAt(me->position().toPoint());
        if (item)
            chooseEntry(item->text());
        else {
            // A press on the empty part of the list cancels the current tool.
            selectedToolName.clear();
            if (cartoEditor)
                cartoEditor->deleteTools();
        }
        // The list still needs the press to select the line and start a drag.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        auto* ke = static_cast<QKeyEvent*>(event);
        // Key events of watched widgets other than edit boxes pass untouched.
        if (!edit)
            return false;
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (kDigits.contains(edit->objectName())) {
            if (enter) {
                applyValues();
                return true;
            }
            const QString t = ke->text();
            // Backspace, one digit or "." may pass: "5" reaches the field, while a comma or an
            // arrow key, which has no text, is swallowed.
            const bool ok = ke->key() == Qt::Key_Backspace ||
                            (t.size() == 1 && (t.at(0).isDigit() || t == QLatin1String(".")));
            return !ok;
        }
        // Here only Enter is taken; other keys go on to the edit box.
        if (kApplyOnEnter.contains(edit->objectName()) && enter) {
            applyValues();
            return true;
        }
    }
    return false;
}

// Closing the window also ends editing, whether it comes from the button or from a close()
// elsewhere.
void TFormObjectSelector::closeEvent(QCloseEvent* e) {
    hide();
    e->accept();
    if (cartoEditor && !closing) {
        // Keeps closeEditing from being called a second time if it closes this window itself.
        closing = true;
        cartoEditor->closeEditing();
        closing = false;
    }
}

// Makes one panel current. The name must be one that the constructor built, since the pointer is
// used without a test.
void TFormObjectSelector::showPanel(const QString& name, const QString& caption) {
    for (QGroupBox* p : panels)
        p->hide();
    QGroupBox* p = panels.value(name);
    // A null caption keeps the title given at construction; an empty but non-null one would
    // replace it.
    if (!caption.isNull())
        p->setTitle(caption);
    p->setVisible(_inspectorExpanded);
    _shownPanel = name;
    // From here on control(), textOf and setText address the new panel, so fields may be filled
    // only after this call.
    suffixe = panelSuffix.value(name);
}

// Also forgets the shape, so shownShape() returns null afterwards.
void TFormObjectSelector::selectNoObject() {
    showPanel(QStringLiteral("no_object"), QString());
    noObjectText->setText(QStringLiteral("Pas d'objet sélectionné"));
    btnCreateKM->setEnabled(false);
    _currentShape = nullptr;
}

// Uses the "no object" panel with a count, for example "3 objets sélectionnés". Its suffix is
// empty, so no field can be read or written meanwhile.
void TFormObjectSelector::selectManyObjects(int nbObj) {
    showPanel(QStringLiteral("no_object"), QString());
    noObjectText->setText(QString::number(nbObj) + QStringLiteral(" objets sélectionnés"));
    btnCreateKM->setEnabled(false);
}

// Empties the fields of all panels, not just the shown one. The underscore marks names made by
// buildPanel; combo boxes and check boxes keep their state.
void TFormObjectSelector::clearValues() {
    for (QLineEdit* e : findChildren<QLineEdit*>())
        if (e->objectName().contains(QLatin1Char('_')))
            e->clear();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->objectName().contains(QLatin1Char('_')) && !l->objectName().startsWith("cap") &&
            !l->objectName().startsWith("lblSmoothWarning"))
            l->clear();
}

// Shows an object: clears the old values, keeps the original attributes for applyValues, picks the
// panel from TOOL, then fills it. The steps depend on that order, because filling needs the suffix
// set by showPanel.
void TFormObjectSelector::setValues(const TAttributes& dict, gis::TGIS_Shape* currentShape,
                                    CartoEditor* editor) {
    clearValues();
    _cartoEditor = editor;
    _currentShape = currentShape;
    _originAttributes = dict;
    btnCreateKM->setEnabled(false);
    // Undoes the lock that a 3D polygon may have left. It matters on other panels too, as
    // applyValues tests this button whatever panel is shown.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnValidEmplPolygonCol")))
        b->setEnabled(true);
    const QString tool = dict.value(QStringLiteral("TOOL")).toString().toLower();
    const QString objectTyp =
        currentShape ? currentShape->GetField(QStringLiteral("OBJECT_TYP")).toString() : QString();
    if (tool == "emplacement_rectangulaire" || tool == "case_rectangulaire_col") {
        showPanel("emplacement_rectangulaire", QString());
        // A columbarium case shares this panel but shows no dimensions. Visibility is set in both
        // directions, since the previous object may have been of the other kind.
        const bool box = tool == "case_rectangulaire_col";
        for (const char* stem : {"edtLONGUEUR", "edtLARGEUR", "edtOrientation", "lblSurface"})
            for (QWidget* w : {static_cast<QWidget*>(control<QWidget>(stem)),
                               static_cast<QWidget*>(findChild<QLabel*>(
                                   QStringLiteral("cap") + stem + QStringLiteral("_ERE")))})
                if (w)
                    w->setVisible(!box);
    } else if (tool == "emplacement_polygone" || tool == "case_polygone_col") {
        showPanel("emplacement_polygone", QString());
        const bool box = tool == "case_polygone_col";
        control<QWidget>("lblSurface")->setVisible(!box);
    } else if (tool == "emplacement_polygone_col" || tool == "emplacement_polygone_3d") {
        showPanel("emplacement_polygone_col", QString());
    } else if (tool == "emplacement_rectangulaire_col") {
        showPanel("emplacement_rectangulaire_col", QString());
    } else if (tool == "point_object") {
        showPanel("objet_ponctuel", objectTyp);
    } else if (tool == "label_object") {
        showPanel("objet_texte", objectTyp);
    } else if (tool == "emplacement_rectangulaire_zone") {
        showPanel("emplacement_rectangulaire_zone", QString());
    } else if (tool == "emplacement_polygone_zone") {
        showPanel("emplacement_polygone_zone", QString());
    } else if (tool == "polyline") {
        showPanel("objet_polyline", QString());
    } else {
        // An unknown or missing TOOL ends here, and the shape stored above is dropped again.
        selectNoObject();
        suffixe.clear();
        _originAttributes = dict;
        return;
    }
    const QString s = suffixe;
    if (s == "ERE" || s == "EPO" || s == "ECO" || s == "ERC" || s == "EREZ" || s == "EPOZ" ||
        s == "OP") {
        if (tool == "emplacement_polygone_3d") {
            // The name of a 3D polygon is for reading only. With the button disabled, applyValues
            // returns at once, so Enter and the save button apply nothing either.
            control<QLineEdit>("edtCOL_NAME")->setReadOnly(true);
            findChild<QPushButton*>(QStringLiteral("btnValidEmplPolygonCol"))->setEnabled(false);
        } else if (s != "EREZ" && s != "EPOZ") {
            // Looked up by full name because only one of the two belongs to the shown panel, while
            // either may have been locked by an earlier object.
            for (const char* n : {"EdtNUM_EMPL_EPO", "EdtNUM_EMPL_ERE"})
                findChild<QLineEdit*>(n)->setReadOnly(false);
            // Without a number the field stays editable and creation stays off. A number on an
            // indexed object is locked; a number on any other object enables the create button.
            if (dict.value(QStringLiteral("NUM_EMPL")).toString().isEmpty()) {
            } else if (editor && editor->isIndexedObject()) {
                for (const char* n : {"EdtNUM_EMPL_EPO", "EdtNUM_EMPL_ERE"})
                    findChild<QLineEdit*>(n)->setReadOnly(true);
            } else {
                btnCreateKM->setEnabled(true);
            }
        }
        // Each panel picks up just the fields it has; the rest of these calls have no effect.
        setText("edtCOL_NAME", dict.value("LIBELLE").toString());
        setText("EdtNUM_EMPL", dict.value("NUM_EMPL").toString());
        setText("edtLONGUEUR", dict.value("EMPL_HEIGHT").toString());
        setText("edtLARGEUR", dict.value("EMPL_WIDTH").toString());
        setText("lblSurface", dict.value("EMPL_SURFACE").toString());
        setText("edtOrientation", dict.value("EMPL_ROTATION").toString());
        for (int i = 1; i <= 5; ++i) {
            QLabel* val = control<QLabel>(QStringLiteral("lblValDecoup%1").arg(i));
            QLabel* lib = control<QLabel>(QStringLiteral("lblDECOUP%1").arg(i));
            // Panels built without these labels, such as the zones and the line, skip the loop
            // body.
            if (!val || !lib)
                continue;
            const QStringList area =
                dict.value(QStringLiteral("FLD_EMPL_DECOUP_LIB%1").arg(i)).toStringList();
            // Just a list of exactly three items counts: item 0 is the value and item 2 the name.
            // {"12", "x", "Nom"} shows "12" and "Nom".
            const bool has = area.size() == 3;
            val->setText(has ? area.at(0) : QString());
            lib->setText(has ? area.at(2) : QString());
            // More than display: applyValues sends back only the value labels that are not hidden.
            val->setVisible(has);
            lib->setVisible(has);
        }
        if (s == "EPOZ" || s == "EREZ" || s == "OP") {
            if (auto* c = control<QComboBox>("colboxCentre"))
                setColour(c, colourOrBlack(dict.value("COLOR").toString()));
            if (auto* c = control<QComboBox>("colboxContour"))
                setColour(c, colourOrBlack(dict.value("OUT_COLOR").toString()));
            setText("edtOUT_WIDTH", dict.value("OUT_WIDTH").toString());
            // Any other text, an empty one included, unchecks the box, so nothing lingers from the
            // object shown before.
            if (auto* c = control<QCheckBox>("chkCoulZone"))
                c->setChecked(dict.value("PATTERN").toString() == "TRANSPARENT");
            if (auto* c = control<QCheckBox>("chkCoulContour"))
                c->setChecked(dict.value("OUT_PATTER").toString() == "TRANSPARENT");
        }
    }
    if (s == "OPO") {
        setText("edtPonctuelSize", dict.value("POINT_SIZE").toString());
        setText("edtPonctuelRotation", dict.value("POINT_ROTA").toString());
    }
    if (s == "LAO") {
        setText("edtLabelSize", dict.value("SIZE").toString());
        setText("edtLabelRotation", dict.value("ROTATION").toString());
        setText("edtLabelText", dict.value("TEXT").toString());
        const QString colour = dict.value("COLOR").toString();
        setColour(control<QComboBox>("colBox"), colour.isEmpty() ? 0 : colourOrBlack(colour));
    }
}

// Collects the fields of the shown panel, checks them and passes them on with the original
// attributes. After a warning nothing is sent, and the typed text stays in place for correction.
void TFormObjectSelector::applyValues() {
    if (auto* b = findChild<QPushButton*>(QStringLiteral("btnValidEmplPolygonCol")))
        if (!b->isEnabled())
            return;
    TAttributes r;
    // Keys whose field is not on the panel are sent with an empty string.
    r.insert("LIBELLE", textOf("edtCOL_NAME"));
    r.insert("NUM_EMPL", textOf("EdtNUM_EMPL"));
    r.insert("EMPL_HEIGHT", textOf("edtLONGUEUR"));
    r.insert("EMPL_WIDTH", textOf("edtLARGEUR"));
    r.insert("EMPL_SURFACE", textOf("lblSurface"));
    r.insert("EMPL_ROTATION", textOf("edtOrientation"));
    for (int i = 1; i <= 5; ++i) {
        QLabel* val = control<QLabel>(QStringLiteral("lblValDecoup%1").arg(i));
        QLabel* lib = control<QLabel>(QStringLiteral("lblDECOUP%1").arg(i));
        // isHidden() tells whether the label itself was hidden. isVisible() would also be false
        // while the inspector is folded, and the value would be lost.
        if (val && lib && !val->isHidden())
            r.insert(QStringLiteral("FLD_EMPL_DECOUP_LIB%1").arg(i), val->text());
    }
    bool valid = true;
    // Marks the whole input as refused, yet the checks go on, so one call can show several
    // messages.
    auto warn = [&valid](const QString& text) {
        dialogs::MessageDlg(text, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        valid = false;
    };
    const QString s = suffixe;
    // Zones and lines have a fill and an outline colour. Elsewhere the single colBox is read, and
    // a panel without one sends an empty COLOR.
    if (s != "EPOZ" && s != "EREZ" && s != "OP") {
        r.insert("COLOR", control<QComboBox>("colBox") ? qvcarto::colorToHex(colourOf(control<QComboBox>("colBox")))
                                                       : QString());
        r.insert("TEXT", textOf("edtLabelText"));
    } else {
        r.insert("COLOR", qvcarto::colorToHex(colourOf(control<QComboBox>("colboxCentre"))));
        // A line has no outline colour box; sending an empty string avoids the black that colourOf
        // gives for null.
        r.insert("OUT_COLOR", control<QComboBox>("colboxContour")
                                  ? qvcarto::colorToHex(colourOf(control<QComboBox>("colboxContour")))
                                  : QString());
        r.insert("OUT_WIDTH", textOf("edtOUT_WIDTH"));
        auto* cc = control<QCheckBox>("chkCoulContour");
        auto* cz = control<QCheckBox>("chkCoulZone");
        // A missing check box counts as unchecked, so a line gets "SOLID" for both patterns.
        r.insert("OUT_PATTER", cc && cc->isChecked() ? "TRANSPARENT" : "SOLID");
        r.insert("PATTERN", cz && cz->isChecked() ? "TRANSPARENT" : "SOLID");
        // The width is checked for lines only: 0.005 is refused, an empty field is accepted, and a
        // zone may have a width of 0.
        if (s == "OP" && !textOf("edtOUT_WIDTH").isEmpty() &&
            qvcarto::strToFloatAnySep(textOf("edtOUT_WIDTH")) < 0.01)
            warn(QStringLiteral("La valeur d'épaisseur doit être supérieure à 0"));
    }
    const QString length = textOf("edtLONGUEUR"), width = textOf("edtLARGEUR");
    // An empty length or width is left unchecked, so the test also suits panels without these
    // fields. A value of 0.005 is refused.
    if (!length.isEmpty() && qvcarto::strToFloatAnySep(length) < 0.01)
        warn(QStringLiteral("La valeur de longueur doit être supérieure à 0.01"));
    if (!width.isEmpty() && qvcarto::strToFloatAnySep(width) < 0.01)
        warn(QStringLiteral("La valeur de largeur doit être supérieure à 0.01"));
    const QString pSize = textOf("edtPonctuelSize"), lSize = textOf("edtLabelSize");
    // The size boxes take typed digits and "." only, so no minus sign can be typed and 0 is the
    // value to catch.
    if (!pSize.isEmpty() && qvcarto::strToFloatAnySep(pSize) == 0)
        warn(QStringLiteral("La valeur de taille doit être supérieure à 0"));
    r.insert("POINT_SIZE", pSize);
    if (!lSize.isEmpty() && qvcarto::strToFloatAnySep(lSize) == 0)
        warn(QStringLiteral("La valeur de taille doit être supérieure à 0"));
    r.insert("SIZE", lSize);
    // Rotations are looked at only when the rest passed, which spares a further message. The keys
    // left out do no harm, as nothing is sent in that case.
    if (valid) {
        const QString pRot = textOf("edtPonctuelRotation"), lRot = textOf("edtLabelRotation");
        // 360 itself is accepted, 361 is refused.
        if (!pRot.isEmpty() && qvcarto::strToFloatAnySep(pRot) > 360)
            warn(QStringLiteral("La valeur de rotation ne peut dépasser 360°"));
        r.insert("POINT_ROTA", pRot);
        if (valid && !lRot.isEmpty() && qvcarto::strToFloatAnySep(lRot) > 360)
            warn(QStringLiteral("La valeur de rotation ne peut dépasser 360°"));
        r.insert("ROTATION", lRot);
    }
    // _cartoEditor is null until setValues has given one, and then nothing is sent. The original
    // attributes go along, so the editor receives both the former and the new values.
    if (valid && _cartoEditor)
        _cartoEditor->validateObject(_originAttributes, r);
}

} // namespace mapdeck
