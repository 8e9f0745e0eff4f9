#pragma once
// The profile form: a profile's name and visibility, asked for a new profile, a copy, a
// property change and by the administration form. Shown modally for one use.

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QGroupBox;

namespace homepanel {

class TLinkButton;
class THomepanel;
class TProfile;

class TFProfileForm : public QDialog {
public:
    // The visibility may be changed only with right 256.
    TFProfileForm(THomepanel* controller, QWidget* over);

    // With a profile: its caption and visibility; without: "Nouveau profil", private.
    void ShowProfile(const TProfile* profile);
    QString ProfileName() const;
    bool SharedChosen() const;

    QLineEdit* edName = nullptr;
    QGroupBox* rgVisibility = nullptr;
    QRadioButton* rbPrivate = nullptr;
    QRadioButton* rbPublic = nullptr;
    TLinkButton* BtValide = nullptr;
    TLinkButton* BtCancel = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    THomepanel* controller_;
};

// Places a dialog centred over a widget (the screen's centre without one).
void CentreOver(QWidget* dialog, QWidget* over);
// Raises the panel's open dialogs (shortcut form, administration form, profile form).
void BringDialogsToFront();
// The panel's dialogs tell the host on activation when the storage asks for it.
void NotifyActivation(THomepanel* controller);

} // namespace homepanel
