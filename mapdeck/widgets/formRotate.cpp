/*
 * Shows a one-row dialog for an angle in whole degrees and checks typed digits against the limit
 * of 360. The dialog is the event filter of Edit1: a key press there reaches eventFilter, which
 * asks acceptKey and then swallows the key or leaves it to the field. The spin box writes its
 * value into the same field, so Edit1 holds the number from either source.
 */
#include "formRotate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace mapdeck {

TFrmRotateSelect::TFrmRotateSelect(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmRotateSelect"));
    setWindowTitle(QStringLiteral("Rotation de la carte"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    setFont(f);
    auto* row = new QHBoxLayout(this);
    row->addWidget(new QLabel(QStringLiteral("Valeur de rotation du cimetière :"), this));
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(3);
    Edit1->setFixedWidth(40);
    Edit1->installEventFilter(this);
    row->addWidget(Edit1);
    // The up-down buttons write into the field, as the bound control of the original form.
    UpDown1 = new QSpinBox(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(0, 360);
    UpDown1->setFixedWidth(18);
    UpDown1->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // The spin box's own number is hidden because Edit1 already shows it.
    UpDown1->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
    connect(UpDown1, &QSpinBox::valueChanged, this,
            [this](int v) { Edit1->setText(QString::number(v)); });
    row->addWidget(UpDown1);
    row->addWidget(new QLabel(QStringLiteral("(0 - 360°)"), this));
    BtnOk = new QPushButton(QStringLiteral("Valider"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnCancel = new QPushButton(QStringLiteral("Annuler"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(BtnOk);
    row->addWidget(BtnCancel);
    resize(471, 41);
}

bool TFrmRotateSelect::acceptKey(QString& text, bool selected, QChar ch) {
    if (ch == QChar(8))
        return true;
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
        return false;
    if (selected)
        text.clear();
    // With 36 in the field, 0 gives 360 and passes, while 1 gives 361 and is refused. The digit is
    // only tried here; the field adds it itself.
    return (text + ch).toInt() <= 360;
}

bool TFrmRotateSelect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Returning early keeps a selection out of the clear below, so the field deletes just the
        // selected part.
        if (k->key() == Qt::Key_Backspace)
            return false;
        if (k->text().isEmpty())
            return false; // movement keys keep their meaning
        QString text = Edit1->text();
        const bool selected = Edit1->hasSelectedText();
        if (!acceptKey(text, selected, k->text().at(0)))
            return true;
        // The field handles the key after this returns false, so the typed digit becomes its whole
        // text.
        if (selected)
            Edit1->clear();
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mapdeck
