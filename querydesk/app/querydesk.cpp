// querydesk: the query designer. The start-up checks and the connection come first; the main
// window opens only when they succeed, and the views this run created are dropped at exit.

#include "QrvMsg.h"
#include "UCommandLine.h"
#include "UCommandRun.h"
#include "UGraphView.h"
#include "UMain.h"
#include "URuntime.h"
#include "USqlExec.h"
#include "UStartup.h"
#include "UVersionText.h"

#include "AdoConnection.h"
#include "Dialogs.h"
#include "UDisplay.h"
#include "UProgramArgs.h"

#include <QApplication>

using namespace querydesk;

namespace {
const char* const Usage =
    "Usage : querydesk [<connexion> [<utilisateur> [<mot de passe>]]] [/req=<n°>] "
    "[/collec=<n°>] [/imp=<mode>] [/file=<fichier>]\n"
    "       querydesk [ODBC]<source> <utilisateur> <mot de passe> <schéma> ...\n"
    "Le générateur de requêtes. La connexion est une connexion nommée (entrée\n"
    "[Software\\Quorvel\\ADOConfig\\<nom>] de ~/.config/kalmora/registry-user.ini, valeurs\n"
    "Cnx_Str et, sur PostgreSQL, Schema) ou une source ODBC. Avec /req=, /collec= ou /file=,\n"
    "la requête, la collection ou le fichier d'impression est imprimé sans fenêtre, et sans\n"
    "affichage ; une connexion impossible est alors dite sur la sortie d'erreur.\n"
    "Codes de sortie : 0 imprimé, ou fenêtre fermée ; 1 connexion impossible ou bibliothèque\n"
    "d'états absente ; 2 option inconnue, ou rien d'imprimé (requête ou collection absente\n"
    "hors écran, aucun document, tables des requêtes absentes) ; 69 fenêtre demandée sans\n"
    "affichage (DISPLAY).\n"
    "Exemple : querydesk \"Site démo\" ADMIN";
} // namespace

