#pragma once
// The storage of database mode: items in MENU_ITEMS, profiles in MENU_PROFILS, the user's
// current profile in the user table (VQ_UTILIS when it exists, else UTILIS); notifications as
// messages sent to the host's window. Every value is bound; the schema taken from the
// connection text is used as table prefix only when it is a plain identifier.

#include "UAdoCnx.h"
#include "UQVDeskArchiver.h"
#include "WinMsg.h"

#include <memory>

namespace ado {
class Connection;
}

namespace homepanel {

struct TUser {
    QString Code;
    qint32 ProfileID = -1;
};

class TQVDBArchiver : public TQVDeskArchiver {
public:
    TQVDBArchiver(const QString& connection, HWND notifyWindow);
    ~TQVDBArchiver() override;

    bool Connect() override;
    void Disconnect() override;
    bool IsReady() override;
    QString GetUserID() override;
    bool NotifiesFocus() override { return false; }
    void Notify(qint32 code, qint32 wParam, qint32 lParam) override;
    void LoadResourceItems(TResourceItems& items) override;
    void LoadProfiles(TProfiles& profiles) override;
    void SaveUserCurrentProfile(TProfile& profile) override;
    void LoadProfile(TProfile& profile) override;
    void DeleteProfile(TProfile& profile) override;
    void EndSaveProfile(TProfile& profile) override;

    // The administration form's operations.
    void LoadAllProfiles(TProfiles& list);
    void LoadUsers(std::vector<TUser>& users);
    void UpdateProfileProperties(TProfile& profile);
    void SetUserProfile(const QString& userCode, qint32 profileID);

    bool TableExists(const QString& name);
    bool TestMainMenuTables();
    qint32 NewProfileID();

    commun::TAdoCnx& Cnx() { return *cnx_; }
    const QString& UserTable() const { return userTable_; }
    const QString& TablePrefix() const { return prefix_; }

private:
    QString table(const QString& name) const { return prefix_ + name; }
    void insertNewProfile(TProfile& profile, const QString& content);
    bool profileExists(qint32 id);
    void showError(const QString& text);

    QString connectionText_;
    std::unique_ptr<ado::Connection> connection_;
    std::unique_ptr<commun::TAdoCnx> cnx_;
    QString prefix_;
    bool tablesPresent_ = false;
    bool tablesTested_ = false;
    bool badSchema_ = false;
    QString userTable_ = QStringLiteral("UTILIS");
    QString userCode_ = QStringLiteral("N_UT");
    QString userProfile_ = QStringLiteral("PROFIL_UT");
    HWND notifyWindow_ = 0;
};

} // namespace homepanel
