/*
 * Lets the model run without a real controller or storage. The model's classes find their
 * surroundings through one global menu context, which a TestContext installs for as long as it
 * lives. TextStorage asks that context for the user, so it needs a living TestContext. FillHidden
 * binds its items to the resource list, so AddOffered has to fill that list first.
 */
#pragma once
// A controller stand-in for the model's tests: the user, the offered and disabled numbers, and
// a storage that keeps the text a save produces.

#include "UMenuModel.h"
#include "UQVDeskArchiver.h"

#include <QSet>

struct TestContext : homepanel::TMenuContext {
    QString user = "AGENT";
    QSet<qint32> available, disabled;
    QString GetUserID() override { return user; }
    bool IsAvailableID(qint32 id) override { return available.contains(id); }
    bool IsDisabledID(qint32 id) override { return disabled.contains(id); }
    int IconSize() override { return 3; }
    TestContext() { homepanel::SetMenuContext(this); }
    // Sets the context to null rather than to the one before, so two of these must not overlap.
    ~TestContext() override { homepanel::SetMenuContext(nullptr); }
};

struct TextStorage : homepanel::TQVDeskArchiver {
    QString saved;
    bool Connect() override { return true; }
    void Disconnect() override {}
    bool IsReady() override { return true; }
    QString GetUserID() override { return homepanel::MenuContext()->GetUserID(); }
    bool NotifiesFocus() override { return false; }
    void Notify(qint32, qint32, qint32) override {}
    void LoadResourceItems(homepanel::TResourceItems&) override {}
    void LoadProfiles(homepanel::TProfiles&) override {}
    void SaveUserCurrentProfile(homepanel::TProfile&) override {}
    void LoadProfile(homepanel::TProfile&) override {}
    void DeleteProfile(homepanel::TProfile&) override {}
    // saved stays empty until a save reaches this last step.
    void EndSaveProfile(homepanel::TProfile&) override { saved = ContentText(); }
};

// Offered items as the controller puts them in a profile's hidden category before reading.
inline void FillHidden(homepanel::TProfile& profile, homepanel::TResourceItems& items) {
    for (int i = 0; i < items.Count(); ++i) {
        if (items.At(i)->ID == -1)
            continue;
        homepanel::TStandardItem* s = profile.HiddenCategory.AddStandardItem();
        // Bind receives only the list, so the number it is to look up must be set beforehand.
        s->ResourceItemID = items.At(i)->ID;
        s->Bind(items);
    }
}

inline void AddOffered(homepanel::TResourceItems& items, qint32 id, const QString& caption,
                       const QString& name = "ITEM") {
    homepanel::TResourceItem* r = items.AddItem();
    r->ID = id;
    r->Caption = caption;
    r->ResourceName = name;
}
