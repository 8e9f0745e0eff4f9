/*
 * Runs the modal dialogs that edit an object's general properties, its bar code or its image. Each
 * edit function builds its dialog from the object, runs it and copies the widgets' values back
 * only when it was accepted, so cancelling writes nothing. The OK button goes through a Validate
 * method that keeps the dialog open while an entry is refused. The properties and bar-code dialogs
 * share the caption check, and their edit functions report a changed name to ApplyObjetRename. The
 * bar-code and image dialogs both store their choice in ImageSource, whose meaning thus depends on
 * the object's kind.
 */
#include "UObjetProps.h"

#include "RtlPicture.h"
#include "UBorderEditor.h"
#include "UObjetKinds.h"
#include "UObjetRtf.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"
#include "UDocument.h"
#include "UFSelChamp.h"
#include "UGlobals.h"
#include "UObjControls.h"
#include "URoutines.h"

#include "Dialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reportgen {

// Ignores case and the spaces around the wanted caption: " Total " is taken when another object is
// named "total". The object itself is skipped, so keeping its own name passes; with a null self,
// the whole document is searched.
bool ObjetCaptionTaken(const TDocument& document, const TObjet* self, const QString& caption) {
    const QString wanted = caption.trimmed();
    for (const auto& o : document.Objets) {
        if (o.get() != self && o->Name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Accepts a plain name or "list::field". An empty value, an unknown list or an unknown field gives
// false, so callers need no separate check that the field exists.
bool IsNumericField(const TReportData& data, const QString& value) {
    if (value.isEmpty())
        return false;
    const TChamp* field = nullptr;
    // The split is at the first "::". For "Clients::Code" sep is 7, so the list is "Clients" and
    // the field starts at 9, "Code".
    const int sep = value.indexOf(QStringLiteral("::"));
    if (sep >= 0) {
        const TListe* list = data.FindListe(value.left(sep));
        if (!list)
            return false;
        field = FindChamp(list->Fields, value.mid(sep + 2));
    } else {
        // A single field hides a variable of the same name: the variables are searched only when
        // no such field exists, not when the field has another type.
        field = FindChamp(data.SingleFields, value);
        if (!field)
            field = FindChamp(data.Variables, value);
    }
    return field && field->TypeLetter == 'N';
}

namespace {

void CaptionTakenMessage(const QString& caption) {
    dialogs::MessageDlg(caption + QStringLiteral(" :\r\nUn objet portant ce nom existe déjà."),
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

// Builds the button row and hands both buttons back through the references. Cancel is connected
// here; OK is left to the dialog, which connects it to its own Validate instead of directly to
// accept.
QHBoxLayout* OkCancel(QDialog* d, TColorBtn*& ok, TColorBtn*& cancel) {
    auto* h = new QHBoxLayout;
    ok = DialogButton(d, QStringLiteral("Enregistrer"), QStringLiteral("VALIDER"), QString());
    cancel = DialogButton(d, QStringLiteral("Annuler"), QStringLiteral("ANNULER"),
                          QStringLiteral("Annuler les modifications"));
    ok->SetDefault(true);
    ok->setObjectName(QStringLiteral("bt_Valide"));
    cancel->setObjectName(QStringLiteral("bt_Annule"));
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    QObject::connect(cancel, &TColorBtn::clicked, d, &QDialog::reject);
    return h;
}

} // namespace

// ---------------------------------------------------------------------------------------------

TFPropObj::TFPropObj(QWidget* parent, TDocument& document, TReportData& data, TObjet& objet)
    : QDialog(parent), m_document(document), m_objet(objet) {
    setObjectName(QStringLiteral("FPropObj"));
    setWindowTitle(QStringLiteral("Propriétés de l'objet"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    sa_Nom = new QLineEdit(objet.Name, this);
    // QLineEdit cuts a longer existing name to 32 characters, and accepting would then store the
    // cut name as a rename.
    sa_Nom->setMaxLength(32);
    form->addRow(QStringLiteral("Nom de l'objet"), sa_Nom);
    v->addLayout(form);

    GroupRtf = new QGroupBox(QStringLiteral("Champ RTF"), this);
    auto* rtf = new QVBoxLayout(GroupRtf);
    cbTypeObj = new QComboBox(GroupRtf);
    // Index 0 stands for no field; EditObjetProperties relies on this by passing a field on only
    // when the index is above 0.
    cbTypeObj->addItem(QStringLiteral("< Objet à définir >"));
    for (const auto& f : data.SingleFields)
        if (f->TypeLetter == 'W')
            cbTypeObj->addItem(f->Name);
    // The whole entry text, ending included, is compared with the object's current field below and
    // passed to SetRtfField on acceptance, so its form must not change on one side only.
    for (const auto& l : data.Lists)
        for (const auto& f : l->Fields)
            if (f->TypeLetter == 'W')
                cbTypeObj->addItem(l->Name + QStringLiteral("::") + f->Name +
                                   QStringLiteral("@#@W@#@"));
    if (const auto name = RtfFieldOf(objet)) {
        int i = cbTypeObj->findText(*name);
        // A field that the current data does not offer is added as an entry, so that opening and
        // accepting the dialog does not drop it.
        if (i < 0) {
            cbTypeObj->addItem(*name);
            i = cbTypeObj->count() - 1;
        }
        cbTypeObj->setCurrentIndex(i);
    }
    rtf->addWidget(cbTypeObj);
    v->addWidget(GroupRtf);
    // With nothing but the placeholder there is no field to choose, so the group is hidden; the
    // index then stays 0.
    GroupRtf->setVisible(cbTypeObj->count() > 1);

    auto* frame = new QGroupBox(QStringLiteral("Encadrement"), this);
    auto* fr = new QHBoxLayout(frame);
    // The border editor is built from the dialog's own copy, so the copy must be made first.
    // EditObjetProperties reads Borders back from the dialog.
    Borders = objet.Borders;
    m_borders = new TBorderEditor(frame, Borders, LineColour);
    // The editor creates these widgets; the dialog keeps pointers to them under its own names and
    // places them in its layouts below.
    PnlBande = m_borders->Sample;
    lbTypeLigne = m_borders->Styles;
    btAll = m_borders->AllButton;
    btNone = m_borders->NoneButton;
    btChoixCouleur = m_borders->ColourButton;
    auto* sampleColumn = new QVBoxLayout;
    auto* sampleTitle = new QLabel(QStringLiteral("Sélectionnez les bordures à tracer"), frame);
    sampleColumn->addWidget(sampleTitle);
    auto* sampleRow = new QHBoxLayout;
    sampleRow->addWidget(PnlBande);
    sampleRow->addWidget(new QLabel(QStringLiteral("Cliquez sur le graphique\nci-contre\n"
                                                   "pour appliquer les bordures"),
                                    frame));
    sampleColumn->addLayout(sampleRow);
    fr->addLayout(sampleColumn);
    auto* types = new QVBoxLayout;
    types->addWidget(lbTypeLigne);
    auto* typeButtons = new QHBoxLayout;
    for (TColorBtn* b : {btChoixCouleur, btAll, btNone})
        typeButtons->addWidget(b);
    types->addLayout(typeButtons);
    types->addStretch();
    fr->addLayout(types);
    v->addWidget(frame);

    auto* anchor = new QGroupBox(QStringLiteral("Ancrage"), this);
    auto* af = new QFormLayout(anchor);
    co_Ancrage = new QComboBox(anchor);
    co_Ancrage->addItem(kNoAnchor);
    for (const auto& o : document.Objets) {
        // An object can be anchored only to another one on the same page, section and band.
        if (o.get() == &objet || o->PageIndex != objet.PageIndex ||
            o->SectionIndex != objet.SectionIndex || o->BandIndex != objet.BandIndex)
            continue;
        if (o->Anchor == objet.Name)
            continue; // anchored to this one: no loop of two
        co_Ancrage->addItem(o->Name);
    }
    // findText gives -1 when the anchor is not among the entries; max turns this into 0, the "no
    // anchor" entry, which accepting then stores.
    co_Ancrage->setCurrentIndex(std::max(0, co_Ancrage->findText(objet.Anchor)));
    sp_Distance = new QDoubleSpinBox(anchor);
    sp_Distance->setLocale(QLocale(QLocale::French, QLocale::France));
    // QDoubleSpinBox limits the stored distance to -10 to 100 cm and rounds it to two decimals:
    // 150 would show, and be saved, as 100.
    sp_Distance->setRange(-10, 100);
    sp_Distance->setDecimals(2);
    sp_Distance->setSuffix(QStringLiteral(" cm"));
    sp_Distance->setValue(objet.AnchorDistance);
    af->addRow(QStringLiteral("Objet"), co_Ancrage);
    af->addRow(QStringLiteral("Distance"), sp_Distance);
    v->addWidget(anchor);

    Flags = new QWidget(this);
    auto* fl = new QVBoxLayout(Flags);
    fl->setContentsMargins(0, 0, 0, 0);
    cb_TailleFixe = new QCheckBox(QStringLiteral("Taille Fixe"), Flags);
    cb_SuppRC = new QCheckBox(QStringLiteral("Supprimer les lignes vides"), Flags);
    cbLimite = new QCheckBox(QStringLiteral("Contenu limité à une ligne"), Flags);
    cbInvert = new QCheckBox(QStringLiteral("Retourner"), Flags);
    // A null character means that no fill character is set, or that there are no parameters to
    // read it from.
    const QChar fill = Globals().Param ? Globals().Param->FillChar : QChar();
    cbComplete = new QCheckBox(
        QStringLiteral("Compléter les lignes avec \"") + fill + QLatin1Char('"'), Flags);
    // When hidden, the box still carries the object's toFillLines bit, so accepting writes the
    // option back as it was.
    cbComplete->setVisible(!fill.isNull());
    cb_TailleFixe->setChecked(objet.FixedSize);
    cb_SuppRC->setChecked(objet.RemoveEmptyLines);
    cbLimite->setChecked(objet.OneLineOnly);
    cbInvert->setChecked(objet.TextOptions & toUpsideDown);
    cbComplete->setChecked(objet.TextOptions & toFillLines);
    for (QCheckBox* c : {cb_TailleFixe, cb_SuppRC, cbLimite, cbInvert, cbComplete})
        fl->addWidget(c);
    v->addWidget(Flags);
    // The hidden boxes were filled from the object all the same, so for a kind without text flags
    // accepting puts back the same values.
    Flags->setVisible(KindOf(objet).ShowsTextFlags());
    v->addLayout(OkCancel(this, bt_Valide, bt_Annule));
    connect(bt_Valide, &TColorBtn::clicked, this, &TFPropObj::Validate);
}

// Static, so it outlives each dialog: the value left here is the one the next dialog hands to its
// border editor. It starts at 0, black.
quint32 TFPropObj::LineColour = 0;

// This method and the three after it only forward to the border editor, so the rules for sides and
// colours are kept in one place.
int TFPropObj::SideAt(const QPoint& p) const {
    return m_borders->SideAt(p);
}

void TFPropObj::ToggleBorder(int side) {
    m_borders->Toggle(side);
}

void TFPropObj::AllBorders(bool on) {
    m_borders->SetAll(on);
}

void TFPropObj::SetLineColour(quint32 bgr) {
    m_borders->SetColour(bgr);
}

// A taken caption leaves the dialog open with the focus on the name. The object is passed as self
// so that its present name is not refused.
void TFPropObj::Validate() {
    if (ObjetCaptionTaken(m_document, &m_objet, sa_Nom->text())) {
        CaptionTakenMessage(sa_Nom->text());
        sa_Nom->setFocus();
        return;
    }
    accept();
}

// Returns true only when the dialog was accepted and the object updated.
bool EditObjetProperties(TObjet& objet, QWidget* parent, bool isNew) {
    TDocument& document = Document();
    TFPropObj dialog(parent, document, ReportData(), objet);
    if (Globals().Param)
        InitForm(*Globals().Param, &dialog);
    (void)isNew;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Acceptance alone marks the document as modified; the values are not compared with the
    // earlier ones.
    SetModified(true);
    // The old name must be saved before it is overwritten, as the rename below needs both.
    const QString old = objet.Name;
    objet.Name = dialog.sa_Nom->text().trimmed();
    objet.Borders = dialog.Borders;
    // The anchor is stored by name, not as a pointer or an index, so it depends on names staying
    // unique.
    objet.Anchor = dialog.co_Ancrage->currentText();
    objet.AnchorDistance = dialog.sp_Distance->value();
    objet.FixedSize = dialog.cb_TailleFixe->isChecked();
    objet.RemoveEmptyLines = dialog.cb_SuppRC->isChecked();
    objet.OneLineOnly = dialog.cbLimite->isChecked();
    // The options are rebuilt from these two boxes, not merged with the earlier value, so a new
    // option bit needs a box here to survive an edit.
    objet.TextOptions = quint8((dialog.cbInvert->isChecked() ? toUpsideDown : 0) |
                               (dialog.cbComplete->isChecked() ? toFillLines : 0));
    // Kinds that take no RTF field skip this step whatever the combo shows. For the others, the
    // placeholder passes nullopt, which means no RTF field.
    if (KindOf(objet).TakesRtfField())
        SetRtfField(objet, dialog.cbTypeObj->currentIndex() > 0
                               ? std::optional<QString>(dialog.cbTypeObj->currentText())
                               : std::nullopt);
    // An object that had no name gives nothing to rename. The comparison is case-sensitive, so
    // changing "total" to "Total" does count as a rename.
    if (!old.isEmpty() && old != objet.Name)
        ApplyObjetRename(document, old, objet.Name);
    return true;
}

// ---------------------------------------------------------------------------------------------

TFBarCode::TFBarCode(QWidget* parent, TDocument& document, TReportData& data, TObjet& objet)
    : QDialog(parent), m_document(document), m_data(data), m_objet(objet) {
    setObjectName(QStringLiteral("FBarCode"));
    setWindowTitle(QStringLiteral("Code à barres"));
    auto* v = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edNom = new QLineEdit(objet.Name, this);
    edNom->setMaxLength(32);
    coType = new QComboBox(this);
    coType->addItems({QStringLiteral("Code 39"), QStringLiteral("EAN13")});
    // ImageSource holds the index in this combo for a bar code: 0 is Code 39, 1 is EAN13. Clamping
    // keeps a value outside the list from leaving no type selected, so 2 opens as EAN13.
    coType->setCurrentIndex(std::clamp(objet.ImageSource, 0, 1));
    // The type to return to when TypeChanged refuses a choice.
    m_previous = coType->currentIndex();
    edText = new QLineEdit(objet.ContentText(), this);
    // Read-only, so new text comes only from the field picker, after its numeric check.
    edText->setReadOnly(true);
    btInsChamp = DialogButton(this, QStringLiteral("..."), QStringLiteral("CHAMP"),
                              QStringLiteral("Sélectionner un champ"), 40);
    auto* row = new QHBoxLayout;
    row->addWidget(edText, 1);
    row->addWidget(btInsChamp);
    form->addRow(QStringLiteral("Nom"), edNom);
    form->addRow(QStringLiteral("Type"), coType);
    form->addRow(QStringLiteral("Champ"), row);
    v->addLayout(form);
    v->addLayout(OkCancel(this, bt_Valide, bt_Annule));
    // activated is emitted for the user's choices only, so TypeChanged can put the old index back
    // without being called again.
    connect(coType, qOverload<int>(&QComboBox::activated), this, &TFBarCode::TypeChanged);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFBarCode::Validate);
    connect(btInsChamp, &TColorBtn::clicked, this, [this] {
        TFSelChamp picker(this);
        TSection* section = m_document.SectionOf(m_objet);
        // In a list section the picker offers that list's fields; in another section, or when the
        // list is not found, it offers the single fields.
        TListe* list =
            section && section->Kind == skList ? m_data.FindListe(section->ListName) : nullptr;
        if (list)
            picker.Fill(list->Fields, true, false);
        else
            picker.Fill(m_data.SingleFields, true, true);
        if (picker.exec() != QDialog::Accepted || picker.SelectedName().isEmpty())
            return;
        // Builds the form that IsNumericField splits again: list "Clients" and field "Code" give
        // "Clients::Code".
        const QString name = list ? list->Name + QStringLiteral("::") + picker.SelectedName()
                                  : picker.SelectedName();
        // EAN13 takes numeric fields only. A refused field leaves the earlier text in place;
        // TypeChanged makes the same check when the type changes after the field.
        if (coType->currentIndex() == 1 && !IsNumericField(m_data, name)) {
            dialogs::MessageDlg(
                QStringLiteral("Ce type de code à barres n'accepte que les codes numériques"),
                dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
            return;
        }
        edText->setText(name);
    });
}

// With a text field chosen, going from Code 39 (0) to EAN13 (1) warns and returns to m_previous,
// still 0. With no field chosen the change is allowed, since the picker will check the field
// later.
void TFBarCode::TypeChanged(int index) {
    if (index == 1 && !edText->text().isEmpty() && !IsNumericField(m_data, edText->text())) {
        dialogs::MessageDlg(
            QStringLiteral("Ce type de code à barres n'accepte que les codes numériques"),
            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        coType->setCurrentIndex(m_previous);
        coType->setFocus();
        return;
    }
    // Updated only once a type is accepted, so it never holds a refused one.
    m_previous = index;
}

// The numeric rule is not checked again here, because the picker and TypeChanged both enforce it
// at the time of the choice.
void TFBarCode::Validate() {
    if (ObjetCaptionTaken(m_document, &m_objet, edNom->text())) {
        CaptionTakenMessage(edNom->text());
        edNom->setFocus();
        return;
    }
    if (coType->currentIndex() < 0) {
        dialogs::MessageDlg(QStringLiteral("Le type de code à barres est obligatoire"),
                            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        coType->setFocus();
        return;
    }
    accept();
}

bool EditBarCode(TObjet& objet, QWidget* parent) {
    TDocument& document = Document();
    TFBarCode dialog(parent, document, ReportData(), objet);
    if (Globals().Param)
        InitForm(*Globals().Param, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Kept for the rename at the end, since the next line replaces the name.
    const QString old = objet.Name;
    objet.Name = dialog.edNom->text().trimmed();
    // The combo index is stored as it is, so the order of the items in the constructor is part of
    // what a saved object means.
    objet.ImageSource = dialog.coType->currentIndex();
    objet.SetContentText(dialog.edText->text());
    SetModified(true);
    if (!old.isEmpty() && old != objet.Name)
        ApplyObjetRename(document, old, objet.Name);
    return true;
}

// ---------------------------------------------------------------------------------------------

TFImage::TFImage(QWidget* parent, TReportData& data, const TObjet& objet)
    : QDialog(parent), m_data(data) {
    setObjectName(QStringLiteral("FImage"));
    setWindowTitle(QStringLiteral("Image"));
    auto* h = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    auto* kinds = new QGroupBox(QStringLiteral("Source"), this);
    auto* kl = new QVBoxLayout(kinds);
    rg_TypeImage = new QButtonGroup(this);
    const char* captions[] = {"Champ transmis", "Lien vers un fichier", "Image intégrée"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(captions[i]), kinds);
        // The button ids 0, 1 and 2 are the values saved in ImageSource, so the order of the
        // captions must not change alone.
        rg_TypeImage->addButton(r, i);
        kl->addWidget(r);
    }
    left->addWidget(kinds);
    Li_Champs = new QListWidget(this);
    Li_Champs->setSortingEnabled(true);
    for (const auto& f : data.SingleFields)
        if (f->TypeLetter == 'I')
            Li_Champs->addItem(f->Name);
    // List fields are written "list::field"; ApplyRules looks for that "::" to tell them from
    // single fields.
    for (const auto& l : data.Lists)
        for (const auto& f : l->Fields)
            if (f->TypeLetter == 'I')
                Li_Champs->addItem(l->Name + QStringLiteral("::") + f->Name);
    left->addWidget(Li_Champs, 1);
    PnlFichier = new QWidget(this);
    auto* pf = new QHBoxLayout(PnlFichier);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->addWidget(new QLabel(QStringLiteral("Fichier Image :"), PnlFichier));
    // Holds the field name or the file path, depending on the source, and is what EditImage saves
    // as ImageFile.
    EdFic = new QLineEdit(objet.ImageFile, PnlFichier);
    pf->addWidget(EdFic, 1);
    left->addWidget(PnlFichier);
    auto* opts = new QGroupBox(QStringLiteral("Options"), this);
    auto* ol = new QVBoxLayout(opts);
    cb_AutoSize = new QCheckBox(QStringLiteral("Retailler le cadre"), opts);
    cb_Stretch = new QCheckBox(QStringLiteral("Adapter l'image"), opts);
    cb_ratio = new QCheckBox(QStringLiteral("Maintien des proportions"), opts);
    cb_keepSameRatio = new QCheckBox(QStringLiteral("Uniformiser l'echelle de la liste"), opts);
    cb_Reduc = new QCheckBox(QStringLiteral("Réduire Uniquement"), opts);
    cb_CentreH = new QCheckBox(QStringLiteral("Horizontalement"), opts);
    cb_CentreV = new QCheckBox(QStringLiteral("Verticalement"), opts);
    for (QCheckBox* c :
         {cb_AutoSize, cb_Stretch, cb_ratio, cb_keepSameRatio, cb_Reduc, cb_CentreH, cb_CentreV})
        ol->addWidget(c);
    left->addWidget(opts);
    left->addLayout(OkCancel(this, bt_Valide, bt_Annule));
    h->addLayout(left);
    Image = new QLabel(this);
    Image->setFixedSize(290, 290);
    Image->setAlignment(Qt::AlignCenter);
    Image->setStyleSheet(QStringLiteral("background: rgb(220,220,220);"));
    h->addWidget(Image);

    cb_AutoSize->setChecked(objet.AutoSizeFrame);
    cb_Stretch->setChecked(objet.Stretch);
    // Proportions and reduction have a meaning only for a fitted picture, so they show as ticked
    // only when Stretch is set as well.
    cb_ratio->setChecked(objet.Stretch && objet.KeepProportions);
    cb_Reduc->setChecked(objet.Stretch && objet.ReduceOnly);
    cb_CentreH->setChecked(objet.CenterHorizontally);
    cb_CentreV->setChecked(objet.CenterVertically);
    cb_keepSameRatio->setChecked(objet.SameScaleForList);
    // Starting from the object's picture means that accepting without loading another one keeps
    // it.
    Picture = objet.Picture;
    const int kind = std::clamp(objet.ImageSource, 0, 2);
    rg_TypeImage->button(kind)->setChecked(true);
    // For a field source ImageFile is the field name, so it is looked up in the list. If the data
    // no longer has that field, nothing is selected here.
    if (kind == 0) {
        const auto found = Li_Champs->findItems(objet.ImageFile, Qt::MatchExactly);
        if (!found.isEmpty())
            Li_Champs->setCurrentItem(found.first());
    }
    // Called by hand because idClicked reports only clicks, and the button was checked above by
    // code. It comes after the boxes are filled, as it ends in ApplyRules, which reads them.
    ApplyKind(kind);
    connect(rg_TypeImage, &QButtonGroup::idClicked, this, &TFImage::ApplyKind);
    connect(Li_Champs, &QListWidget::itemClicked, this, &TFImage::ChooseField);
    // Only these two boxes decide whether others are available, so only they call the rules again.
    for (QCheckBox* c : {cb_Stretch, cb_ratio})
        connect(c, &QCheckBox::toggled, this, &TFImage::ApplyRules);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFImage::Validate);
}

// Keeps dependent options off when their condition is not met: unticking the fit also clears
// proportions and reduction, and losing the proportions clears the common scale for the list.
void TFImage::ApplyRules() {
    const bool fit = cb_Stretch->isChecked();
    cb_ratio->setEnabled(fit);
    cb_Reduc->setEnabled(fit);
    if (!fit) {
        // Clearing a ticked box emits toggled and enters this method again. That ends at once,
        // since clearing a box already clear emits nothing.
        cb_ratio->setChecked(false);
        cb_Reduc->setChecked(false);
    }
    // A common scale needs many pictures and kept proportions: "Articles::Photo" with the ratio
    // ticked enables the box, while "Logo" disables and clears it.
    const bool list = EdFic->text().contains(QStringLiteral("::")) && cb_ratio->isChecked();
    cb_keepSameRatio->setEnabled(list);
    if (!list)
        cb_keepSameRatio->setChecked(false);
}

// Shows the field list for source 0 and the file box for the other two, then refreshes the
// preview, which also applies the option rules.
void TFImage::ApplyKind(int kind) {
    Li_Champs->setVisible(kind == 0);
    PnlFichier->setVisible(kind != 0);
    Image->clear();
    ChooseField();
}

// Refreshes the dialog after a change of field or source. It reads the current state from the
// widgets, so it serves both ApplyKind and a click in the list.
void TFImage::ChooseField() {
    const int kind = rg_TypeImage->checkedId();
    // Copying the selected field into EdFic comes before ApplyRules, which tests that text for a
    // list field.
    if (kind == 0 && Li_Champs->currentItem())
        EdFic->setText(Li_Champs->currentItem()->text());
    ApplyRules();
    const QString path = EdFic->text();
    QImage shown;
    // A field has no picture at design time, so only an existing file is read. A path ending in
    // "tmp", in either case, is not read, and it shows the placeholder like a file that cannot be
    // loaded.
    if (kind != 0 && QFileInfo::exists(path) &&
        QFileInfo(path).suffix().toLower() != QStringLiteral("tmp"))
        shown = rtl::ReadBoundedPicture(path);
    if (shown.isNull()) {
        // Placeholder: the field name in a silver rounded box.
        shown = QImage(250, 250, QImage::Format_RGB32);
        shown.fill(QColor(220, 220, 220));
        QPainter p(&shown);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(192, 192, 192));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRect(0, 0, 250, 250), 50, 50);
        p.setPen(Qt::black);
        DrawCenteredText(p, QRect(10, 10, 230, 230), path);
    } else {
        // Only a picture really loaded replaces the one to be saved; the placeholder never reaches
        // the object.
        Picture = shown;
    }
    // Only the preview is scaled, Picture keeps its size. Smaller pictures are enlarged too: 100
    // by 50 is shown as 290 by 145.
    Image->setPixmap(QPixmap::fromImage(shown.scaled(Image->size(), Qt::KeepAspectRatio)));
}

// The first failing test gives the one message shown. A linked file needs only a path, while a
// file to embed must also exist now.
void TFImage::Validate() {
    const int kind = rg_TypeImage->checkedId();
    QString warning;
    if (kind == 0 && !Li_Champs->currentItem())
        warning = QStringLiteral("Sélectionnez le champ auquel est lié l'image");
    else if (kind == 1 && EdFic->text().isEmpty())
        warning = QStringLiteral("Sélectionnez le fichier auquel est lié l'image");
    else if (kind == 2 && EdFic->text().isEmpty())
        warning = QStringLiteral("Sélectionnez l'image à intégrer");
    else if (kind == 2 && !QFileInfo::exists(EdFic->text()))
        warning = QStringLiteral("Le fichier séléctionné n'existe pas !");
    if (!warning.isEmpty()) {
        dialogs::MessageDlg(warning, dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        return;
    }
    accept();
}

// The result tells the image kind whether to reload the object's picture, so it is true only after
// the object was updated.
bool EditImage(TObjet& objet, QWidget* parent) {
    TFImage dialog(parent, ReportData(), objet);
    if (Globals().Param)
        InitForm(*Globals().Param, &dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        SetModified(true);
        objet.ImageFile = dialog.EdFic->text();
        objet.ImageSource = dialog.rg_TypeImage->checkedId();
        // Either the last picture loaded in the preview or, when none was, the one the object had
        // on opening.
        objet.Picture = dialog.Picture;
        objet.AutoSizeFrame = dialog.cb_AutoSize->isChecked();
        objet.Stretch = dialog.cb_Stretch->isChecked();
        // ApplyRules has already cleared the ratio and reduction boxes when the fit is off, so
        // they are copied without a further test.
        objet.KeepProportions = dialog.cb_ratio->isChecked();
        objet.SameScaleForList = dialog.cb_keepSameRatio->isChecked();
        objet.ReduceOnly = dialog.cb_Reduc->isChecked();
        objet.CenterHorizontally = dialog.cb_CentreH->isChecked();
        objet.CenterVertically = dialog.cb_CentreV->isChecked();
    }
    return ok;
}

} // namespace reportgen
