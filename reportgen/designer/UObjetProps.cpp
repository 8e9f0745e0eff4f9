#include "UObjetProps.h"

#include "UObjetKinds.h"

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
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace reportgen {

bool ObjetCaptionTaken(const TDocument& document, const TObjet* self, const QString& caption) {
    const QString wanted = caption.trimmed();
    for (const auto& o : document.Objets) {
        if (o.get() != self && o->Name.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsNumericField(const TReportData& data, const QString& value) {
    if (value.isEmpty())
        return false;
    const TChamp* field = nullptr;
    const int sep = value.indexOf(QStringLiteral("::"));
    if (sep >= 0) {
        const TListe* list = data.FindListe(value.left(sep));
        if (!list)
            return false;
        field = FindChamp(list->Fields, value.mid(sep + 2));
    } else {
        field = FindChamp(data.SingleFields, value);
        if (!field)
            field = FindChamp(data.Variables, value);
    }
    return field && field->TypeLetter == 'N';
}

namespace {

void DrawBorderLine(QPainter& p, const QPoint& a, const QPoint& b, quint8 style, const QColor& colour) {
    switch (style) {
    case bsSingle:
        p.setPen(QPen(colour, 1));
        break;
    case bsDouble:
        p.setPen(QPen(colour, 3));
        break;
    case bsDotted:
        p.setPen(QPen(colour, 1, Qt::DotLine));
        break;
    default:
        return;
    }
    p.drawLine(a, b);
}

// Rows of the line-type list: a sample line in the current colour, the row text deciding it.
class TLineTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? QColor(175, 205, 243)
                                                                        : QColor(Qt::white));
        const QString text = index.data().toString();
        const quint8 style = text == QStringLiteral("simple")       ? bsSingle
                             : text == QStringLiteral("double")     ? bsDouble
                             : text == QStringLiteral("pointillée") ? bsDotted
                                                                    : bsNone;
        const int y = option.rect.center().y();
        DrawBorderLine(*p, QPoint(option.rect.left() + 10, y), QPoint(option.rect.right() - 10, y),
                       style, ColorFromBgr(TFPropObj::LineColour));
        if (style == bsNone) {
            p->setPen(Qt::gray);
            p->drawText(option.rect, Qt::AlignCenter, text);
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(120, 22); }
};

void CaptionTakenMessage(const QString& caption) {
    dialogs::MessageDlg(caption + QStringLiteral(" :\r\nUn objet portant ce nom existe déjà."),
                        dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK});
}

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
    sa_Nom->setMaxLength(32);
    form->addRow(QStringLiteral("Nom de l'objet"), sa_Nom);
    v->addLayout(form);

    GroupRtf = new QGroupBox(QStringLiteral("Champ RTF"), this);
    auto* rtf = new QVBoxLayout(GroupRtf);
    cbTypeObj = new QComboBox(GroupRtf);
    cbTypeObj->addItem(QStringLiteral("< Objet à définir >"));
    for (const auto& f : data.SingleFields)
        if (f->TypeLetter == 'W')
            cbTypeObj->addItem(f->Name);
    for (const auto& l : data.Lists)
        for (const auto& f : l->Fields)
            if (f->TypeLetter == 'W')
                cbTypeObj->addItem(l->Name + QStringLiteral("::") + f->Name +
                                   QStringLiteral("@#@W@#@"));
    if (objet.Kind == okRtfDocument) {
        const QString name = objet.ContentText();
        int i = cbTypeObj->findText(name);
        if (i < 0) {
            cbTypeObj->addItem(name);
            i = cbTypeObj->count() - 1;
        }
        cbTypeObj->setCurrentIndex(i);
    }
    rtf->addWidget(cbTypeObj);
    v->addWidget(GroupRtf);
    GroupRtf->setVisible(cbTypeObj->count() > 1);

    auto* frame = new QGroupBox(QStringLiteral("Encadrement"), this);
    auto* fr = new QHBoxLayout(frame);
    auto* sampleColumn = new QVBoxLayout;
    auto* sampleTitle = new QLabel(QStringLiteral("Sélectionnez les bordures à tracer"), frame);
    sampleColumn->addWidget(sampleTitle);
    auto* sampleRow = new QHBoxLayout;
    PnlBande = new commun::TExtPanel(frame, commun::TExtPanelVariant::Designer);
    PnlBande->setObjectName(QStringLiteral("PnlBande"));
    PnlBande->setFixedSize(169, 135);
    PnlBande->setMouseTracking(true);
    PnlBande->installEventFilter(this);
    PnlBande->OnPaint = [this](commun::TExtPanel*) { PaintSample(); };
    sampleRow->addWidget(PnlBande);
    sampleRow->addWidget(new QLabel(QStringLiteral("Cliquez sur le graphique\nci-contre\n"
                                                   "pour appliquer les bordures"),
                                    frame));
    sampleColumn->addLayout(sampleRow);
    fr->addLayout(sampleColumn);
    auto* types = new QVBoxLayout;
    lbTypeLigne = new QListWidget(frame);
    for (const char* t : {"aucune", "simple", "double", "pointillée"})
        lbTypeLigne->addItem(QString::fromUtf8(t));
    lbTypeLigne->setItemDelegate(new TLineTypeDelegate(lbTypeLigne));
    lbTypeLigne->setFixedSize(130, 4 * 22 + 4);
    types->addWidget(lbTypeLigne);
    auto* typeButtons = new QHBoxLayout;
    btChoixCouleur = ToolButton(frame, QStringLiteral("MODIFIER"),
                                QStringLiteral("Sélectionner une couleur de ligne"));
    btAll = ToolButton(frame, QStringLiteral("AJOUTER"), QStringLiteral("Affecter toutes les bordures"));
    btNone = ToolButton(frame, QStringLiteral("SUPPRIMER"), QStringLiteral("Désactiver toutes les bordures"));
    for (TColorBtn* b : {btChoixCouleur, btAll, btNone})
        typeButtons->addWidget(b);
    types->addLayout(typeButtons);
    types->addStretch();
    fr->addLayout(types);
    v->addWidget(frame);
    Borders = objet.Borders;
    connect(btAll, &TColorBtn::clicked, this, [this] { AllBorders(true); });
    connect(btNone, &TColorBtn::clicked, this, [this] { AllBorders(false); });
    connect(btChoixCouleur, &TColorBtn::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ColorFromBgr(LineColour), this);
        if (c.isValid())
            SetLineColour(BgrFromColor(c));
    });

    auto* anchor = new QGroupBox(QStringLiteral("Ancrage"), this);
    auto* af = new QFormLayout(anchor);
    co_Ancrage = new QComboBox(anchor);
    co_Ancrage->addItem(kNoAnchor);
    for (const auto& o : document.Objets) {
        if (o.get() == &objet || o->PageIndex != objet.PageIndex ||
            o->SectionIndex != objet.SectionIndex || o->BandIndex != objet.BandIndex)
            continue;
        if (o->Anchor == objet.Name)
            continue; // anchored to this one: no loop of two
        co_Ancrage->addItem(o->Name);
    }
    co_Ancrage->setCurrentIndex(std::max(0, co_Ancrage->findText(objet.Anchor)));
    sp_Distance = new QDoubleSpinBox(anchor);
    sp_Distance->setLocale(QLocale(QLocale::French, QLocale::France));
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
    const QChar fill = Globals().Param ? Globals().Param->FillChar : QChar();
    cbComplete = new QCheckBox(
        QStringLiteral("Compléter les lignes avec \"") + fill + QLatin1Char('"'), Flags);
    cbComplete->setVisible(!fill.isNull());
    cb_TailleFixe->setChecked(objet.FixedSize);
    cb_SuppRC->setChecked(objet.RemoveEmptyLines);
    cbLimite->setChecked(objet.OneLineOnly);
    cbInvert->setChecked(objet.TextOptions & toUpsideDown);
    cbComplete->setChecked(objet.TextOptions & toFillLines);
    for (QCheckBox* c : {cb_TailleFixe, cb_SuppRC, cbLimite, cbInvert, cbComplete})
        fl->addWidget(c);
    v->addWidget(Flags);
    Flags->setVisible(KindOf(objet).ShowsTextFlags());
    v->addLayout(OkCancel(this, bt_Valide, bt_Annule));
    connect(bt_Valide, &TColorBtn::clicked, this, &TFPropObj::Validate);
}