int main(int argc, char** argv) {
    {
        // Its own options start with "/"; a "-" word in front of the connection is none of them
        // (later words may be a password: they are not looked at).
        const QStringList first = commun::ProgramArguments(argc, argv).mid(0, 1);
        if (const int rc = commun::CheckProgramArguments(first, QString::fromUtf8(Usage)); rc >= 0)
            return rc;
    }
    {
        // A print run shows nothing, and runs from cron or over ssh; the designer needs a window.
        const QStringList given = commun::ProgramArguments(argc, argv);
        const TCommandLine line =
            given.isEmpty() ? TCommandLine()
                            : DecodeCommandLine(JoinCommandLine(given), CommandLinePassPhrase());
        if (line.QueryId != -1 || line.CollectionId != -1 || !FindPrintFile(given).isEmpty())
            commun::UseOffscreenWithoutDisplay();
        else if (const int rc = commun::RequireDisplay(QStringLiteral("querydesk")); rc >= 0)
            return rc;
    }
    QApplication app(argc, argv);
    app.setApplicationName("QuerydeskV2");
    const QString folder = QCoreApplication::applicationDirPath();
    SetMessageSink([](TMessageKind kind, const QString& caption, const QString& text) {
        const auto type = kind == TMessageKind::Error     ? dialogs::mtError
                          : kind == TMessageKind::Warning ? dialogs::mtWarning
                                                          : dialogs::mtInformation;
        dialogs::MessageDlgCaption(caption, text, type, {dialogs::mbOK});
    });
    // Every box of the program in querydesk's own look; off screen, no one would see it: its
    // text goes to standard error.
    dialogs::setResponder(commun::NoOneAtScreen() ? TQrvMsg::ConsoleResponder()
                                                  : TQrvMsg::BoxResponder());
    TProgramState state;
    InitProgramState(state, folder);
    ado::Connection cnx;
    TAdoCnxV4 component(&cnx);
    QStringList args = app.arguments();
    args.removeFirst();
    if (!CheckStartLibraries(folder))
        return 1;
    const QString connectionText = ReadCommandLine(args, state, CommandLinePassPhrase());
    const bool printRun =
        state.RequestedQuery != -1 || state.RequestedCollection != -1 || !state.PrintFile.isEmpty();
    // No one answers a command-line run: the connection's messages go to standard error.
    if (printRun)
        dialogs::setResponder(TQrvMsg::ConsoleResponder());
    if (!ConnectProgram(component, connectionText, state)) {
        const QString text =
            QStringLiteral("La connexion à la base de données n'a pas pu être ouverte") +
            (connectionText.isEmpty()
                 ? QStringLiteral(" (aucune connexion donnée : querydesk --help)")
                 : QStringLiteral(" (connexion « ") + component.Source + QStringLiteral(" »)"));
        commun::PrintError(QStringLiteral("querydesk : ") + text);
        // Started from a menu, the window is how it speaks.
        if (!printRun && !commun::NoOneAtScreen())
            ShowMessageText(TMessageKind::Error, "Erreur", text);
        return 1;
    }
    dialogs::setResponder(commun::NoOneAtScreen() ? TQrvMsg::ConsoleResponder()
                                                  : TQrvMsg::BoxResponder());
    TTableList tables(state.Kind, &cnx);
    QString schema = state.SchemaPrefix;
    if (schema.endsWith('.'))
        schema.chop(1);
    tables.Schema = schema;
    TEntryStore store(cnx, schema);
    int rc = 0;
    bool listsRead = true;
    const bool unattended =
        state.RequestedQuery != -1 || state.RequestedCollection != -1 || !state.PrintFile.isEmpty();
    if (unattended) {
        // A command-line run prints and ends without a window; nothing printed is a failure
        // for the caller's script. Its notices go to standard error: no one is there to close a
        // box.
        dialogs::setResponder(TQrvMsg::ConsoleResponder());
        TEntryList params, queries, collections;
        if (LoadStartupLists(tables, store, params, queries, state) == TListLoad::Loaded) {
            store.LoadEntries("C", collections);
            TReportgen reportgen;
            reportgen.SetEntry("C", {});
            reportgen.Reset();
            TFonctEtat runs(cnx, reportgen, state, schema);
            runs.ChartPages = RenderChartPages;
            const TCommandRunLists lists{&store, &tables, &params, &queries, &collections};
            const int printed = state.PrintFile.isEmpty() ? RunCommandLineEntries(runs, lists)
                                                          : RunPrintFile(runs, lists);
            rc = printed > 0 ? 0 : 2;
        } else {
            listsRead = false;
            rc = 2;
        }
    }
    // A requested query that is not stored leaves the window to the user; a base whose lists
    // cannot be read has nothing to offer there, and no one may be at the screen.
    // No one would ever close that window.
    if (unattended && !state.RunDone && listsRead && commun::NoOneAtScreen()) {
        QStringList missing;
        if (state.RequestedQuery != -1)
            missing << QStringLiteral("la requête n° ") + QString::number(state.RequestedQuery);
        if (state.RequestedCollection != -1)
            missing << QStringLiteral("la collection n° ") +
                           QString::number(state.RequestedCollection);
        commun::PrintError(QStringLiteral("querydesk : ") + missing.join(QStringLiteral(" ni ")) +
                           QStringLiteral(" n'a pas été trouvée dans la base : rien n'a été "
                                          "imprimé, et personne n'est à l'écran pour la fenêtre."));
        rc = 2;
    } else if (!unattended || (!state.RunDone && listsRead)) {
        rc = 0;
        dialogs::setResponder(TQrvMsg::BoxResponder());
        TF_Main window(state, tables, store);
        window.FormCreate();
        window.setWindowTitle("querydesk " +
                              GetFileVersionText(QCoreApplication::applicationFilePath(), true));
        window.show();
        rc = app.exec();
    }
    TSqlExec exec(cnx, state.TempFolder);
    TQrvMsg& box = TQrvMsg::Instance();
    const int views = int(state.UsedViews.size());
    if (views > 0)
        box.InitProgress("Suppression des vues", {}, views);
    int done = 0;
    ExitProgram(state, tables, [&](const QString& sql) {
        box.Progress(sql.mid(10), ++done);
        return exec.RunSql(sql, "Exec");
    });
    box.StopProgess();
    return rc;
}
