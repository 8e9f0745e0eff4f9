// regie: the revenue office's cash desk. Its arguments are the connection argument string;
// passwords left out of it may come from REGIE_PASSWORD and REGIE_DB_PASSWORD.
#include "UClasses.h"
#include "UConnexion.h"
#include "UData.h"
#include "UDroits.h"
#include "UAdoCnx.h"
#include "UMain.h"
#include "UStartup.h"
#include "UTrace.h"

#include "UDisplay.h"
#include "UProgramArgs.h"
#include "UReportgen.h"

#include <QApplication>
#include <QDir>

namespace {
const char* const Usage =
    "Usage : regie [source [utilisateur [mot de passe [schéma [utilisateur base [mot de passe "
    "base]]]]]]\n"
    "La caisse de la régie de recettes. La source est une connexion nommée (entrée\n"
    "[Software\\Quorvel\\ADOConfig\\<nom>] de ~/.config/kalmora/registry-user.ini, valeur\n"
    "Cnx_Str) ou « [ODBC]<source de données> » ; le schéma n'est lu que pour une source ODBC.\n"
    "Un mot de passe absent peut venir de REGIE_PASSWORD (utilisateur) et REGIE_DB_PASSWORD\n"
    "(base). Sans argument, la fenêtre de connexion s'ouvre.\n"
    "Codes de sortie : 0 caisse fermée ; 1 pas de connexion, ou démarrage refusé ; 69 sans\n"
    "affichage (DISPLAY) : la caisse est une fenêtre.\n"
    "Exemple : regie \"Régie démo\" DEMO";
} // namespace

int main(int argc, char** argv) {
    // Only in front: the later words may be a password.
    if (commun::AsksForHelp(commun::ProgramArguments(argc, argv).mid(0, 1))) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
    }
    // The cash desk is a window, even when its connection comes from the command line.
    if (const int rc = commun::RequireDisplay(QStringLiteral("regie")); rc >= 0)
        return rc;
    // The display is checked before this line because QApplication aborts the process when it
    // cannot open one. The application folder used below for the traces and reports needs this
    // object.
    QApplication app(argc, argv);
    commun::EchoBoxesOnStderr();
    QApplication::setApplicationName(QStringLiteral("Zavid de recettes"));
    // Declared before the connection objects, so the traces are destroyed after them and can still
    // take what is routed to them.
    regie::TTraceFile trace, sqlTrace;
    regie::StartTraces(QCoreApplication::applicationDirPath(), QStringLiteral("regie"), trace,
                       sqlTrace);
    // Dropped without effect when the trace file did not exist at start.
    trace.Write(QString(80, u'*'));
    trace.Write(QStringLiteral("**** Démarrage de la régie ****"));
    database::TData data;
    data.AdoCnxV41 = std::make_unique<commun::TAdoCnx>(commun::TAdoCnxOptions{.OdbcFirstMatch = true});
    data.AdoCnxV41->ADOConnection = &data.ADOCnx;
    data.AdoCnxV41->AppReg = QStringLiteral("Zavid");
    data.AdoCnxV41->Caption = QStringLiteral("Connexion à l'application Zavid de recettes");
    data.AdoCnxV41->UseAppRegInfo = database::UnderDebugger();
    database::cConnexion connexion(data, *data.AdoCnxV41);
    regie::TReferenceData reference;
    reference.Connexion = &connexion;
    // This global and Droits below point to locals of main, and are set before the start steps and
    // the window run.
    regie::Reference = &reference;
    commun::TReportgen report(QCoreApplication::applicationDirPath(), QDir::tempPath(), "RG");
    reference.Report = &report;
    regie::TDroits rights;
    regie::Droits = &rights;

    int rc = 0;
    QString version;
    // The window is built only once the start has succeeded. It lives in this block, so it is
    // destroyed while both globals are still set.
    if (regie::RunStartup(regie::DefaultStartSteps(connexion), rights, version)) {
        regie::TFMain main;
        main.LoadRegies();
        main.show();
        // exec returns when the cash desk is closed, and its value becomes the exit code; the
        // closing trace lines are therefore missing after a crash.
        rc = app.exec();
        trace.Write(QStringLiteral("**** Arrêt de la régie ****"));
        trace.Write(QString(80, u'*'));
    } else {
        rc = 1; // not connected, or the start refused
    }
    // Both globals are cleared on either path, before the objects they point to are destroyed.
    regie::Droits = nullptr;
    regie::Reference = nullptr;
    return rc;
}