quint32 TFPropObj::LineColour = 0;

int TFPropObj::SideAt(const QPoint& p) const {
    const int w = PnlBande->width(), h = PnlBande->height(), x = p.x(), y = p.y();
    if (x >= 15 && x <= w - 15 && y >= 0 && y <= 15)
        return bdTop;
    if (x >= 15 && x <= w - 15 && y >= h - 15 && y <= h)
        return bdBottom;
    if (x >= 0 && x <= 15 && y >= 15 && y <= h - 15)
        return bdLeft;
    if (x >= w - 15 && x <= w && y >= 15 && y <= h - 15)
        return bdRight;
    return -1;
}

void TFPropObj::ToggleBorder(int side) {
    if (side < 0 || side > 3)
        return;
    TBorder& b = Borders[size_t(side)];
    b.Colour = LineColour;
    const int type = lbTypeLigne->currentRow();
    if (type == bsNone)
        b.Style = bsNone;
    else if (type > 0)
        b.Style = b.Style == quint8(type) ? quint8(bsNone) : quint8(type);
    PnlBande->update();
}

void TFPropObj::AllBorders(bool on) {
    TBorder& top = Borders[bdTop];
    top.Colour = LineColour;
    const int type = lbTypeLigne->currentRow();
    if (!on)
        top.Style = bsNone;
    else if (type >= 0)
        top.Style = quint8(type);
    for (TBorder& b : Borders)
        b = top;
    PnlBande->update();
}

