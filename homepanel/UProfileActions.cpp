/*
 * Runs the profile form for the menu's profile commands and changes the model only once the form
 * is accepted. RunProfileFormCommand picks the helper by tag and does the loading and saving that
 * NewProfile and CopyProfile leave to their caller, while EditProperties saves by itself.
 */
#include "UProfileActions.h"

#include "UGraphMenu.h"
#include "UHomepanel.h"
#include "UMenuModel.h"
#include "UMenuSupport.h"
#include "UProfileAdminForm.h"
#include "UProfileForm.h"
#include "UQVDeskArchiver.h"

#include <memory>

namespace homepanel {

TProfile* NewProfile(THomepanel& controller, TFProfileForm& form) {
    form.ShowProfile(nullptr);
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    TProfile* p = controller.Profiles().AddProfile();
    p->IconSize = controller.IconSize();
    p->Owner = controller.GetUserID();
    p->Caption = form.ProfileName();
    p->Shared = form.SharedChosen();
    // The list holds owning pointers, so sorting reorders those and p stays valid.
    controller.Profiles().SortProfiles();
    return p;
}

TProfile* CopyProfile(THomepanel& controller, const TProfile& source, TFProfileForm& form) {
    // A scratch profile carries the proposed name into the form, "Copie de Bureau" for "Bureau";
    // on cancel it is simply freed.
    auto copy = std::make_unique<TProfile>();
    copy->Caption = QStringLiteral("Copie de ") + source.Caption;
    form.ShowProfile(copy.get());
    if (form.exec() != QDialog::Accepted)
        return nullptr;
    TProfile* p = copy.get();
    controller.Profiles().Append(std::move(copy));
    p->Assign(source);
    // Set after Assign, so nothing it takes over from source can replace the copy's own identity.
    p->ID = -1;
    p->Owner = controller.GetUserID();
    p->Caption = form.ProfileName();
    p->Shared = form.SharedChosen();
    controller.Profiles().SortProfiles();
    return p;
}

bool EditProperties(THomepanel& controller, TProfile& profile, TFProfileForm& form) {
    form.ShowProfile(&profile);
    if (form.exec() != QDialog::Accepted)
        return false;
    if (profile.Owner.isEmpty())
        profile.Owner = controller.GetUserID();
    profile.Caption = form.ProfileName();
    profile.Shared = form.SharedChosen();
    Trace(QStringLiteral("EditProperties ") + profile.Caption + QStringLiteral(" (") +
          profile.Owner + QLatin1Char(')'));
    // This saves the controller's current profile, not the argument, so profile has to be the
    // current one, as it is for tag 4.
    controller.SaveCurrentProfile();
    controller.Profiles().SortProfiles();
    return true;
}

bool RunProfileFormCommand(THomepanel& controller, QWidget* menu, int tag) {
    // True means that the tag was handled, even when the form was cancelled or there was no
    // profile to work on.
    switch (tag) {
    case 2: {
        TFProfileForm form(&controller, menu);
        if (TProfile* p = NewProfile(controller, form)) {
            controller.LoadProfile(p);
            p->Categories.Add(QStringLiteral("<Nouvelle catégorie>"));
        }
        return true;
    }
    case 4: {
        TProfile* current = controller.CurrentProfile();
        if (!current)
            return true;
        TFProfileForm form(&controller, menu);
        EditProperties(controller, *current, form);
        return true;
    }
    case 8: {
        TProfile* current = controller.CurrentProfile();
        if (!current || !controller.Archiver())
            return true;
        TFProfileForm form(&controller, menu);
        if (TProfile* copy = CopyProfile(controller, *current, form)) {
            // Stored before it is loaded and before the user's current profile is saved, so that
            // both steps follow the copy's own save.
            copy->Save(*controller.Archiver());
            controller.LoadProfile(copy);
            controller.SaveUserCurrentProfile();
        }
        return true;
    }
    case 256: {
        TFProfileAdminForm form(&controller, menu);
        form.Reload();
        // The form answers Accepted once an Apply has gone through, however it was closed
        // afterwards.
        if (form.exec() == QDialog::Accepted)
            controller.InitializeMenu();
        return true;
    }
    default:
        return false;
    }
}

} // namespace homepanel
