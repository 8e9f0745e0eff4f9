#pragma once
// The window that creates, on Oracle, the synonyms of the tables an update has just created for
// the application users chosen: it asks for the administrator's login, lists the candidate
// users (application users with a database account, the tables' owner excepted), sends
// "CREATE SYNONYM user.table FOR owner.table" on the administrator's connection and writes each
// statement to a script file per user. With no candidate user it closes at once.
//
// Safety: user codes and table names are accepted only as plain identifiers before they reach
// a statement; no administrator login is shown or suggested.

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace commun {
class TImgBtn;
}

namespace dbupgrade {

class TRunConnexion;

// The administrator's connection: the second connection of the run's data module by default;
// tests give one that records what is sent.
class TSynonymSession {
public:
    virtual ~TSynonymSession() = default;
    // Opens the connection on the data source with the login; false when refused.
    virtual bool Connect(const QString& dataSource, const QString& login,
                         const QString& password) = 0;
    // Runs one statement untranslated; empty when done, else the provider's message.
    virtual QString Execute(const QString& statement) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};
std::unique_ptr<TSynonymSession> DefaultSynonymSession(const TRunConnexion& run);

class TOracleSynonyme : public QDialog {
    Q_OBJECT
public:
    // On the run's tables; without a session, the run's default one.
    explicit TOracleSynonyme(const TRunConnexion& run, QWidget* parent = nullptr,
                             std::unique_ptr<TSynonymSession> session = nullptr);
    ~TOracleSynonyme() override;

    QStringList NewTables;

    void SetTables(const QStringList& names);
    void LoadUsers();
    void UpdateCreateButton();
    bool ConnectAdministrator();
    bool CreateSynonyms();
    // The script file of one user for today.
    static QString ScriptFileOf(const QString& userCode);
    // "CREATE SYNONYM ..." or empty when a name is not a plain identifier.
    static QString SynonymStatement(const QString& user, const QString& owner,
                                    const QString& table);

    // Controls, named as the callers know them.
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* _eLogin;
    QLineEdit* _ePwd;
    QLabel* Label2;
    QTreeWidget* LstUser;
    commun::TImgBtn* bt_SelAll;
    commun::TImgBtn* bt_SelNone;
    commun::TImgBtn* bt_SelInvert;
    QLabel* Label7;
    QListWidget* LstTables;
    QListWidget* lbProgress;
    commun::TImgBtn* bt_Close;
    commun::TImgBtn* bt_CreateSynonyme;

    // Progress of the current user, as the progress row shows it.
    int ProgressPercent = 0;
    std::function<void(const QString& text, int percent)> OnProgress; // tests

private:
    void bt_CloseClick();
    void bt_CreateSynonymeClick();
    void setTicks(int mode); // 0 all, 1 none, 2 invert
    const TRunConnexion& run_;
    std::unique_ptr<TSynonymSession> session_;
};

} // namespace dbupgrade
