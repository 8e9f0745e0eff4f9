#pragma once
// querydesk's connection component: opens the program's connection from an explicit
// connection string, a named connection of the workstation (Commun's records, credentials
// scrambled there) or, failing both, what the connection dialog returns.
//
// The dialog is a callback (the window sits above this library); without one, a failed
// connection ends the sequence. The kind follows the provider with this platform's rules
// (SQLite and PostgreSQL recognised). Messages are kept in Messages, never the password.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace ado {
class Connection;
}
namespace commun {
class TADOConfig;
class TAdoInfo;
} // namespace commun

namespace querydesk {

class TAdoCnxV4 {
public:
    explicit TAdoCnxV4(ado::Connection* connection = nullptr);
    ~TAdoCnxV4();

    QString AppReg = QStringLiteral("Software\\Quorvel\\querydesk ");
    ado::Connection* ADOConnection;
    ado::TTypeBase TypeBase = ado::tbNone;
    QString Source, User, Pwd, Schema, CnxUser, CnxPwd, ConnectionString;
    QStringList Messages;
    // Returns 1 (OK) or 2 (cancel); may change Source, User and Pwd.
    std::function<int(TAdoCnxV4&)> ShowConnectionDialog;

    bool Connect();
    // The four positions of the connection text; an ODBC source ("[ODBC]" glued to the first
    // word) is converted and an Access one loses its schema. False when the schema was
    // refused (not a plain identifier).
    bool ParseConnectionArgs(const QString& text);
    // ConnectionString and TypeBase from the ODBC data source named by Source (odbc.ini of the
    // user, then of the system).
    void ConvertOdbcSource();
    static ado::TTypeBase OdbcDriverKind(const QString& driver);
    // The provider names this workstation can serve (tests replace the list).
    std::function<QStringList()> InstalledProviders;
    bool TryConnect(commun::TAdoInfo* entry);
    bool Connected() const;
    void ReadLastUser();
    void SaveLastUser();
    static ado::TTypeBase ProviderKind(const QString& provider);
    commun::TADOConfig& Config();

private:
    commun::TADOConfig* m_config = nullptr;
};

} // namespace querydesk
