#include "UFPropBande.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace reportgen {

namespace {

void DrawLine(QPainter& p, const QPoint& a, const QPoint& b, quint8 style, const QColor& colour) {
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

// The line styles drawn by hand, in the current colour.
class TLineStyleDelegate : public QStyledItemDelegate {
public:
    TLineStyleDelegate(QObject* parent, const quint32* colour) : QStyledItemDelegate(parent), m_colour(colour) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        p->fillRect(option.rect, option.state & QStyle::State_Selected ? QColor(175, 205, 243) : QColor(Qt::white));
        const int y = option.rect.center().y();
        DrawLine(*p, QPoint(option.rect.left() + 10, y), QPoint(option.rect.right() - 10, y),
                 quint8(index.row()), ColorFromBgr(*m_colour));
        if (index.row() == 0) {
            p->setPen(Qt::gray);
            p->drawText(option.rect, Qt::AlignCenter, QStringLiteral("aucune"));
        }
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return QSize(120, 22); }

private:
    const quint32* m_colour;
};

} // namespace

TFPropBande::TFPropBande(QWidget* parent, const TPage& page, const TSection& section, const TBande& band)
    : QDialog(parent), m_page(page), m_section(section), m_band(band) {
    setWindowTitle(QStringLiteral("Propriétés de la bande"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    sa_Nom = new QLineEdit(this);
    sa_Nom->setMaxLength(32);
    form->addRow(QStringLiteral("Nom :"), sa_Nom);
    layout->addLayout(form);
    auto* borders = new QGroupBox(QStringLiteral("Bordures"), this);
    auto* bl = new QHBoxLayout(borders);
    PnlBande = new commun::TExtPanel(borders, commun::TExtPanelVariant::Designer);
    PnlBande->setFixedSize(169, 135);
    PnlBande->setMouseTracking(true);
    PnlBande->installEventFilter(this);
    PnlBande->OnPaint = [this](commun::TExtPanel*) { PaintPreview(); };
    bl->addWidget(PnlBande);
    lbTypeLigne = new QListWidget(borders);
    for (const char* s : {"aucune", "simple", "double", "pointillée"})
        lbTypeLigne->addItem(QString::fromUtf8(s));
    lbTypeLigne->setItemDelegate(new TLineStyleDelegate(lbTypeLigne, &CurrentColour));
    lbTypeLigne->setFixedSize(130, 4 * 22 + 4);
    auto* side = new QVBoxLayout;
    side->addWidget(lbTypeLigne);
    auto* row = new QHBoxLayout;
    btAll = ToolButton(borders, QStringLiteral("AJOUTER"), QStringLiteral("Affecter toutes les bordures"));
    btNone = ToolButton(borders, QStringLiteral("SUPPRIMER"), QStringLiteral("Désactiver toutes les bordures"));
    btChoixCouleur = ToolButton(borders, QStringLiteral("MODIFIER"), QStringLiteral("Sélectionner une couleur de ligne"));
    row->addWidget(btAll);
    row->addWidget(btNone);
    row->addWidget(btChoixCouleur);
    side->addLayout(row);
    side->addStretch();
    bl->addLayout(side);
    layout->addWidget(borders);
    auto* flags = new QGroupBox(QStringLiteral("Options"), this);
    auto* fl = new QVBoxLayout(flags);
    cb_Visible = new QCheckBox(QStringLiteral("Visible"), flags);
    cb_TailleFixe = new QCheckBox(QStringLiteral("Taille fixe"), flags);
    cb_seccable = new QCheckBox(QStringLiteral("Sécable"), flags);
    cbRepeat = new QCheckBox(QStringLiteral("Répeter à chaque page"), flags);
    cb_SautPage = new QCheckBox(QStringLiteral("Saut de page avant"), flags);
    cbSDPNotFirst = new QCheckBox(QStringLiteral("Ne pas effectuer le saut la première fois"), flags);
    cbSDPDouble = new QCheckBox(QStringLiteral("Toujours démarrer sur une page impaire"), flags);
    cb_EndPage = new QCheckBox(QStringLiteral("Répéter jusqu'en fin de page"), flags);
    for (QCheckBox* c : {cb_Visible, cb_TailleFixe, cb_seccable, cbRepeat, cb_SautPage})
        fl->addWidget(c);
    cbSDPNotFirst->setContentsMargins(20, 0, 0, 0);
    cbSDPDouble->setContentsMargins(20, 0, 0, 0);
    fl->addWidget(cbSDPNotFirst);
    fl->addWidget(cbSDPDouble);
    fl->addWidget(cb_EndPage);
    layout->addWidget(flags);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    TColorBtn* ok = DialogButton(this, QStringLiteral("&Valider"), QStringLiteral("VALIDER"), QStringLiteral("Valider"));
    TColorBtn* cancel = DialogButton(this, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"), QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    connect(cancel, &TColorBtn::clicked, this, &QDialog::reject);
    connect(btAll, &TColorBtn::clicked, this, &TFPropBande::AllBorders);
    connect(btNone, &TColorBtn::clicked, this, &TFPropBande::NoBorders);
    connect(btChoixCouleur, &TColorBtn::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ColorFromBgr(CurrentColour), this);
        if (c.isValid())
            SetColour(BgrFromColor(c));
    });
    connect(cb_TailleFixe, &QCheckBox::toggled, this, &TFPropBande::FixedSizeChanged);
    connect(cb_SautPage, &QCheckBox::toggled, this, [this](bool on) {
        cbSDPNotFirst->setEnabled(on && cb_SautPage->isEnabled());
        cbSDPDouble->setEnabled(on && cb_SautPage->isEnabled());
        if (!on) {
            cbSDPNotFirst->setChecked(false);
            cbSDPDouble->setChecked(false);
        }
    });

    // From the band.
    sa_Nom->setText(band.Name);
    Borders = band.Borders;
    cb_Visible->setChecked(band.Visible);
    cb_TailleFixe->setChecked(band.FixedSize);
    cb_seccable->setChecked(band.Breakable);
    cb_SautPage->setChecked(band.PageBreakBefore);
    cb_EndPage->setChecked(band.RepeatToPageEnd);
    const bool list = section.Kind == skList;
    const bool normalPage = page.Mode == 0;
    sa_Nom->setEnabled(!list);
    const bool layoutFlags = normalPage && (section.Kind == skNormal || list);
    cb_seccable->setEnabled(layoutFlags);
    cb_TailleFixe->setEnabled(layoutFlags);
    cb_SautPage->setEnabled(layoutFlags);
    int position = 0;
    for (size_t i = 0; i < section.Bands.size(); ++i)
        if (section.Bands[i].get() == &band)
            position = int(i);
    cbRepeat->setEnabled(list && position <= section.BreakLevels);
    cbRepeat->setChecked(band.RepeatOnEachPage);
    const bool jumps = cb_SautPage->isEnabled() && cb_SautPage->isChecked();
    cbSDPNotFirst->setEnabled(jumps);
    cbSDPDouble->setEnabled(jumps);
    cbSDPNotFirst->setChecked(jumps && band.NoBreakFirstTime);
    cbSDPDouble->setChecked(jumps && band.StartOnOddPage);
    cb_Visible->setEnabled(normalPage);
    FixedSizeChanged();
}

void TFPropBande::FixedSizeChanged() {
    const bool last = !m_section.Bands.empty() && m_section.Bands.back().get() == &m_band;
    const bool show = m_page.Mode == 0 && m_section.Kind == skList && last && cb_TailleFixe->isChecked();
    cb_EndPage->setVisible(show);
    adjustSize(); // the dialog grows by the shown box
}

int TFPropBande::SideAt(const QPoint& p) const {
    const int w = PnlBande->width(), h = PnlBande->height(), x = p.x(), y = p.y();
    int side = -1;
    if (x >= 15 && x <= w - 15 && y >= 0 && y <= 15)
        side = bdTop;
    if (x >= 15 && x <= w - 15 && y >= h - 15 && y <= h)
        side = bdBottom;
    if (x >= 0 && x <= 15 && y >= 15 && y <= h - 15)
        side = bdLeft;
    if (x >= w - 15 && x <= w && y >= 15 && y <= h - 15)
        side = bdRight;
    return side;
}

void TFPropBande::ClickPreview(const QPoint& p) {
    const int side = SideAt(p);
    if (side < 0)
        return;
    TBorder& b = Borders[size_t(side)];
    b.Colour = CurrentColour;
    const int style = lbTypeLigne->currentRow();
    if (style == 0)
        b.Style = bsNone;
    else if (style > 0)
        b.Style = b.Style == quint8(style) ? quint8(bsNone) : quint8(style);
    PnlBande->update();
}

void TFPropBande::AllBorders() {
    const int style = lbTypeLigne->currentRow();
    const quint8 s = style < 0 ? Borders[bdTop].Style : quint8(style);
    for (TBorder& b : Borders)
        b = TBorder{s, CurrentColour};
    PnlBande->update();
}

void TFPropBande::NoBorders() {
    for (TBorder& b : Borders)
        b = TBorder{bsNone, CurrentColour};
    PnlBande->update();
}

void TFPropBande::SetColour(quint32 bgr) {
    CurrentColour = bgr;
    lbTypeLigne->viewport()->update();
}

bool TFPropBande::eventFilter(QObject* watched, QEvent* event) {
    if (watched == PnlBande) {
        if (event->type() == QEvent::MouseButtonPress) {
            ClickPreview(static_cast<QMouseEvent*>(event)->position().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseMove)
            PnlBande->setCursor(QCursor(SideAt(static_cast<QMouseEvent*>(event)->position().toPoint()) >= 0
                                            ? Qt::PointingHandCursor
                                            : Qt::ArrowCursor));
    }
    return QDialog::eventFilter(watched, event);
}

void TFPropBande::PaintPreview() {
    QPainter p(PnlBande);
    const int w = PnlBande->width(), h = PnlBande->height();
    p.fillRect(PnlBande->rect(), Qt::white);
    for (int i = 0; i < 8; ++i) {
        const bool edge = i == 0 || i == 7;
        const int x = edge ? 40 : 10;
        p.fillRect(QRect(x, 10 + i * 15, w - (edge ? 50 : 20) - (x - 10), 10), QColor(192, 192, 192));
    }
    DrawLine(p, QPoint(0, 1), QPoint(w - 1, 1), Borders[bdTop].Style, ColorFromBgr(Borders[bdTop].Colour));
    DrawLine(p, QPoint(0, h - 2), QPoint(w - 1, h - 2), Borders[bdBottom].Style, ColorFromBgr(Borders[bdBottom].Colour));
    DrawLine(p, QPoint(1, 0), QPoint(1, h - 1), Borders[bdLeft].Style, ColorFromBgr(Borders[bdLeft].Colour));
    DrawLine(p, QPoint(w - 2, 0), QPoint(w - 2, h - 1), Borders[bdRight].Style, ColorFromBgr(Borders[bdRight].Colour));
}

} // namespace reportgen
