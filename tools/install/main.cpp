// install: installs, updates ("/maj") or removes ("/u") one application on this workstation,
// as its Install.cnf beside the program says. Exit code 1 when the installation was stopped.

#include "Dialogs.h"
#include "UDisplay.h"
#include "UInfoApp.h"
#include "UMain.h"
#include "UProgramArgs.h"
#include "UUnInst.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {
const char* const Usage =
    "Usage : install [/maj | /u]\n"
    "Installe l'application que décrit le fichier Install.cnf placé à côté du programme ;\n"
    "/maj la met à jour, /u la désinstalle. Le dossier destination est un chemin absolu\n"
    "(« ~/ » et « $HOME/ » en tête sont le dossier personnel de qui lance l'installation).\n"
    "Codes de sortie : 0 installé, rien à désinstaller, ou cette aide ; 1 Install.cnf absent\n"
    "ou refusé, installation arrêtée par un contrôle, ou fichier non copié ; 69 pas\n"
    "d'affichage et installation non silencieuse (Silencieux=1).\n"
    "Exemple : /partage/appli/install /maj";
const char* const Missing = "Le fichier de paramètres n'a pas été trouvé";
// The program's own folder, known before any application object exists.
QString programFolder(const char* argv0) {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    const QString path = self.symLinkTarget();
    return QFileInfo(path.isEmpty() ? QString::fromLocal8Bit(argv0) : path).absolutePath();
}
} // namespace

int main(int argc, char** argv) {
    if (commun::AsksForHelp(commun::ProgramArguments(argc, argv))) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
    }
    if (!commun::DisplayAvailable()) {
        // A silent installation needs no one at the screen: it runs off screen, its messages on
        // standard error. A missing Install.cnf is only said. Anything else waits for a person.
        const QString first =
            argc > 1 ? QString::fromLocal8Bit(argv[1]).trimmed().toUpper() : QString();
        const QString settings =
            QDir(programFolder(argv[0])).filePath(QStringLiteral("Install.cnf"));
        install::TInfoApp info;
        const bool silent = first != QLatin1String("/U") &&
                            info.Read(settings, programFolder(argv[0])) == 0 && info.Silencieux;
        if (!silent && QFileInfo(settings).isFile())
            return commun::RequireDisplay(QStringLiteral("install"));
        commun::UseOffscreenWithoutDisplay();
    }
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("install"));
    // A refusal is also said on standard error; off screen, where no one can close a box, it
    // does not wait.
    commun::EchoBoxesOnStderr();
    const QString first = argc > 1 ? app.arguments().at(1).trimmed().toUpper() : QString();
    const QString folder = QCoreApplication::applicationDirPath();
    const QString self = QCoreApplication::applicationFilePath();
    // Without its parameter file nothing can be offered: it says so and ends, rather than
    // leave a window with nothing to do.
    const QString settings = QDir(folder).filePath(QStringLiteral("Install.cnf"));
    if (!QFileInfo(settings).isFile()) {
        commun::PrintError(QStringLiteral("install : ") + QString::fromUtf8(Missing) +
                           QStringLiteral(" (") + settings + QStringLiteral(")\n") +
                           QString::fromUtf8(Usage));
        if (!commun::NoOneAtScreen())
            dialogs::MessageBox(nullptr, QString::fromUtf8(Missing), QStringLiteral("Installation"),
                                dialogs::MB_OK | dialogs::MB_ICONERROR);
        return 1;
    }
    if (first == QLatin1String("/U")) {
        install::TF_UnInst w(folder);
        if (!w.Offered())
            return w.Refused() ? 1 : 0;
        w.show();
        return w.exec() == QDialog::Accepted ? 0 : 0;
    }
    install::TF_Main w(first == QLatin1String("/MAJ"), folder, self);
    w.show();
    w.exec();
    return w.Failed() ? 1 : 0;
}
