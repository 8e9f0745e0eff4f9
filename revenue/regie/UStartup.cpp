#include "UStartup.h"

#include "UAdoCnx.h"
#include "UClasses.h"
#include "UCnxArgs.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDroits.h"
#include "UFonctions.h"
#include "ULogin.h"
#include "UProgramArgs.h"

#include <memory>

namespace regie {

namespace {
// The variable's value, taken out of the environment at the first read: every program regie
// starts (PDF opener, mail program) would inherit it. Later reads give the value kept.
QString takeFromEnvironment(const char* name, QString& kept) {
    if (qEnvironmentVariableIsSet(name)) {
        kept = qEnvironmentVariable(name);
        qunsetenv(name);
    }
    return kept;
}
} // namespace

void TakePasswordsFromEnvironment(commun::TAdoCnx& c) {
    static QString user, base;
    const QString fromUser = takeFromEnvironment("REGIE_PASSWORD", user);
    const QString fromBase = takeFromEnvironment("REGIE_DB_PASSWORD", base);
    if (c.Login.Pwd.isEmpty())
        c.Login.Pwd = fromUser;
    if (c.CnxPwd.isEmpty())
        c.CnxPwd = fromBase;
}

TStartSteps DefaultStartSteps(database::cConnexion& cnx, const QString& commandLine) {
    TStartSteps s;
    // Only the first connection takes the whole command line. After a refused login the
    // connection is made again through the dialog, the connection just used chosen there and the
    // user's field to correct: the same arguments would only be refused again.
    auto used = std::make_shared<QString>();
    s.Connect = [&cnx, first = true, used, commandLine]() mutable {
        const bool fromCommandLine = first;
        first = false;
        cnx.ReadArguments = [fromCommandLine, used, commandLine](commun::TAdoCnx& c) {
            if (!fromCommandLine) {
                c.Source = *used;
                c.DialogFirst = true;
                return;
            }
            commun::ParseConnectionArgs(c, commandLine);
            TakePasswordsFromEnvironment(c);
            *used = c.Source;
        };
        return cnx.Execute();
    };
    s.CheckUser = [&cnx] { return cnx.CheckUserPassword(); };
    // Disconnecting forgets the source: the one chosen in the dialog is kept first.
    s.Disconnect = [&cnx, used] {
        if (const QString& source = cnx.Component()->Source; !source.isEmpty())
            *used = source;
        cnx.Disconnect();
    };
    s.Kind = [&cnx] { return cnx.TypeBase; };
    s.UserCode = [&cnx] { return cnx.Login().User; };
    s.DatabaseVersion = [&cnx] { return TParam::ReadDatabaseVersion(cnx); };
    // Off screen no one can answer: trying again would read the same command line for ever.
    s.AskReconnect = [] {
        return !commun::NoOneAtScreen() &&
               Ask(QStringLiteral("\r\n\r\nVoulez-vous vous reconnecter ?"),
                   QStringLiteral("Question"));
    };
    return s;
}

bool RunStartup(const TStartSteps& steps, TDroits& rights, QString& version) {
    // Oracle logins are checked against the user table too: the database account alone says
    // nothing about the application user.
    const database::TLoginSteps login{
        steps.Connect, steps.CheckUser, steps.Disconnect, [&steps] {
            return steps.AskReconnect
                       ? steps.AskReconnect()
                       : Ask(QStringLiteral("\r\n\r\nVoulez-vous vous reconnecter ?"),
                             QStringLiteral("Question"));
        }};
    if (database::RunLogin(login) != database::TLoginEnd::Admitted)
        return false;
    version = steps.DatabaseVersion();
    rights.SetUser(steps.UserCode());
    rights.Load();
    if (!rights.HasRight(100)) {
        ShowError(QStringLiteral("\r\n\r\nLe droit d'ouverture n'a pas été trouvé."));
        return false;
    }
    bool ok = false;
    int n = version.trimmed().toInt(&ok);
    if (!ok)
        n = 0;
    const QString tail = "\r\n\r\nVersion Zavid : 06\r\nVersion Base : " + version;
    if (n > ProgramDbVersion) {
        ShowError("\r\n\r\nLa version de votre base de données est plus récente que "
                  "l'application. Veuillez mettre à jour l'application, puis relancer la régie." +
                  tail);
        return false;
    }
    if (n < ProgramDbVersion) {
        ShowError("\r\n\r\nLa version de votre application est plus récente que la base de "
                  "données. Veuillez mettre la base de données à jour, puis relancer la régie." +
                  tail);
        return false;
    }
    return true;
}

} // namespace regie
