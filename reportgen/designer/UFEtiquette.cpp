/*
 * Lets the user set up a sheet of labels: paper, top and left margins, label size, gaps and the
 * list the labels are tied to, with a drawn preview of the resulting grid. The paper controls and
 * the preview panel belong to a shared paper sheet object, and the dialog keeps direct pointers to
 * them. Initialise copies a page into the controls; after that each change to a label length asks
 * for a new preview. Painting reads the controls afresh and gets its grid from Columns and Rows,
 * so no computed layout is stored.
 */
#include "UFEtiquette.h"

#include "ColorBtn.h"
#include "ExtPanel.h"
#include "UDesignerDialog.h"
#include "UGlobals.h"
#include "UPaperSheet.h"
#include "UPrintersInfo.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadioButton>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace reportgen {

namespace {

// A label length: a negative value becomes 0 when the field is left or stepped.
class TLabelSpin : public QDoubleSpinBox {
public:
    // With a minimum of -50, a negative entry is accepted while typing and Clamp turns it into 0
    // afterwards. With a minimum of 1, the range itself does the work and Clamp has no effect. A
    // negative value set by code stays as it is until the user edits or steps the field.
    explicit TLabelSpin(QWidget* parent, double minimum) : QDoubleSpinBox(parent) {
        setDecimals(2);
        setRange(minimum, 50);
        setSingleStep(0.1);
        setSuffix(QStringLiteral(" cm"));
        setLocale(QLocale(QLocale::French, QLocale::France));
        connect(this, &QDoubleSpinBox::editingFinished, this, [this] { Clamp(); });
    }
    void stepBy(int steps) override {
        QDoubleSpinBox::stepBy(steps);
        Clamp();
    }

private:
    void Clamp() {
        if (value() < 0)
            setValue(0);
    }
};

} // namespace

TFEtiquette::TFEtiquette(QWidget* parent, const TReportData& data) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Format d'étiquette"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_paper = new TPaperSheet(this, QStringLiteral("Feuille"));
    co_Papier = m_paper->Formats;
    sa_PapL = m_paper->Width;
    sa_PapH = m_paper->Height;
    rb_Portrait = m_paper->Portrait;
    rb_Paysage = m_paper->Landscape;
    Feuille = m_paper->Sheet;
    left->addWidget(m_paper->PaperGroup);
    auto* label = new QGroupBox(QStringLiteral("Etiquette"), this);
    auto* lf = new QFormLayout(label);
    sp_Top = new TLabelSpin(label, -50);
    sp_Left = new TLabelSpin(label, -50);
    sp_Width = new TLabelSpin(label, 1);
    sp_Height = new TLabelSpin(label, 1);
    sp_SpaceH = new TLabelSpin(label, -50);
    sp_SpaceV = new TLabelSpin(label, -50);
    lf->addRow(QStringLiteral("Marge haute :"), sp_Top);
    lf->addRow(QStringLiteral("Marge gauche :"), sp_Left);
    lf->addRow(QStringLiteral("Largeur :"), sp_Width);
    lf->addRow(QStringLiteral("Hauteur :"), sp_Height);
    lf->addRow(QStringLiteral("Espace horizontal :"), sp_SpaceH);
    lf->addRow(QStringLiteral("Espace vertical :"), sp_SpaceV);
    co_Liste = new QComboBox(label);
    for (const auto& l : data.Lists)
        co_Liste->addItem(l->Name);
    lf->addRow(QStringLiteral("Liée à la liste :"), co_Liste);
    left->addWidget(label);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    Feuille->OnPaint = [this](commun::TExtPanel*) { PaintSheet(); };
    right->addWidget(m_paper->PreviewFrame);
    right->addStretch();
    TColorBtn *ok, *cancel;
    right->addLayout(ValidateCancelRow(this, ok, cancel, false));
    layout->addLayout(right);
    connect(ok, &TColorBtn::clicked, this, &QDialog::accept);
    for (QDoubleSpinBox* s : {sp_Top, sp_Left, sp_Width, sp_Height, sp_SpaceH, sp_SpaceV})
        connect(s, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePreview(); });
    co_Papier->setCurrentIndex(0);
    // A combo box sends no change signal when the index is already current, so the format is
    // applied by a direct call.
    ChooseFormat(0);
}

