// querydesk: the query designer. The start-up checks and the connection come first; the main
// window opens only when they succeed, and the views this run created are dropped at exit.

#include "QrvMsg.h"
#include "UCommandRun.h"
#include "UGraphView.h"
#include "UMain.h"
#include "URuntime.h"
#include "USqlExec.h"
#include "UVersionText.h"

#include "AdoConnection.h"
#include "Dialogs.h"

#include <QApplication>

using namespace querydesk;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("QuerydeskV2");
    const QString folder = QCoreApplication::applicationDirPath();
    SetMessageSink([](TMessageKind kind, const QString& caption, const QString& text) {
        const auto type = kind == TMessageKind::Error     ? dialogs::mtError
                          : kind == TMessageKind::Warning ? dialogs::mtWarning
                                                          : dialogs::mtInformation;
        dialogs::MessageDlgCaption(caption, text, type, {dialogs::mbOK});
    });
    // Every box of the program in querydesk's own look.
    dialogs::setResponder(TQrvMsg::BoxResponder());
    TProgramState state;
    InitProgramState(state, folder);
    ado::Connection cnx;
    TAdoCnxV4 component(&cnx);
    QStringList args = app.arguments();
    args.removeFirst();
    if (!StartProgram(folder, args, component, state))
        return 1;
    TTableList tables(state.Kind, &cnx);
    QString schema = state.SchemaPrefix;
    if (schema.endsWith('.'))
        schema.chop(1);
    tables.Schema = schema;
    TEntryStore store(cnx, schema);
    int rc = 0;
    const bool unattended = state.RequestedQuery != -1 || state.RequestedCollection != -1 ||
                            !state.PrintFile.isEmpty();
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
            rc = 2;
        }
    }
    // A requested query that is not stored leaves the window to the user.
    if (!unattended || !state.RunDone) {
        rc = 0;
        dialogs::setResponder(TQrvMsg::BoxResponder());
        TF_Main window(state, tables, store);
        window.FormCreate();
        window.setWindowTitle("querydesk " + GetFileVersionText(QCoreApplication::applicationFilePath(), true));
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
