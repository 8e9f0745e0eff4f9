/*
 * Lays out a one-row dialog in which the user picks a storey from a list and confirms or cancels.
 * The constructor leaves cmbLevel empty, so the caller fills it before showing the dialog and
 * reads the choice from it after an accepted close.
 */
#include "formLevelSelect.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace mapdeck {

TFrmLevelSelect::TFrmLevelSelect(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmLevelSelect"));
    setWindowTitle(QStringLiteral("Sélectionner l'étage de la travée"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Etage de la travée :"), this));
    cmbLevel = new QComboBox(this);
    cmbLevel->setObjectName(QStringLiteral("cmbLevel"));
    // Nothing can be typed in, so a choice is one of the caller's entries; with no entries the
    // current index stays -1.
    cmbLevel->setEditable(false);
    cmbLevel->setFixedWidth(82);
    row->addWidget(cmbLevel);
    BtnOk = new QPushButton(QStringLiteral("Valider"), this);
    BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(BtnOk);
    row->addWidget(BtnCancel);
    resize(382, 41);
}

} // namespace mapdeck
