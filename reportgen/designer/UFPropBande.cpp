/*
 * Builds the band dialog, fills it from a band and enables only the options that make sense for
 * that band's page, section and position. The band is read and not written: OK merely accepts, and
 * the result stays in the controls and in Borders for the caller to fetch. Border editing is
 * delegated to a TBorderEditor, whose widgets are placed in this dialog's layout. The page,
 * section and band are held by reference and have to outlive the dialog.
 */
#include "UFPropBande.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UBorderEditor.h"
#include "UDesignerDialog.h"
#include "UDesignerForms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace reportgen {

TFPropBande::TFPropBande(QWidget* parent, const TPage& page, const TSection& section, const TBande& band)
    : QDialog(parent), m_page(page), m_section(section), m_band(band) {
    setWindowTitle(QStringLiteral("Propriétés de la bande"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    sa_Nom = new QLineEdit(this);
    // The limit also applies to setText, so a longer band name is shown cut to its first 32
    // characters.
    sa_Nom->setMaxLength(32);
    form->addRow(QStringLiteral("Nom :"), sa_Nom);
    layout->addLayout(form);
    auto* borders = new QGroupBox(QStringLiteral("Bordures"), this);
    auto* bl = new QHBoxLayout(borders);
    m_borders = new TBorderEditor(borders, Borders, CurrentColour);
    m_borders->IndentLastBar = true;
    PnlBande = m_borders->Sample;
    lbTypeLigne = m_borders->Styles;
    btAll = m_borders->AllButton;
    btNone = m_borders->NoneButton;
    btChoixCouleur = m_borders->ColourButton;
    bl->addWidget(PnlBande);
    auto* side = new QVBoxLayout;
    side->addWidget(lbTypeLigne);
    auto* row = new QHBoxLayout;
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
    TColorBtn *ok, *cancel;
    layout->addLayout(ValidateCancelRow(this, ok, cancel, true));
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    connect(cb_TailleFixe, &QCheckBox::toggled, this, &TFPropBande::FixedSizeChanged);
    // The two sub-options depend on the page break: they are open only while it is both checked
    // and enabled, and switching it off clears them. The handler is connected before the band is
    // loaded, so it also runs during loading.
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
    // The band is found by address, so it must be the very object held in section.Bands and not a
    // copy; with no match the position stays 0.
    int position = 0;
    for (size_t i = 0; i < section.Bands.size(); ++i)
        if (section.Bands[i].get() == &band)
            position = int(i);
    // With BreakLevels at 2, the bands at positions 0, 1 and 2 of a list section may repeat, while
    // the one at position 3 may not.
    cbRepeat->setEnabled(list && position <= section.BreakLevels);
    cbRepeat->setChecked(band.RepeatOnEachPage);
    // Evaluated after cb_SautPage has received both its value and its enabled state. In a section
    // that is neither normal nor a list, a stored page break shows as checked but greyed, jumps is
    // false and both sub-options appear unchecked.
    const bool jumps = cb_SautPage->isEnabled() && cb_SautPage->isChecked();
    cbSDPNotFirst->setEnabled(jumps);
    cbSDPDouble->setEnabled(jumps);
    cbSDPNotFirst->setChecked(jumps && band.NoBreakFirstTime);
    cbSDPDouble->setChecked(jumps && band.StartOnOddPage);
    cb_Visible->setEnabled(normalPage);
    // setChecked emits toggled only on a change, so a band without a fixed size would not trigger
    // this and cb_EndPage would stay visible.
    FixedSizeChanged();
}

void TFPropBande::FixedSizeChanged() {
    // Only the last band of a list section, on a page of mode 0 and with a fixed size, is offered
    // cb_EndPage. Hiding the box does not alter its check state.
    const bool last = !m_section.Bands.empty() && m_section.Bands.back().get() == &m_band;
    const bool show = m_page.Mode == 0 && m_section.Kind == skList && last && cb_TailleFixe->isChecked();
    cb_EndPage->setVisible(show);
    adjustSize(); // the dialog grows by the shown box
}

int TFPropBande::SideAt(const QPoint& p) const {
    return m_borders->SideAt(p);
}

void TFPropBande::ClickPreview(const QPoint& p) {
    m_borders->Toggle(SideAt(p));
}

void TFPropBande::AllBorders() {
    m_borders->SetAll(true);
}

void TFPropBande::NoBorders() {
    m_borders->SetAll(false);
}

void TFPropBande::SetColour(quint32 bgr) {
    m_borders->SetColour(bgr);
}

} // namespace reportgen
