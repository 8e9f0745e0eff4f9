/*
 * Fills the page dialog from a page, previews the sheet with its margins and can take the margins
 * from the default printer. Format, size and orientation belong to a TPaperSheet, whose widgets
 * are reached here through the dialog's own pointers; margins and visibility are handled directly.
 * PrinterMargins gathers device metrics and ApplyPrinterMargins turns them into centimetres, so
 * the arithmetic itself needs no printer. The page is not kept or modified: after OK the caller
 * reads the controls.
 */
#include "UFPropPage.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UPaperSheet.h"
#include "UPrintersInfo.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace reportgen {

TFPropPage::TFPropPage(QWidget* parent, const TPage& page) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Propriétés de la page en cours"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_paper = new TPaperSheet(this, QStringLiteral("Format du papier"));
    co_Papier = m_paper->Formats;
    sa_PapL = m_paper->Width;
    sa_PapH = m_paper->Height;
    rb_Portrait = m_paper->Portrait;
    rb_Paysage = m_paper->Landscape;
    Feuille = m_paper->Sheet;
    left->addWidget(m_paper->PaperGroup);
    auto* margins = new QGroupBox(QStringLiteral("Marges"), this);
    auto* mf = new QFormLayout(margins);
    sa_MH = CmSpin(margins, 0, 50);
    sa_MB = CmSpin(margins, 0, 50);
    sa_MG = CmSpin(margins, 0, 50);
    sa_MD = CmSpin(margins, 0, 50);
    mf->addRow(QStringLiteral("Haute :"), sa_MH);
    mf->addRow(QStringLiteral("Basse :"), sa_MB);
    mf->addRow(QStringLiteral("Gauche :"), sa_MG);
    mf->addRow(QStringLiteral("Droite :"), sa_MD);
    bt_MargesImpr = DialogButton(margins, QStringLiteral("Marges de l'imprimante"), QString(),
                                 QStringLiteral("Récupère les marges physiques de l'imprimante en cours"), 170);
    mf->addRow(bt_MargesImpr);
    left->addWidget(margins);
    cb_Visible = new QCheckBox(QStringLiteral("Page visible"), this);
    left->addWidget(cb_Visible);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    Feuille->OnPaint = [this](commun::TExtPanel*) { PaintSheet(); };
    right->addWidget(m_paper->PreviewFrame);
    right->addStretch();
    TColorBtn *ok, *cancel;
    right->addLayout(ValidateCancelRow(this, ok, cancel, false));
    layout->addLayout(right);
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    connect(bt_MargesImpr, &TColorBtn::clicked, this, &TFPropPage::PrinterMargins);
    for (QDoubleSpinBox* s : {sa_MH, sa_MB, sa_MG, sa_MD})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });

    const bool landscape = page.Orientation == 1;
    const int index = TPaperSheet::FormatIndexOf(page);
    // The index is set with Loading raised, and the format is then applied by one explicit
    // ChooseFormat call.
    m_paper->Loading = true;
    co_Papier->setCurrentIndex(index);
    m_paper->Loading = false;
    ChooseFormat(index);
    m_paper->Loading = true;
    cb_Visible->setChecked(page.Visible);
    rb_Portrait->setChecked(!landscape);
    rb_Paysage->setChecked(landscape);
    // The page's own size is written after ChooseFormat, so the stored width and height have the
    // last word over those of the format.
    sa_PapL->setValue(page.PaperWidth);
    sa_PapH->setValue(page.PaperHeight);
    sa_MH->setValue(page.TopMargin);
    sa_MB->setValue(page.BottomMargin);
    sa_MG->setValue(page.LeftMargin);
    sa_MD->setValue(page.RightMargin);
    m_paper->Loading = false;
    // Called once all fields hold the page's values, so the preview matches the complete set.
    UpdatePreview();
}

void TFPropPage::ChooseFormat(int index) {
    m_paper->ChooseFormat(index);
}

void TFPropPage::PrinterMargins() {
    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    if (printers.IsEmpty() || GlobalObjects().PrintersFailed()) {
        dialogs::MessageDlg(QStringLiteral("Aucune imprimante n'est définie sur ce poste !"),
                            dialogs::mtWarning, {dialogs::mbOK}, 0, this);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    TPrinterMargins m;
    // The logical resolution is preferred; the printer's nominal resolution stands in when the
    // driver reports zero or less.
    m.ResX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : printer.resolution();
    m.ResY = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : printer.resolution();
    // Taken relative to the paper rectangle, so the offsets stay right even if that rectangle does
    // not start at zero.
    m.OffsetX = page.left() - paper.left();
    m.OffsetY = page.top() - paper.top();
    m.PrintableW = page.width();
    m.PrintableH = page.height();
    m.PhysicalW = paper.width();
    m.PhysicalH = paper.height();
    ApplyPrinterMargins(m);
}

void TFPropPage::ApplyPrinterMargins(const TPrinterMargins& m) {
    // Both resolutions are divisors below. A default-constructed TPrinterMargins has them at 0 and
    // leaves the margins untouched.
    if (m.ResX <= 0 || m.ResY <= 0)
        return;
    // Dots become centimetres through the inch: 150 dots at 600 dots per inch give 150 * 2.54 /
    // 600 = 0.635. Each axis has its own resolution, and setValue then rounds to the box's
    // decimals and keeps the result within its range.
    auto cmX = [&](double dots) { return dots * 2.54 / m.ResX; };
    auto cmY = [&](double dots) { return dots * 2.54 / m.ResY; };
    if (!rb_Paysage->isChecked()) {
        sa_MH->setValue(cmY(m.OffsetY));
        sa_MG->setValue(cmX(m.OffsetX));
        sa_MD->setValue(cmX(m.PhysicalW - m.PrintableW));
        sa_MB->setValue(cmY(m.PhysicalH - m.PrintableH));
    } else {
        // In landscape the sheet is turned against the printer's axes, so the vertical margins
        // come from horizontal metrics and use ResX, and the other way round. The printer's left
        // offset becomes the bottom margin and its top offset the left one.
        sa_MH->setValue(cmX(m.PhysicalW - m.PrintableW));
        sa_MG->setValue(cmY(m.OffsetY));
        sa_MD->setValue(cmY(m.PhysicalH - m.PrintableH));
        sa_MB->setValue(cmX(m.OffsetX));
    }
}

void TFPropPage::UpdatePreview() {
    m_paper->UpdatePreview();
}

void TFPropPage::PaintSheet() {
    QPainter p(Feuille);
    p.fillRect(Feuille->rect(), Qt::white);
    p.setPen(QColor(128, 128, 128));
    // A one-pixel outline is drawn just past the right and bottom of its rectangle; the -1 keeps
    // it inside the panel.
    p.drawRect(Feuille->rect().adjusted(0, 0, -1, -1));
    // Pixels per unit of paper, read from the boxes so that unsaved edits show. A panel 105 pixels
    // wide for a 21 cm sheet gives kx = 5: margins of 2 on the left and 1.5 on the right put the
    // dotted frame at x = 10 with a width of 87.5.
    const double kx = Feuille->width() / sa_PapL->value(), ky = Feuille->height() / sa_PapH->value();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRectF(sa_MG->value() * kx, sa_MH->value() * ky,
                      Feuille->width() - (sa_MG->value() + sa_MD->value()) * kx,
                      Feuille->height() - (sa_MH->value() + sa_MB->value()) * ky));
}

} // namespace reportgen
