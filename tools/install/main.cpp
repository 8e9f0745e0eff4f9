// install: installs, updates ("/maj") or removes ("/u") one application on this workstation,
// as its Install.cnf beside the program says. Exit code 1 when the installation was stopped.

#include "Dialogs.h"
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
    "/maj la met à jour, /u la désinstalle.\n"
    "Exemple : /partage/appli/install /maj";
const char* const Missing = "Le fichier de paramètres n'a pas été trouvé";
} // namespace

int main(int argc, char** argv) {
    if (commun::AsksForHelp(commun::ProgramArguments(argc, argv))) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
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
            return 0;
        w.show();
        return w.exec() == QDialog::Accepted ? 0 : 0;
    }
    install::TF_Main w(first == QLatin1String("/MAJ"), folder, self);
    w.show();
    w.exec();
    return w.Failed() ? 1 : 0;
}
