/*
 * Prints without the main window what the command line or a print file asks for, and returns how
 * many documents were printed. RunCommandLineEntries handles at most one collection and one query
 * through PrintDocument; RunPrintFile follows a planned list of steps and drives the report
 * generator itself. Both load queries with loadQuery into a Loaded, which keeps the query and its
 * parameters together while they are in use.
 */
#include "UCommandRun.h"

#include "URuntime.h"

#include <QFileInfo>

namespace querydesk {

namespace {

// A query with its parameter file, loaded for one run.
struct Loaded {
    explicit Loaded(TTableList& tables) : Param(tables) {}
    // Declared before Query and therefore destroyed after it, since the query is built from these
    // parameters.
    TParamStruct Param;
    std::unique_ptr<TReqStruct> Query;
    TQueryText Text;
};

bool loadQuery(TFonctEtat& runs, const TCommandRunLists& l, const TBaseInfo& entry,
               const TBaseInfo& paramEntry, Loaded& into, bool loadParam) {
    // Without loadParam the parameters already in the target serve again; the caller must have
    // loaded them for an earlier query. They come first because the query object is built from
    // them.
    if (loadParam) {
        into.Param.Clear();
        if (!LoadParamEntry(*l.Store, paramEntry, *l.Params, into.Param, runs.State))
            return false;
    }
    into.Query = std::make_unique<TReqStruct>(into.Param, runs.State.Kind);
    into.Text = {};
    return LoadQueryEntry(*l.Store, entry, *into.Query, into.Text, runs.State);
}

} // namespace

int RunCommandLineEntries(TFonctEtat& runs, const TCommandRunLists& l) {
    TProgramState& state = runs.State;
    const TCommandLineRun run = FindCommandLineEntries(state, *l.Collections, *l.Queries, *l.Params);
    int printed = 0;
    if (run.Collection) {
        const TBaseInfo& c = *run.Collection;
        runs.PrintDocument(nullptr, c, c.ImpMode, 2, [&](bool wizard, int content) {
            return runs.BuildCollectionData(c, *l.Store, *l.Queries, *l.Params, *l.Tables, wizard,
                                            content);
        });
        // Only a result of 1 counts as printed, here and below, so the total is at most 2.
        printed += runs.LastRunResult == 1;
        state.RunDone = true;
    }
    if (run.Query) {
        Loaded q(*l.Tables);
        // Set before loading, so the run counts as done even when the query cannot be loaded.
        state.RunDone = true;
        if (!loadQuery(runs, l, *run.Query, *run.Param, q, true))
            return printed;
        const int content = q.Text.Chart.IsComplete() ? 2 : 0;
        runs.PrintDocument(nullptr, *run.Query, state.PrintMode, content,
                           [&](bool wizard, int c) {
                               return runs.BuildQueryData(*run.Query, *q.Query, q.Text, wizard, c);
                           });
        printed += runs.LastRunResult == 1;
    }
    return printed;
}

int RunPrintFile(TFonctEtat& runs, const TCommandRunLists& l) {
    TProgramState& state = runs.State;
    state.RunDone = true;
    TPrintFile file;
    if (!ReadPrintFile(state.PrintFile, file))
        return 0;
    TReportgen& rg = runs.Reportgen;
    Loaded q(*l.Tables);
    // Carries over from step to step, as a step may reuse the query before it. When a load or a
    // data build fails it turns false, and the following steps are skipped until one loads a query
    // again.
    bool haveQuery = false;
    int printed = 0;
    for (const TPrintStep& step : PlanPrintFile(file, *l.Queries)) {
        const TBaseInfo& entry = *step.Query;
        if (step.LoadQuery) {
            const TBaseInfo* pe = FindParamOf(*l.Params, entry);
            haveQuery = pe && loadQuery(runs, l, entry, *pe, q, step.LoadParam);
        }
        if (!haveQuery)
            continue;
        TEtat doc;
        doc.SetId(step.Section.DocumentId);
        if (!runs.LoadDocument(doc))
            continue;
        // The print file decides printer, tray and copies, so these are set after loading, which
        // could otherwise replace them.
        doc.SetPrinter(file.Printer);
        doc.SetTray(file.Tray);
        doc.SetCopies(step.Section.Copies);
        rg.SetEntry(entry.Type, entry.Signature);
        if (step.BuildData) {
            // The previous data is removed only when new data is about to be built. Steps that
            // reuse it still need those files, hence the last removal after the loop.
            rg.DeleteTempFiles();
            runs.PrepareRun(doc, file.Mode);
            if (!runs.BuildQueryData(entry, *q.Query, q.Text, false,
                                     q.Text.Chart.IsComplete() ? 2 : 0)) {
                haveQuery = false;
                continue;
            }
        } else {
            // The same query's data serves again, but each document prints its own report,
            // printer, tray and copies.
            rg.ReportPath = doc.ReportPath;
            rg.Printer = doc.Printer;
            rg.Tray = doc.Tray;
            rg.Copies = doc.Copies;
        }
        bool changed = false;
        printed += rg.Run(&doc, changed) == 1;
    }
    rg.DeleteTempFiles();
    return printed;
}

} // namespace querydesk
