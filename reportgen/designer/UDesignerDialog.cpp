/*
 * Builds the buttons, button rows and centimetre spin boxes that give dialogs a common look.
 * ValidateCancelRow relies on DialogButton for its two buttons and hands them back through its
 * reference parameters.
 */
#include "UDesignerDialog.h"

#include "ColorBtn.h"
#include "UDesignerForms.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

namespace reportgen {

TColorBtn* DialogButton(QWidget* parent, const QString& caption, const QString& glyph,
                        const QString& hint, int width) {
    auto* b = new TColorBtn(parent);
    b->setFixedSize(width, 31);
    Q_UNUSED(glyph);
    b->SetCaption(caption);
    b->SetStyle(cbsDegrade);
    b->BgColors.SetStandard(QColor(222, 231, 245));
    b->BgColors.SetMouseOver(QColor(242, 195, 103));
    b->BgColors.SetSelected(QColor(200, 215, 240));
    b->setToolTip(hint);
    // The object name is the caption without its accelerator mark, so "&Valider" is found as
    // "Valider"; changing a caption changes that name too.
    b->setObjectName(QString(caption).remove(QLatin1Char('&')));
    return b;
}

QHBoxLayout* ValidateCancelRow(QDialog* dialog, TColorBtn*& ok, TColorBtn*& cancel,
                               bool leadingStretch) {
    auto* row = new QHBoxLayout;
    // The stretch takes the free width and so pushes both buttons to the right.
    if (leadingStretch)
        row->addStretch();
    ok = DialogButton(dialog, QStringLiteral("&Valider"), QStringLiteral("VALIDER"),
                      QStringLiteral("Valider"));
    cancel = DialogButton(dialog, QStringLiteral("&Annuler"), QStringLiteral("ANNULER"),
                          QStringLiteral("Annuler"));
    cancel->SetCancel(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &TColorBtn::clicked, dialog, &QDialog::reject);
    return row;
}

TColorBtn* ToolButton(QWidget* parent, const QString& glyph, const QString& hint) {
    auto* b = new TColorBtn(parent);
    b->setFixedSize(25, 25);
    b->SetGlyph(DesignerPicture(glyph));
    b->setToolTip(hint);
    return b;
}

QDoubleSpinBox* CmSpin(QWidget* parent, double minimum, double maximum, double step) {
    auto* s = new QDoubleSpinBox(parent);
    // Set before the range, because the spin box rounds its limits to the current number of
    // decimals.
    s->setDecimals(2);
    s->setRange(minimum, maximum);
    s->setSingleStep(step);
    s->setSuffix(QStringLiteral(" cm"));
    // The French locale gives a decimal comma: 2.5 reads "2,50 cm".
    s->setLocale(QLocale(QLocale::French, QLocale::France));
    return s;
}

} // namespace reportgen
