#pragma once
// The storage the panel reads and writes everything through: the operations both kinds
// implement, and the save buffers that turn a profile into its content text.

#include <QString>
#include <QStringList>

namespace homepanel {

class TCategory;
class TCategoryItem;
class TProfile;
class TProfiles;
class TResourceItems;

class TQVDeskArchiver {
public:
    virtual ~TQVDeskArchiver() = default;

    virtual bool Connect() = 0;
    virtual void Disconnect() = 0;
    virtual bool IsReady() = 0;
    virtual QString GetUserID() = 0;
    virtual bool NotifiesFocus() = 0;
    virtual void Notify(qint32 code, qint32 wParam, qint32 lParam) = 0;
    virtual void LoadResourceItems(TResourceItems& items) = 0;
    virtual void LoadProfiles(TProfiles& profiles) = 0;
    virtual void SaveUserCurrentProfile(TProfile& profile) = 0;
    virtual void LoadProfile(TProfile& profile) = 0;
    virtual void DeleteProfile(TProfile& profile) = 0;

    virtual void BeginSaveProfile(TProfile& profile);
    virtual void WriteProfileHeader(TProfile& profile);
    virtual void EndSaveProfile(TProfile& profile) = 0;
    virtual void BeginCategory(TCategory& category);
    virtual void EndCategory(TCategory& category);
    virtual void AddCategoryLine(TCategory& category);
    virtual void BeginItem(TCategoryItem&) {}
    virtual void WriteItem(TCategoryItem& item);
    virtual void EndItem(TCategoryItem&) {}

protected:
    // The common end of a save: the custom section appended, the content text made.
    QString ContentText();

    QStringList ContentLines;
    QStringList Entries;
    QStringList CustomLines;
    QString CategoryLine;
};

} // namespace homepanel
