#pragma once
// The connection component: shows the connection dialog with the named connections and ODBC
// data sources, turns an ODBC source into an OLE DB connection string, chooses the credentials
// (the named connection's single user, or the typed ones), opens the bound connection and
// remembers the last source chosen ("Software\Quorvel\<AppReg>\Connexion": "Data Source",
// "Utilisateur"; never a password). Every message is a plain box with an OK button; provider
// errors never reach the caller.
//
// The programs carry slightly different builds of this unit; TAdoCnxOptions holds the
// differences (list order, kinds that may connect without full credentials, blank first line).

#include "AdoKinds.h"
#include "UAdoConfig.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ado {
class Connection;
}

namespace commun {

class TAdoCnxForm;

// The login typed in the connection dialog or given on the command line: the application user
// and its password. The dialog, the component and the connection object that checks it against
// the user table share this one record; the password is never written anywhere.
struct TTypedLogin {
    QString User;
    QString Pwd;
};

struct TAdoCnxOptions {
    bool MachineFirst = false;         // named connections of the machine before the user's
    bool PostgreCredentialFree = true; // PostgreSQL may connect with incomplete credentials
    bool BlankFirstLine = true;        // the dialog's list starts with an empty line
    bool OdbcFirstMatch = false;       // an ODBC driver's kind by the first matching family
};

class TAdoCnxBase {
public:
    explicit TAdoCnxBase(const TAdoCnxOptions& options = {});
    virtual ~TAdoCnxBase();

    QString Caption;
    quint32 Color = 15726583;
    QString AppReg;
    QString Source;
    TTypedLogin Login;
    QString CnxUser;
    QString CnxPwd;
    QString Schema;
    QString OdbcSchema;
    QString ConnectionString;
    bool TraceSQL = false;
    bool ShowOdbc = false;
    bool UseAppRegInfo = true;
    bool ShowPrompt = true;
    // Set after a refused login: the next Execute opens the dialog at once, with Source and User
    // chosen there to be corrected, rather than connect again with them. Execute clears it.
    bool DialogFirst = false;
    TTypeBase TypeBase = ado::tbNone;

    TADOConfig& Config() { return *config_; }
    const TAdoCnxOptions& Options() const { return options_; }

    virtual bool CheckUser(const QString& user, const QString& password);
    virtual bool TryConnect(TAdoInfo* entry);
    virtual bool GetConnected();

    void SetCaption(const QString& caption);
    void SetColor(quint32 color);
    void SetShowOdbc(bool on);
    void SetSource(const QString& source) { Source = source; }

    bool Execute();
    bool Connect() { return Execute(); }
    int ShowDialog();
    void LoadAppRegInfo();
    void SaveAppRegInfo();
    void ConvertOdbcSource();
    void ClearPasswords();
    void ForgetSource();

    // Shows the dialog and returns its modal result (1 OK, 2 Cancel). Replaceable for tests.
    static std::function<int(TAdoCnxBase&)> DialogRunner;

protected:
    void Message(const QString& text) const;

private:
    TAdoCnxOptions options_;
    std::unique_ptr<TADOConfig> config_;
};

class TAdoCnx : public TAdoCnxBase {
public:
    using TAdoCnxBase::TAdoCnxBase;
    ado::Connection* ADOConnection = nullptr;

    bool Execute();
    bool Connect() { return Execute(); }
    // Connects with what the component already holds (ConnectionString, else the named
    // connection Source, with the login) and never shows the dialog nor reads the last
    // connection, whatever ShowPrompt and UseAppRegInfo say; both are left as they were. For
    // programs run without anyone at the screen.
    bool ExecuteWithoutDialog();
    void Disconnect();
    bool GetConnected() override;
    bool TryConnect(TAdoInfo* entry) override;
};

// The dialog being shown, for the caption and colour setters; nullptr otherwise.
extern TAdoCnxForm* ShownCnxForm;

QString GetOdbcDriverName(const QString& source);
TTypeBase GetOdbcTypeBase(const QString& source); // last matching test wins
TTypeBase OdbcSourceKind(const QString& source);  // first match, cash-desk programs' order
QString GetOleDbProvider(TTypeBase kind);         // message and empty when not installed
QString OleDbProviderName(TTypeBase kind);
QString GetOdbcConnectionParts(const QString& source, TTypeBase kind);

} // namespace commun
