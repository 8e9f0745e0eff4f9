// dbupgrade: brings a site's database to the versions the products of the range expect.
#include "UProgram.h"
#include "UProgramArgs.h"

#ifdef DBUPGRADE_WITH_PRODUCTS
#include "UMajProducts.h"
#endif

#include <QApplication>

namespace {
const char* const Usage =
    "Usage : dbupgrade [-CNX=<chaîne de connexion> | -CONNEXION=<connexion nommée>]\n"
    "                  [-UTILISATEUR=<code>] [-SCHEMA=<schéma>] [-MOTDEPASSE_FICHIER=<fichier>]\n"
    "                  [-SCRIPT=1] [-TEST=1] [<CODE>=<version>] ...\n"
    "Met la base d'un site aux versions qu'attendent les produits de la gamme. Sans -CNX= ni\n"
    "-CONNEXION=, la fenêtre de connexion s'ouvre ; avec l'un d'eux, la mise à jour se fait\n"
    "sans fenêtre. Le mot de passe vient du fichier -MOTDEPASSE_FICHIER= (première ligne) ou\n"
    "de la variable DBUPGRADE_PASSWORD. -SCRIPT=1 écrit les scripts sans rien exécuter ;\n"
    "<CODE>=<version> arrête la mise à jour d'un produit à cette version.\n"
    "Codes de sortie : 0 fait (ou rien à faire), 2 erreur d'une mise à jour, 3 connexion\n"
    "ou utilisateur refusés, 4 demande de la ligne de commande impossible (rien n'est changé),\n"
    "5 journal impossible à écrire, 6 mise à jour non lancée (sauvegarde refusée ou en échec).\n"
    "Exemple : dbupgrade \"-CNX=Provider=SQLite;Data Source=/srv/site/cimetiere.db\" "
    "-UTILISATEUR=ADMIN";
} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = commun::ProgramArguments(argc, argv);
    if (commun::AsksForHelp(arguments)) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
    }
    // Every argument of the program is NAME=value: an option without "=" is none of them.
    for (const QString& a : arguments)
        if ((a.startsWith(u'-') || a.startsWith(u'/')) && !a.contains(u'=')) {
            commun::PrintError(QStringLiteral("Option inconnue : ") + a + u'\n' +
                               QString::fromUtf8(Usage));
            return dbupgrade::ecCommandLine;
        }
    // Unattended runs need no screen.
    bool unattended = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray a = QByteArray(argv[i]).toUpper();
        if (a.startsWith("-CNX=") || a.startsWith("/CNX=") || a.startsWith("-CONNEXION=") ||
            a.startsWith("/CONNEXION="))
            unattended = true;
    }
    if (unattended && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef DBUPGRADE_WITH_PRODUCTS
    dbupgrade::RegisterProductUpdaters();
#endif
    return dbupgrade::RunDbupgrade(QCoreApplication::arguments());
}
