/*
 * Hands the parsed command line to the catalogue, the options and the unattended settings, and
 * words the refusal of versions older than the database's. ApplyCommandLine must run before
 * VersionsBelowSite, which reads the requests it stored and gets each message from
 * VersionBelowSiteProblem.
 */
#include "UCatalogue.h"

#include "UApplications.h"
#include "UOptions.h"

#include <QFile>

namespace dbupgrade {

namespace {

// The first line of the file, without its line end.
void readPasswordFile(TUnattendedOptions& u) {
    QFile f(u.PasswordFile);
    QByteArray line;
    if (f.open(QIODevice::ReadOnly))
        line = f.readLine();
    // Catches both a failed open and a failed read; an empty file is neither and gives an empty
    // password.
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        u.Password.clear(); // the file was asked for: no other password stands in
        u.PasswordError = QStringLiteral("Le fichier du mot de passe \"") + u.PasswordFile +
                          QStringLiteral("\" ne peut pas être lu : ") + f.errorString();
        return;
    }
    // Drops the line end of either style, LF or CR LF; spaces stay part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    u.Password = QString::fromUtf8(line);
}

} // namespace

void ApplyCommandLine(const TCommandLine& line, TApplications& catalogue, TOptions& options,
                      TUnattendedOptions* unattended) {
    // The command line can switch these on but not off.
    options.ScriptOnly = options.ScriptOnly || line.ScriptOnly;
    options.TestMode = options.TestMode || line.TestMode;
    catalogue.CommandLineRequests << line.VersionRequests();
    if (!unattended)
        return;
    unattended->ConnectionString = line.ConnectionString;
    unattended->ConnectionName = line.ConnectionName;
    unattended->User = line.User;
    unattended->Schema = line.Schema;
    unattended->PasswordFile = line.PasswordFile;
    // Read first so that a given password file can replace it, or clear it when unreadable.
    unattended->Password = qEnvironmentVariable("DBUPGRADE_PASSWORD");
    if (!unattended->PasswordFile.isEmpty())
        readPasswordFile(*unattended);
}

QString VersionBelowSiteProblem(const TDbupgradeApplication& record, const QString& asked) {
    bool askedNumber = false, dbNumber = false;
    const int askedValue = asked.toInt(&askedNumber);
    const int dbValue = record.DbVersion.trimmed().toInt(&dbNumber);
    // Compared as whole numbers: 12 asked against " 15 " is refused, 15 or more passes. If either
    // text is not a number, there is no refusal.
    if (!askedNumber || !dbNumber || askedValue >= dbValue)
        return {};
    return QStringLiteral("La version demandée pour ") + record.Name + QStringLiteral(" (") +
           record.Code + u'=' + asked + QStringLiteral(") est antérieure à celle de la base (") +
           record.DbVersion +
           QStringLiteral(") : une base ne revient pas à une version antérieure.");
}

QStringList VersionsBelowSite(const TApplications& catalogue) {
    QStringList problems;
    // Requests for an unknown code or a product not found are skipped.
    for (const TCommandLine::TVersionRequest& request : catalogue.CommandLineRequests)
        if (const TDbupgradeApplication* r = catalogue.FindByCode(request.Code); r && r->Found)
            if (const QString p = VersionBelowSiteProblem(*r, request.Version); !p.isEmpty())
                problems << p;
    return problems;
}

} // namespace dbupgrade
