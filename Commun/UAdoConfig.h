#pragma once
// Named connections of the workstation and the ODBC data sources listed with them.
//
// A named connection lives below "\Software\Quorvel\ADOConfig\<name>" of the current user's or
// the machine's registry tree: "Cnx_Str" (the OLE DB string without credentials, "Persist
// Security Info=False"), "Schema", and the single database user "User" and its "Pwd", both
// scrambled. A password is taken from the "Password" or "Pwd" item in any case and never
// stored in "Cnx_Str". The scramble is obfuscation only (it keeps a casual reader from the values,
// not anyone holding the program): its three 16-bit constants are a setting, KALMORA_CREDENTIAL_KEY
// ("start:multiplier:addend" in hexadecimal), defaulting to the suite's built-in values, and must
// be the same in every program that shares the named connections.
// ODBC data sources come from unixODBC's user and system odbc.ini (see AdoOdbc.h).
// A registry write that fails (machine tree not writable) writes nothing more and shows nothing.

#include "AdoKinds.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace ado {
class Connection;
}

namespace commun {

using ado::TTypeBase;

// Key path of the named connections; module-level so that a program may move it.
extern QString ADOConfigKey; // "\Software\Quorvel\ADOConfig"

class TAdoInfo {
public:
    TAdoInfo(const QString& name, const QString& connectionString, bool allUsers);

    QString ConnectionString;
    bool IsOdbc = false;
    bool AllUsers = false;
    QString Name;
    QString Provider;
    QString DataSource;
    QString Schema;
    QString User;
    QString Pwd;

    void SetConnectionString(const QString& text);
    void Save(const QString& newName);
    void Delete();
    TTypeBase GetTypeBase() const;
};

void LoadAdoInfo(TAdoInfo& entry, const QString& name, bool allUsers);

class TADOConfig {
public:
    // machineFirst: the variant of the cash-desk programs lists the machine's connections first.
    explicit TADOConfig(bool machineFirst = false);

    std::vector<std::unique_ptr<TAdoInfo>> Items;
    ado::Connection* ADOConnection = nullptr;
    QString AppReg;
    bool ShowOdbc = false;
    TAdoInfo* Selected = nullptr;

    void Reload();
    void LoadRegistryConnections(bool machine);
    void LoadOdbcSources(bool machine);
    int Count() const { return int(Items.size()); }
    TAdoInfo* GetItem(int index) const { return Items.at(size_t(index)).get(); }
    int Add(std::unique_ptr<TAdoInfo> entry);
    void Clear();
    TAdoInfo* FindByName(const QString& name) const;
    void SetShowOdbc(bool on);

private:
    bool machineFirst_;
};

QString ConnectionStringWithCredentials(const QString& connectionString, const QString& user,
                                        const QString& password);
QString ConnectionStringWithoutCredentials(const QString& connectionString);
QString ScrambleCredential(const QString& text);
QString UnscrambleCredential(const QString& text);
// False for a stored text that no scramble of ours gives back (a value written by hand): a
// character out of the alphabet, a length or trailing bits no Base64 encoder writes, or, once
// undone, a character nobody types (controls, signs off the keyboard) or more accented letters
// than plain ones. The format carries no check of its own, so a typed word may still pass.
bool IsScrambledCredential(const QString& text);

struct TCredentialKey {
    quint16 Start, Multiplier, Addend;
};
TCredentialKey CredentialKey();

// Connection-string items the way the named connections parse them.
QString ConnectionItem(const QString& connectionString, const QString& name);

} // namespace commun
