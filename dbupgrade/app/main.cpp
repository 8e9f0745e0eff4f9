// dbupgrade: brings a site's database to the versions the products of the range expect.
#include "UApplications.h"
#include "UDisplay.h"
#include "UProgram.h"
#include "UProgramArgs.h"

#ifdef DBUPGRADE_WITH_PRODUCTS
#include "UMajProducts.h"
#endif

#include <QApplication>

namespace {
// The literal holds UTF-8 and is decoded with fromUtf8 where it is printed. Its exit codes repeat
// TExitCode, so a change to one needs the same change here; 69 is the one code listed that is not
// in that enum.
const char* const Usage =
    "Usage : dbupgrade [-CNX=<chaîne de connexion> | -CONNEXION=<connexion nommée>]\n"
    "                  [-UTILISATEUR=<code>] [-SCHEMA=<schéma>] [-MOTDEPASSE_FICHIER=<fichier>]\n"
    "                  [-SCRIPT=1] [-TEST=1] [<CODE>=<version>] ...\n"
    "Met la base d'un site aux versions qu'attendent les produits de la gamme. Sans -CNX= ni\n"
    "-CONNEXION=, la fenêtre de connexion s'ouvre ; avec l'un d'eux, la mise à jour se fait\n"
    "sans fenêtre. Le mot de passe vient du fichier -MOTDEPASSE_FICHIER= (première ligne) ou\n"
    "de la variable DBUPGRADE_PASSWORD. -SCRIPT=1 écrit les scripts sans rien exécuter ;\n"
    "<CODE>=<version> arrête la mise à jour d'un produit à cette version (une version\n"
    "inférieure à celle de la base est refusée).\n"
    "Codes de sortie : 0 fait (avertissements compris) ou rien à mettre à jour ; 2 erreur d'une\n"
    "mise à jour (la mise à jour s'arrête là) ; 3 connexion ou utilisateur refusés, tables\n"
    "illisibles ou d'un autre propriétaire, ou schéma -SCHEMA= absent de la base ; 4 demande de la "
    "ligne de commande impossible, option inconnue\n"
    "ou aucune application détectée dans la base (rien n'est changé) ; 5 journal impossible à\n"
    "écrire (rien n'est changé) ; 6 mise à jour non lancée (sauvegarde refusée ou en échec) ;\n"
    "7 type de base sans dialecte de mise à jour, MariaDB / MySQL par exemple (rien n'est\n"
    "envoyé) ; 8 une autre mise à jour tient déjà la base (le poste qui la tient est nommé,\n"
    "rien n'est changé) ; 69 fenêtre de connexion demandée sans affichage (DISPLAY).\n"
    "Exemple : dbupgrade \"-CNX=Provider=SQLite;Data Source=/srv/site/cimetiere.db\" "
    "-UTILISATEUR=ADMIN";
} // namespace

int main(int argc, char** argv) {
    // The list comes without the program's path, which is put back in front when the command line
    // is built.
    const QStringList given = commun::ProgramArguments(argc, argv);
    // Help is looked for before the options are checked, so a help request still prints the usage
    // and ends with 0 when another option is unknown.
    if (commun::AsksForHelp(given)) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
    }
    // The command line is read once, the program's path included.
    const dbupgrade::TCommandLine commandLine(
        QStringList{QString::fromLocal8Bit(argc > 0 ? argv[0] : "")} + given);
    // Every argument of the program is NAME=value: an option without "=" is none of them.
    if (!commandLine.UnknownOptions.isEmpty()) {
        // The message names the first unknown option, then gives the full usage; nothing has been
        // opened or connected yet.
        commun::PrintError(QStringLiteral("Option inconnue : ") +
                           commandLine.UnknownOptions.front() + u'\n' + QString::fromUtf8(Usage));
        return dbupgrade::ecCommandLine;
    }
    // Unattended runs need no screen; the connection window does.
    if (commandLine.WithoutWindow)
        commun::UseOffscreenWithoutDisplay();
    else if (const int rc = commun::RequireDisplay(QStringLiteral("dbupgrade")); rc >= 0)
        return rc;
    // QApplication loads its platform plugin when constructed, so the choice of display has to be
    // made above. It also removes the arguments it knows from argc and argv, which no longer
    // matters since the command line has already been read.
    QApplication app(argc, argv);
#ifdef DBUPGRADE_WITH_PRODUCTS
    // The updaters must be registered before the run that looks for them.
    dbupgrade::RegisterProductUpdaters();
#endif
    return dbupgrade::RunDbupgrade(commandLine);
}
