#include "UCatalogue.h"

#include "UApplications.h"
#include "UMajRegistry.h"
#include "UOptions.h"
#include "URangeProducts.h"

#include <QFile>

namespace dbupgrade {

namespace {

// The first line of the file, without its line end.
void readPasswordFile(TUnattendedOptions& u) {
    QFile f(u.PasswordFile);
    QByteArray line;
    if (f.open(QIODevice::ReadOnly))
        line = f.readLine();
    if (!f.isOpen() || f.error() != QFileDevice::NoError) {
        u.Password.clear(); // the file was asked for: no other password stands in
        u.PasswordError = QStringLiteral("Le fichier du mot de passe \"") + u.PasswordFile +
                          QStringLiteral("\" ne peut pas être lu : ") + f.errorString();
        return;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    u.Password = QString::fromUtf8(line);
}

} // namespace

void ApplyCommandLine(const TCommandLine& line, TApplications& catalogue, TOptions& options,
                      TUnattendedOptions* unattended) {
    options.ScriptOnly = options.ScriptOnly || line.ScriptOnly;
    options.TestMode = options.TestMode || line.TestMode;
    catalogue.CommandLineVersions << line.Items;
    if (!unattended)
        return;
    unattended->ConnectionString = line.ConnectionString;
    unattended->ConnectionName = line.ConnectionName;
    unattended->User = line.User;
    unattended->Schema = line.Schema;
    unattended->PasswordFile = line.PasswordFile;
    unattended->Password = qEnvironmentVariable("DBUPGRADE_PASSWORD");
    if (!unattended->PasswordFile.isEmpty())
        readPasswordFile(*unattended);
}

void RegisterApplications(TApplications& catalogue, bool testMode) {
    DeclareRangeProducts();
    for (const TProductDeclaration& p : DeclaredProducts()) {
        const QString code = QString::fromUtf8(p.Code);
        if (code == QLatin1String("TEST") && !testMode)
            continue;
        if (const TUpdaterClass* c = FindUpdaterClass(code); c && c->RegisterApplication) {
            c->RegisterApplication(catalogue);
            continue;
        }
        TDbupgradeApplication& r =
            catalogue.Add(code, QString::fromUtf8(p.Name), QString::fromUtf8(p.MinDbVersion),
                          QString::fromUtf8(p.ProgramVersion),
                          QString::fromUtf8(testMode ? p.TestTargetDbVersion : p.TargetDbVersion));
        if (p.Dependent.Code)
            r.AddDependentApplication(QString::fromUtf8(p.Dependent.Code),
                                      QString::fromUtf8(p.Dependent.ProgramVersion),
                                      QString::fromUtf8(p.Dependent.TargetDbVersion));
    }
}

} // namespace dbupgrade
