// reportrefresh [report file or folder] [owner code]: brings report files up to the report
// library's layout. Without arguments the window gathers the files; with them the run happens
// at once, the window is never shown, and the exit status is 1 when a file failed or the first
// argument names neither a file nor a folder.
#include "UDisplay.h"
#include "UForm1.h"
#include "UProgramArgs.h"

#include <QApplication>
#include <QFileInfo>

namespace {
const char* const Usage =
    "Usage : reportrefresh [<fichier .eta ou dossier> [<code propriétaire>]]\n"
    "Met les états au format de la bibliothèque d'états (reportgen.so) ; avec un code\n"
    "propriétaire (8 caractères au plus), les états en changent. Sans argument, la fenêtre\n"
    "rassemble les fichiers. Code de sortie : 0 fait ; 1 un fichier illisible ou en échec, ou\n"
    "un argument qui n'est ni un fichier ni un dossier ; 2 option inconnue ; 69 fenêtre\n"
    "demandée sans affichage (DISPLAY).\n"
    "Exemple : reportrefresh /srv/site/Etats CIM";
} // namespace

int main(int argc, char** argv) {
    const QStringList given = commun::ProgramArguments(argc, argv);
    if (const int rc = commun::CheckProgramArguments(given, QString::fromUtf8(Usage)); rc >= 0)
        return rc;
    if (!given.isEmpty() && !QFileInfo(given[0]).isFile() && !QFileInfo(given[0]).isDir()) {
        commun::PrintError(QStringLiteral("reportrefresh : « ") + given[0] +
                           QStringLiteral(" » n'est ni un fichier ni un dossier\n") +
                           QString::fromUtf8(Usage));
        return 1;
    }
    // Unattended, no window is shown, not even the report library's box for a file it cannot
    // read (a script would wait on it): the run's lines say it all, and a machine without a
    // display runs it all the same.
    if (!given.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (const int rc = commun::RequireDisplay(QStringLiteral("reportrefresh")); rc >= 0)
        return rc;
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    reportrefresh::TForm1 form(arguments);
    if (!arguments.isEmpty()) {
        if (form.ExitCode() != 0)
            commun::PrintError(QStringLiteral("reportrefresh : au moins un état n'a pas pu être "
                                              "mis à jour"));
        return form.ExitCode();
    }
    // The window waits for someone to bring it the files.
    if (commun::NoOneAtScreen()) {
        commun::PrintError(QStringLiteral("reportrefresh : sans argument, la fenêtre rassemble "
                                          "les fichiers, et personne n'est à l'écran pour les "
                                          "lui donner.\n") +
                           QString::fromUtf8(Usage));
        return commun::UsageExitCode;
    }
    form.show();
    return app.exec();
}
