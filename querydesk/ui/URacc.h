#pragma once
// "Raccourci": launchers that start querydesk on one stored query or collection, connected as
// now and printing its default document in the chosen mode. The connection travels
// enciphered in the launcher's arguments; an all-users launcher carries no password.

#include "UEntries.h"

#include <QDialog>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTreeWidget;

namespace querydesk {

struct TProgramState;

// The title with "<", ">", "|", the double quote, "\" and "/" as "_".
QString SafeFileName(const QString& text);

class TF_Racc : public QDialog {
    Q_OBJECT
public:
    TF_Racc(const TBaseInfo& entry, const TProgramState& state, QWidget* parent = nullptr);

    void FillTree(const QString& select = {});
    void RG_ProfilClick();
    bool Bt_ValiderClick();
    bool CreateShortcut(const QString& folder, const QString& name, int icon, const QString& description);
    // The command line before encipherment.
    QString CommandLine() const;

    // The programs and desktop folders of a profile (0 the current user, 1 all users); unset:
    // the user's applications menu and desktop, or the system's menu folder.
    std::function<std::pair<QString, QString>(int profile)> ProfileFolders;
    QString ProgramPath; // the launched program; the running one by default
    QString ProgramsFolder, DesktopFolder;

    QTreeWidget* TreeView1;
    QLineEdit *Ch_Groupe, *Ch_Nom, *Ch_Desc;
    QRadioButton *Rb_Profil, *Rb_Tous;
    QButtonGroup *RG_Profil, *Cb_Print;
    QCheckBox* Cb_DeskTop;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    const TBaseInfo& m_entry;
    const TProgramState& m_state;
};

} // namespace querydesk
