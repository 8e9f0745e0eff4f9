/*
 * Shows a modal password box and hands the typed text back to the caller. AskPassword builds the
 * dialog, fills its fields, runs it and writes to its password argument only after OK. The
 * constructor chooses between one field and two, and Validate stands between the OK button and
 * accept(), so a mismatch keeps the dialog open.
 */
#include "UFPwd.h"

#include "UDesignerForms.h"
#include "UGlobals.h"

#include "Dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace reportgen {

TFPwd::TFPwd(bool withConfirmation, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FPwd"));
    if (Globals().Param)
        InitForm(*Globals().Param, this); // the designer forms' look during a run
    setWindowTitle(QStringLiteral("Protection"));
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Mot de passe :"), this);
    edPwd = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("Confirmation :"), this);
    edPwd2 = new QLineEdit(this);
    for (QLineEdit* e : {edPwd, edPwd2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setMaxLength(250);
    }
    edPwd->setObjectName(QStringLiteral("edPwd"));
    edPwd2->setObjectName(QStringLiteral("edPwd2"));
    bt_Valide = new QPushButton(QStringLiteral("OK"), this);
    bt_Annule = new QPushButton(QStringLiteral("Annuler"), this);
    // Enter in either field clicks this button and so runs Validate.
    bt_Valide->setDefault(true);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edPwd, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edPwd2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bt_Valide);
    buttons->addWidget(bt_Annule);
    grid->addLayout(buttons, 2, 0, 1, 2);
    // The second box exists in both forms; hiding it is what tells Validate that there is nothing
    // to compare.
    Label2->setVisible(withConfirmation);
    edPwd2->setVisible(withConfirmation);
    setFixedSize(320, withConfirmation ? 134 : 89);
    connect(bt_Valide, &QPushButton::clicked, this, &TFPwd::Validate);
    connect(bt_Annule, &QPushButton::clicked, this, &QDialog::reject);
}

void TFPwd::Validate() {
    if (!edPwd2->isHidden() && edPwd2->text() != edPwd->text()) {
        dialogs::MessageDlg(QStringLiteral("Le mot de passe et sa confirmation\nsont différents."),
                            dialogs::mtError, dialogs::MsgDlgButtons{dialogs::mbOK}, 0, this);
        return;
    }
    accept();
}

bool AskPassword(bool withConfirmation, QString& password, QWidget* parent) {
    TFPwd form(withConfirmation, parent);
    // Both boxes start from the incoming text, so OK without typing keeps it and passes the
    // comparison. Cancel returns false and leaves password as it was.
    form.edPwd->setText(password);
    form.edPwd2->setText(password);
    if (form.exec() != QDialog::Accepted)
        return false;
    password = form.edPwd->text();
    return true;
}

} // namespace reportgen
