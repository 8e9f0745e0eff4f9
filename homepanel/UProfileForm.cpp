/*
 * Builds a small fixed-size dialog for a profile's caption and visibility, and offers three
 * helpers that place, raise and announce dialogs. The dialog never changes a TProfile: ShowProfile
 * copies values into the widgets, and the caller reads ProfileName and SharedChosen back once
 * accept or reject has closed it.
 */
#include "UProfileForm.h"

#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "ULinkButton.h"
#include "UMenuModel.h"
#include "UQVDeskArchiver.h"

#include "UExternalExecForm.h"
#include "UProfileAdminForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>

namespace homepanel {

// Only moves the dialog, so its size must be final first; the constructor therefore calls this
// last. A hidden reference widget counts as none.
void CentreOver(QWidget* dialog, QWidget* over) {
    QRect frame = dialog->frameGeometry();
    if (over && over->isVisible())
        frame.moveCenter(over->mapToGlobal(over->rect().center()));
    else if (QScreen* s = dialog->screen())
        frame.moveCenter(s->availableGeometry().center());
    dialog->move(frame.topLeft());
}

// Hidden dialogs are skipped. When several are open, the one raised last ends up on top.
void BringDialogsToFront() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (dynamic_cast<TFExternalExecForm*>(w) ||
                               dynamic_cast<TFProfileAdminForm*>(w) || dynamic_cast<TFProfileForm*>(w)))
            w->raise();
}

void NotifyActivation(THomepanel* controller) {
    if (controller && controller->Archiver() && controller->Archiver()->NotifiesFocus())
        controller->Notify(7028, 0, 0);
}

TFProfileForm::TFProfileForm(THomepanel* controller, QWidget* over)
    : QDialog(over, Qt::Tool), controller_(controller) {
    setWindowTitle(QStringLiteral("Propriétés du profil"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    setFixedSize(363, 94);

    auto* label = new QLabel(QStringLiteral("Nom du profil :"), this);
    label->move(8, 12);
    label->adjustSize();
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    // at 80 as designed, further right only when the fallback font makes the label wider
    const int left = std::max(80, label->geometry().right() + 4);
    // The right edge stays at 342: a label ending at 90 gives left 94 and width 248, instead of 80
    // and 262.
    edName->setGeometry(left, 9, 342 - left, 21);

    rgVisibility = new QGroupBox(QStringLiteral(" Visibilité "), this);

    rgVisibility->setObjectName(QStringLiteral("rgVisibility"));
    rgVisibility->setGeometry(8, 36, 146, 47);
    rbPrivate = new QRadioButton(QStringLiteral("Privé"), rgVisibility);
    rbPrivate->setGeometry(8, 20, 64, 18);
    rbPublic = new QRadioButton(QStringLiteral("Public"), rgVisibility);
    rbPublic->setGeometry(78, 20, 64, 18);
    auto* group = new QButtonGroup(this);
    group->addButton(rbPrivate, 0);
    group->addButton(rbPublic, 1);
    rbPrivate->setChecked(true);
    // Disabling the group greys both buttons but keeps the choice, so ShowProfile can still tick
    // "Public" and SharedChosen still returns it for a user without the right.
    rgVisibility->setEnabled(controller && controller->HasRight(256));

    BtValide = new TLinkButton(QStringLiteral("Valider"), this);

    BtValide->setObjectName(QStringLiteral("BtValide"));
    BtValide->move(226, 56);
    BtValide->OnClick = [this] { accept(); };
    BtCancel = new TLinkButton(QStringLiteral("Annuler"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->move(296, 56);
    BtCancel->OnClick = [this] { reject(); };

    CentreOver(this, over);
}

void TFProfileForm::ShowProfile(const TProfile* profile) {
    edName->setText(profile ? profile->Caption : QStringLiteral("Nouveau profil"));
    (profile && profile->Shared ? rbPublic : rbPrivate)->setChecked(true);
}

QString TFProfileForm::ProfileName() const { return edName->text(); }
bool TFProfileForm::SharedChosen() const { return rbPublic->isChecked(); }

bool TFProfileForm::event(QEvent* e) {
    // The activation is only observed here; the event must still reach QDialog for its normal
    // handling.
    if (e->type() == QEvent::WindowActivate)
        NotifyActivation(controller_);
    return QDialog::event(e);
}

} // namespace homepanel
