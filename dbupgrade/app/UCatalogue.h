#pragma once
// The program's side of the product catalogue: the command line (TCommandLine, read once in
// UApplications.h) handed to the catalogue and the options. The catalogue itself is registered by
// the toolkit's RegisterApplications (UMajRegistry.h) on the declared range.
//
// The unattended options of the command line:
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
class TCommandLine;
class TDbupgradeApplication;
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

// Hands the command line to the catalogue and the options; the unattended options take its
// connection, user and schema, and the password of the file or of the environment.
void ApplyCommandLine(const TCommandLine& line, TApplications& catalogue, TOptions& options,
                      TUnattendedOptions* unattended = nullptr);

// A site never goes back to an earlier version: the refusal of a version asked below the
// detected product's own, empty when the version asked is not below it.
QString VersionBelowSiteProblem(const TDbupgradeApplication& record, const QString& asked);
// The refusals of every version of the command line asked below its detected product's.
QStringList VersionsBelowSite(const TApplications& catalogue);

} // namespace dbupgrade