void TFPropObj::SetLineColour(quint32 bgr) {
    LineColour = bgr;
    lbTypeLigne->viewport()->update();
}

bool TFPropObj::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PnlBande) {
        if (event->type() == QEvent::MouseButtonPress) {
            ToggleBorder(SideAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            const int w = PnlBande->width(), h = PnlBande->height();
            const bool edge = p.x() < 15 || p.y() < 15 || p.x() > w - 15 || p.y() > h - 15;
            PnlBande->setCursor(QCursor(edge ? Qt::PointingHandCursor : Qt::ArrowCursor));
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFPropObj::PaintSample() {
    QPainter p(PnlBande);
    const int w = PnlBande->width(), h = PnlBande->height();
    p.fillRect(PnlBande->rect(), Qt::white);
    for (int i = 0; i < 8; ++i) {
        const bool edge = i == 0 || i == 7;
        p.fillRect(QRect(i == 0 ? 40 : 10, 10 + i * 15, w - (edge ? 50 : 20), 10), QColor(192, 192, 192));
    }
    const auto line = [&](int side, QPoint a, QPoint b) {
        DrawBorderLine(p, a, b, Borders[size_t(side)].Style, ColorFromBgr(Borders[size_t(side)].Colour));
    };
    line(bdTop, QPoint(0, 1), QPoint(w - 1, 1));
    line(bdRight, QPoint(w - 2, 0), QPoint(w - 2, h - 1));
    line(bdBottom, QPoint(w - 1, h - 2), QPoint(0, h - 2));
    line(bdLeft, QPoint(1, h - 1), QPoint(1, 0));
}

void TFPropObj::Validate() {
    if (ObjetCaptionTaken(m_document, &m_objet, sa_Nom->text())) {
        CaptionTakenMessage(sa_Nom->text());
        sa_Nom->setFocus();
        return;
    }
    accept();
}

bool EditObjetProperties(TObjet& objet, QWidget* parent, bool isNew) {
    TDocument& document = Document();
    TFPropObj dialog(parent, document, ReportData(), objet);
    if (Globals().Param)
        InitForm(*Globals().Param, &dialog);
    (void)isNew;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    SetModified(true);
    const QString old = objet.Name;
    objet.Name = dialog.sa_Nom->text().trimmed();
    objet.Borders = dialog.Borders;
    objet.Anchor = dialog.co_Ancrage->currentText();
    objet.AnchorDistance = dialog.sp_Distance->value();
    objet.FixedSize = dialog.cb_TailleFixe->isChecked();
    objet.RemoveEmptyLines = dialog.cb_SuppRC->isChecked();
    objet.OneLineOnly = dialog.cbLimite->isChecked();
    objet.TextOptions = quint8((dialog.cbInvert->isChecked() ? toUpsideDown : 0) |
                               (dialog.cbComplete->isChecked() ? toFillLines : 0));
    if (KindOf(objet).TakesRtfField()) {
        if (dialog.cbTypeObj->currentIndex() > 0) {
            objet.Kind = okRtfDocument;
            objet.SetContentText(dialog.cbTypeObj->currentText());
        } else if (objet.Kind == okRtfDocument) {
            objet.Kind = okText;
            objet.Content.clear();
        }
    }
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
    coType->setCurrentIndex(std::clamp(objet.ImageSource, 0, 1));
    m_previous = coType->currentIndex();
    edText = new QLineEdit(objet.ContentText(), this);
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
    connect(coType, qOverload<int>(&QComboBox::activated), this, &TFBarCode::TypeChanged);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFBarCode::Validate);
    connect(btInsChamp, &TColorBtn::clicked, this, [this] {
        TFSelChamp picker(this);
        TSection* section = m_document.SectionOf(m_objet);
        TListe* list =
            section && section->Kind == skList ? m_data.FindListe(section->ListName) : nullptr;
        if (list)
            picker.Fill(list->Fields, true, false);
        else
            picker.Fill(m_data.SingleFields, true, true);
        if (picker.exec() != QDialog::Accepted || picker.SelectedName().isEmpty())
            return;
        const QString name = list ? list->Name + QStringLiteral("::") + picker.SelectedName()
                                  : picker.SelectedName();
        if (coType->currentIndex() == 1 && !IsNumericField(m_data, name)) {
            dialogs::MessageDlg(
                QStringLiteral("Ce type de code à barres n'accepte que les codes numériques"),
                dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
            return;
        }
        edText->setText(name);
    });
}

void TFBarCode::TypeChanged(int index) {
    if (index == 1 && !edText->text().isEmpty() && !IsNumericField(m_data, edText->text())) {
        dialogs::MessageDlg(
            QStringLiteral("Ce type de code à barres n'accepte que les codes numériques"),
            dialogs::mtWarning, dialogs::MsgDlgButtons{dialogs::mbOK});
        coType->setCurrentIndex(m_previous);
        coType->setFocus();
        return;
    }
    m_previous = index;
}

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
    const QString old = objet.Name;
    objet.Name = dialog.edNom->text().trimmed();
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
        rg_TypeImage->addButton(r, i);
        kl->addWidget(r);
    }
    left->addWidget(kinds);
    Li_Champs = new QListWidget(this);
    Li_Champs->setSortingEnabled(true);
    for (const auto& f : data.SingleFields)
        if (f->TypeLetter == 'I')
            Li_Champs->addItem(f->Name);
    for (const auto& l : data.Lists)
        for (const auto& f : l->Fields)
            if (f->TypeLetter == 'I')
                Li_Champs->addItem(l->Name + QStringLiteral("::") + f->Name);
    left->addWidget(Li_Champs, 1);
    PnlFichier = new QWidget(this);
    auto* pf = new QHBoxLayout(PnlFichier);
    pf->setContentsMargins(0, 0, 0, 0);
    pf->addWidget(new QLabel(QStringLiteral("Fichier Image :"), PnlFichier));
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
    cb_ratio->setChecked(objet.Stretch && objet.KeepProportions);
    cb_Reduc->setChecked(objet.Stretch && objet.ReduceOnly);
    cb_CentreH->setChecked(objet.CenterHorizontally);
    cb_CentreV->setChecked(objet.CenterVertically);
    cb_keepSameRatio->setChecked(objet.SameScaleForList);
    Picture = objet.Picture;
    const int kind = std::clamp(objet.ImageSource, 0, 2);
    rg_TypeImage->button(kind)->setChecked(true);
    if (kind == 0) {
        const auto found = Li_Champs->findItems(objet.ImageFile, Qt::MatchExactly);
        if (!found.isEmpty())
            Li_Champs->setCurrentItem(found.first());
    }
    ApplyKind(kind);
    connect(rg_TypeImage, &QButtonGroup::idClicked, this, &TFImage::ApplyKind);
    connect(Li_Champs, &QListWidget::itemClicked, this, &TFImage::ChooseField);
    for (QCheckBox* c : {cb_Stretch, cb_ratio})
        connect(c, &QCheckBox::toggled, this, &TFImage::ApplyRules);
    connect(bt_Valide, &TColorBtn::clicked, this, &TFImage::Validate);
}

void TFImage::ApplyRules() {
    const bool fit = cb_Stretch->isChecked();
    cb_ratio->setEnabled(fit);
    cb_Reduc->setEnabled(fit);
    if (!fit) {
        cb_ratio->setChecked(false);
        cb_Reduc->setChecked(false);
    }
    const bool list = EdFic->text().contains(QStringLiteral("::")) && cb_ratio->isChecked();
    cb_keepSameRatio->setEnabled(list);
    if (!list)
        cb_keepSameRatio->setChecked(false);
}

void TFImage::ApplyKind(int kind) {
    Li_Champs->setVisible(kind == 0);
    PnlFichier->setVisible(kind != 0);
    Image->clear();
    ChooseField();
}

void TFImage::ChooseField() {
    const int kind = rg_TypeImage->checkedId();
    if (kind == 0 && Li_Champs->currentItem())
        EdFic->setText(Li_Champs->currentItem()->text());
    ApplyRules();
    const QString path = EdFic->text();
    QImage shown;
    if (kind != 0 && QFileInfo::exists(path) &&
        QFileInfo(path).suffix().toLower() != QStringLiteral("tmp"))
        shown.load(path);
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
        Picture = shown;
    }
    Image->setPixmap(QPixmap::fromImage(shown.scaled(Image->size(), Qt::KeepAspectRatio)));
}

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

bool EditImage(TObjet& objet, QWidget* parent) {
    TFImage dialog(parent, ReportData(), objet);
    if (Globals().Param)
        InitForm(*Globals().Param, &dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        SetModified(true);
        objet.ImageFile = dialog.EdFic->text();
        objet.ImageSource = dialog.rg_TypeImage->checkedId();
        objet.Picture = dialog.Picture;
        objet.AutoSizeFrame = dialog.cb_AutoSize->isChecked();
        objet.Stretch = dialog.cb_Stretch->isChecked();
        objet.KeepProportions = dialog.cb_ratio->isChecked();
        objet.SameScaleForList = dialog.cb_keepSameRatio->isChecked();
        objet.ReduceOnly = dialog.cb_Reduc->isChecked();
        objet.CenterHorizontally = dialog.cb_CentreH->isChecked();
        objet.CenterVertically = dialog.cb_CentreV->isChecked();
    }
    return ok;
}

} // namespace reportgen
