/*
 * Ties storage, menu model and menu control together for the host. An archiver is chosen first and
 * CreateMainMenu builds the control; InitializeMenu then connects and, when the storage is ready,
 * loads resource items and profiles. LoadProfile is the centre: it picks the current profile,
 * refills it, binds its items and lays the menu out again, and deleting a profile or initializing
 * again leads back to it. FCurrentProfile points into FProfiles and has to be cleared before the
 * profile it names goes away. Many calls accept a missing archiver or menu and then do less or
 * nothing.
 */
#include "UHomepanel.h"
#include "UPanelLocalizer.h"

#include "UGraphMenu.h"
#include "UMenuCache.h"
#include "UMenuSupport.h"
#include "UQVDBArchiver.h"

#include <QThread>
#include <QWidget>

namespace homepanel {

THomepanel::THomepanel() {
    Trace(QStringLiteral(">THomepanel.Create"));
    CreatePanelLocalizer();
    SetMenuContext(this);
    FMenuCache = std::make_unique<TMenuCache>();
    SetMenuCache(FMenuCache.get());
    Trace(QStringLiteral("<THomepanel.Create"));
}

// The widgets go first, while the profiles and resource items still exist. The cache is
// unregistered before it is freed, so the registered pointer does not outlive it. Through
// QPointer, a widget already destroyed with its parent reads as null, and deleting null does
// nothing.
THomepanel::~THomepanel() {
    Trace(QStringLiteral(">THomepanel.Destroy"));
    FreePanelLocalizer();
    delete FMenu.data();
    delete FPanel.data();
    FCurrentProfile = nullptr;
    FProfiles.Clear();
    FArchiver.reset();
    FResourceItems.Clear();
    SetMenuCache(nullptr);
    FMenuCache.reset();
    SetMenuContext(nullptr);
    Trace(QStringLiteral("<THomepanel.Destroy"));
}

QString THomepanel::GetUserID() { return FArchiver ? FArchiver->GetUserID() : QString(); }

// Compares text, not numbers: 7 is found for an entry "7" but not for "07".
bool THomepanel::IsAvailableID(qint32 id) { return FAvailableIDs.contains(QString::number(id)); }

bool THomepanel::IsDisabledID(qint32 id) { return FDisabledIDs.contains(QString::number(id)); }

// Bit 256 grants any right. Otherwise all requested bits must be set: with Rights = 3, a request
// for 2 succeeds and one for 6 fails.
bool THomepanel::HasRight(qint32 bits) const {
    return (Rights & 256) != 0 || (Rights & bits) == bits;
}

bool THomepanel::IsArchiverReady() { return FArchiver && FArchiver->IsReady(); }

void THomepanel::Notify(qint32 code, qint32 wParam, qint32 lParam) {
    if (FArchiver)
        FArchiver->Notify(code, wParam, lParam);
}

void THomepanel::InitializeArchiver(const QString& connection, HWND notifyWindow) {
    Trace(QStringLiteral(">THomepanel.InitializeArchiver"));
    // The old archiver is destroyed before the new one is constructed; the assignment alone would
    // let both exist for a moment.
    FArchiver.reset();
    FArchiver = std::make_unique<TQVDBArchiver>(connection, notifyWindow);
    Trace(QStringLiteral("<THomepanel.InitializeArchiver"));
}

void THomepanel::InitializeDovarisArchiver(THomepanelNotifyFn notifyFn, void* notifyData,
                                           THomepanelRequestFn requestFn, void* requestData) {
    FArchiver.reset();
    FArchiver = std::make_unique<TQVDovarisArchiver>(notifyFn, notifyData, requestFn, requestData);
}

// Can be called again: the previous menu and panel are deleted first. The menu is a child of the
// panel. If the handle names no widget, the panel has no parent and is left hidden instead of
// appearing as a window of its own.
void THomepanel::CreateMainMenu(HWND parentWindow) {
    Trace(QStringLiteral(">THomepanel.CreateMainMenu"));
    Trace(QStringLiteral(" Handle : ") + QString::number(parentWindow));
    delete FMenu.data();
    delete FPanel.data();
    QWidget* parent = winmsg::WidgetFromHandle(parentWindow);
    FPanel = new QWidget(parent);
    FPanel->setAutoFillBackground(false);
    FPanel->setAttribute(Qt::WA_OpaquePaintEvent);
    FMenu = new TGraphMenu(this, FPanel);
    FMenu->setGeometry(FPanel->rect());
    if (parent)
        FPanel->show();
    Trace(QStringLiteral("<THomepanel.CreateMainMenu"));
}

void THomepanel::SetSize(int width, int height) {
    if (!FPanel)
        return;
    FPanel->setGeometry(0, 0, width, height);
    if (FMenu)
        FMenu->setGeometry(0, 0, width, height);
}

void THomepanel::InitializeMenu() {
    Trace(QStringLiteral(">THomepanel.InitializeMenu"));
    if (FArchiver && FArchiver->Connect() && FArchiver->IsReady())
        ReInitializeMenu();
    Trace(QStringLiteral("<THomepanel.InitializeMenu"));
}

// Needs an archiver, which InitializeMenu has checked before calling. The current profile pointer
// is cleared before FProfiles.Clear destroys what it may point to, and LoadProfile(nullptr) then
// picks the user's stored choice from the new list.
void THomepanel::ReInitializeMenu() {
    Trace(QStringLiteral(">THomepanel.ReInitializeMenu"));
    FInitialized = true;
    FArchiver->LoadResourceItems(FResourceItems);
    FCurrentProfile = nullptr;
    FProfiles.Clear();
    FArchiver->LoadProfiles(FProfiles);
    FProfiles.SortProfiles();
    LoadProfile(nullptr);
    if (FMenu)
        FMenu->update();
    Trace(QStringLiteral("<THomepanel.ReInitializeMenu"));
}

// Null selects the profile found by FindUserCurrent. Only an explicitly passed profile is saved as
// the user's choice, so a mere reload writes nothing to the storage.
void THomepanel::LoadProfile(TProfile* profile) {
    Trace(QStringLiteral(">THomepanel.LoadProfile"));
    FCurrentProfile = profile ? profile : FProfiles.FindUserCurrent();
    FProfiles.ClearContents();
    if (FCurrentProfile && FArchiver) {
        // The hidden category first receives an item for each resource except ID -1; only then
        // does the archiver load the stored profile on top of it.
        for (int i = 0; i < FResourceItems.Count(); ++i) {
            TResourceItem* r = FResourceItems.At(i);
            if (r->ID == -1)
                continue;
            TStandardItem* s = FCurrentProfile->HiddenCategory.AddStandardItem();
            s->ResourceItemID = r->ID;
            s->Bind(FResourceItems);
        }
        FArchiver->LoadProfile(*FCurrentProfile);
        Trace(QStringLiteral("THomepanel.LoadProfile ") + FCurrentProfile->Caption);
        SetIconSize(FCurrentProfile->IconSize);
        // SetIconSize returns early when the size has not changed, yet the items and the menu
        // still need it after a reload. Both are therefore set again here, the menu only once a
        // size of 1 or more is known.
        FResourceItems.SetIconSize(FIconSize);
        FCurrentProfile->BindItems(FResourceItems);
        if (FMenu && FIconSize >= 1)
            FMenu->ApplyIconSize(FIconSize);
    } else {
        Trace(QStringLiteral("THomepanel.LoadProfile : No current profile"));
    }
    if (profile)
        SaveUserCurrentProfile();
    if (FMenu) {
        FMenu->LayoutMenu();
        FMenu->update();
    }
    Trace(QStringLiteral("<THomepanel.LoadProfile"));
}

void THomepanel::SaveCurrentProfile() {
    Trace(QStringLiteral(">THomepanel.SaveCurrentProfile"));
    if (FMenu && FMenu->CanEditProfile() && FArchiver)
        FCurrentProfile->Save(*FArchiver);
    Trace(QStringLiteral("<THomepanel.SaveCurrentProfile"));
}

void THomepanel::SaveUserCurrentProfile() {
    if (FArchiver && FCurrentProfile)
        FArchiver->SaveUserCurrentProfile(*FCurrentProfile);
}

void THomepanel::DeleteProfile(TProfile* profile) {
    if (!profile || !FArchiver)
        return;
    // The archiver still needs the object, so the stored profile is deleted first and the object
    // is removed from the list last. The pointer is cleared in between, and LoadProfile falls back
    // to the user's stored choice.
    FArchiver->DeleteProfile(*profile);
    if (profile == FCurrentProfile)
        FCurrentProfile = nullptr;
    FProfiles.Remove(profile);
    LoadProfile(nullptr);
}

// Accepts 1 to 6 and ignores other sizes, as well as the one already in use. The size is also
// written into the current profile, so that it belongs to the profile's data when that is saved.
void THomepanel::SetIconSize(int size) {
    if (size == FIconSize || size < 1 || size > 6)
        return;
    FIconSize = size;
    FResourceItems.SetIconSize(size);
    if (FMenu)
        FMenu->ApplyIconSize(size);
    if (FCurrentProfile)
        FCurrentProfile->IconSize = size;
    if (FMenu)
        FMenu->update();
}

// The break leaves only the inner loop: the first match in each category gets the count, so an
// item placed in several categories shows the same badge in each.
void THomepanel::SetBadge(qint32 itemId, qint32 count) {
    if (!FCurrentProfile)
        return;
    for (int c = 0; c < FCurrentProfile->Categories.Count(); ++c) {
        TCategory* category = FCurrentProfile->Categories.At(c);
        for (int i = 0; i < category->Count(); ++i) {
            TCategoryItem* item = category->At(i);
            if (item->ResourceItem && item->ResourceItem->ID == itemId) {
                item->BadgeCount = count;
                if (FMenu)
                    FMenu->repaint();
                break;
            }
        }
    }
}

// Connecting comes first because IsReady decides whether editing may start. On leaving, the menu
// ends its edit mode while the connection is still open.
void THomepanel::SetEditMode(bool edit) {
    if (!FCurrentProfile || !FArchiver)
        return;
    if (edit)
        FArchiver->Connect();
    if (FMenu)
        FMenu->SetEditing(edit && FArchiver->IsReady());
    if (!edit)
        FArchiver->Disconnect();
}

// "12, 15 ,7" becomes 12, 15 and 7. Empty text returns an empty list, since split would give one
// empty entry and AvailableIDCount would then be 1.
QStringList THomepanel::idList(const QString& ids) {
    QString text = ids;
    text.remove(QLatin1Char(' '));
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

void THomepanel::SetAvailableIDs(const QString& ids) {
    Trace(QStringLiteral(">THomepanel.SetAvailableIDs"));
    Trace(QStringLiteral(" AvailableIDs : ") + ids);
    FAvailableIDs = idList(ids);
    Trace(QStringLiteral("<THomepanel.SetAvailableIDs"));
}

void THomepanel::SetDisabledIDs(const QString& ids) {
    Trace(QStringLiteral(">THomepanel.SetDisabledIDs"));
    Trace(QStringLiteral(" DisabledIDs : ") + ids);
    FDisabledIDs = idList(ids);
    Trace(QStringLiteral("<THomepanel.SetDisabledIDs"));
}

} // namespace homepanel
