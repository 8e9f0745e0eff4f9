// tablemender: one maintenance command on a database named by its data source, then the end.

#include "UDisplay.h"
#include "UProgramArgs.h"
#include "UTableMender.h"

#include <QApplication>

namespace {
const char* const Usage =
    "Usage : tablemender <commande>\n"
    "Une commande de maintenance sur une base nommée par sa source de données ODBC\n"
    "(~/.odbc.ini ou /etc/odbc.ini, valeur Database ou DBQ : le fichier SQLite) :\n"
    "  ATTRIBUT;<source>+<source>+;<table>;<champ>+...;[ALLOWNULL=0|1|ALLOWEMPTYSTRING=0|1];"
    "[TYPE+<code>+<taille>+|LARCOL+X+<largeur>+]\n"
    "  SQL <source>@<source>@<nom de la requête>@<texte SQL>\n"
    "  EXECUTE <source>@<source>@<instruction>\n"
    "  COMPRESSE <source>@<source>\n"
    "Code de sortie : 0 fait ; 1 commande inconnue, ou erreur (source de données, table ou\n"
    "instruction refusée), dite sur la sortie d'erreur et, à l'écran, dans une boîte.\n"
    "Exemple : tablemender 'ATTRIBUT;Compta+Compta+;Clients;Cp+;;TYPE+TXT+10+'";
} // namespace

int main(int argc, char** argv) {
    const QStringList arguments = commun::ProgramArguments(argc, argv);
    if (commun::AsksForHelp(arguments.mid(0, 1))) {
        commun::PrintUsage(QString::fromUtf8(Usage));
        return 0;
    }
    // The command is the text after the program name, taken as one string.
    const QString command = arguments.join(u' ');
    QString rest;
    const bool known = tablemender::ChooseCommand(command, rest) != tablemender::TCommand::None;
    if (!known) {
        commun::PrintError(QStringLiteral("tablemender : paramètre attendu = ATTRIBUT, SQL, "
                                          "EXECUTE ou COMPRESSE\n") +
                           QString::fromUtf8(Usage));
        // Its box is for someone at the screen; without one, the line above says it all.
        if (!commun::DisplayAvailable())
            return 1;
    }
    // A command runs from a script, cron or ssh as well: its status window is only for show.
    commun::UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("tablemender"));
    // Every box's text also on standard error; off screen, no box waits for an answer.
    commun::EchoBoxesOnStderr();
    return tablemender::RunTableMender(command);
}
