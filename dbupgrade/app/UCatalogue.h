#pragma once
// The program's side of the product catalogue: the command line ("-SCRIPT=1", "-TEST=1",
// CODE=version) and the registration of every product of the range in the fixed order. A
// product whose updater is not part of this build is still listed, with the versions of the
// range, so that the detection can find it; the update run then reports that its updater is
// missing.
//
// The unattended options are read here too (never upper-cased, never stored as versions):
//   -CNX=<connection string>   connect with this OLE DB connection string
//   -CONNEXION=<name>          connect with this named connection
//   -UTILISATEUR=<user>        the user of the connection and of the login check
//   -SCHEMA=<schema>           the schema of a -CNX connection
//   -MOTDEPASSE_FICHIER=<file> the password, read from that file (its first line)
// The password comes from that file, else from the environment variable DBUPGRADE_PASSWORD: a
// command line is visible to every local user while the program runs. A "Password" item of a
// -CNX string is still accepted (used when neither gives a password). Either -CNX or -CONNEXION
// makes the run unattended.

#include <QString>
#include <QStringList>

namespace dbupgrade {

class TApplications;
class TOptions;

struct TUnattendedOptions {
    QString ConnectionString;
    QString ConnectionName;
    QString User;
    QString Password;
    QString Schema;
    QString PasswordFile;
    QString PasswordError; // French message when the password file cannot be read
    bool Given() const { return !ConnectionString.isEmpty() || !ConnectionName.isEmpty(); }
};

// The command line as the catalogue reads it (argument 0 included).
void ReadCommandLine(const QStringList& arguments, TApplications& catalogue, TOptions& options,
                     TUnattendedOptions* unattended = nullptr);

// Registers every product in catalogue order (TEST first, only in test mode): through its
// updater's registration when the build has one, else from the range's table.
void RegisterApplications(TApplications& catalogue, bool testMode);

struct TRangeProduct {
    const char* Code;
    const char* Name;
    const char* MinDbVersion;
    const char* ProgramVersion;
    const char* TargetDbVersion;
    const char* TestTargetDbVersion;
    const char* DependentCode; // nullptr when none
    const char* DependentProgramVersion;
    const char* DependentTargetDbVersion;
};
// The 28 products of the range in catalogue order.
const QList<TRangeProduct>& RangeProducts();

// True for the command-line items that are switches, not version requests.
bool IsSwitchItem(const QString& item);

} // namespace dbupgrade
