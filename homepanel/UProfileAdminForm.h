#pragma once
// The profile administration form (right 128): every stored profile and every user, which
// profile each user uses, renaming and deleting profiles. Reads and writes go through the
// database storage; with the callback storage its lists stay empty and nothing is written.

#include "UMenuModel.h"
#include "UQVDBArchiver.h"

#include <QDialog>
#include <vector>

class QLabel;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace homepanel {

class THomepanel;
class TLinkButton;

// "Système" for the system owner, else "Public" or "Privé".
QString VisibilityText(const TProfile& profile);

class TFProfileAdminForm : public QDialog {
public:
    enum NodeKind { nkProfiles = 0, nkProfile = 1, nkUsers = 2, nkUser = 3 };

    TFProfileAdminForm(THomepanel* controller, QWidget* over);
    ~TFProfileAdminForm() override;

    void Reload();
    // Shows the view of a tree node (also what a focus change does).
    void ShowNode(QTreeWidgetItem* node);
    void Apply();
    void CancelChanges();
    void DeleteSelectedProfile();
    void RenameSelectedProfile();
    bool Applied() const { return FApplied; }

    TProfiles& AllProfiles() { return FProfiles; }
    const std::vector<TUser>& Users() const { return FUsers; }
    TProfile* SelectedProfile() const { return FSelectedProfile; }
    QTreeWidgetItem* ProfileNode(int row) const;
    QTreeWidgetItem* UserNode(int row) const;

    QTreeWidget* vtProfils = nullptr;
    QWidget* PanelInfos = nullptr;
    QWidget* PanelProperties = nullptr;
    QWidget* PanelUpdate = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
    QLabel *Label7 = nullptr, *Label8 = nullptr;
    QTreeWidget* lvInfos = nullptr;
    QListWidget* clbUpdate = nullptr;
    TLinkButton *BtRename = nullptr, *BtDelete = nullptr, *BtSave = nullptr, *BtCancel = nullptr,
                *BtClose = nullptr;

protected:
    bool event(QEvent* e) override;
    void done(int result) override;

private:
    TQVDBArchiver* storage() const;
    void applyUserProfile(const TUser& user, qint32 id, bool ticked);
    void fillInfos(const QStringList& headers);
    void addInfoRow(const QStringList& cells);
    const TProfile* profileOfUser(const TUser& user) const;

    THomepanel* controller_;
    TProfiles FProfiles;
    std::vector<TUser> FUsers;
    TProfile* FSelectedProfile = nullptr;
    bool FApplied = false;
    bool FSingleMode = false;
    bool FTicking = false;
};

} // namespace homepanel
