#pragma once
// The connection dialog: choose a named connection or an ODBC data source and type a user and a
// password (a schema for an ODBC source); in the advanced mode (Ctrl+F12) a second panel creates,
// modifies and deletes the named connections, each edited in the connection editor. The dialog
// only collects choices into its component, which opens the connection. Stored passwords are
// only ever shown masked.

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace commun {

class TAdoCnxBase;
class TADOConfig;
class TAdoInfo;

class TAdoCnxForm : public QDialog {
    Q_OBJECT
public:
    explicit TAdoCnxForm(QWidget* parent = nullptr);

    void SetConnection(TAdoCnxBase* component);
    void SetTitle(const QString& title);
    void SetPanelColor(quint32 tcolor);
    TAdoInfo* ChosenEntry() const;

    // Edits a connection string (our connection editor); returns the initial string when the
    // person cancels. Replaceable for tests.
    static std::function<QString(QWidget* owner, const QString& initial)> DataLinkPrompt;

    // Controls, by the names the callers and tests use.
    QWidget* extPanel_Cnx;
    QWidget* extPanel_Conf;
    QLabel* Lib_Title;
    QComboBox* Cb_Cnx;
    QLineEdit* Ch_User;
    QLineEdit* Ch_Pwd;
    QLabel* Label1;
    QLineEdit* Ch_OdbcSchema;
    QLabel* Lib_ModeAvance;
    QPushButton* Bt_Connect;
    QPushButton* Bt_Close;
    QPushButton* Bt_Conf;
    QComboBox* Cb_ConfCnx;
    QLineEdit* Ch_NewCnx;
    QGroupBox* Gb_Conf;
    QLineEdit* Ch_Provider;
    QLineEdit* Ch_DataSource;
    QLineEdit* Ch_Schema;
    QLineEdit* Ch_UniqueUser;
    QLineEdit* Ch_UniquePwd;
    QCheckBox* Cb_AllUsers;
    QPushButton* Bt_NewCnx;
    QPushButton* Bt_MajCnx;
    QPushButton* Bt_DelCnx;
    QPushButton* Bt_Save;
    QPushButton* Bt_Cancel;
    QPushButton* Bt_Config;
    QPushButton* Bt_Back;

    QString PendingConnectionString;

    void FormActivate();
    void FillConnectionLists(const QString& name);
    void ShowConnectionDetails(const QString* connectionString);
    void SetEditMode(bool on);
    void LeaveEditMode();
    void Cb_CnxChange();
    void Cb_ConfCnxChange();
    void Bt_ConnectClick();
    void Bt_CloseClick();
    void Bt_ConfClick();
    void Bt_BackClick();
    void Bt_NewCnxClick(int tag);
    void Bt_SaveClick(int tag);
    bool AdvancedMode() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int entryIndexOfLine(int line) const;
    TAdoCnxBase* CnxComponent = nullptr;
    TADOConfig* CnxConfig = nullptr;
    int lineOffset_ = 1;
    bool activated_ = false;
};

// Our connection editor: provider, data source, catalogue, user, password and a test button.
class TDataLinkEditor : public QDialog {
    Q_OBJECT
public:
    explicit TDataLinkEditor(const QString& initial, QWidget* parent = nullptr);
    QString ConnectionString() const;
    // Opens the edited string once and reports the result in a message.
    bool TestConnection();

    QComboBox* Cb_Provider;
    QLineEdit* Ch_DataSource;
    QLineEdit* Ch_Catalog;
    QLineEdit* Ch_User;
    QLineEdit* Ch_Password;
    QPushButton* Bt_Test;

private:
    QString initial_;
};

} // namespace commun