// The format and orientation are set first and the page's own width and height after them, so the
// stored sizes have the last word over those of the format.
void TFEtiquette::Initialise(const TPage& page) {
    m_paper->Loading = true;
    const bool landscape = page.Orientation == 1;
    const int index = TPaperSheet::FormatIndexOf(page);
    co_Papier->setCurrentIndex(index);
    ChooseFormat(index);
    rb_Portrait->setChecked(!landscape);
    rb_Paysage->setChecked(landscape);
    sa_PapL->setValue(page.PaperWidth);
    sa_PapH->setValue(page.PaperHeight);
    sp_Top->setValue(page.TopMargin);
    sp_Left->setValue(page.LeftMargin);
    sp_Width->setValue(page.LabelWidth);
    sp_Height->setValue(page.LabelHeight);
    // A label page keeps its horizontal gap in RightMargin and its vertical gap in BottomMargin;
    // they are not margins here.
    sp_SpaceH->setValue(page.RightMargin);
    sp_SpaceV->setValue(page.BottomMargin);
    const QString list = page.Sections.empty() ? QString() : page.Sections[0]->ListName;
    if (list.isEmpty()) {
        co_Liste->setCurrentIndex(0);
    } else {
        int found = -1;
        for (int i = 0; i < co_Liste->count(); ++i)
            if (SameTextAscii(co_Liste->itemText(i), list))
                found = i;
        // A list name absent from the report data is inserted at the top and the box is locked, so
        // the page's link stays visible and is not replaced by another list. Item positions are
        // then one higher than those in data.Lists.
        if (found < 0) {
            co_Liste->insertItem(0, list);
            co_Liste->setCurrentIndex(0);
            co_Liste->setEnabled(false);
        } else {
            co_Liste->setCurrentIndex(found);
        }
    }
    m_paper->Loading = false;
    UpdatePreview();
}

void TFEtiquette::ChooseFormat(int index) {
    m_paper->ChooseFormat(index);
}

// The last column needs no gap after it, so one gap is added to the usable width before dividing.
// With paper 21, left margin 1, label 6 and gap 0.5, 20.5 / 6.5 gives 3 columns. A negative gap
// can cancel the label width, hence the test on step.
int TFEtiquette::Columns() const {
    const double step = sp_Width->value() + sp_SpaceH->value();
    return step <= 0 ? 0 : std::max(0, int((sa_PapL->value() - sp_Left->value() + sp_SpaceH->value()) / step));
}

int TFEtiquette::Rows() const {
    const double step = sp_Height->value() + sp_SpaceV->value();
    return step <= 0 ? 0 : std::max(0, int((sa_PapH->value() - sp_Top->value() + sp_SpaceV->value()) / step));
}

void TFEtiquette::UpdatePreview() {
    m_paper->UpdatePreview();
}

// Qt allows painting on a widget only during its paint event, so this is reached through OnPaint;
// use UpdatePreview to refresh.
void TFEtiquette::PaintSheet() {
    QPainter p(Feuille);
    p.fillRect(Feuille->rect(), Qt::white);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(Feuille->rect().adjusted(0, 0, -1, -1));
    // Pixels per centimetre, taken from the height and used on both axes.
    const double k = Feuille->height() / sa_PapH->value();
    const int cols = Columns(), rows = Rows();
    const double lw = sp_Width->value(), lh = sp_Height->value(), gh = sp_SpaceH->value(), gv = sp_SpaceV->value();
    const double left = sp_Left->value(), top = sp_Top->value();
    const QRect frame(QPoint(int(std::lround(left * k)), int(std::lround(top * k))),
                      QPoint(int(std::lround((left + cols * lw + (cols - 1) * gh) * k)),
                             int(std::lround((top + rows * lh + (rows - 1) * gv) * k))));
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    if (cols > 0 && rows > 0)
        p.drawRect(frame);
    p.setPen(QPen(Qt::black, 1));
    for (int i = 1; i < cols; ++i) {
        // Right edge of label i, then below the left edge of the next one: label 6 and gap 0.5
        // give 6 and 6.5 for i = 1. Without a gap the two coincide and one line is enough.
        const int x = frame.left() + int(std::lround(((lw + gh) * i - gh) * k));
        p.drawLine(x, frame.top(), x, frame.bottom());
        if (gh > 0) {
            const int x2 = frame.left() + int(std::lround((lw + gh) * i * k));
            p.drawLine(x2, frame.top(), x2, frame.bottom());
        }
    }
    for (int i = 1; i < rows; ++i) {
        const int y = frame.top() + int(std::lround(((lh + gv) * i - gv) * k));
        p.drawLine(frame.left(), y, frame.right(), y);
        if (gv > 0) {
            const int y2 = frame.top() + int(std::lround((lh + gv) * i * k));
            p.drawLine(frame.left(), y2, frame.right(), y2);
        }
    }
}

} // namespace reportgen
