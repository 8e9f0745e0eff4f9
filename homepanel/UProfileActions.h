#pragma once
// Profile commands that ask the profile form: a new profile, a copy, a property change.

namespace homepanel {

class THomepanel;
class TProfile;
class TFProfileForm;

// A new private or public profile of the user, sorted into the list; none when cancelled.
TProfile* NewProfile(THomepanel& controller, TFProfileForm& form);
// A copy of source owned by the user (not stored yet: ID -1); none when cancelled.
TProfile* CopyProfile(THomepanel& controller, const TProfile& source, TFProfileForm& form);
// Name and visibility changed and the profile saved; true when the form was validated. The
// owner stays: an administrator renaming someone's private profile must not take it over.
bool EditProperties(THomepanel& controller, TProfile& profile, TFProfileForm& form);

} // namespace homepanel

class QWidget;

namespace homepanel {

// The profile menu's form commands: 2 new profile, 4 properties, 8 copy, 256 administration.
// The forms are centred over the menu control. False for any other tag.
bool RunProfileFormCommand(THomepanel& controller, QWidget* menu, int tag);

} // namespace homepanel
