#pragma once
// The programs' database connection object (the update program's and the cash desk's): opens
// the database through the connection component (dialog of named connections) on its data
// module's main connection, then keeps the kind, the user, the schema and owner, the data
// source, the Oracle tablespaces and a cache of the schema's tables and views with their
// columns; runs transactions on the main connection and checks the application user's password
// against the suite's user table. The typed password is never written anywhere.

#include "AdoKinds.h"
#include "UAdoCnx.h"
#include "UTableList.h"

#include <QString>
#include <functional>
#include <memory>

namespace ado {
class Connection;
}

namespace database {

class TData;

using ado::TTypeBase;

class cConnexion {
public:
    // Nothing bound: not connected, nothing to connect with until Bind.
    cConnexion();
    // Works on this data module's connections, opening them through this component (bound to
    // the data module's main connection); both outlive the object or its next Bind.
    cConnexion(TData& data, commun::TAdoCnx& component);
    ~cConnexion();
    cConnexion(const cConnexion&) = delete;
    cConnexion& operator=(const cConnexion&) = delete;

    // For a program that makes its connection object before its data module.
    void Bind(TData& data, commun::TAdoCnx& component);
    TData* DataModule() const { return data_; }
    commun::TAdoCnx* Component() const { return component_; }

    // The login typed for this connection: its component's own record, which the dialog or the
    // arguments filled (a record of the object's own while it has no component).
    commun::TTypedLogin& Login() { return component_ ? component_->Login : unboundLogin_; }
    const commun::TTypedLogin& Login() const {
        return component_ ? component_->Login : unboundLogin_;
    }
    QString Schema;
    QString ConnectionString;
    QString Owner;
    TTypeBase TypeBase = ado::tbNone;
    std::unique_ptr<TTableList> Tables;
    QString DataSource;
    QString IndexTablespace;
    QString TableTablespace;

    bool Execute();

    // The cash desk's connect step: when set, Execute starts from empty fields, closes the
    // component only when it is connected (closing forgets its source and passwords), then has
    // it read the connection arguments through this, and connects without reading the last
    // connection of the update program.
    std::function<void(commun::TAdoCnx&)> ReadArguments;

    // What a run without anyone at the screen connects with: a complete connection string (with
    // its schema; it wins when both are given), or the name of a named connection of the
    // workstation; and the user and password of the login.
    struct TLogin {
        QString ConnectionName;
        QString ConnectionString;
        QString Schema;
        commun::TTypedLogin Login;
    };
    // Connects without the dialog, then does what Execute does once connected (fields, last
    // connection, table cache, tablespaces, traces). False, without any dialog, when the login
    // names no connection or the connection fails.
    bool Execute(const TLogin& login);

    bool Disconnect();
    bool CheckUserPassword();
    bool TableExists(const QString& name) const;
    void RefreshTables() { LoadTables(); }
    void LoadTables();
    QString SchemaPrefix() const;
    // reserveWrites: on SQLite the write lock is taken at once, so that what is read inside
    // cannot change before the transaction writes.
    void BeginTransaction(bool reserveWrites = false);
    void CommitTransaction();
    void RollbackTransaction();
    bool InTransaction() const;
    QString GetTableTablespace(const QString& table);
    QString GetIndexTablespace();
    void SetOwner() { Owner = Schema; }
    void LoadLastConnection();
    void SaveLastConnection();
    void DetectTypeBase();
    QString PasswordForm(const QString& password) const;
    // PostgreSQL: what keeps the login from changing the schema's tables (ALTER needs their
    // owner, or a member of the owner's role, and CREATE on the schema), in French, naming the
    // login and a table; empty when nothing does, and on the other kinds.
    QString AlterRightsProblem() const;
    // PostgreSQL: a login that is a member of the role owning the schema's tables takes that
    // role for the session, so that the tables it creates belong to the owner as the others do
    // and the next member can change them. Empty when done or not needed, else why not.
    QString TakeTablesOwnerRole();
    // "VQ_APPLI", "APPLI" or empty, from the cached table list.
    QString ApplicationTable() const;
    // Copies what the component knows after a successful connection (also used by tests that
    // open the main connection themselves).
    void AdoptConnection(const commun::TTypedLogin& login, const QString& schema, TTypeBase kind);

    static QString RegistryKey(); // "\Software\Quorvel\Mise à jour des bases de données\Connexion"

private:
    void FinishConnect(bool connected);
    // The main connection when a data module is bound and the connection open.
    ado::Connection* OpenConnection() const;

    TData* data_ = nullptr;
    commun::TAdoCnx* component_ = nullptr;
    commun::TTypedLogin unboundLogin_;
};

// Kind of the main connection from its provider: ado::typeBaseFromProvider (so PostgreSQL and
// MySQL providers are not taken for SQL Server), except that the ODBC bridge (MSDASQL) gives 6.
TTypeBase DetectTypeBaseFromProvider(const QString& provider);

} // namespace database
