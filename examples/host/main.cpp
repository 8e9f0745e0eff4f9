// kalmora-host: loads the suite's libraries by file name and drives their exports.
#include "HostCommands.h"
#include "UDisplay.h"
#include "UProgramArgs.h"

#include <QApplication>

#include <algorithm>

using namespace host;

namespace {

QString usageText() {
    QString text = QStringLiteral(
        "Usage : kalmora-host <commande> [arguments]\n"
        "Hôte d'essai des bibliothèques de la suite : charge une bibliothèque par son nom de\n"
        "fichier, à côté du programme, et pilote ses fonctions exportées. Les commandes :\n");
    // Read from the registry, so a new command appears here by itself.
    for (const HostCommand& c : commands())
        text += QStringLiteral("  %1 %2\n      %3\n").arg(c.name, c.usage, c.summary);
    text += QStringLiteral(
        "Codes de sortie : 0 fait ; 1 commande inconnue ou arguments refusés ; 2 sans commande,\n"
        "ou bibliothèque ou fonction introuvable ; 3 échec de la commande ; 69 commande à\n"
        "fenêtre sans affichage (DISPLAY).\n"
        "Exemple : kalmora-host soundkey Dupont Lefèvre");
    return text;
}

bool isHelp(const QString& name) {
    return name == QLatin1String("help") || commun::IsHelpOption(name);
}

} // namespace

int main(int argc, char** argv) {
    // Read from argv, since help and bad names are answered before QApplication exists and so
    // without a display.
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (isHelp(name)) {
        commun::PrintUsage(usageText());
        return ExitOk;
    }
    if (name.isEmpty()) {
        commun::PrintError(usageText());
        return ExitMissing;
    }
    const HostCommand* command = findCommand(name);
    if (!command) {
        commun::PrintError(QStringLiteral("Commande inconnue : ") + name + u'\n' + usageText());
        return ExitUsage;
    }
    // The command line needs no screen; only the window does.
    if (!command->needsWindow) {
        // Must be set before QApplication is built, which picks its platform then. A platform the
        // caller has named is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    } else if (const int rc = commun::RequireDisplay(QStringLiteral("kalmora-host")); rc >= 0) {
        // RequireDisplay's result is an exit code when 0 or more; a negative one means go on.
        return rc;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kalmora-host"));
    // Qt has removed the options it knows, and mid(2) drops the program and the command: tillcore
    // pics base leaves pics and base.
    const QStringList args = QApplication::arguments().mid(2);
    try {
        // HostError is caught first because it is itself a std::exception: the other way round its
        // exit code would be lost in ExitFailed.
        return command->run(args);
    } catch (const HostError& e) {
        err(e.message());
        return e.exitCode();
    } catch (const std::exception& e) {
        err(QString::fromLocal8Bit(e.what()));
        return ExitFailed;
    }
}
