#pragma once
// querydesk's borderless connection window. The connection panel: the named connections, the
// user and the password, "Se connecter" and "Annuler"; Ctrl+F12 shows "Configurer", which
// opens the configuration panel: create, change, delete and save named connections, their
// connection string edited in our connection editor, their schema, single user and password,
// and for all users of the machine when its settings tree can be written.
// Accepting copies the choice into the component; the window never keeps a password.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace commun {
class TImgBtn;
class TAdoInfo;
} // namespace commun

namespace querydesk {

class TAdoCnxV4;

class TFenFrdCnxADOV4 : public QDialog {
    Q_OBJECT
public:
    TFenFrdCnxADOV4(TAdoCnxV4& component, QWidget* parent = nullptr);

    // Connection panel.
    QWidget* Panel_Cnx;
    QComboBox* Cb_Cnx;
    QLineEdit* Ed_User;
    QLineEdit* Ed_Pwd;
    QLabel* Lb_Titre;
    QLabel* Lib_ModeAvance;
    commun::TImgBtn* Bt_Connect;
    commun::TImgBtn* Bt_Cancel;
    commun::TImgBtn* Bt_Conf;
    // Configuration panel.
    QWidget* Panel_Conf;
    QComboBox* Cb_ConfCnx;
    QLineEdit* Ch_NewCnx;
    QWidget* Gb_Conf;
    QLineEdit* Ch_Provider;
    QLineEdit* Ch_DataSource;
    QLineEdit* Ch_Schema;
    QLineEdit* Ch_UniqueUser;
    QLineEdit* Ch_UniquePwd;
    QCheckBox* Cb_AllUsers;
    commun::TImgBtn* Bt_NewCnx;
    commun::TImgBtn* Bt_MajCnx;
    commun::TImgBtn* Bt_DelCnx;
    commun::TImgBtn* Bt_Save;
    commun::TImgBtn* Bt_ConfCancel;
    commun::TImgBtn* Bt_Config;
    commun::TImgBtn* Bt_Back;

    QString PendingConnectionString;
    bool EditMode = false;
    bool Creating = false;

    // Our connection editor; replaceable for tests. Returns the given string when cancelled.
    static std::function<QString(QWidget*, const QString&)> DataLinkPrompt;
    // Whether connections may be saved for all users (the machine's tree is writable).
    static std::function<bool()> MachineWritable;

    // Fills the controls from the component (names, selection, focus).
    void Activate();
    void ShowConfiguration(bool on);
    void SetEditMode(bool on);
    void ShowFields(const commun::TAdoInfo* entry);
    void NewConnection();
    void ModifyConnection();
    void DeleteConnection();
    void ConfigureConnection();
    bool SaveConnection();
    void CancelEdit();
    void ToggleAdvanced();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void accept() override;
    void reject() override;
    void reloadList(const QString& select);
    commun::TAdoInfo* selectedEntry() const;
    TAdoCnxV4* m_component;
    QPoint m_dragFrom;
    int m_previousIndex = -1;
};

// Makes the component show this window when it needs one (modal; 1 connect, 2 cancel).
void InstallConnectionDialog(TAdoCnxV4& component);

} // namespace querydesk
