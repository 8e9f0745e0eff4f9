#include "UFPropPage.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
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
    auto* paper = new QGroupBox(QStringLiteral("Format du papier"), this);
    auto* pf = new QFormLayout(paper);
    co_Papier = new QComboBox(paper);
    QStringList names;
    GlobalObjects().FormatsPapier().FillStrings(names);
    co_Papier->addItems(names);
    sa_PapL = CmSpin(paper, 5, 50);
    sa_PapH = CmSpin(paper, 5, 50);
    pf->addRow(co_Papier);
    pf->addRow(QStringLiteral("Largeur :"), sa_PapL);
    pf->addRow(QStringLiteral("Hauteur :"), sa_PapH);
    auto* orient = new QHBoxLayout;
    rb_Portrait = new QRadioButton(QStringLiteral("Portrait"), paper);
    rb_Paysage = new QRadioButton(QStringLiteral("Paysage"), paper);
    orient->addWidget(rb_Portrait);
    orient->addWidget(rb_Paysage);
    pf->addRow(orient);
    left->addWidget(paper);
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
    auto* frame = new QGroupBox(QStringLiteral("Aperçu"), this);
    frame->setFixedSize(220, 300);
    Feuille = new commun::TExtPanel(frame, commun::TExtPanelVariant::Designer);
    Feuille->OnPaint = [this](commun::TExtPanel*) { PaintSheet(); };
    right->addWidget(frame);
    right->addStretch();
    TColorBtn *ok, *cancel;
    right->addLayout(ValidateCancelRow(this, ok, cancel, false));
    layout->addLayout(right);
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    connect(bt_MargesImpr, &TColorBtn::clicked, this, &TFPropPage::PrinterMargins);
    connect(co_Papier, &QComboBox::activated, this, &TFPropPage::ChooseFormat);
    auto swap = [this](bool) {
        if (m_loading)
            return;
        const double w = sa_PapL->value();
        sa_PapL->setValue(sa_PapH->value());
        sa_PapH->setValue(w);
    };
    connect(rb_Paysage, &QRadioButton::toggled, this, swap);
    for (QDoubleSpinBox* s : {sa_PapL, sa_PapH, sa_MH, sa_MB, sa_MG, sa_MD})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });

    m_loading = true;
    const bool landscape = page.Orientation == 1;
    const double pw = landscape ? page.PaperHeight : page.PaperWidth;
    const double ph = landscape ? page.PaperWidth : page.PaperHeight;
    const int index = GlobalObjects().FormatsPapier().IndexOfSize(ph, pw);
    co_Papier->setCurrentIndex(index);
    m_loading = false;
    ChooseFormat(index);
    m_loading = true;
    cb_Visible->setChecked(page.Visible);
    rb_Portrait->setChecked(!landscape);
    rb_Paysage->setChecked(landscape);
    sa_PapL->setValue(page.PaperWidth);
    sa_PapH->setValue(page.PaperHeight);
    sa_MH->setValue(page.TopMargin);
    sa_MB->setValue(page.BottomMargin);
    sa_MG->setValue(page.LeftMargin);
    sa_MD->setValue(page.RightMargin);
    m_loading = false;
    UpdatePreview();
}

void TFPropPage::ChooseFormat(int index) {
    const auto& formats = GlobalObjects().FormatsPapier().Formats;
    if (index < 0 || index >= int(formats.size()))
        return;
    const bool loading = m_loading;
    m_loading = true;
    rb_Portrait->setChecked(true);
    m_loading = loading;
    const TFormatPapier& f = formats[size_t(index)];
    const bool sized = f.Width > 0 && f.Height > 0;
    sa_PapL->setEnabled(!sized);
    sa_PapH->setEnabled(!sized);
    if (sized) {
        sa_PapL->setValue(std::round(f.Width * 100) / 100);
        sa_PapH->setValue(std::round(f.Height * 100) / 100);
    }
    UpdatePreview();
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
    m.ResX = printer.logicalDpiX() > 0 ? printer.logicalDpiX() : printer.resolution();
    m.ResY = printer.logicalDpiY() > 0 ? printer.logicalDpiY() : printer.resolution();
    m.OffsetX = page.left() - paper.left();
    m.OffsetY = page.top() - paper.top();
    m.PrintableW = page.width();
    m.PrintableH = page.height();
    m.PhysicalW = paper.width();
    m.PhysicalH = paper.height();
    ApplyPrinterMargins(m);
}

void TFPropPage::ApplyPrinterMargins(const TPrinterMargins& m) {
    if (m.ResX <= 0 || m.ResY <= 0)
        return;
    auto cmX = [&](double dots) { return dots * 2.54 / m.ResX; };
    auto cmY = [&](double dots) { return dots * 2.54 / m.ResY; };
    if (!rb_Paysage->isChecked()) {
        sa_MH->setValue(cmY(m.OffsetY));
        sa_MG->setValue(cmX(m.OffsetX));
        sa_MD->setValue(cmX(m.PhysicalW - m.PrintableW));
        sa_MB->setValue(cmY(m.PhysicalH - m.PrintableH));
    } else {
        sa_MH->setValue(cmX(m.PhysicalW - m.PrintableW));
        sa_MG->setValue(cmY(m.OffsetY));
        sa_MD->setValue(cmY(m.PhysicalH - m.PrintableH));
        sa_MB->setValue(cmX(m.OffsetX));
    }
}

void TFPropPage::UpdatePreview() {
    QWidget* frame = Feuille->parentWidget();
    const QRect room = frame->contentsRect().adjusted(10, 24, -10, -10);
    const double dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const double w = std::round(sa_PapL->value() * dpi / 2.54), h = std::round(sa_PapH->value() * dpi / 2.54);
    if (w <= 0 || h <= 0)
        return;
    const double k = std::min(room.height() / h, room.width() / w);
    const QSize size(int(std::round(w * k)), int(std::round(h * k)));
    Feuille->setGeometry(QRect(QPoint(room.left() + (room.width() - size.width()) / 2,
                                      room.top() + (room.height() - size.height()) / 2),
                               size));
    Feuille->update();
}

void TFPropPage::PaintSheet() {
    QPainter p(Feuille);
    p.fillRect(Feuille->rect(), Qt::white);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(Feuille->rect().adjusted(0, 0, -1, -1));
    const double kx = Feuille->width() / sa_PapL->value(), ky = Feuille->height() / sa_PapH->value();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.drawRect(QRectF(sa_MG->value() * kx, sa_MH->value() * ky,
                      Feuille->width() - (sa_MG->value() + sa_MD->value()) * kx,
                      Feuille->height() - (sa_MH->value() + sa_MB->value()) * ky));
}

} // namespace reportgen
