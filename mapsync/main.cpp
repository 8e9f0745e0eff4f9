// mapsync: brings a site's map data into the layout the map modules expect, from the map
// parameter string given as first argument (parameter mode) or interactively (no argument).
// "-MOTDEPASSE_FICHIER=<fichier>" gives the database password in the first line of that file.
// Exit code: 0 when the update succeeded, else the code of the failing step.
#include "UDisplay.h"
#include "UMapsyncRun.h"
#include "UProgramArgs.h"
#include "mapsync1.h"

#include <QApplication>

#include <cstdio>

namespace {

QtMessageHandler g_qtHandler = nullptr;

// Qt's own English notes of an offscreen run say nothing to the technician reading the errors.
void quietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg &&
        (text.contains(QLatin1String("does not support propagateSizeHints()")) ||
         text.startsWith(QLatin1String("QFSFileEngine::open: No file name specified")) ||
         text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))))
        return;
    if (g_qtHandler)
        g_qtHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

const char* const Usage =
    "Usage : mapsync [\"<paramètres>\"] [-MOTDEPASSE_FICHIER=<fichier>]\n"
    "Met les données cartographiques d'un site au format des modules de carte. Les paramètres\n"
    "sont des paires NOM=valeur séparées par « ; » : ZAZ_DSN_DataSource (la chaîne de\n"
    "connexion, « %PV% » pour « ; » et « %EGAL% » pour « = »), ZAZ_DSN_USER, ZAZ_DSN_PWD\n"
    "(ou la première ligne du fichier de -MOTDEPASSE_FICHIER, ou la variable KALMORA_DSN_PWD),\n"
    "ZAZ_BDD_SCHEMA. Sans paramètres, la fenêtre demande la source de données ODBC,\n"
    "l'utilisateur et le mot de passe. Code de sortie : 0 réussi,\n"
    "sinon le numéro de l'étape en échec (1 chaîne de connexion absente, 2 connexion, ...) ;\n"
    "2 aussi pour une option inconnue ; 69 sans paramètres et sans affichage (DISPLAY).\n"
    "Exemple : mapsync \"ZAZ_DSN_DataSource=Provider%EGAL%SQLite%PV%Data Source%EGAL%"
    "/srv/site/cimetiere.db;ZAZ_DSN_USER=DEMO\"";
} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = commun::ProgramArguments(argc, argv);
    // The parameter string is NAME=value pairs: a leading "-" is an option it does not know.
    if (const int rc = commun::CheckProgramArguments(
            arguments, QString::fromUtf8(Usage),
            {QStringLiteral("-MOTDEPASSE_FICHIER="), QStringLiteral("/MOTDEPASSE_FICHIER=")});
        rc >= 0)
        return rc;
    // With its parameter string the run needs no one at the screen (cron, ssh); without it the
    // window asks for a data source.
    if (!mapsync::readCommandLine(QStringList{QString()} + arguments).parameter.isEmpty())
        commun::UseOffscreenWithoutDisplay();
    else if (const int rc = commun::RequireDisplay(QStringLiteral("mapsync")); rc >= 0)
        return rc;
    g_qtHandler = qInstallMessageHandler(quietQtNotes);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("mapsync"));
    commun::EchoBoxesOnStderr();
    const QStringList args = app.arguments();
    const mapsync::TCommandLine line = mapsync::readCommandLine(args);
    // Without a parameter string the window waits for someone to pick a data source.
    if (line.parameter.isEmpty() && commun::NoOneAtScreen()) {
        commun::PrintError(QStringLiteral("mapsync : sans paramètres, la fenêtre demande la "
                                          "source de données ODBC, et personne n'est à l'écran "
                                          "pour y répondre.\n") +
                           QString::fromUtf8(Usage));
        return commun::UsageExitCode;
    }
    mapsync::TfrmMapsync form(line.parameter);
    form.passwordFile = line.passwordFile;
    form.appFolder = QCoreApplication::applicationDirPath();
    // Run by another program: once a failure has been shown, the window has nothing left to
    // offer and the caller waits for the exit code.
    if (!line.parameter.isEmpty())
        form.onRunEnd = [](int code) {
            if (code != 0)
                QCoreApplication::exit(code);
        };
    form.show();
    app.exec();
    return form.exitCode();
}
