/*
 * Builds the paper fields and the preview frame of a property page and keeps them in step.
 * Choosing a format fills the size fields, turning the sheet swaps them, and a change of either
 * size rescales the preview. Loading is the shared guard: whoever sets the orientation from code
 * must raise it first, or the swap runs.
 */
#include "UPaperSheet.h"

#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UGlobals.h"
#include "UPrintersInfo.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include <cmath>

namespace reportgen {

TPaperSheet::TPaperSheet(QWidget* page, const QString& paperTitle) : QObject(page), m_page(page) {
    PaperGroup = new QGroupBox(paperTitle, page);
    auto* pf = new QFormLayout(PaperGroup);
    Formats = new QComboBox(PaperGroup);
    QStringList names;
    GlobalObjects().FormatsPapier().FillStrings(names);
    Formats->addItems(names);
    Width = CmSpin(PaperGroup, 5, 50);
    Height = CmSpin(PaperGroup, 5, 50);
    Portrait = new QRadioButton(QStringLiteral("Portrait"), PaperGroup);
    Landscape = new QRadioButton(QStringLiteral("Paysage"), PaperGroup);
    auto* orient = new QHBoxLayout;
    orient->addWidget(Portrait);
    orient->addWidget(Landscape);
    pf->addRow(Formats);
    pf->addRow(QStringLiteral("Largeur :"), Width);
    pf->addRow(QStringLiteral("Hauteur :"), Height);
    pf->addRow(orient);

    PreviewFrame = new QGroupBox(QStringLiteral("Aperçu"), page);
    PreviewFrame->setFixedSize(220, 300);
    Sheet = new commun::TExtPanel(PreviewFrame, commun::TExtPanelVariant::Designer);

    // The signal activated comes only from the user's choice, so selecting an entry from code does
    // not overwrite the sizes.
    connect(Formats, &QComboBox::activated, this, &TPaperSheet::ChooseFormat);
    // The other orientation exchanges the width and the height.
    connect(Landscape, &QRadioButton::toggled, this, [this] {
        if (Loading)
            return;
        const double w = Width->value();
        Width->setValue(Height->value());
        Height->setValue(w);
    });
    for (QDoubleSpinBox* s : {Width, Height})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });
}

void TPaperSheet::ChooseFormat(int index) {
    const auto& formats = GlobalObjects().FormatsPapier().Formats;
    if (index < 0 || index >= int(formats.size()))
        return;
    // Going back to portrait would swap the sizes, so the guard is up meanwhile. Its former value
    // is restored because a caller may already be loading.
    const bool loading = Loading;
    Loading = true;
    Portrait->setChecked(true);
    Loading = loading;
    const TFormatPapier& f = formats[size_t(index)];
    // A format without sizes leaves the fields open for typing and keeps their present values.
    const bool sized = f.Width > 0 && f.Height > 0;
    Width->setEnabled(!sized);
    Height->setEnabled(!sized);
    if (sized) {
        Width->setValue(std::round(f.Width * 100) / 100);
        Height->setValue(std::round(f.Height * 100) / 100);
    }
    UpdatePreview();
}

int TPaperSheet::FormatIndexOf(const TPage& page) {
    // The list is searched with portrait sizes: a landscape page 29.7 wide and 21 high is looked
    // up as height 29.7, width 21.
    const bool landscape = page.Orientation == 1;
    const double pw = landscape ? page.PaperHeight : page.PaperWidth;
    const double ph = landscape ? page.PaperWidth : page.PaperHeight;
    return GlobalObjects().FormatsPapier().IndexOfSize(ph, pw);
}

void TPaperSheet::UpdatePreview() {
    const QRect room = PreviewFrame->contentsRect().adjusted(10, 24, -10, -10);
    const double dpi = m_page->logicalDpiX() > 0 ? m_page->logicalDpiX() : 96;
    const double w = std::round(Width->value() * dpi / 2.54);
    const double h = std::round(Height->value() * dpi / 2.54);
    if (w <= 0 || h <= 0)
        return;
    // The smaller ratio makes the whole sheet fit. In a room of 200 × 260, a sheet of 794 × 1123
    // gets k = 260 / 1123, about 0.23, and is drawn 184 × 260.
    const double k = std::min(room.height() / h, room.width() / w);
    const QSize size(int(std::round(w * k)), int(std::round(h * k)));
    Sheet->setGeometry(QRect(QPoint(room.left() + (room.width() - size.width()) / 2,
                                    room.top() + (room.height() - size.height()) / 2),
                             size));
    Sheet->update();
}

} // namespace reportgen
